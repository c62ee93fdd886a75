// Multiplication baseball played through taps: chalkboard questions and lives, the at-bat
// (strikes, outs, hits and runners), the level-up on the way to bat, leaving at any moment,
// and a script from the menu tile.
#include <gtest/gtest.h>

#include "app/ui.h"
#include "engine/display/Display.h"
#include "engine/display/Text.h"
#include "games/math/multiply/multiply_model.h"
#include "games/math/multiplybaseball/baseball_scene.h"
#include "tests/games_common/GameFixture.h"
#include "toolkit/qel.h"

namespace lumora {
namespace {

using baseball::Contact;
using baseball::Outcome;
using baseball::Power;
using Game = MultiplyBaseballGame;

struct BaseballFixture : test::GameFixture {
  // No level-up on the way unless a test asks for one.
  BaseballFixture() { settings().setValue("exp_1", 0); }
  Game* g = nullptr;
  bool start() {
    if (!enter(Game::kKey) || !(g = game<Game>(Game::kKey))) return false;
    return waitQuestion();
  }
  // Waits until the buttons of an unanswered question have faded in.
  bool waitQuestion(double maxMs = 12000) {
    return runUntil([&] { return !g->inputLocked() && g->answers().size() == 4 && g->answers()[0].button->alpha == 1; },
                    maxMs);
  }
  std::size_t answer(bool right) {
    for (std::size_t i = 0; i < g->answers().size(); ++i)
      if ((g->answers()[i].i == 1) == right && g->answers()[i].button->isVisible) return i;
    return 0;
  }
  void tap(bool right) {
    auto c = g->answers()[answer(right)].button->contentBounds().center();
    driver->tap(c.x, c.y);
  }
  // Answers the question on the board right; false when none came.
  bool answerRight() {
    if (!waitQuestion()) return false;
    tap(true);
    return g->inputLocked();
  }
  // Six right answers, then waits for the meter to run with the swing button ready.
  bool toBat(double maxMs = 20000) {
    for (int i = 0; i < 6; ++i)
      if (!answerRight()) return false;
    return waitReady(maxMs);
  }
  bool waitReady(double maxMs = 8000) {
    return runUntil([&] { return g->meter() == Game::Meter::Running && g->swingAlpha() == 1; }, maxMs);
  }
  void tapSwing() {
    auto c = driver->findByName("swingButton")->contentBounds().center();
    driver->tap(c.x, c.y);
  }
  // The first tap with the marker in `power`'s part of the meter.
  bool fixPower(Power power) {
    if (!runUntil([&] { return g->powerNow() == power; }, 3000)) return false;
    tapSwing();
    return g->meter() == Game::Meter::Locked;
  }
  // Waits for the swing button to be ready with the ball in flight and swings once the ball
  // meets the zone with `contact`; false when the pitch passes without it.
  bool swingAt(Contact contact) {
    if (!runUntil([&] { return g->swingAlpha() == 1; }, 2000)) return false;
    bool met = runUntil([&] { return g->contactNow() == contact || g->meter() == Game::Meter::Off; }, 3000) &&
               g->contactNow() == contact;
    if (met) tapSwing();
    return met;
  }
  // Plays pitches until one gives `outcome` from a swing with `power` at `contact`; pitches
  // whose path misses that contact end as strikes (and may cost lives on the way).
  bool playFor(Power power, Contact contact, int pitches = 12) {
    for (int i = 0; i < pitches; ++i) {
      if (!waitReady() || !fixPower(power)) return false;
      if (swingAt(contact)) return true;
    }
    return false;
  }
  std::string announcement() {
    auto t = std::dynamic_pointer_cast<CustomText>(driver->findByName("announcement"));
    return t ? t->face()->text() : "";
  }
};

TEST(BaseballLesson, TheBoardAsksWithAPictureModelAndEverySecondRightAnswerGivesALife) {
  BaseballFixture f;
  ASSERT_TRUE(f.enter(Game::kKey));
  f.g = f.game<Game>(Game::kKey);
  ASSERT_NE(f.g, nullptr);
  EXPECT_EQ(f.results(Game::kKey).size(), 1u);
  EXPECT_EQ(f.g->lives(), 0);
  EXPECT_EQ(f.g->strikes(), 0);
  auto score = std::dynamic_pointer_cast<CustomText>(f.driver->findByName("scoreText", false));
  ASSERT_TRUE(score);
  EXPECT_EQ(score->face()->text(), "Score:0");
  // The board drops in 1500 ms and then asks.
  f.driver->advance(700);
  EXPECT_TRUE(f.g->boardMoving());
  EXPECT_TRUE(f.g->answers().empty());
  f.driver->advance(900);
  EXPECT_FALSE(f.g->boardMoving());
  EXPECT_EQ(f.driver->findByName("chalkboard")->y, 400);
  ASSERT_TRUE(f.waitQuestion());
  f.driver->advance(2200);  // the dots have landed
  EXPECT_TRUE(f.shot("baseball_1_question"));
  int a = f.g->a(), b = f.g->b();
  ASSERT_EQ(f.g->pictures().size(), static_cast<std::size_t>(a));
  ASSERT_EQ(f.g->dots().size(), static_cast<std::size_t>(a * b));
  auto places = multiply::picturePlaces(a, 550, 500);
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_NEAR(f.g->pictures()[i]->x, places[i].x, 0.01);
    EXPECT_NEAR(f.g->pictures()[i]->y, places[i].y, 0.01);
    EXPECT_NEAR(f.g->pictures()[i]->xScale, places[i].scale, 0.001);
  }
  auto dots = baseball::dotPlaces(f.g->kind(), f.g->dotStyle(), b, places.back());
  EXPECT_NEAR(f.g->dots().back()->x, dots.back().x, 0.01);
  EXPECT_NEAR(f.g->dots().back()->y, dots.back().y, 0.01);

