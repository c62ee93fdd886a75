#pragma once
// The density game (scene "density"): no intro; a cycle of four rounds: a more-or-less pick
// (two objects drop in, tap the denser or the less dense one), a quiz, a sink-or-float pick
// (tap the one that sinks or floats and watch it go into the water), a quiz.
//
// Results: each tap on an object or an answer records "correct" or "wrong"; the right pick
// gives 1 experience point at the tap, and the round ends 2500 ms (more or less) or 6000 ms
// (sink or float) later.
#include <memory>
#include <string>
#include <vector>

#include "games/science/common/ScienceScene.h"

namespace eng {
class Group;
class Image;
}  // namespace eng

namespace lumora {

class DensityGame : public ScienceScene {
 public:
  static constexpr const char* kKey = "density";
  static constexpr double kMoreLessNextMs = 2500, kSinkFloatNextMs = 6000;

  // An object of a pick round: its name and its picture under "images/".
  struct DensityObject {
    const char* name;
    const char* image;
  };
  static const std::vector<DensityObject>& denseObjects();
  static const std::vector<DensityObject>& lightObjects();
  static const std::vector<double>& answerWaits();

  // One object of the pair on screen.
  struct Pick {
    std::shared_ptr<eng::Group> group;
    std::shared_ptr<CustomText> txt;
    bool correct = false;
    bool dense = false;
  };

  explicit DensityGame(App& app);
  ~DensityGame() override;
  static void registerScene(App& app);

  // ---- What a test may read ----
  // 1: more dense / sinks; 2: less dense / floats.
  int mode() const { return mode_; }
  bool sinkFloat() const { return sinkFloat_; }
  const std::vector<Pick>& picks() const { return picks_; }
  std::shared_ptr<CustomText> prompt() const { return prompt_.lock(); }
  std::shared_ptr<eng::Image> frontWater() const { return water_[1].lock(); }
  // A tap on pick i (what a touch ending on its group does).
  void tapPick(std::size_t i);

 protected:
  bool startRound(int step) override;
  void showQuestion(const std::string& text) override;

 private:
  static Setup makeSetup();
  void pairSetup(bool sinkFloat);
  void rightPick(std::size_t i);
  void intoWater(std::weak_ptr<eng::Group> group);
  void bob(std::weak_ptr<eng::Group> group, bool up);

  int mode_ = 1;
  bool sinkFloat_ = false;
  std::vector<Pick> picks_;
  std::weak_ptr<CustomText> prompt_;
  std::weak_ptr<eng::Image> water_[2];
};

}  // namespace lumora
