#pragma once
// The crane truck of the punctuation game. It stands at the left of the street, drives to a
// tile, lowers its hook, lifts the tile, drives to the building site, sets it down and drives
// back, reporting "package_picked", "package_placed" and "crane_moved_to_start" on the way.
// It drives at 500 units a second and moves its rope and hook at 250; a request while it is
// busy is ignored.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/display/Group.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "games/common/GameStage.h"
#include "games/language/punctuation/punctuation_data.h"

namespace eng {
class Image;
}

namespace lumora {

class App;

namespace punctuation {

class CraneTyre : public eng::Group {
 public:
  static constexpr float kDegreesPerFrame = 6;
  explicit CraneTyre(App& app);
  ~CraneTyre() override;
  // "forward" turns clockwise, "backward" anticlockwise.
  void setRotationState(const std::string& state) { forward_ = state != "backward"; }
  void play();
  void stop();
  bool turning() const { return hook_ != 0; }

 private:
  App& app_;
  bool forward_ = true;
  eng::HookId hook_ = 0;
};

class Crane : public eng::Group {
 public:
  static constexpr float kDriveSpeed = 500, kRopeSpeed = 250;
  static constexpr float kHookX = 265, kHookRestY = -145, kRopeRestY = -300;

  struct Request {
    Point pickPosition, dropPosition;
    float yFactor = 0;
    std::string hookType = "large";
    PhaseCallback callback;
  };

  static std::shared_ptr<Crane> init(App& app);
  explicit Crane(App& app);

  void moveInPickAndPlace(Request request);
  // Hangs `object` on the hook, its centre staying at `at` on the canvas.
  void attachObjToHook(const std::shared_ptr<eng::DisplayObject>& object, Point at);
  const std::shared_ptr<eng::DisplayObject>& packageObj() const { return package_; }
  eng::Group* hook() const { return hook_.get(); }
  void rotateTyre();
  void stopRotationTyre();
  void setAtStart();
  void stop();

  bool busy() const { return busy_; }
  float startX() const { return startX_; }
  float startY() const { return startY_; }
  // The depth the hook is lowered to reach a canvas height.
  float depthTo(float y, float yFactor) const;
  const CraneTyre& tyre(int i) const { return *tyres_[i]; }

 private:
  void driveTo(float x, bool forward, std::function<void()> done);
  void lower(float depth, std::function<void()> done);
  void raise(std::function<void()> done);
  eng::TweenId move(const std::shared_ptr<eng::DisplayObject>& o, const char* prop, float to, float speed,
                    std::function<void()> done);

  App& app_;
  float startX_ = 0, startY_ = 0;
  std::shared_ptr<CraneTyre> tyres_[2];
  std::shared_ptr<eng::Group> ropeGroup_, hook_, carrier_;
  std::shared_ptr<eng::Image> rope_, carrierLarge_, carrierSmall_;
  std::shared_ptr<eng::DisplayObject> package_;
  bool busy_ = false;
  eng::TweenId drive_ = 0, ropeTween_ = 0, hookTween_ = 0, carrierTween_ = 0;
  eng::TimerId lift_ = 0;
};

}  // namespace punctuation
}  // namespace lumora
