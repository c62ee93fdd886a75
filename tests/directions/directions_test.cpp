// The directions game: the move draw and its words, the options, and hunts played through
// taps on the map.
#include <gtest/gtest.h>

#include <set>

#include "app/ui.h"
#include "engine/data/Random.h"
#include "engine/display/Text.h"
#include "games/common/OptionsOverlay.h"
#include "games/science/directions/directions.h"
#include "tests/games_common/GameFixture.h"

namespace lumora {
namespace {

using namespace directions;

TEST(DirectionsMoves, TenThousandDrawsKeepTheRules) {
  eng::Random random(11);
  // One generator feeds all the draws, so the fixed seed makes the whole run repeatable.
  auto draw = [&random](int a, int b) { return static_cast<int>(random.random(a, b)); };
  std::set<std::pair<int, int>> usedCells = {{1, 1}, {3, 3}, {5, 2}};
  // Only targets must avoid these cells; a move may start on one of them.
  auto used = [&](Cell c) { return usedCells.count({c.i, c.j}) > 0; };
  std::set<std::size_t> legCounts;
  bool repeatSeen = false;
  for (int n = 0; n < 10000; ++n) {
    Cell from{draw(1, kColumns), draw(1, kRows)};
    bool repeat = n % 2 == 1;
    // The limit cycles through 1, 2, 3, 4 while repeat is on for odd n. So limits 2 and 4 are
    // drawn with repeats allowed, and 1 and 3 without.
    int max = n % 4 + 1;
    Move m = drawMove(draw, from, max, repeat, used);
    ASSERT_GE(m.legs.size(), 1u);
    ASSERT_LE(m.legs.size(), static_cast<std::size_t>(max));
    ASSERT_EQ(m.ends.size(), m.legs.size());
    legCounts.insert(m.legs.size());
    std::set<char> dirs;
    for (std::size_t k = 0; k < m.legs.size(); ++k) {
      const auto& e = m.ends[k];
      ASSERT_TRUE(e.i >= 1 && e.i <= kColumns && e.j >= 1 && e.j <= kRows);
      ASSERT_GE(m.legs[k].steps, 1);
      ASSERT_LE(m.legs[k].steps, 4);
      dirs.insert(m.legs[k].dir);
    }
    // With repeats off each leg needs its own direction, so the set is as large as the leg list.
    if (!repeat) ASSERT_EQ(dirs.size(), m.legs.size());
    if (repeat && dirs.size() < m.legs.size()) repeatSeen = true;
    // Legs can cancel out, such as 2 north and 2 south, and that would end the move where it
    // began.
    ASSERT_FALSE(m.target() == from);
    ASSERT_FALSE(used(m.target()));
  }
  // All four lengths must turn up. Four legs can come only from draws with n % 4 == 3.
  EXPECT_EQ(legCounts.size(), 4u);
  EXPECT_TRUE(repeatSeen);
}

TEST(DirectionsMoves, WordsVoicesAndStoredLimits) {
  // The end cells stay empty because the words and voices are made from the legs alone.
  Move two{{{'n', 2}, {'e', 1}}, {}};
  EXPECT_EQ(moveText(two), "Move 2 steps north, 1 step east.");
  // A single step takes the singular clip, and "then" stands between legs where the written text
  // has a comma.
  EXPECT_EQ(moveVoices(two), (std::vector<std::string>{"directions/move", "directions/2", "directions/steps_n",
                                                       "directions/then", "directions/1", "directions/step_e"}));
  Move one{{{'w', 4}}, {}};
  EXPECT_EQ(moveText(one), "Move 4 steps west.");
  EXPECT_EQ(moveVoices(one), (std::vector<std::string>{"directions/move", "directions/4", "directions/steps_w"}));
  // A value outside 1 to 4 falls back to 1 and is not clamped, so "9" gives 1 and not 4.
  const std::pair<const char*, int> stored[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"9", 1}, {"abc", 1},
                                                {"", 1},  {"0", 1}, {"-2", 1}, {"44", 1}};
  for (const auto& [text, legs] : stored) EXPECT_EQ(maxLegs(text), legs) << text;
}

// Wraps the game fixture with the steps of a hunt. Call start first, then begin, and only then
// tapTarget, which reads a target that must already exist.
struct DirectionsFixture : test::GameFixture {
  DirectionsGame* g = nullptr;
  explicit DirectionsFixture(const Options& o = {}) : GameFixture(o) {}
  bool start() {
    // With exp_1 at 0, its value after a hunt is exactly what the hunt added.
    settings().setValue("exp_1", 0);
    if (!enter("directions")) return false;
    g = game<DirectionsGame>("directions");
    return g != nullptr;
  }
  bool begin() {
    driver->tap(static_cast<float>(app->screenMiddleX), static_cast<float>(app->screenBottom) - 100);
    return runUntil([&] { return g->target().has_value(); }, 2000);
  }
  // Taps the target and waits for the walk to end.
  bool tapTarget() {
    // Copied before the tap, because the target changes once the walk is over.
    auto t = *g->target();
    int moves = g->moveCount();
    g->tapCell(t.i, t.j);
    // A walk normally ends with a new target and a count one higher. The eighth move has no
    // successor, so there the treasure object appearing marks the end.
    return runUntil([&] { return (g->target() && g->moveCount() == moves + 1) || (moves == 8 && driver->findByName("treasure")); },
                    5000);
  }
};

TEST(DirectionsScene, AHuntOfEightMovesFindsTheTreasure) {
  DirectionsFixture f;
  f.lesson().plan = {{"directions", 1, 0}, {"time", 1, 0}};
  f.lesson().idx = 1;
  ASSERT_TRUE(f.start());
  // Taps before the start count nothing.
  f.g->tapCell(2, 1);
  f.driver->advance(300);
  EXPECT_EQ(f.results("directions")[0], (std::pair<long, long>{0, 0}));
  ASSERT_TRUE(f.begin());
  EXPECT_EQ(f.lesson().plan[0].played, 1);
  EXPECT_EQ(f.g->move().legs.size(), 1u);  // a new child plays one-leg moves

  // A wrong cell: "wrong", the move stays.
  auto t = *f.g->target();
  // Picks a cell that differs from the target in both column and row: a target of (8, 3) gives (1,
  // 7), and (2, 7) gives (8, 1).
  f.g->tapCell(t.i == 8 ? 1 : 8, t.j == 7 ? 1 : 7);
  EXPECT_EQ(f.results("directions")[0], (std::pair<long, long>{0, 1}));
  EXPECT_EQ(f.g->target(), t);
  std::set<std::pair<int, int>> targets;
  for (int move = 1; move <= 8; ++move) {
    auto target = *f.g->target();
    EXPECT_FALSE((target == Cell{1, 1}));
    // The insert fails on a cell seen before, so this proves that no target repeats within a hunt.
    EXPECT_TRUE(targets.insert({target.i, target.j}).second);
    ASSERT_TRUE(f.tapTarget()) << move;
    EXPECT_EQ(f.g->pirateCell(), target);
  }
  // Eight right taps, plus the one wrong tap made before the loop.
  EXPECT_EQ(f.results("directions")[0], (std::pair<long, long>{8, 1}));
  EXPECT_EQ(std::stod(f.settings().getValue("exp_1", 10).text()), 1);
  auto* text = dynamic_cast<eng::Text*>(f.driver->findByName("moveText").get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "You found the treasure!");
  // Taps after the treasure count nothing; 3750 ms later the plan moves on.
  f.g->tapCell(3, 3);
  EXPECT_EQ(f.results("directions")[0], (std::pair<long, long>{8, 1}));
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("time"); }, 6000));
}

