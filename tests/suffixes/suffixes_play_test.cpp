// Suffix asteroids from the menu, played as a child does: the intro, right and wrong taps, a
// round won on its ninth right tap, a round lost to a landing, the options panel, lesson-plan
// counting, a headless script, leaving at awkward moments and a hundred visits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "app/ui.h"
#include "engine/display/Display.h"
#include "engine/display/Shapes.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "games/common/OptionsOverlay.h"
#include "games/language/suffixes/suffixes.h"
#include "tests/games_common/GameFixture.h"

namespace lumora {
namespace {

using Asteroid = SuffixesGame::Asteroid;

struct SuffixesFixture : test::GameFixture {
  SuffixesFixture() = default;
  explicit SuffixesFixture(const Options& o) : test::GameFixture(o) {}

  SuffixesGame* g = nullptr;

  // Into the game by its menu tile; the intro shows.
  bool enterByTile() {
    // The tile lies on the menu's second page: a swipe brings it in.
    for (int i = 0; i < 3; ++i) {
      auto tile = driver->findByName("tile_suffixes", false);
      if (!tile) return false;
      auto c = tile->contentBounds().center();
      if (c.x > app->screenLeft + 100 && c.x < app->screenRight - 100) break;
      driver->drag(1000, 500, 200, 500, 400);
      driver->advance(1500);
    }
    if (!driver->tapName("tile_suffixes")) return false;
    return runUntil([&] { return atRest("suffixes"); }, 3000) && (g = game<SuffixesGame>("suffixes")) != nullptr;
  }
  // Asteroids falling, a suffix on the ground and taps taken.
  bool falling() {
    if (!g || g->inputLocked() || g->lost() || g->won() || g->introShown()) return false;
    for (const auto& a : g->slots())
      if (!a || !a->image->isVisible) return false;
    return g->groundLabel()->isVisible && !g->groundSuffix().empty();
  }
  bool waitFalling(double maxMs = 10000) { return runUntil([&] { return falling(); }, maxMs); }
  // From the menu through the intro's tap to the first round.
  bool start() {
    if (!enterByTile()) return false;
    driver->tap(static_cast<float>(app->screenMiddleX), static_cast<float>(app->screenMiddleY));
    return waitFalling(2000);
  }
  bool fits(const Asteroid& a) {
    return std::find(a.answers.begin(), a.answers.end(), g->groundSuffix()) != a.answers.end();
  }
  // A falling asteroid that takes the ground suffix (or not); with `notTheSource`, one other
  // than the asteroid the suffix was drawn from.
  std::shared_ptr<Asteroid> find(bool fitting, bool notTheSource = false) {
    for (const auto& a : g->slots()) {
      if (!a || fits(*a) != fitting) continue;
      if (notTheSource && a->slot == g->groundSlot()) continue;
      return a;
    }
    return nullptr;
  }
  void tap(const std::shared_ptr<Asteroid>& a) { driver->tap(a->image->x, a->image->y); }
  long right() { return results("suffixes").back().first; }
  long wrong() { return results("suffixes").back().second; }
  double exp() { return settings().getValue("exp_1", 10).number().value_or(-1); }
  std::size_t visibleAsteroids() {
    std::size_t n = 0;
    for (const auto& a : g->slots()) n += a && a->image->isVisible;
    return n;
  }
  bool optionsOpen() { return g->options()->isOpen(); }
  // The explosions' bits now in the scene.
  std::vector<eng::Circle*> bits() {
    std::vector<eng::Circle*> out;
    for (const auto& c : g->view()->children()) {
      if (auto* circle = dynamic_cast<eng::Circle*>(c.get()); circle && circle->name == "particle") out.push_back(circle);
    }
    return out;
  }
  void tapOptions() { driver->tapName(OptionsOverlay::kButtonName); }
};

TEST(SuffixesPlay, TheIntroWaitsForATapAndTheFirstRoundDealsFourAsteroids) {
  SuffixesFixture f;
  ASSERT_TRUE(f.enterByTile());
  f.driver->advance(3000);
  EXPECT_TRUE(f.g->introShown());
  EXPECT_NE(f.driver->findByText("Tap anywhere to play!"), nullptr);
  EXPECT_NE(f.driver->findByText(
                "A suffix is a group of letters that go at the end of a root word, changing or adding to its meaning."),
            nullptr);
  EXPECT_EQ(f.visibleAsteroids(), 0u);
  EXPECT_EQ(f.driver->findByText("Streak: 0")->isVisible, true);
  f.shot("suffixes_intro");

  // The intro's cover lies over the options button: the tap ends the intro instead.
  f.tapOptions();
  EXPECT_FALSE(f.optionsOpen());
  EXPECT_FALSE(f.g->introShown());
  EXPECT_EQ(f.driver->findByText("Tap anywhere to play!"), nullptr);
  f.driver->advance(SuffixesGame::kFirstRoundMs - 50);
  EXPECT_EQ(f.visibleAsteroids(), 0u);
  ASSERT_TRUE(f.waitFalling(200));

  std::set<int> lanes;
  std::set<std::string> roots;
  for (const auto& a : f.g->slots()) {
    lanes.insert(a->lane);
    roots.insert(a->speech);
    EXPECT_EQ(a->fallMs, 23000);
    EXPECT_GE(a->r, 1);
    EXPECT_LE(a->r, 8);
    // Each starts at the top of its lane.
    const auto& lane = suffixes::kLanes[static_cast<std::size_t>(a->lane)];
    EXPECT_NEAR(a->image->x, f.app->screenMiddleX + lane.startX, 2);
    EXPECT_NEAR(a->image->y, f.app->screenMiddleY + lane.startY, 2);
    EXPECT_NEAR(a->text->x - a->image->x, lane.labelDx, 0.5);
  }
  EXPECT_EQ(lanes.size(), 4u);
  EXPECT_EQ(roots.size(), 4u);
  EXPECT_EQ(f.g->nextRootIndex(), 5);
  EXPECT_EQ(f.g->groundSuffix(), f.g->slot(f.g->groundSlot())->answers.front());
  EXPECT_NE(f.driver->findByText(f.g->groundSuffix()), nullptr);
  // They fall.
  float y = f.g->slot(1)->image->y;
  f.driver->advance(1000);
  EXPECT_GT(f.g->slot(1)->image->y, y + 5);
  f.shot("suffixes_round");
}

TEST(SuffixesPlay, AnyFittingRootIsRightAndTheNinthRightTapWinsAfterTwelveRoots) {
  SuffixesFixture f;
  f.settings().setValue("exp_1", 0);
  ASSERT_TRUE(f.start());
  int fromAnother = 0;
  for (int tapNo = 1; tapNo <= 9; ++tapNo) {
    SCOPED_TRACE(tapNo);
    ASSERT_TRUE(f.waitFalling());
    auto a = f.find(true, true);
    if (a) ++fromAnother;
    else a = f.find(true);
    ASSERT_NE(a, nullptr);
    const std::string word = a->speech + f.g->groundSuffix();
    const int slot = a->slot;
    f.tap(a);
    EXPECT_TRUE(f.g->inputLocked());
    const float x = f.g->slot(1)->image->x, y = f.g->slot(1)->image->y;
    f.driver->advance(SuffixesGame::kFlyMs / 2);
    // Every fall waits while the suffix flies up.
    EXPECT_FLOAT_EQ(f.g->slot(1)->image->x, x);
    EXPECT_FLOAT_EQ(f.g->slot(1)->image->y, y);
    EXPECT_EQ(f.g->streak(), tapNo - 1);
    ASSERT_TRUE(f.runUntil([&] { return f.g->streak() == tapNo; }, 400));
    EXPECT_EQ(f.right(), tapNo);
    EXPECT_NE(f.driver->findByText("Streak: " + std::to_string(tapNo)), nullptr);
    auto formed = f.driver->findByName("formedWord");
    ASSERT_NE(formed, nullptr);
    EXPECT_NE(f.driver->findByText(word), nullptr);
    EXPECT_FALSE(a->image->isVisible);
    if (tapNo == 1) {
      f.driver->advance(100);
      f.shot("suffixes_right");
    }
    if (tapNo < 9) {
      ASSERT_TRUE(f.waitFalling(SuffixesGame::kReplaceMs + 100));
      // A new root starts from the top of the same lane.
      EXPECT_NE(f.g->slot(slot), a);
      EXPECT_EQ(f.g->slot(slot)->lane, a->lane);
      EXPECT_EQ(f.g->slot(slot)->speech, f.g->roundRoots().back());
      EXPECT_EQ(f.g->nextRootIndex(), 5 + tapNo);
    }
  }
  EXPECT_GT(fromAnother, 0) << "no tap met a root that fits a suffix drawn from another asteroid";
  ASSERT_TRUE(f.runUntil([&] { return f.g->won(); }, SuffixesGame::kReplaceMs + 100));
  EXPECT_EQ(f.visibleAsteroids(), 0u);
  EXPECT_FALSE(f.g->groundLabel()->isVisible);
  EXPECT_EQ(f.exp(), 2);
  std::set<std::string> used(f.g->roundRoots().begin(), f.g->roundRoots().end());
  EXPECT_EQ(f.g->roundRoots().size(), 12u);
  EXPECT_EQ(used.size(), 12u);
  f.driver->advance(700);
  auto caption = f.driver->findByName("winCaption");
  ASSERT_NE(caption, nullptr);
  EXPECT_NEAR(caption->y, f.app->screenMiddleY, 1);
  f.shot("suffixes_won");
  // The options stay shut until the next round.
  f.tapOptions();
  EXPECT_FALSE(f.optionsOpen());
  // 7000 ms after the win: a new round, the streak carried over.
  ASSERT_TRUE(f.waitFalling(SuffixesGame::kWinNextMs + 200));
  EXPECT_EQ(f.g->roundRoots().size(), 4u);
  EXPECT_EQ(f.g->streak(), 9);
  EXPECT_EQ(f.driver->findByName("winCaption"), nullptr);
  EXPECT_EQ(f.right(), 9);
  EXPECT_EQ(f.wrong(), 0);
}

TEST(SuffixesPlay, AWrongTapResetsTheStreakAndTheAsteroidFallsOn) {
  SuffixesFixture f;
  ASSERT_TRUE(f.start());
  f.tap(f.find(true));
  ASSERT_TRUE(f.runUntil([&] { return f.g->streak() == 1; }, 1000));
  ASSERT_TRUE(f.waitFalling(2000));
  auto wrong = f.find(false);
  ASSERT_NE(wrong, nullptr);
  const std::string suffix = f.g->groundSuffix();
  const float y = wrong->image->y;
  f.tap(wrong);
  EXPECT_EQ(f.g->streak(), 0);
  EXPECT_NE(f.driver->findByText("Streak: 0"), nullptr);
  EXPECT_EQ(f.wrong(), 1);
  EXPECT_EQ(f.right(), 1);
  EXPECT_FALSE(f.g->inputLocked());
  EXPECT_EQ(f.g->groundSuffix(), suffix);
  f.driver->advance(1000);
  EXPECT_TRUE(wrong->image->isVisible);
  EXPECT_GT(wrong->image->y, y + 5);
  // A second wrong tap counts again.
  f.tap(wrong);
  EXPECT_EQ(f.wrong(), 2);
}

TEST(SuffixesPlay, TheFirstLandingLosesTheRoundAndRecordsNothing) {
  SuffixesFixture::Options o;
  o.files = {{"suffixes_difficulty1", "hard"}};
  SuffixesFixture f(o);
  f.settings().setValue("exp_1", 0);
  ASSERT_TRUE(f.start());
  EXPECT_EQ(f.g->difficulty(), "hard");
  f.tap(f.find(true));
  ASSERT_TRUE(f.runUntil([&] { return f.g->streak() == 1; }, 1000));
  ASSERT_TRUE(f.runUntil([&] { return f.g->lost(); }, 18000));
  EXPECT_EQ(f.visibleAsteroids(), 0u);
  EXPECT_FALSE(f.g->groundLabel()->isVisible);
  EXPECT_EQ(f.g->streak(), 0);
  EXPECT_EQ(f.right(), 1);
  EXPECT_EQ(f.wrong(), 0);
  EXPECT_EQ(f.exp(), 0);
  EXPECT_EQ(f.driver->findByName("tryAgain"), nullptr);
  f.tapOptions();
  EXPECT_FALSE(f.optionsOpen());
  f.driver->advance(SuffixesGame::kTryAgainMs + 50);
  EXPECT_NE(f.driver->findByText("Try Again!"), nullptr);
  f.driver->advance(500);
  f.shot("suffixes_lost");
  // The next round 2100 ms after the landing.
  f.driver->advance(SuffixesGame::kLostNextMs - SuffixesGame::kTryAgainMs - 50 - 500 - 100);
  EXPECT_TRUE(f.g->lost());
  ASSERT_TRUE(f.waitFalling(300));
  EXPECT_EQ(f.driver->findByName("tryAgain"), nullptr);
  EXPECT_EQ(f.g->nextRootIndex(), 5);
  EXPECT_EQ(f.results("suffixes").size(), 1u);
  EXPECT_EQ(f.wrong(), 0);
}

TEST(SuffixesPlay, ExplosionsThrowSixteenBitsThatMeetNothingAndGoAway) {
  SuffixesFixture f;
  ASSERT_TRUE(f.start());
  auto& world = eng::physicsOf(f.engine());
  const std::size_t bodies = world.bodyCount();
  auto a = f.find(true);
  f.tap(a);
  ASSERT_TRUE(f.runUntil([&] { return !f.bits().empty(); }, 600));
  auto bits = f.bits();
  ASSERT_EQ(bits.size(), 16u);
  EXPECT_EQ(world.bodyCount(), bodies + 16);
  const suffixes::Rgb c = suffixes::asteroidColour(a->r);
  for (auto* bit : bits) {
    EXPECT_GE(bit->radius(), 8);
    EXPECT_LE(bit->radius(), 16);
    EXPECT_NEAR(bit->fillColor().r, c.r / 255, 0.01);
    EXPECT_NEAR(bit->fillColor().g, c.g / 255, 0.01);
    EXPECT_NEAR(bit->fillColor().a, 1, 0.01);
    auto body = world.bodyOf(bit);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->type(), eng::BodyType::Dynamic);
  }
  // 500 ms later they shrink away over 1800 ms, bodies and all.
  f.driver->advance(2400);
  EXPECT_TRUE(f.bits().empty());
  EXPECT_EQ(world.bodyCount(), bodies);

