#pragma once
// The drag pad laid over an analog clock (see clock_pads.h): a circle of radius 180, a knob that
// follows the finger and the arrows image, all at alpha 0.1.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/display/Group.h"
#include "games/science/clockandtime/clock_pads.h"

namespace eng {
class Circle;
class Image;
}  // namespace eng

namespace lumora::clockandtime {

class CircularJoystick : public eng::Group {
 public:
  static constexpr float kRadius = 180;
  static constexpr float kKnobRadius = 20;

  CircularJoystick(eng::Engine& engine, PadCallback callBack, PadGate canMove);
  void build();

  // The screen position of the group that holds the pad; finger positions are turned into
  // pad coordinates by taking off the pad's position and this one.
  struct { float x = 0, y = 0; } parentGroup;

  // Starts (once) and stops the per-frame report.
  void subscribeListener();
  void unSubscribeListener();

  bool dragging() const { return dragging_; }
  bool reporting() const { return hook_ != 0; }
  const std::shared_ptr<eng::Circle>& touchArea() const { return area_; }
  const std::shared_ptr<eng::Circle>& knob() const { return knob_; }

  // The record of a knob offset (pad coordinates): clamped to the square of the circle, its
  // angle taken, then clamped to the circle. The knob goes where `kx`, `ky` end up.
  static PadEvent moveRecord(float& kx, float& ky);

 // The touch area's handler; returns whether the touch was taken.
  bool onTouch(eng::TouchEvent& e);

 private:
  void report();
  void endDrag(int touchId);
  void send(const PadEvent& e) const;

  eng::Engine& engine_;
  PadCallback callBack_;
  PadGate canMove_;
  std::shared_ptr<eng::Circle> area_, knob_;
  std::shared_ptr<eng::Image> arrows_;
  float fingerX_ = 0, fingerY_ = 0;
  bool dragging_ = false;
  eng::HookId hook_ = 0;
};

namespace circular_joystick {
struct Options {
  PadCallback callBack;
  PadGate canMove;
};
std::shared_ptr<CircularJoystick> init(eng::Engine& engine, Options options);
}  // namespace circular_joystick

}  // namespace lumora::clockandtime
