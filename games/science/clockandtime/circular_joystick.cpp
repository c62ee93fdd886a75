/*
 * Turns a finger drag into a stream of pad events. onTouch stores the finger position and sends
 * "began" and "ended", while a frame hook, alive only during a drag, calls report to move the knob
 * and send "move" each frame, even when the finger rests.
 */
#include "games/science/clockandtime/circular_joystick.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "games/science/clockandtime/owned_frame_hook.h"

namespace lumora::clockandtime {

namespace {

constexpr float kPadAlpha = 0.1f;
constexpr float kArrowsSize = 200;

// Adding 0 turns a rounded -0 into +0, so -0.001 is reported as plain 0.
float twoDecimals(float v) { return std::round(v * 100) / 100 + 0.f; }

}  // namespace

// ---- drag pad ----

CircularJoystick::CircularJoystick(eng::Engine& engine, PadCallback callBack, PadGate canMove)
    : engine_(engine), callBack_(std::move(callBack)), canMove_(std::move(canMove)) {}

void CircularJoystick::build() {
  area_ = eng::newCircle(this, 0, 0, kRadius);
  area_->setFillColor(0, 0, 0, kPadAlpha);
  knob_ = eng::newCircle(this, 0, 0, kKnobRadius);
  knob_->setFillColor(0, 0, 0, kPadAlpha);
  arrows_ = eng::newImage(this, "images/clockandtime/controll_arrows.png", kArrowsSize, kArrowsSize);
  arrows_->setFillColor(0, 0, 0, kPadAlpha);
  listenForTouches(*area_, *this);
}

void CircularJoystick::send(const PadEvent& e) const {
  if (callBack_) callBack_(e);
}

bool CircularJoystick::onTouch(eng::TouchEvent& e) {
  // The gate is asked on each touch event, so it can close in mid-drag. An end that comes then
  // stops the reports but sends no "ended".
  if (!padAllows(canMove_)) {
    // Refused; but a drag whose touch ends now must not live on.
    if (dragging_ && isTouchEnd(e.phase)) endDrag(e.id);
    return false;
  }
  if (e.phase == eng::TouchPhase::Began) {
    engine_.input().setFocus(area_.get(), e.id);
    dragging_ = true;
    fingerX_ = e.x;
    fingerY_ = e.y;
    subscribeListener();
    send({"began"});
  } else if (isTouchEnd(e.phase) && dragging_) {
    // The hook is removed before "ended" goes out, so no "move" of this drag follows it.
    endDrag(e.id);
    send({"ended"});
  }
  fingerX_ = e.x;
  fingerY_ = e.y;
  return true;
}

void CircularJoystick::endDrag(int touchId) {
  unSubscribeListener();
  knob_->x = 0;
  knob_->y = 0;
  dragging_ = false;
  engine_.input().setFocus(nullptr, touchId);
}

void CircularJoystick::subscribeListener() {
  // A second "began" keeps the running hook, so there is one report per frame.
  if (hook_) return;
  hook_ = addOwnedFrameHook<CircularJoystick>(
      engine_, sharedAs<CircularJoystick>(), [](CircularJoystick& pad) { pad.report(); },
      [](CircularJoystick& pad) {
        // A removed pad's report ends with it.
        pad.hook_ = 0;
        pad.dragging_ = false;
      });
}

void CircularJoystick::unSubscribeListener() {
  if (!hook_) return;
  engine_.removeFrameHook(hook_);
  hook_ = 0;
}

// With a finger at (300, 400) the square clamp gives (180, 180) and the angle 135, not the
// finger's own 143. The length of about 254.6 is then cut to 180, which leaves the knob near
// (127.3, 127.3) and reports 0.71 on both axes.
PadEvent CircularJoystick::moveRecord(float& kx, float& ky) {
  kx = std::clamp(kx, -kRadius, kRadius);
  ky = std::clamp(ky, -kRadius, kRadius);
  // Clockwise from straight up; the centre (and the +0/-0 of an axis) gives 0.
  double angle = std::atan2(kx + 0.0, -ky + 0.0) * 180 / std::numbers::pi;
  // atan2 is negative on the left half: straight left gives -90, reported as 270.
  if (angle < 0) angle += 360;
  float d = std::hypot(kx, ky);
  if (d > kRadius) {
    kx = kx * kRadius / d;
    ky = ky * kRadius / d;
  }
  return {"move", twoDecimals(kx / kRadius), twoDecimals(ky / kRadius), static_cast<float>(angle) + 0.f};
}

void CircularJoystick::report() {
  float kx = fingerX_ - (x + parentGroup.x);
  float ky = fingerY_ - (y + parentGroup.y);
  PadEvent e = moveRecord(kx, ky);
  knob_->x = kx;
  knob_->y = ky;
  send(e);
}

namespace circular_joystick {
// The pad must be owned by a shared_ptr, because subscribeListener asks for one through sharedAs.
std::shared_ptr<CircularJoystick> init(eng::Engine& engine, Options options) {
  auto pad = std::make_shared<CircularJoystick>(engine, std::move(options.callBack), std::move(options.canMove));
  pad->build();
  return pad;
}
}  // namespace circular_joystick

}  // namespace lumora::clockandtime
