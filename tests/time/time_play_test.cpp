// The owl clock from the menu: three tell rounds by a script from the menu tile, three set
// rounds by drags with screenshots along the way, and a hundred visits in one run that leave no
// objects, timers or tweens behind.
#include <gtest/gtest.h>

#include "TimeFixture.h"
#include "engine/assets/Pictures.h"
#include "engine/input/Input.h"
#include "toolkit/owl_furniture.h"

namespace lumora {
namespace {

using test::TimeFixture;

// Nothing the game draws itself ends as a labelled square.
void expectNoLabelledPictures() {
  for (const auto& path : eng::labelledStandIns()) {
    EXPECT_FALSE(path.starts_with("images/time/") || path == "images/owl.png" || path == "images/owlblink.png" ||
                 path == "images/branch.png" || path == "images/bg/summer.jpg")
        << path;
  }
}

TEST(TimePlay, TheHeadlessScriptFromTheMenuTilePlaysThreeTellRounds) {
  TimeFixture f(TimeFixture::mode(2));
  f.nextRewardIsABackground();
  eng::ScriptResult r = f.runScriptFile(std::filesystem::path(LUMORA_TEST_DATA) / "tell_from_menu.script");
  ASSERT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
  for (const char* name : {"time_tell.png", "time_tell_wrong.png", "time_tell_right.png", "time_options.png"})
    EXPECT_TRUE(f.isPng(f.shotsDir() / name)) << name;
  EXPECT_EQ(f.results("time")[0], (std::pair<long, long>{3, 1}));
  expectNoLabelledPictures();
}

TEST(TimePlay, ThreeSetRoundsByDragsWithScreenshots) {
  TimeFixture f(TimeFixture::mode(1));
  int taken = 0;
  auto shot = [&](const std::string& name) {
    EXPECT_TRUE(f.shot("time_" + name)) << name;
    ++taken;
  };
  ASSERT_TRUE(f.driver->tapName("tile_time"));
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("time"); }, 3000));
  ASSERT_TRUE(f.findGame());
  ASSERT_TRUE(f.waitRound());
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(f.g->mode(), TimeGame::Mode::Set);
    if (round == 1) shot("set");
    auto t = f.g->roundTime();
    // A wrong try first, a tap on the owl and the exit once, then the right time.
    f.dragHand(false, 200);
    f.tapObject(f.g->owl());
    if (round == 2) {
      auto exit = f.g->exitUI()->contentBounds().center();
      f.driver->tap(exit.x, exit.y);
      f.driver->advance(1500);  // the exit falls back
    }
    if (round == 1) shot("set_dragged");
    f.dragTo(t);
    ASSERT_TRUE(f.g->solved());
    f.driver->advance(700);
    if (round == 1) shot("set_solved");
    if (round < 3) {
      ASSERT_TRUE(f.nextRound());
    }
  }
  EXPECT_EQ(f.scenes().currentName(), "time");
  EXPECT_EQ(f.results("time")[0].first, 3);
  EXPECT_EQ(taken, 3);
  expectNoLabelledPictures();
}

TEST(TimePlay, AHundredVisitsLeaveNoObjectsTimersOrTweensBehind) {
  TimeFixture f;
  // Visits that leave at different moments: while the clock fades in, in a tell round, after
  // a wrong button, mid-drag, right after a solved round, with the panel open.
  auto visit = [&](int kind) {
    f.settings().setValue("exp_1", 0);  // no reward screen on the way
    ASSERT_TRUE(f.enter("time"));
    ASSERT_TRUE(f.findGame());
    if (kind > 0) {
      ASSERT_TRUE(f.waitRound());
    }
    bool tell = f.g->mode() == TimeGame::Mode::Tell;
    if (kind == 2 && tell) f.tapAnswer(false);
    if (kind == 3 && !tell) {
      auto& in = f.engine().input();
      in.injectTouch(eng::TouchPhase::Began, eng::Input::kMouseTouchId, f.g->clockX(), f.g->clockY() - 250);
      f.driver->step();
    }
    if (kind == 4) {
      if (tell) {
        f.tapAnswer(true);
      } else {
        f.dragTo(f.g->roundTime());
      }
    }
    if (kind == 5) f.tapObject(f.g->options()->button());
    f.driver->advance(100);
    f.g = nullptr;
    ASSERT_TRUE(f.toMenu());
  };
  auto [before, after] = f.repeatVisits(visit, 6);
  if (HasFatalFailure()) return;
  f.expectSame(before, after);
  EXPECT_EQ(f.scenes().madeScenes().size(), 1u);  // the menu alone
  EXPECT_EQ(f.results("time").size(), 106u);
}

}  // namespace
}  // namespace lumora