  // A wrong button hides alone and changes nothing else.
  std::size_t wrong = f.answer(false);
  f.tap(false);
  EXPECT_FALSE(f.g->answers()[wrong].button->isVisible);
  EXPECT_EQ(f.results(Game::kKey)[0], (std::pair<long, long>{0, 1}));
  EXPECT_EQ(f.g->lives(), 0);
  EXPECT_EQ(f.g->rightCount(), 0);

  // Six right answers: the lives read 0, 1, 1, 2, 2, 3.
  std::vector<int> lives;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(f.answerRight()) << "answer " << i + 1;
    lives.push_back(f.g->lives());
    if (i == 0) {
      // No other button counts once the product is found.
      for (const auto& ans : f.g->answers()) EXPECT_FALSE(ans.button->isVisible);
      f.driver->advance(1200);
      EXPECT_TRUE(f.shot("baseball_2_answered"));
      auto product = std::dynamic_pointer_cast<CustomText>(f.driver->findByName("product"));
      ASSERT_TRUE(product);
      EXPECT_EQ(product->face()->text(), std::to_string(f.g->a() * f.g->b()));
      EXPECT_FLOAT_EQ(product->x, 600 + 385);
      EXPECT_FLOAT_EQ(product->y, 400 - 240);
      EXPECT_NE(f.driver->findByName("praiseCaption"), nullptr);
    }
  }
  EXPECT_EQ(lives, (std::vector<int>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(f.results(Game::kKey)[0], (std::pair<long, long>{6, 1}));
  EXPECT_EQ(f.settings().getValue("exp_1", 10).numberOr(-1), 6);

  // 2750 ms after the sixth the board rises and the at-bat begins.
  f.driver->advance(2600);
  EXPECT_EQ(f.g->mode(), Game::Mode::Lesson);
  f.driver->advance(300);
  EXPECT_EQ(f.g->mode(), Game::Mode::Play);
  EXPECT_EQ(f.g->rightCount(), 0);
  EXPECT_TRUE(f.g->answers().empty());
  EXPECT_FALSE(f.g->boardShowing());
  EXPECT_TRUE(f.g->introShown());
  ASSERT_TRUE(f.runUntil([&] { return f.driver->findByName("introText") && !f.g->boardMoving(); }, 4000));
  f.driver->advance(1000);
  EXPECT_TRUE(f.shot("baseball_3_intro"));
  ASSERT_TRUE(f.waitReady());
  EXPECT_EQ(f.driver->findByName("introText", false), nullptr);
  EXPECT_EQ(f.results(Game::kKey)[0], (std::pair<long, long>{6, 1}));  // batting records nothing
}

TEST(BaseballLesson, ALevelUpAfterTheSixthAnswerShowsTheRewardBeforeTheAtBat) {
  BaseballFixture f;
  f.settings().setValue("exp_1", 7);  // the sixth right answer takes it past 12
  f.nextRewardIsABackground();
  ASSERT_TRUE(f.start());
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(f.answerRight());
  ASSERT_TRUE(f.runUntil([&] { return f.rewardScreen() != nullptr; }, 4000));
  EXPECT_EQ(f.g->mode(), Game::Mode::Play);
  EXPECT_TRUE(f.g->boardShowing());  // it waits for the reward screen to close
  EXPECT_FALSE(f.g->introShown());
  ASSERT_TRUE(f.runUntil([&] { return f.rewardScreen() == nullptr; }, 5000));
  f.driver->advance(100);
  EXPECT_FALSE(f.g->boardShowing());
  EXPECT_TRUE(f.g->introShown());
}

TEST(BaseballAtBat, StrikesOutsAndTapsOutOfTurn) {
  BaseballFixture f;
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.toBat());
  EXPECT_EQ(f.g->lives(), 3);
  // Without a first tap the marker runs on and nothing else happens.
  float y0 = f.g->marker()->y;
  f.driver->advance(3000);
  EXPECT_EQ(f.g->meter(), Game::Meter::Running);
  EXPECT_NE(f.g->marker()->y, y0);
  EXPECT_FALSE(f.g->ball()->isVisible);

  // Three pitches let go by: two strikes, then a strike out that costs a life.
  for (int pitch = 1; pitch <= 3; ++pitch) {
    ASSERT_TRUE(f.waitReady()) << pitch;
    f.tapSwing();
    EXPECT_FLOAT_EQ(f.g->swingAlpha(), 0.2f);
    float fixed = f.g->marker()->y;
    f.tapSwing();  // too soon: the ball is not in sight yet
    EXPECT_EQ(f.g->meter(), Game::Meter::Locked);
    f.driver->advance(1100);
    EXPECT_FLOAT_EQ(f.g->marker()->y, fixed);  // the power stays fixed
    EXPECT_TRUE(f.g->ball()->isVisible);
    EXPECT_FLOAT_EQ(f.g->swingAlpha(), 1);
    ASSERT_TRUE(f.runUntil([&] { return f.g->meter() == Game::Meter::Off; }, 3000));
    EXPECT_EQ(f.g->lastOutcome(), Outcome::Strike);
    EXPECT_FLOAT_EQ(f.g->swingAlpha(), 0.5f);
    f.tapSwing();  // waiting: nothing
    EXPECT_EQ(f.g->meter(), Game::Meter::Off);
    f.driver->advance(600);
    if (pitch < 3) {
      EXPECT_EQ(f.announcement(), "Strike!");
      EXPECT_EQ(f.g->strikes(), pitch);
      if (pitch == 1) EXPECT_TRUE(f.shot("baseball_4_strike"));
    } else {
      EXPECT_EQ(f.announcement(), "Strike out!");
    }
  }
  ASSERT_TRUE(f.runUntil([&] { return f.g->lives() == 2; }, 4000));
  EXPECT_EQ(f.g->strikes(), 0);
  EXPECT_EQ(f.g->mode(), Game::Mode::Play);
  EXPECT_FALSE(f.g->boardShowing());

  // A shank at low power is an out too.
  ASSERT_TRUE(f.playFor(Power::Low, Contact::Shank));
  int livesBefore = f.g->lives();
  EXPECT_EQ(f.g->lastOutcome(), Outcome::Out);
  ASSERT_TRUE(f.runUntil([&] { return f.announcement() == "Out!"; }, 3000));
  ASSERT_TRUE(f.runUntil([&] { return f.g->lives() == livesBefore - 1 || f.g->mode() == Game::Mode::Lesson; }, 5000));
  EXPECT_EQ(f.g->strikes(), 0);
  EXPECT_TRUE(f.g->runnerBases().empty());
}

TEST(BaseballAtBat, HitsPutRunnersOnTheBoardAndRunsScore) {
  BaseballFixture f;
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.toBat());
  // A hit at low power: a double, the batter ends on second.
  ASSERT_TRUE(f.playFor(Power::Low, Contact::Hit));
  EXPECT_EQ(f.g->lastOutcome(), Outcome::Double);
  ASSERT_TRUE(f.runUntil([&] { return f.g->boardShowing(); }, 8000));
  EXPECT_EQ(f.announcement(), "");
  f.driver->advance(2500);
  EXPECT_TRUE(f.shot("baseball_5_runner"));
  ASSERT_TRUE(f.runUntil([&] { return !f.g->boardShowing(); }, 8000));
  EXPECT_EQ(f.g->runnerBases(), (std::vector<int>{2}));
  EXPECT_EQ(f.g->score(), 0);