  // A landing blows up all four, in red or amber at half opacity.
  ASSERT_TRUE(f.runUntil([&] { return f.g->lost(); }, 30000));
  bits = f.bits();
  EXPECT_EQ(bits.size(), 64u);
  for (auto* bit : bits) {
    const auto& fill = bit->fillColor();
    EXPECT_NEAR(fill.r, 1, 0.01);
    EXPECT_TRUE(std::abs(fill.g) < 0.01 || std::abs(fill.g - 200 / 255.f) < 0.01) << fill.g;
    EXPECT_NEAR(fill.a, 0.5, 0.01);
  }
}

TEST(SuffixesPlay, TheNextSuffixComesFromTheHighestSlotWithinReach) {
  SuffixesFixture::Options o;
  o.files = {{"suffixes_difficulty1", "easy"}};
  SuffixesFixture f(o);
  ASSERT_TRUE(f.start());
  // Let them come near the ground; then every replacement takes the suffix from the highest
  // slot within 450 of the ground, when there is one.
  f.driver->advance(24000);
  int checked = 0;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(f.waitFalling());
    f.tap(f.find(true));
    ASSERT_TRUE(f.runUntil([&] { return f.g->inputLocked(); }, 100));
    ASSERT_TRUE(f.runUntil([&] { return !f.g->inputLocked(); }, 2500));
    int expect = 0;
    bool sure = true;
    for (const auto& a : f.g->slots()) {
      float d = f.g->distanceToGround(*a);
      if (std::abs(d - suffixes::kReach) < 5) sure = false;  // too close to the edge to tell
      if (d < suffixes::kReach) expect = a->slot;
    }
    if (!sure || expect == 0) continue;
    EXPECT_EQ(f.g->groundSlot(), expect);
    EXPECT_EQ(f.g->groundSuffix(), f.g->slot(expect)->answers.front());
    ++checked;
  }
  EXPECT_GE(checked, 3);
}

