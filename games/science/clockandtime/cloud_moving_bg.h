#pragma once
// The clock game's scenery: a gradient sky with four drifting clouds over a row of three house
// panels, the professor standing in front of the second one (waving, or cheering at the
// finale). In its own frame x = 0 is the first panel's left edge and y = 0 the panels' middle.
//
//   play(onDone)   the clouds drift; after 500 ms the house row scrolls 1100 px left in
//                  6000 ms, then the clouds stop; 6000 ms later the scenery fades out in
//                  300 ms, then onDone
//   setZoomedIn    the house row 1.25 times larger and 120 px up, fully visible at once
//   forceReset     the house row back at its start, fully visible
//   stop           the drift ends, the scroll and the fade-out are cancelled where they are
//
// The clouds are never put back: every intro moves them further left.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/display/Group.h"
#include "engine/tween/Tween.h"

namespace eng {
class Image;
class Sprite;
}  // namespace eng

namespace lumora::clockandtime {

class CloudMovingBg : public eng::Group {
 public:
  using Done = std::function<void()>;
  static constexpr double kScrollDelayMs = 500, kScrollMs = 6000, kHideDelayMs = 6000;
  static constexpr float kScroll = 1100;

  explicit CloudMovingBg(eng::Engine& engine);
  void build();

  void play(Done onDone);
  void moveClouds();
  void moveHouses(Done onDone);
  void show(double time, Done onDone = {});
  void hide(double time, Done onDone);
  void setZoomedIn(Done onDone);
  void forceReset();
  void stopClouds();
  void stop();

  std::shared_ptr<eng::Sprite> wave, cheer;
  bool cloudStarted = false;
  eng::TweenId houseMoveTrans = 0, hideTrans = 0, showTrans = 0;

  eng::Group& houseLayer() const { return *houses_; }
  float startX() const { return startX_; }
  float totalWidth() const { return total_; }
  struct Cloud {
    std::shared_ptr<eng::Image> image;
    float moveSpeed = 0;  // px per frame
  };
  const std::vector<Cloud>& clouds() const { return clouds_; }

 private:
  eng::Engine& engine_;
  std::shared_ptr<eng::Group> sky_, cloudLayer_, houses_;
  std::vector<Cloud> clouds_;
  float startX_ = 0, total_ = 0;
  eng::HookId drift_ = 0;
};

namespace cloud_moving_bg {
std::shared_ptr<CloudMovingBg> init(eng::Engine& engine);
}

}  // namespace lumora::clockandtime
