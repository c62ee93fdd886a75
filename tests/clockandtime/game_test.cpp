// The clock game played through on the virtual clock: the intro, the four stages, the finale
// and the next game, and leaving at any moment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/ui.h"
#include "engine/data/Random.h"
#include "engine/sprite/Sprite.h"
#include "tests/clockandtime/ClockGameFixture.h"

namespace lumora::clockandtime {
namespace {

using test::ClockGameFixture;

std::string str(const ClockTime& t) { return std::to_string(t.hours) + ":" + std::to_string(static_cast<int>(t.minutes)); }

TEST(ClockGameTest, AFullGameThroughEveryStage) {
  ClockGameFixture f;
  ASSERT_TRUE(f.enterGame());
  auto* play = f.play();
  auto& bg = *play->scenery();
  EXPECT_EQ(play->stageNumber(), 0u);
  EXPECT_FLOAT_EQ(bg.alpha, 1);
  // The intro: the houses scroll 1100 px, hold, fade; stage one starts at 12.8 s.
  f.run(3000);
  EXPECT_LT(bg.houseLayer().x, 0);
  EXPECT_TRUE(bg.cloudStarted);
  f.run(3700);
  EXPECT_FLOAT_EQ(bg.houseLayer().x, -1100);
  EXPECT_FALSE(bg.cloudStarted);
  f.run(5800);
  EXPECT_EQ(play->stageNumber(), 0u);
  f.run(600);
  EXPECT_EQ(play->stageNumber(), 1u);
  EXPECT_FLOAT_EQ(bg.alpha, 0);

  // Stage one: nothing on the belt for 9000 ms, then the banner and the belt.
  f.run(8500);
  EXPECT_TRUE(f.one()->belt().empty());
  EXPECT_EQ(f.one()->banner(), nullptr);
  f.run(500);
  EXPECT_TRUE(f.one()->running());
  ASSERT_TRUE(f.one()->banner());
  ASSERT_TRUE(f.answerOne());
  EXPECT_FALSE(f.one()->isVisible);
  EXPECT_EQ(f.one()->answered().size(), 6u);

  ASSERT_TRUE(f.answerTwo());
  EXPECT_EQ(f.two()->answered().size(), 6u);
  ASSERT_TRUE(f.answerThree());
  EXPECT_EQ(f.three()->answered().size(), 6u);
  ASSERT_TRUE(f.answerFour());
  EXPECT_EQ(f.four()->index(), 9);

  // The finale: the zoomed street at once, the professor cheering.
  f.run(100);
  EXPECT_FLOAT_EQ(bg.alpha, 1);
  EXPECT_FLOAT_EQ(bg.houseLayer().xScale, 1.25f);
  EXPECT_TRUE(bg.cheer->isVisible);
  EXPECT_FALSE(bg.wave->isVisible);
  EXPECT_FALSE(f.four()->isVisible);
  EXPECT_EQ(f.exp(), 0);
  f.run(4000);
  EXPECT_EQ(f.exp(), 3);
  EXPECT_TRUE(bg.wave->isVisible);
  EXPECT_FALSE(bg.cheer->isVisible);
  // Right answers of stages one, two and four (stage three records none): 6 + 6 + 9.
  auto rows = f.results("clockandtime");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].first, 21);

  // 5000 ms of win effects, then the next game: its intro, the houses back at their start.
  unsigned builds = play->builds();
  f.run(5100);
  EXPECT_EQ(play->builds(), builds + 1);
  EXPECT_FLOAT_EQ(bg.houseLayer().xScale, 1);
  EXPECT_FLOAT_EQ(bg.houseLayer().y, 0);
  EXPECT_GT(bg.houseLayer().x, -1100);
  EXPECT_EQ(play->indexOf(play->scenery().get()), static_cast<long>(play->numChildren()) - 1);
  EXPECT_TRUE(f.one()->answered().empty());
  f.run(6500);
  EXPECT_FLOAT_EQ(bg.houseLayer().x, -1100);
  EXPECT_EQ(f.results("clockandtime").size(), 1u) << "one play a visit";
}

TEST(ClockGameTest, LeavingStopsEverything) {
  ClockGameFixture f;
  // In the intro: no stage starts.
  ASSERT_TRUE(f.enterGame());
  std::shared_ptr<GameStage> first = f.play()->stagePtr(1);
  f.run(5000);
  ASSERT_TRUE(f.toMenu());
  f.run(20000);
  EXPECT_EQ(static_cast<ClockRoundOne&>(*first).target(), std::nullopt);
  EXPECT_FALSE(static_cast<ClockRoundOne&>(*first).running());

  // Within 4000 ms of the finale: no experience.
  ASSERT_TRUE(f.enterGame());
  f.play()->playLevelCompleted();
  f.run(3800);
  ASSERT_TRUE(f.toMenu());
  f.run(6000);
  EXPECT_EQ(f.exp(), 0);

  // Within the 5000 ms after it: the experience, but no next game.
  ASSERT_TRUE(f.enterGame());
  auto play = std::static_pointer_cast<ClockAndTimePlay>(f.g()->playPtr());
  play->playLevelCompleted();
  f.run(4200);
  EXPECT_EQ(f.exp(), 3);
  unsigned builds = play->builds();
  ASSERT_TRUE(f.toMenu());
  f.run(8000);
  EXPECT_EQ(play->builds(), builds);
  // A second stop is harmless.
  play->stop();
  play->stop();
}

