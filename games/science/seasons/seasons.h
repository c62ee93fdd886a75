#pragma once
// The seasons game (scene "seasons"): after a seven-slide intro it cycles through four rounds:
// objects (drag eight pictures onto their seasons), the Earth's orbit (drag the Earth to where
// it stands for a named season), descriptions (drag four descriptions onto their seasons) and
// a quiz question. Each round gives one experience point.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "games/science/common/ScienceScene.h"

namespace eng {
class DisplayObject;
class Image;
}  // namespace eng

namespace lumora {

class SeasonsGame : public ScienceScene {
 public:
  static constexpr const char* kKey = "seasons";
  static constexpr float kObjectRadius = 125, kEarthRadius = 90, kDescriptionRadius = 160, kTapSlop = 12;

  // A season's name in lower case, in the order of the targets, and its object pictures.
  static const std::array<const char*, 4>& seasons();
  static int objectPictures(int season);
  struct OrbitPrompt {
    const char* caption;
    int x, y;
  };
  static const std::vector<OrbitPrompt>& orbitPrompts();
  struct Description {
    int season;  // index into seasons()
    int number;
    const char* text;
  };
  static const std::vector<Description>& descriptions();
  static const std::vector<double>& answerWaits();

  explicit SeasonsGame(App& app);
  ~SeasonsGame() override;
  static void registerScene(App& app);

  // ---- What a test may read ----
  const std::vector<std::shared_ptr<DragItem>>& items() const { return items_; }
  std::shared_ptr<eng::DisplayObject> target(int season) const { return targets_[static_cast<std::size_t>(season)].lock(); }
  int orbitPrompt() const { return orbit_; }
  int placedCount() const { return placed_; }

 protected:
  bool startRound(int step) override;
  float awardCaptionY() override { return midY() - 100; }
  void onRightAnswer() override;

 private:
  static Setup makeSetup();
  void layTargets();
  void objectsRound();
  void orbitRound();
  void descriptionsRound();
  std::shared_ptr<DragItem> grow(std::shared_ptr<eng::DisplayObject> object, int season, float x, float y);
  void dropObject(DragItem& item);
  void dropEarth(DragItem& item);
  void dropDescription(DragItem& item);

  std::vector<std::shared_ptr<DragItem>> items_;
  std::array<std::weak_ptr<eng::DisplayObject>, 4> targets_;
  std::array<int, 4> count_{1, 1, 1, 1};
  int placed_ = 0;
  int orbit_ = 0;
};

}  // namespace lumora
