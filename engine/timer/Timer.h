#pragma once
// One-shot and repeating timers on the engine clock. Timers fire from the frame loop, at most
// once per frame each; a delay of 0 fires on the next frame, never inside the call that made
// it. A timer may name an owner (a weak pointer): once the owner is gone the timer does nothing
// and is dropped.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/Clock.h"

namespace eng {

using TimerId = std::uint64_t;  // 0 is never a valid timer

// What a timer callback receives.
struct TimerEvent {
  int count = 0;      // how many times this timer has fired, this time included (1 on the first)
  double time = 0;    // clock time of this firing, in ms
  TimerId source = 0; // the timer's own handle (cancel(source) from the callback stops it)
};

class TimerService {
 public:
  using Callback = std::function<void(const TimerEvent&)>;

  explicit TimerService(const Clock& clock) : clock_(clock) {}
  TimerService(const TimerService&) = delete;
  TimerService& operator=(const TimerService&) = delete;

  // Starts a timer that fires after `delayMs`, `iterations` times (1: once; 0 or -1: for
  // ever). Between repeats the delay starts again.
  TimerId performWithDelay(double delayMs, Callback fn, int iterations = 1,
                           std::weak_ptr<const void> owner = {});

  // Pausing keeps the time left; resuming starts it again from the resume time.
  // Each returns false when the handle names no live timer (or it is already in that state).
  bool pause(TimerId id);
  bool resume(TimerId id);
  bool cancel(TimerId id);
  void cancelAll();

  bool isActive(TimerId id) const;  // live (running or paused)
  bool isPaused(TimerId id) const;
  double remaining(TimerId id) const;  // ms left before the next firing; -1 if none
  std::size_t count() const { return timers_.size(); }

  // Fires the timers due now (in order of their due time, then creation). Timers started
  // while this runs wait for the next call. Called once a frame by the engine.
  void update();
  // Marks the start of a frame, before input is handled: timers started from then on wait
  // for the next frame's update (so "delay 0" never fires in the frame that made it).
  void beginFrame() {
    ++frame_;
    frameBegun_ = true;
  }

 private:
  struct Timer {
    double due = 0;
    double delay = 0;
    double remainingWhenPaused = 0;
    int iterations = 1;  // <= 0: for ever
    int fired = 0;
    std::uint64_t createdFrame = 0;
    bool paused = false;
    bool hasOwner = false;
    std::weak_ptr<const void> owner;
    std::shared_ptr<Callback> fn;
  };
  const Clock& clock_;
  std::map<TimerId, Timer> timers_;
  TimerId nextId_ = 1;
  std::uint64_t frame_ = 0;
  bool frameBegun_ = false;
};

}  // namespace eng
