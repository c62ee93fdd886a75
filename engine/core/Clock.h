#pragma once
// The engine's one clock. Everything that measures time (timers, tweens, sprites, audio
// durations, physics, getTimer) reads it. In the app it follows real time; under the headless
// driver it is virtual and only moves when the driver advances it.
#include <chrono>

namespace eng {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the clock started.
  virtual double nowMs() const = 0;
  virtual bool isVirtual() const = 0;
};

class VirtualClock final : public Clock {
 public:
  double nowMs() const override { return now_; }
  bool isVirtual() const override { return true; }
  void advance(double ms) { if (ms > 0) now_ += ms; }
  void set(double ms) { now_ = ms; }

 private:
  double now_ = 0;
};

class RealClock final : public Clock {
 public:
  RealClock() : start_(std::chrono::steady_clock::now()) {}
  double nowMs() const override {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  }
  bool isVirtual() const override { return false; }

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace eng
