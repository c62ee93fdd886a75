#pragma once
// The swipe pad laid over a digital clock (see clock_pads.h): a 380 x 300 rectangle at alpha
// 0.1 that reports one swipe per touch.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/display/Group.h"
#include "games/science/clockandtime/clock_pads.h"

namespace eng {
class Rect;
}  // namespace eng

namespace lumora::clockandtime {

class DigitalSwipe : public eng::Group {
 public:
  static constexpr float kSwipeDistance = 60;

  DigitalSwipe(eng::Engine& engine, PadCallback callback, PadGate canSwipe);
  void build();
  // The touch area's size.
  void setBounds(float width, float height);

  bool following() const { return following_; }
  const std::shared_ptr<eng::Rect>& touchArea() const { return area_; }

 // The touch area's handler; returns whether the touch was taken.
  bool onTouch(eng::TouchEvent& e);

 private:
  void release(int touchId);

  eng::Engine& engine_;
  PadCallback callback_;
  PadGate canSwipe_;
  std::shared_ptr<eng::Rect> area_;
  bool following_ = false;
};

namespace digital_swipe {
struct Options {
  PadGate canSwipe;
  PadCallback callback;
};
std::shared_ptr<DigitalSwipe> init(eng::Engine& engine, Options options);
}  // namespace digital_swipe

}  // namespace lumora::clockandtime