TEST(SuffixesPlay, TheOptionsPanelFreezesTheFallsAndItsSaveChangesOnlyLaterAsteroids) {
  SuffixesFixture f;
  ASSERT_TRUE(f.start());
  f.tapOptions();
  ASSERT_TRUE(f.optionsOpen());
  auto button = f.g->options()->button();
  EXPECT_FLOAT_EQ(button->x, f.app->screenLeft + 52);
  EXPECT_FLOAT_EQ(button->y, f.app->screenTop + 52);
  EXPECT_EQ(f.g->options()->labels(), std::vector<std::string>{"Normal"});
  const float y = f.g->slot(2)->image->y;
  const float turn = f.g->slot(2)->image->rotation;
  f.driver->advance(1500);
  EXPECT_FLOAT_EQ(f.g->slot(2)->image->y, y);
  EXPECT_FLOAT_EQ(f.g->slot(2)->image->rotation, turn);
  // No tap reaches the asteroids beneath.
  f.tap(f.find(true));
  EXPECT_EQ(f.g->streak(), 0);
  f.shot("suffixes_options");
  ASSERT_TRUE(f.driver->tapName("optionRow1"));
  ASSERT_TRUE(f.driver->tapName("optionsSave"));
  EXPECT_FALSE(f.optionsOpen());
  EXPECT_EQ(f.stored("suffixes_difficulty"), "hard");
  EXPECT_EQ(f.g->difficulty(), "hard");
  f.driver->step();
  EXPECT_GT(f.g->slot(2)->image->y, y);
  for (const auto& a : f.g->slots()) EXPECT_EQ(a->fallMs, 23000);

  // A right tap: the replacement falls in 15000 ms and lands before the older ones.
  auto a = f.find(true);
  const int slot = a->slot;
  f.tap(a);
  // Between a right tap and the next suffix the panel stays shut.
  f.driver->advance(SuffixesGame::kFlyMs + 100);
  f.tapOptions();
  EXPECT_FALSE(f.optionsOpen());
  ASSERT_TRUE(f.waitFalling(2000));
  auto fresh = f.g->slot(slot);
  EXPECT_EQ(fresh->fallMs, 15000);
  f.driver->advance(15000 - 200);
  EXPECT_FALSE(f.g->lost());
  ASSERT_TRUE(f.runUntil([&] { return f.g->lost(); }, 400));
  const auto& lane = suffixes::kLanes[static_cast<std::size_t>(fresh->lane)];
  EXPECT_NEAR(fresh->image->x, f.g->ground()->x + lane.endX, 1);
  EXPECT_NEAR(fresh->image->y, f.g->ground()->y + lane.endY, 1);
}

