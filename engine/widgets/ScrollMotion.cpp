#include "engine/widgets/ScrollMotion.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr double kFrameMs = 1000.0 / 30.0;
constexpr float kStopSpeed = 0.01f;  // units per ms below which momentum ends
}  // namespace

void ScrollMotion::setExtent(float viewport, float content) {
  viewport_ = std::max(0.f, viewport);
  content_ = std::max(0.f, content);
  // A content that shrank leaves the position inside the new limits when at rest.
  if (state_ == State::Idle) position_ = clampPos(position_);
}

float ScrollMotion::clampPos(float p) const { return std::clamp(p, minPosition(), maxPosition()); }

float ScrollMotion::overshoot(float p) const {
  if (p > maxPosition()) return p - maxPosition();
  if (p < minPosition()) return p - minPosition();
  return 0.f;
}

void ScrollMotion::setPosition(float position) {
  position_ = std::isfinite(position) ? clampPos(position) : 0.f;
  state_ = State::Idle;
  velocity_ = 0;
}

void ScrollMotion::beginDrag(float finger, double nowMs) {
  // Catching moving content stops it where it is.
  state_ = State::Dragging;
  dragStartFinger_ = finger;
  dragStartPos_ = position_;
  lastFinger_ = finger;
  lastMoveMs_ = nowMs;
  velocity_ = 0;
}

void ScrollMotion::dragTo(float finger, double nowMs) {
  if (state_ != State::Dragging) beginDrag(finger, nowMs);
  float wanted = dragStartPos_ + (finger - dragStartFinger_);
  float over = overshoot(wanted);
  if (over != 0.f) wanted = bounce ? wanted - over / 2 : wanted - over;
  double dt = nowMs - lastMoveMs_;
  if (dt > 0) {
    float v = static_cast<float>((finger - lastFinger_) / dt);
    // Smooth over moves so one jittery sample does not decide the fling.
    velocity_ = dt >= kFrameMs ? v : 0.5f * velocity_ + 0.5f * v;
    lastMoveMs_ = nowMs;
    lastFinger_ = finger;
  }
  position_ = wanted;
}

void ScrollMotion::endDrag(double nowMs) {
  if (state_ != State::Dragging) return;
  // A finger that rested before lifting gives no fling.
  if (nowMs - lastMoveMs_ > 100) velocity_ = 0;
  lastUpdateMs_ = nowMs;
  if (overshoot(position_) != 0.f) {
    velocity_ = 0;
    startTween(clampPos(position_), returnTimeMs, nowMs, State::Returning);
  } else if (std::fabs(velocity_) >= kStopSpeed) {
    state_ = State::Momentum;
  } else {
    velocity_ = 0;
    state_ = State::Idle;
  }
}

void ScrollMotion::startTween(float target, double timeMs, double nowMs, State state) {
  tweenFrom_ = position_;
  tweenTo_ = target;
  tweenStartMs_ = nowMs;
  tweenTimeMs_ = std::max(0.0, timeMs);
  state_ = state;
  if (tweenTimeMs_ <= 0) {
    position_ = target;
    state_ = State::Idle;
    if (state == State::Returning) limitReached_ = true;
  }
}

void ScrollMotion::scrollTo(float target, double timeMs, double nowMs) {
  if (!std::isfinite(target)) return;
  velocity_ = 0;
  startTween(clampPos(target), timeMs, nowMs, State::Animating);
}

bool ScrollMotion::update(double nowMs) {
  switch (state_) {
    case State::Idle:
    case State::Dragging:
      return false;
    case State::Momentum: {
      double dt = nowMs - lastUpdateMs_;
      if (dt <= 0) return true;
      lastUpdateMs_ = nowMs;
      // Distance covered while the speed decays geometrically over dt.
      double frames = dt / kFrameMs;
      double keep = std::pow(static_cast<double>(friction), frames);
      double lnF = std::log(std::max(1e-6, static_cast<double>(friction)));
      double dist = std::fabs(lnF) < 1e-9 ? velocity_ * dt : velocity_ * kFrameMs * (keep - 1.0) / lnF;
      position_ += static_cast<float>(dist);
      velocity_ = static_cast<float>(velocity_ * keep);
      float over = overshoot(position_);
      if (over != 0.f) {
        if (bounce) {
          // Let it run a little past, then ease back.
          velocity_ = 0;
          float maxOver = viewport_ * 0.1f;
          if (std::fabs(over) > maxOver) position_ -= over - std::copysign(maxOver, over);
          startTween(clampPos(position_), returnTimeMs, nowMs, State::Returning);
        } else {
          position_ = clampPos(position_);
          velocity_ = 0;
          state_ = State::Idle;
          limitReached_ = true;
        }
        return true;
      }
      if (std::fabs(velocity_) < kStopSpeed) {
        velocity_ = 0;
        state_ = State::Idle;
      }
      return true;
    }
    case State::Returning:
    case State::Animating: {
      double t = tweenTimeMs_ > 0 ? (nowMs - tweenStartMs_) / tweenTimeMs_ : 1.0;
      t = std::clamp(t, 0.0, 1.0);
      float eased = static_cast<float>(1.0 - (1.0 - t) * (1.0 - t));  // quadratic ease-out
      position_ = tweenFrom_ + (tweenTo_ - tweenFrom_) * eased;
      if (t >= 1.0) {
        position_ = tweenTo_;
        if (state_ == State::Returning) limitReached_ = true;
        state_ = State::Idle;
      }
      return true;
    }
  }
  return false;
}

bool ScrollMotion::takeLimitReached() {
  bool r = limitReached_;
  limitReached_ = false;
  return r;
}

}  // namespace eng