  // A hit at high power: a home run brings the runner on second and the batter home.
  ASSERT_TRUE(f.playFor(Power::High, Contact::Hit));
  EXPECT_EQ(f.g->lastOutcome(), Outcome::HomeRun);
  ASSERT_TRUE(f.runUntil([&] { return f.g->boardShowing(); }, 8000));
  ASSERT_TRUE(f.runUntil([&] { return !f.g->boardShowing(); }, 12000));
  EXPECT_EQ(f.g->score(), 2);
  EXPECT_TRUE(f.g->runnerBases().empty());
  auto score = std::dynamic_pointer_cast<CustomText>(f.driver->findByName("scoreText", false));
  EXPECT_EQ(score->face()->text(), "Score:2");
  // Hits cost no lives.
  EXPECT_EQ(f.g->lives(), 3);
}

TEST(BaseballAtBat, RunnersStayThroughTheBoardAndTheIntroComesOnce) {
  BaseballFixture f;
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.toBat());
  ASSERT_TRUE(f.playFor(Power::High, Contact::Shank));  // a single
  EXPECT_EQ(f.g->lastOutcome(), Outcome::Single);
  ASSERT_TRUE(f.runUntil([&] { return f.g->boardShowing(); }, 8000));
  ASSERT_TRUE(f.runUntil([&] { return !f.g->boardShowing(); }, 8000));
  EXPECT_EQ(f.g->runnerBases(), (std::vector<int>{1}));
  // Every life lost by letting pitches go: the board comes back with a question.
  for (int pitch = 0; pitch < 12; ++pitch) {
    bool ready = false;
    ASSERT_TRUE(f.runUntil([&] { return (ready = f.g->meter() == Game::Meter::Running && f.g->swingAlpha() == 1) ||
                                        f.g->mode() == Game::Mode::Lesson; },
                           10000));
    if (!ready) break;
    f.tapSwing();
    ASSERT_TRUE(f.runUntil([&] { return f.g->meter() == Game::Meter::Off; }, 4000));
  }
  EXPECT_EQ(f.g->mode(), Game::Mode::Lesson);
  EXPECT_EQ(f.g->lives(), 0);
  EXPECT_EQ(f.g->strikes(), 0);
  ASSERT_TRUE(f.waitQuestion());
  EXPECT_EQ(f.g->runnerBases(), (std::vector<int>{1}));
  // The seventh right answer of the visit starts a new spell.
  ASSERT_TRUE(f.answerRight());
  EXPECT_EQ(f.g->rightCount(), 1);
  EXPECT_EQ(f.g->lives(), 0);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(f.answerRight());
  EXPECT_EQ(f.g->lives(), 3);
  // Back at bat: no intro this time, straight to the 2000 ms wait; the runner is still on first.
  ASSERT_TRUE(f.runUntil([&] { return f.g->mode() == Game::Mode::Play; }, 4000));
  ASSERT_TRUE(f.runUntil([&] { return f.g->meter() == Game::Meter::Running; }, 4000));
  EXPECT_EQ(f.driver->findByName("introText", false), nullptr);
  EXPECT_EQ(f.g->runnerBases(), (std::vector<int>{1}));
}

