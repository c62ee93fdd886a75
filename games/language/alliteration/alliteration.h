#pragma once
// The alliteration game (scene "alliteration"). One level has two stages, run by the play
// controller: on a fruit tree the child fills three baskets with the fruits whose words make up
// an alliterative phrase, then in a bakery pours the last basket into a pie machine and eats
// the pie it bakes.
//
// Results: each answer fruit dropped in the basket and the basket poured into the machine
// record "correct"; other drops more than 100 units from where they started record "wrong".
// A finished level gives 2 experience points, a praise caption and the win effects, and
// 5000 ms later nextGame() (no argument; every call counts a lesson-plan play). The first
// level is started by the controller, so opening the game counts none. No options.
#include <memory>
#include <string>
#include <vector>

#include "games/common/GamePlay.h"
#include "games/common/GamePlayScene.h"
#include "games/language/alliteration/alliteration_data.h"

namespace lumora {

namespace alliteration {
class TreeStage;
class BakeryStage;
}  // namespace alliteration

// The controller: the fruit tree, then the bakery, which gets the tree's fruit kind ("apple"
// when the report has none).
class AlliterationPlay : public GamePlay {
 public:
  AlliterationPlay(App& app, PhaseCallback callback);
  alliteration::TreeStage* tree() const;
  alliteration::BakeryStage* bakery() const;
  const std::vector<alliteration::SoundGroup>& phrases() const { return *phrases_; }

 protected:
  PhaseEvent handOverRecord(std::size_t k, const PhaseEvent& report) override;

 private:
  AlliterationPlay(App& app, PhaseCallback callback,
                   std::shared_ptr<const std::vector<alliteration::SoundGroup>> phrases);
  static GamePlaySetup setupFor(App& app, PhaseCallback callback,
                                const std::shared_ptr<const std::vector<alliteration::SoundGroup>>& phrases);
  std::shared_ptr<const std::vector<alliteration::SoundGroup>> phrases_;
};

class AlliterationGame : public GamePlayScene {
 public:
  static constexpr const char* kKey = "alliteration";
  static constexpr double kPoints = 2;
  static constexpr float kCaptionSize = 90;

  explicit AlliterationGame(App& app);
  ~AlliterationGame() override;
  static void registerScene(App& app);

  AlliterationPlay* alliterationPlay() const;
  // The praise caption of the last celebration.
  const std::string& caption() const { return caption_; }

 protected:
  std::shared_ptr<GamePlay> makePlay(PhaseCallback callback) override;
  std::string backgroundImage() const override { return "images/bg/wood2.jpg"; }
  void celebrate() override;

 private:
  std::string caption_;
};

}  // namespace lumora