TEST(DirectionsScene, OptionsShowTheStoredValuesAndApplyFromTheNextMove) {
  DirectionsFixture f;
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.begin());
  f.g->options()->open();
  EXPECT_EQ(f.g->options()->labels(), (std::vector<std::string>{"1", "Off"}));
  f.g->options()->cancel();
  // The 9 differs from the expected text, so a fallback value could not pass for the stored one.
  EXPECT_EQ(f.settings().getValue("directions_maxsteps1", 9).text(), "1");
  f.g->options()->open();
  // Three steps take the first row from 1 to 4.
  for (int i = 0; i < 3; ++i) f.g->options()->advanceRow(0);
  f.g->options()->advanceRow(1);
  EXPECT_EQ(f.g->options()->labels(), (std::vector<std::string>{"4", "On"}));
  ASSERT_TRUE(f.g->options()->save());
  EXPECT_EQ(f.settings().getValue("directions_maxsteps1", 9).text(), "4");
  EXPECT_EQ(f.settings().getValue("directions_repeat1", false).text(), "true");
  // The game went on behind the panel; the current move keeps its one leg.
  EXPECT_EQ(f.g->move().legs.size(), 1u);
  std::set<std::size_t> legs;
  // The first tap finishes the old one-leg move; the moves collected here were drawn after the
  // save.
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(f.tapTarget());
    if (f.g->target()) legs.insert(f.g->move().legs.size());
  }
  // Lengths are random up to the limit, so only the largest, last in the sorted set, has to exceed
  // 1.
  EXPECT_GT(*legs.rbegin(), 1u);
}

TEST(DirectionsScene, EditedSettingsStillPlay) {
  test::GameFixture::Options o;
  // 9 is outside the allowed limits, so moves are drawn with one leg.
  o.files = {{"directions_maxsteps1", "9"}, {"directions_repeat1", "false"}};
  DirectionsFixture f(o);
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.begin());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.g->move().legs.size(), 1u);
    ASSERT_TRUE(f.tapTarget());
  }
}

TEST(DirectionsScene, AHundredVisitsLeaveNothingBehind) {
  DirectionsFixture f;
  // Kind 0 leaves before the hunt starts, 1 during it, 2 in the middle of a walk and 3 with the
  // options panel open.
  auto visit = [&](int kind) {
    ASSERT_TRUE(f.start());
    if (kind >= 1) ASSERT_TRUE(f.begin());
    if (kind == 2) f.g->tapCell(f.g->target()->i, f.g->target()->j);  // leave mid-walk
    if (kind == 3) f.g->options()->open();
    f.driver->advance(100);
    // Cleared before leaving, so a pointer from this visit is not used in the next; start looks
    // the game up again.
    f.g = nullptr;
    ASSERT_TRUE(f.toMenu());
  };
  auto [before, after] = f.repeatVisits(visit, 4);
  f.expectSame(before, after);
  EXPECT_EQ(f.scenes().madeScenes().size(), 1u);
}

}  // namespace
}  // namespace lumora