TEST(BaseballPlay, LeavingStopsTheScenesOwnTweensButNotTheApps) {
  BaseballFixture f;
  // A tween of the app's own (outside the scene), as the menu's scenery and the experience
  // bar run them.
  auto outside = eng::newRect(&f.engine().stage(), 0, 0, 10, 10);
  auto id = f.engine().tweens().to(outside, {{"x", 500}}, {.time = 120000});
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.toBat());
  ASSERT_TRUE(f.fixPower(Power::Med));
  f.driver->advance(1200);  // mid-pitch: the ball and the paused marker have their tweens
  ASSERT_TRUE(f.toMenu());
  EXPECT_TRUE(f.engine().tweens().isActive(id));
  EXPECT_EQ(f.game<Game>(Game::kKey), nullptr);
  outside->removeSelf();
}

TEST(BaseballPlay, TheHeadlessScriptFromTheMenuTilePlaysToBat) {
  BaseballFixture f;
  eng::ScriptResult r = f.runScriptFile(std::filesystem::path(LUMORA_TEST_DATA) / "baseball_from_menu.script");
  ASSERT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
  for (const char* name : {"baseball_question.png", "baseball_intro.png", "baseball_strike.png", "baseball_out.png",
                           "baseball_hit.png", "baseball_runners.png"}) {
    EXPECT_TRUE(f.isPng(f.shotsDir() / name)) << name;
  }
  EXPECT_EQ(f.results(Game::kKey)[0], (std::pair<long, long>{6, 1}));
}