TEST(SuffixesPlay, TheSelectorShowsTheStoredValueAndCancelKeepsIt) {
  struct Case {
    const char* stored;
    const char* shown;
    const char* afterTap;
  };
  const Case cases[] = {{"easy", "Easy", "Normal"}, {"hard", "Hard", "Easy"}, {"turbo", "Turbo", "Easy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    SuffixesFixture::Options o;
    o.files = {{"suffixes_difficulty1", c.stored}};
    SuffixesFixture f(o);
    ASSERT_TRUE(f.start());
    EXPECT_EQ(f.g->slot(1)->fallMs, suffixes::fallTimeMs(c.stored));
    f.tapOptions();
    ASSERT_TRUE(f.optionsOpen());
    EXPECT_EQ(f.g->options()->labels(), std::vector<std::string>{c.shown});
    ASSERT_TRUE(f.driver->tapName("optionRow1"));
    EXPECT_EQ(f.g->options()->labels(), std::vector<std::string>{c.afterTap});
    ASSERT_TRUE(f.driver->tapName("optionsCancel"));
    EXPECT_FALSE(f.optionsOpen());
    EXPECT_EQ(f.stored("suffixes_difficulty"), c.stored);
    EXPECT_EQ(f.g->difficulty(), c.stored);
  }
}

TEST(SuffixesPlay, EveryRoundEndCountsOneLessonPlanPlay) {
  SuffixesFixture f;
  f.settings().setValue("exp_1", 0);
  f.lesson().plan = {{"suffixes", 2, 0}, {"time", 1, 0}};
  f.lesson().idx = 1;
  ASSERT_TRUE(f.start());
  EXPECT_EQ(f.lesson().plan[0].played, 1);  // the intro's tap
  ASSERT_TRUE(f.runUntil([&] { return f.g->lost(); }, 24000));
  ASSERT_TRUE(f.waitFalling(SuffixesGame::kLostNextMs + 200));
  EXPECT_EQ(f.lesson().plan[0].played, 2);
  ASSERT_TRUE(f.runUntil([&] { return f.g->lost(); }, 24000));
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("time"); }, SuffixesGame::kLostNextMs + 1000));
}