TEST(ClockGameTest, ConveyorSpawnRuleAndSpeeds) {
  ClockGameFixture f;
  ASSERT_TRUE(f.enterGame());
  f.run(12900 + 9100);
  auto* s = f.one();
  ASSERT_TRUE(s->running());
  ClockTime target = *s->target();
  // A scripted source: the draws asked for, and what they give.
  std::vector<int> asked;
  std::vector<int> answers;
  s->setDraw([&](int n) {
    asked.push_back(n);
    int v = answers.empty() ? n : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return v;
  });
  answers = {2};
  EXPECT_TRUE(sameTime(s->spawnTime(), target));  // 2 of 5
  EXPECT_EQ(asked, std::vector<int>{5});
  asked.clear();
  // Few clocks ride: no second draw.
  ASSERT_LE(s->belt().size(), 4u);
  answers = {3};
  s->spawnTime();
  EXPECT_EQ(asked, std::vector<int>{5});
  s->setDraw({});
  // Run until more than four ride, then the forced-target draw comes when none shows it.
  ASSERT_TRUE(f.runUntil([&] { return s->belt().size() > 4; }, 60000));
  bool shown = false;
  for (const auto& b : s->belt()) shown = shown || sameTime(b.clockTime, target);
  asked.clear();
  answers = {3, 2};
  s->setDraw([&](int n) {
    asked.push_back(n);
    int v = answers.empty() ? n : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return v;
  });
  ClockTime t = s->spawnTime();
  if (shown) {
    EXPECT_EQ(asked, std::vector<int>{5});
  } else {
    EXPECT_EQ(asked, (std::vector<int>{5, 3}));
    EXPECT_TRUE(sameTime(t, target));
  }
  s->setDraw({});

  // Speeds 4 to 6.5; a fading clock ignores taps; answered times never come back.
  std::vector<float> speeds{s->speed()};
  for (int i = 0; i < 6; ++i) {
    std::size_t before = s->answered().size();
    ASSERT_TRUE(f.runUntil(
        [&] {
          for (const auto& b : s->belt())
            if (!b.correctAndPressed && sameTime(b.clockTime, *s->target()) && b.clock->contentBounds().xMin > 0 &&
                b.clock->contentBounds().xMax < 1200) {
              auto clock = b.clock;
              f.tapCentre(*clock);
              f.tapCentre(*clock);  // during its fade
              return true;
            }
          return false;
        },
        60000));
    EXPECT_EQ(s->answered().size(), before + 1);
    speeds.push_back(s->speed());
    // Clocks spawned from now on never show an answered time.
    std::set<const ClockFace*> riding;
    for (const auto& b : s->belt()) riding.insert(b.clock.get());
    for (int k = 0; k < 90 && s->running(); ++k) {
      f.driver->step();
      for (const auto& b : s->belt())
        if (!riding.count(b.clock.get()))
          for (const auto& a : s->answered()) EXPECT_FALSE(sameTime(b.clockTime, a)) << str(a);
    }
  }
  EXPECT_EQ(speeds, (std::vector<float>{4, 4.5f, 5, 5.5f, 6, 6.5f, 6.5f}));
  EXPECT_FALSE(s->running());
  EXPECT_EQ(f.results("clockandtime")[0].first, 6);
}

