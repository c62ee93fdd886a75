#pragma once
// Work handed back to the event thread by worker threads (web requests, audio finish
// callbacks). Worker threads only ever call post(); the frame loop calls drain().
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainQueue {
 public:
  void post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(fn));
  }
  // Runs everything posted so far, in order. Work posted while draining runs next time.
  void drain() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.swap(pending_);
    }
    for (auto& fn : batch) fn();
  }
  bool empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace eng
