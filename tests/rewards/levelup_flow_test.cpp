// A game levels the child up again and again: each level-up opens one reward screen over the
// game, and its end starts the game's next round once. Each kind of screen is photographed
// (the pictures land in the temporary folder, "lumora-reward-screens").
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "RewardsFixture.h"
#include "engine/scene/SceneManager.h"
#include "games/common/GameScene.h"

namespace lumora {
namespace {

using test::RewardsFixture;

class LevelUpGame : public GameScene {
 public:
  explicit LevelUpGame(App& app) : GameScene(app, "numbers", NextGameForm::None) {}
  int rounds = 0;

 protected:
  void onShowWill() override { layBackground(); }
  void onShowDid() override { makeExitUI(); }
  void startNextRound(const NextGameArgs&) override { ++rounds; }
};

TEST(LevelUpFlow, EveryLevelUpOpensOneScreenAndItsEndStartsTheNextRoundOnce) {
  RewardsFixture f;
  App& a = *f.app;
  a.start();
  f.driver->advance(6000);  // splash, then the menu
  std::shared_ptr<LevelUpGame> game;
  GameScene::registerGame(a, "numbers", [&] {
    game = std::make_shared<LevelUpGame>(a);
    return game;
  });
  a.engine.scenes().gotoScene("numbers");
  f.driver->advance(1000);
  ASSERT_TRUE(game);
  ASSERT_TRUE(game->isActive());

  const auto shots = std::filesystem::temp_directory_path() / "lumora-reward-screens";
  std::filesystem::create_directories(shots);
  std::map<std::string, int> seen;
  const char* expected[] = {"sticker", "background", "fish", "babyanimal", "sticker", "fish"};
  int n = 0;
  for (const char* kind : expected) {
    SCOPED_TRACE(kind);
    ++n;
    a.fileHandler.setValue("exp_1", 13);  // a finished round past the level
    game->nextGame();
    EXPECT_EQ(f.screen(), kind);
    EXPECT_EQ(game->rounds, n - 1);  // no round starts under the reward
    EXPECT_EQ(a.fileHandler.getValue("exp_1", 10).text(), "0");
    if (seen[kind]++ == 0) {
      f.driver->advance(1500);
      auto file = shots / (std::string(kind) + ".png");
      ASSERT_TRUE(f.driver->screenshot(file.string()));
      EXPECT_GT(std::filesystem::file_size(file), 10000u);
    }
    f.finishScreen();
    EXPECT_EQ(f.screen(), "");
    EXPECT_EQ(game->rounds, n);
  }
  // The two stickers picked are on page 1.
  EXPECT_EQ(f.stats->getStickers(1).size(), 2u);
  // The sticker picture once more, with the new sticker placed on the page.
  a.fileHandler.setValue("exp_1", 13);
  a.fileHandler.setValue("bg_exp_1", 2);
  game->nextGame();
  f.driver->advance(500);
  ASSERT_TRUE(f.driver->tapName(rewards::offeredStickerName(1)));
  f.driver->advance(300);
  ASSERT_TRUE(f.driver->screenshot((shots / "sticker_placed.png").string()));
  f.driver->advance(Rewards::kStickerCloseMs);
  EXPECT_EQ(game->rounds, n + 1);
}

}  // namespace
}  // namespace lumora