TEST(SuffixesPlay, AScriptFromTheMenuPlaysARound) {
  SuffixesFixture f;
  eng::ScriptResult r = f.runScriptFile(std::filesystem::path(LUMORA_TEST_DATA) / "round_from_menu.script");
  EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.message;
  for (const char* shot : {"intro", "round", "tapped", "options", "landed"})
    EXPECT_TRUE(test::GameFixture::isPng(f.shotsDir() / (std::string(shot) + ".png"))) << shot;
}

TEST(SuffixesPlay, LeavingAtAnyMomentStartsNothingAndAHundredVisitsLeaveNothingBehind) {
  SuffixesFixture f;
  f.settings().setValue("exp_1", 0);
  // Leave during the intro, within the 350 ms after its tap, while the suffix flies, during
  // the explosion, right after a landing, and right after the options panel closed.
  auto visit = [&](int kind) {
    ASSERT_TRUE(f.enterByTile());
    if (kind >= 1) f.driver->tap(static_cast<float>(f.app->screenMiddleX), static_cast<float>(f.app->screenMiddleY));
    if (kind == 1) f.driver->advance(100);
    if (kind >= 2) {
      ASSERT_TRUE(f.waitFalling(1000));
    }
    if (kind == 2 || kind == 3) {
      f.tap(f.find(true));
      f.driver->advance(kind == 2 ? 200 : 700);
    }
    if (kind == 4) {
      ASSERT_TRUE(f.runUntil([&] { return f.g->lost(); }, 24000));
    }
    if (kind == 5) {
      // The panel's cover lies over the exit control: the child closes the panel first.
      f.tapOptions();
      f.driver->advance(300);
      f.driver->tapName("exitButton");
      f.driver->tapName("exitButton");
      f.driver->advance(600);
      EXPECT_TRUE(f.atRest("suffixes"));
      ASSERT_TRUE(f.driver->tapName("optionsCancel"));
    }
    ASSERT_TRUE(f.driver->tapName("exitButton"));
    ASSERT_TRUE(f.driver->tapName("exitButton"));
    f.g = nullptr;
    ASSERT_TRUE(f.runUntil([&] { return f.atRest("selectLevel"); }, 2000));
    // Nothing of the game goes on: no round starts, no voice, nothing recorded.
    f.driver->advance(3000);
    EXPECT_TRUE(f.atRest("selectLevel"));
    f.settings().setValue("exp_1", 0);
  };
  auto [before, after] = f.repeatVisits(visit, 6);
  f.expectSame(before, after);
  EXPECT_EQ(f.scenes().madeScenes().size(), 1u);
  EXPECT_EQ(f.results("suffixes").size(), 106u);
}

}  // namespace
}  // namespace lumora
