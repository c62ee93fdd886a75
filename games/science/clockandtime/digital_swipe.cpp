/*
 * Turns a touch on a faint rectangle into a single report of an upward or downward swipe. onTouch
 * follows a touch from its start by taking the input focus, and release gives the focus back once
 * the touch has gone far enough or ended.
 */
#include "games/science/clockandtime/digital_swipe.h"

#include "engine/display/Display.h"
#include "engine/input/Input.h"

namespace lumora::clockandtime {

namespace {
constexpr float kSwipeW = 380, kSwipeH = 300;
constexpr float kPadAlpha = 0.1f;
}  // namespace

// ---- swipe pad ----

DigitalSwipe::DigitalSwipe(eng::Engine& engine, PadCallback callback, PadGate canSwipe)
    : engine_(engine), callback_(std::move(callback)), canSwipe_(std::move(canSwipe)) {}

void DigitalSwipe::build() {
  area_ = eng::newRect(this, 0, 0, kSwipeW, kSwipeH);
  area_->setFillColor(1, 0, 0, kPadAlpha);
  listenForTouches(*area_, *this);
}

void DigitalSwipe::setBounds(float width, float height) { area_->setSize(width, height); }

void DigitalSwipe::release(int touchId) {
  following_ = false;
  engine_.input().setFocus(nullptr, touchId);
}

bool DigitalSwipe::onTouch(eng::TouchEvent& e) {
  // The gate is asked at every event, so it can close in the middle of a touch.
  if (!padAllows(canSwipe_)) {
    // Refused; a followed touch that ends now is followed no more.
    if (following_ && isTouchEnd(e.phase)) release(e.id);
    return false;
  }
  if (e.phase == eng::TouchPhase::Began) {
    engine_.input().setFocus(area_.get(), e.id);
    following_ = true;
  } else if (e.phase == eng::TouchPhase::Moved && following_) {
    // y grows downwards, so a rise gives a positive distance: from 300 to 235 is 65, a swipe up.
    // Exactly 60 is not yet enough.
    float d = e.yStart - e.y;
    if (d > kSwipeDistance || d < -kSwipeDistance) {
      // Released before the report, so later moves of the same touch are ignored and the callback
      // finds the pad idle.
      release(e.id);
      if (callback_) callback_({d > 0 ? "swipe_up" : "swipe_down"});
    }
  } else if (isTouchEnd(e.phase) && following_) {
    release(e.id);
  }
  return true;
}

namespace digital_swipe {
std::shared_ptr<DigitalSwipe> init(eng::Engine& engine, Options options) {
  auto pad = std::make_shared<DigitalSwipe>(engine, std::move(options.callback), std::move(options.canSwipe));
  pad->build();
  return pad;
}
}  // namespace digital_swipe

}  // namespace lumora::clockandtime