TEST(ClockGameTest, StopTheClock) {
  ClockGameFixture f;
  ASSERT_TRUE(f.enterGame());
  ASSERT_TRUE(f.answerOne());
  auto* s = f.two();
  ASSERT_TRUE(f.runUntil([&] { return s->clock() != nullptr; }, 10000));
  // A press right away is wrong (the clock never starts at the target) and restarts the wait.
  ASSERT_TRUE(s->stopAccepted());
  ClockTime shown = s->clockTime();
  f.run(2000);
  f.tapCentre(*s->stopButton());
  f.run(2000);
  EXPECT_TRUE(sameTime(s->clockTime(), shown)) << "the wait began again at the press";
  auto rows = f.results("clockandtime");
  EXPECT_EQ(rows[0].second, 1);
  // A press while the clock steps does nothing.
  ASSERT_TRUE(f.runUntil([&] { return !s->stopAccepted(); }, 5000));
  f.tapCentre(*s->stopButton());
  EXPECT_EQ(f.results("clockandtime")[0].second, 1);
  // Backward: the clock steps back and round the dial.
  ASSERT_TRUE(f.runUntil([&] { return s->stopAccepted(); }, 5000));
  f.tapCentre(*s->directionButton());
  EXPECT_FALSE(s->forward());
  EXPECT_FLOAT_EQ(s->directionArrow()->rotation, 0);
  ClockTime before = s->clockTime();
  ASSERT_TRUE(f.runUntil([&] { return !sameTime(s->clockTime(), before); }, 5000));
  EXPECT_TRUE(sameTime(s->clockTime(), getPreviousTime(before)));
  // 12:00 back is 11:45 on the clock itself.
  auto clock = analog_clock::getClockWithHintHand(f.engine(), {12, 0});
  ClockTime got;
  clock->reverseTime(true, [&](const ClockTime& t) { got = t; });
  f.run(600);
  EXPECT_TRUE(sameTime(got, {11, 45}));
}

TEST(ClockGameTest, SetTheClockTolerance) {
  struct Case {
    ClockTime shown;
    bool set;
  } cases[] = {{{12, 55}, true}, {{1, 5}, true}, {{1, 0}, true}, {{12, 57.5}, true}, {{1, 6}, false},
               {{2, 0}, false},  {{12, 54}, false}, {{1, 59}, false}};
  for (const auto& c : cases)
    EXPECT_EQ(analogClockIsSet(c.shown, {1, 0}), c.set) << c.shown.hours << ":" << c.shown.minutes;
  EXPECT_TRUE(analogClockIsSet({3, 10}, {3, 15}));
  EXPECT_FALSE(analogClockIsSet({3, 21}, {3, 15}));
}

TEST(ClockGameTest, SetTheClockRecordsNothingAndHints) {
  ClockGameFixture f;
  ASSERT_TRUE(f.enterGame());
  ASSERT_TRUE(f.answerOne());
  ASSERT_TRUE(f.answerTwo());
  auto rows = f.results("clockandtime");
  auto* s = f.three();
  ASSERT_TRUE(f.runUntil([&] { return s->clock() != nullptr; }, 10000));
  // Left alone for 4000 ms: the hint, with touches off while it plays.
  f.run(3900);
  EXPECT_TRUE(s->input());
  f.run(200);
  EXPECT_FALSE(s->input());
  ASSERT_TRUE(f.runUntil([&] { return s->input(); }, 2000));
  ASSERT_TRUE(f.answerThree());
  EXPECT_EQ(f.results("clockandtime"), rows);
  EXPECT_EQ(s->pad(), nullptr);
}

TEST(ClockGameTest, WallScalesAndAsksEachTimeOnce) {
  EXPECT_FLOAT_EQ(wallScale(400, 450), 200.f / 450);
  EXPECT_FLOAT_EQ(wallScale(405, 405), 200.f / 405);
  EXPECT_FLOAT_EQ(wallScale(500, 300), 200.f / 500);

  ClockGameFixture f;
  ASSERT_TRUE(f.enterGame());
  ASSERT_TRUE(f.answerOne());
  ASSERT_TRUE(f.answerTwo());
  ASSERT_TRUE(f.answerThree());
  auto* s = f.four();
  std::set<std::string> times;
  for (const auto& t : s->levelTimes()) times.insert(str(t));
  EXPECT_EQ(times.size(), 9u);
  ASSERT_EQ(s->clocks().size(), 9u);
  for (const auto& w : s->clocks()) {
    EXPECT_LE(w.nWidth, 200.01f);
    EXPECT_LE(w.nHeight, 200.01f);
  }
  // Rows start on one vertical line.
  EXPECT_FLOAT_EQ(s->clocks()[0].clock->x, s->clocks()[3].clock->x);
  EXPECT_FLOAT_EQ(s->clocks()[3].clock->x, s->clocks()[6].clock->x);
  // Taps in the intro count nothing.
  f.tapCentre(*s->clocks()[0].clock);
  EXPECT_EQ(f.results("clockandtime")[0].second, 0);
  ASSERT_TRUE(f.answerFour());
  // Every time asked once: nine right answers on the wall.
  EXPECT_EQ(f.results("clockandtime")[0].first, 6 + 6 + 9);
}

