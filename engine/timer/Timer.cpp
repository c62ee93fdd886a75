#include "engine/timer/Timer.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/core/Log.h"

namespace eng {
namespace {
// Frame times are sums of fractions of a millisecond; treat a hair's difference as due.
constexpr double kEpsilon = 1e-6;

bool namesAnOwner(const std::weak_ptr<const void>& w) {
  std::weak_ptr<const void> empty;
  return w.owner_before(empty) || empty.owner_before(w);
}
}  // namespace

TimerId TimerService::performWithDelay(double delayMs, Callback fn, int iterations,
                                       std::weak_ptr<const void> owner) {
  if (!fn) return 0;
  double nowMs = clock_.nowMs();
  Timer t;
  t.delay = std::max(0.0, delayMs);
  t.due = nowMs + t.delay;
  t.iterations = iterations;
  t.createdFrame = frame_;
  t.hasOwner = namesAnOwner(owner);
  t.owner = std::move(owner);
  t.fn = std::make_shared<Callback>(std::move(fn));
  TimerId id = nextId_++;
  timers_.emplace(id, std::move(t));
  return id;
}

bool TimerService::pause(TimerId id) {
  double nowMs = clock_.nowMs();
  auto it = timers_.find(id);
  if (it == timers_.end() || it->second.paused) return false;
  it->second.paused = true;
  it->second.remainingWhenPaused = std::max(0.0, it->second.due - nowMs);
  return true;
}

bool TimerService::resume(TimerId id) {
  double nowMs = clock_.nowMs();
  auto it = timers_.find(id);
  if (it == timers_.end() || !it->second.paused) return false;
  it->second.paused = false;
  it->second.due = nowMs + it->second.remainingWhenPaused;
  return true;
}

bool TimerService::cancel(TimerId id) { return timers_.erase(id) > 0; }

void TimerService::cancelAll() { timers_.clear(); }

bool TimerService::isActive(TimerId id) const { return timers_.count(id) > 0; }

bool TimerService::isPaused(TimerId id) const {
  auto it = timers_.find(id);
  return it != timers_.end() && it->second.paused;
}

double TimerService::remaining(TimerId id) const {
  double nowMs = clock_.nowMs();
  auto it = timers_.find(id);
  if (it == timers_.end()) return -1;
  if (it->second.paused) return it->second.remainingWhenPaused;
  return std::max(0.0, it->second.due - nowMs);
}

void TimerService::update() {
  double nowMs = clock_.nowMs();
  if (!frameBegun_) ++frame_;
  frameBegun_ = false;
  // Gather the due timers first: callbacks may start, cancel or pause any timer.
  std::vector<std::pair<double, TimerId>> due;
  for (auto it = timers_.begin(); it != timers_.end();) {
    Timer& t = it->second;
    if (t.hasOwner && t.owner.expired()) {
      it = timers_.erase(it);
      continue;
    }
    if (!t.paused && t.createdFrame < frame_ && t.due <= nowMs + kEpsilon) due.emplace_back(t.due, it->first);
    ++it;
  }
  std::sort(due.begin(), due.end());
  for (auto& [when, id] : due) {
    auto it = timers_.find(id);
    if (it == timers_.end() || it->second.paused) continue;  // cancelled or paused meanwhile
    Timer& t = it->second;
    if (t.hasOwner && t.owner.expired()) {
      timers_.erase(it);
      continue;
    }
    t.fired += 1;
    TimerEvent ev{t.fired, nowMs, id};
    bool last = t.iterations > 0 && t.fired >= t.iterations;
    if (!last) {
      // Keep the cadence; when frames lag behind it, start the delay again from now (a timer
      // fires at most once a frame, and one due again at once waits for the next frame).
      t.due += t.delay;
      if (t.due <= nowMs + kEpsilon) t.due = nowMs + t.delay;
    }
    std::shared_ptr<Callback> fn = t.fn;  // survives the timer's own cancellation
    if (last) timers_.erase(it);
    try {
      (*fn)(ev);
    } catch (const std::exception& e) {
      logLine(std::string("timer callback failed: ") + e.what());
    } catch (...) {
      logLine("timer callback failed");
    }
  }
}

}  // namespace eng
