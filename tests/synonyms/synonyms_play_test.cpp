// The synonyms game from the menu: a headless script through the intro and two waves with
// screenshots along the way, and a hundred visits in one run that leave nothing behind.
#include <gtest/gtest.h>

#include "SynonymsFixture.h"

namespace lumora {
namespace {

using test::kFirstSailingMs;
using test::SynonymsFixture;

TEST(SynonymsPlay, AScriptFromTheMenuTileThroughTheIntroAndTwoWaves) {
  SynonymsFixture f;
  f.nextRewardIsABackground();
  auto run = [&](const std::string& script) {
    std::string out = f.shotsDir().string();
    std::string text = script;
    for (std::size_t at = text.find("$OUT"); at != std::string::npos; at = text.find("$OUT", at + out.size()))
      text.replace(at, 4, out);
    eng::ScriptResult r = f.driver->runScript(text);
    EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.message << "\n" << script;
    return r.ok;
  };
  // The fitting ships change with every prompt, so each wave's part of the script names the
  // lanes the game shows at that moment.
  auto shootFitting = [&](const std::string& shot) {
    std::string s;
    for (std::size_t i : f.lanes(true)) s += "tap-name ship" + std::to_string(i + 1) + "\nwait 1500\n";
    return s + "screenshot $OUT/" + shot + ".png\n";
  };

  ASSERT_TRUE(run(R"(expect-scene selectLevel
tap-name tile_synonyms
wait 1500
expect-scene synonyms
expect-text "A synonym is a word that means the same as another."
screenshot $OUT/1_intro.png
tap-name introCover
wait 9700
screenshot $OUT/2_prompt.png
wait 2600
screenshot $OUT/3_sailing.png
)"));
  ASSERT_TRUE(f.findGame());
  ASSERT_TRUE(f.sailing());
  ASSERT_TRUE(run(shootFitting("4_won") + R"(wait 1600
expect-text "Wave 2"
screenshot $OUT/5_wave2.png
)"));
  // The first won wave's point makes 11; the ships of wave 2 sail.
  ASSERT_TRUE(f.waitSailing());
  EXPECT_EQ(f.g->wave(), 2);
  ASSERT_TRUE(run(R"(wait 3000
screenshot $OUT/6_wave2_sailing.png
tap-name optionsButton
wait 200
expect-text "Synonyms"
expect-text "Antonyms"
expect-text "Speed"
screenshot $OUT/7_options.png
tap-name optionsCancel
wait 300
)"));
  std::string wrong = "ship" + std::to_string(f.lanes(false)[0] + 1);
  ASSERT_TRUE(run("tap-name " + wrong + "\nwait 400\nscreenshot $OUT/8_boat_hit.png\nwait 6000\n"));
  ASSERT_TRUE(f.sailing());
  EXPECT_EQ(f.g->lives(), 2);
  ASSERT_TRUE(run(shootFitting("9_won_again") + R"(wait 1600
expect-text "Wave 3"
tap-name exitButton
tap-name exitButton
wait 1000
expect-scene selectLevel
)"));
  EXPECT_EQ(f.results("synonyms")[0], (std::pair<long, long>{4, 1}));
  for (const char* name : {"1_intro", "2_prompt", "3_sailing", "4_won", "5_wave2", "6_wave2_sailing", "7_options",
                           "8_boat_hit", "9_won_again"}) {
    EXPECT_TRUE(f.isPng(f.shotsDir() / (std::string(name) + ".png"))) << name;
  }
}

TEST(SynonymsPlay, AHundredVisitsLeaveNoObjectsTimersOrTweensBehind) {
  SynonymsFixture f;
  // Visits that leave at different moments: under the veil, on the intro card, during the
  // instructions, while the ships sail, during a hold, with a ball in flight, right after a
  // crash, with the options panel open.
  auto visit = [&](int kind) {
    ASSERT_TRUE(f.enter("synonyms"));
    ASSERT_TRUE(f.findGame());
    if (kind >= 1) f.driver->advance(500);
    if (kind >= 2) {
      ASSERT_TRUE(f.driver->tapName("introCover"));
      f.driver->advance(kind == 2 ? 3000 : 0);
    }
    if (kind >= 3) {
      ASSERT_TRUE(f.waitSailing(kFirstSailingMs));
    }
    if (kind == 4) {
      auto c = f.centre(0);
      f.engine().input().injectTouch(eng::TouchPhase::Began, 0, c.x, c.y);
      f.driver->advance(300);
    }
    if (kind == 5) f.tapShip(f.lanes(true)[0]);
    if (kind == 6) f.runUntil([&] { return f.g->lives() == 2; }, 25000);
    if (kind == 7) {
      ASSERT_TRUE(f.driver->tapName(OptionsOverlay::kButtonName));
    }
    f.driver->advance(100);
    f.g = nullptr;
    ASSERT_TRUE(f.toMenu());
    if (kind == 4) f.engine().input().injectTouch(eng::TouchPhase::Ended, 0, 10, 10);
  };

  auto [before, after] = f.repeatVisits(visit, 8);
  if (HasFatalFailure()) return;
  f.expectSame(before, after);
  EXPECT_EQ(f.scenes().madeScenes().size(), 1u);  // the menu alone
  EXPECT_EQ(f.results("synonyms").size(), 108u);
}

}  // namespace
}  // namespace lumora