TEST(ClockGameTest, ManyVisitsLeftInEveryStage) {
  ClockGameFixture f;
  for (int visit = 0; visit < 100; ++visit) {
    ASSERT_TRUE(f.enterGame()) << visit;
    int stage = visit % 5;  // 0: the intro, else the stage to leave in
    if (stage == 0) f.run(1000 + visit * 100);
    if (stage >= 2) ASSERT_TRUE(f.answerOne());
    if (stage >= 3) ASSERT_TRUE(f.answerTwo());
    if (stage >= 4) ASSERT_TRUE(f.answerThree());
    if (stage >= 1) f.run(14000 + (visit % 7) * 1500);
    ASSERT_TRUE(f.toMenu()) << visit;
    f.run(200);
  }
  f.run(30000);
  EXPECT_EQ(f.results("clockandtime").size(), 100u);
}

}  // namespace
}  // namespace lumora::clockandtime

namespace lumora::clockandtime {
namespace {

// Pictures of every stage while it plays, to be looked at: tests/clockandtime/stage*.png in
// the build folder.
TEST(ClockGameTest, ScreenshotsOfEveryStage) {
  ClockGameFixture f;
  ASSERT_TRUE(f.enterGame());
  f.run(9000);
  EXPECT_TRUE(f.driver->screenshot("stage0_intro.png"));
  f.run(4000 + 9000 + 4000);
  EXPECT_TRUE(f.driver->screenshot("stage1_belt.png"));
  ASSERT_TRUE(f.answerOne());
  f.run(6400 + 3500);
  EXPECT_TRUE(f.driver->screenshot("stage2_stop.png"));
  ASSERT_TRUE(f.answerTwo());
  f.run(3600 + 500);
  EXPECT_TRUE(f.driver->screenshot("stage3_set.png"));
  f.run(3900);
  EXPECT_TRUE(f.driver->screenshot("stage3_hint.png"));
  ASSERT_TRUE(f.answerThree());
  f.run(11000);
  EXPECT_TRUE(f.driver->screenshot("stage4_wall.png"));
  ASSERT_TRUE(f.answerFour());
  f.run(500);
  EXPECT_TRUE(f.driver->screenshot("stage5_finale.png"));
}

}  // namespace
}  // namespace lumora::clockandtime


namespace lumora::clockandtime {
namespace {

bool isPng(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  char sig[4] = {};
  in.read(sig, 4);
  return in && sig[1] == 'P' && sig[2] == 'N' && sig[3] == 'G';
}

TEST(ClockGameTest, TheHeadlessScriptFromTheMenuTile) {
  ClockGameFixture f;
  std::filesystem::path out = f.dir.path() / "script";
  if (const char* d = std::getenv("LUMORA_SHOTS_DIR")) out = d;
  std::filesystem::create_directories(out);
  std::ifstream in(std::filesystem::path(LUMORA_TEST_DATA) / "clock_from_menu.script");
  std::stringstream text;
  text << in.rdbuf();
  std::string script = text.str();
  ASSERT_FALSE(script.empty());
  for (std::size_t at = script.find("$OUT"); at != std::string::npos; at = script.find("$OUT", at))
    script.replace(at, 4, out.string());
  eng::ScriptResult r = f.driver->runScript(script);
  ASSERT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
  for (const char* name : {"intro.png", "belt.png", "belt_later.png", "again.png"}) EXPECT_TRUE(isPng(out / name)) << name;
  EXPECT_EQ(f.results("clockandtime").size(), 2u);
}

// A child tapping and dragging everywhere, all through a game, while it is also answered: the
// game still reaches its end and gives its experience once.
TEST(ClockGameTest, TapsAndDragsEverywhereBreakNothing) {
  ClockGameFixture f;
  ASSERT_TRUE(f.enterGame());
  int frame = 0;
  eng::Random noise(99);
  auto poke = [&] {
    if (++frame % 4 != 0) return;
    float x = static_cast<float>(noise.random(0, 1100)), y = static_cast<float>(noise.random(150, 790));
    if (frame % 12 == 0) {
      f.driver->drag(x, y, static_cast<float>(noise.random(0, 1100)), static_cast<float>(noise.random(150, 790)), 100);
    } else {
      f.driver->tap(x, y);
    }
  };
  auto noisy = [&](auto&& answer) {
    return f.runUntil(
        [&] {
          poke();
          return answer();
        },
        300000);
  };
  ASSERT_TRUE(noisy([&] { return f.play()->stageNumber() >= 1; }));
  ASSERT_TRUE(noisy([&] { return f.answerOne(1), f.play()->stageNumber() >= 2; }));
  ASSERT_TRUE(noisy([&] { return f.answerTwo(1), f.play()->stageNumber() >= 3; }));
  ASSERT_TRUE(noisy([&] { return f.answerThree(1), f.play()->stageNumber() >= 4; }));
  ASSERT_TRUE(noisy([&] { return f.answerFour(1), f.play()->levelEndPending(); }));
  f.run(4200);
  EXPECT_EQ(f.exp(), 3);
  f.run(6000);
  EXPECT_EQ(f.exp(), 3);
}

}  // namespace
}  // namespace lumora::clockandtime