TEST(BaseballPlay, AHundredVisitsLeaveNoObjectsTimersOrTweensBehind) {
  BaseballFixture f;
  auto visit = [&](int kind) {
    f.settings().setValue("exp_1", 0);
    ASSERT_TRUE(f.enter(Game::kKey));
    f.g = f.game<Game>(Game::kKey);
    ASSERT_NE(f.g, nullptr);
    switch (kind) {
      case 0: break;                         // at once
      case 1: f.driver->advance(700); break;  // while the board drops
      case 2: ASSERT_TRUE(f.waitQuestion()); f.tap(false); break;
      case 3: ASSERT_TRUE(f.answerRight()); f.driver->advance(800); break;  // praise rising
      case 4:
        // Mid-pitch, with the marker paused and the ball in flight.
        ASSERT_TRUE(f.toBat());
        ASSERT_TRUE(f.fixPower(Power::High));
        f.driver->advance(1300);
        break;
      case 5:
        // While the board rises for the at-bat.
        ASSERT_TRUE(f.waitQuestion());
        for (int i = 0; i < 6; ++i) ASSERT_TRUE(f.answerRight());
        ASSERT_TRUE(f.runUntil([&] { return f.g->mode() == Game::Mode::Play; }, 4000));
        f.driver->advance(500);
        break;
    }
    f.driver->advance(100);
    f.g = nullptr;
    ASSERT_TRUE(f.toMenu());
  };
  auto [before, after] = f.repeatVisits(visit, 6, 100, 6000);
  if (HasFatalFailure()) return;
  f.expectSame(before, after);
  EXPECT_EQ(f.scenes().madeScenes().size(), 1u);
  EXPECT_EQ(f.results(Game::kKey).size(), 106u);
}

}  // namespace
}  // namespace lumora
