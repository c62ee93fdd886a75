// The alphabetical-order rocket from the menu: puzzles solved by dragging, a whole journey,
// the wrong cadence, the options panel, damaged settings and a hundred visits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "games/common/OptionsOverlay.h"
#include "games/language/alphaorder/alphaorder.h"
#include "tests/games_common/GameFixture.h"

namespace lumora {
namespace {

// Drives the alphabetical-order game through real touches on a headless app and checks what the
// child sees and what gets stored. The fixture finds the game object, waits until the tiles stand
// still, and turns target words into vertical drags between rows. Every test must have g set and
// the tiles settled before it drags, because the helpers read live tile positions. The tests then
// compare the tile order, the move count, the last result row and the stored settings with what
// the drags should have caused.
struct AlphaFixture : test::GameFixture {
  AlphaOrderGame* g = nullptr;
  bool ready() {
    // A solved puzzle is not ready even though its tiles are still there, so a wait begun after a
    // solve lasts until the next puzzle has replaced it.
    if (!g || g->solved() || g->tiles().empty()) return false;
    for (const auto& t : g->tiles()) {
      // Tiles slide in sideways, so being within half a pixel of the middle column means the slide
      // is over. One late tile keeps the whole puzzle unready.
      if (std::abs(t->group->x - static_cast<float>(app->screenMiddleX)) > 0.5f) return false;
    }
    return true;
  }
  bool waitReady(double maxMs = 8000) {
    nextRewardIsABackground();
    return runUntil([&] { return ready(); }, maxMs);
  }
  bool start() {
    return enter("alphaorder") && (g = game<AlphaOrderGame>("alphaorder")) != nullptr && waitReady();
  }
  // Rows count from 1 at the top, and the spacing depends on the current number of tiles, so the
  // result is only good for the puzzle now on screen.
  float row(int i) { return alphaorder::rowY(i, static_cast<int>(g->tiles().size()), static_cast<float>(app->screenMiddleY)); }
  // Gives null when no tile carries the word. solve() uses the result unchecked, which relies on
  // the target holding only words that are on the tiles.
  std::shared_ptr<AlphaOrderGame::Tile> tileOf(const std::string& word) {
    for (const auto& t : g->tiles()) {
      if (t->word == word) return t;
    }
    return nullptr;
  }
  void dragTile(const std::shared_ptr<AlphaOrderGame::Tile>& t, float toY, double ms = 300) {
    driver->drag(t->group->x, t->group->y, t->group->x, toY, ms);
  }
  // Puts the tiles in order from the top, one drag per tile out of place.
  void solve() {
    // Works from the top down: once rows 1 to i-1 are right, moving a later tile up only shifts
    // the tiles between. Checking solved() before each drag stops the loop as soon as the order is
    // right, often before the last row.
    for (int i = 1; i <= static_cast<int>(g->target().size()) && !g->solved(); ++i) {
      auto t = tileOf(g->target()[static_cast<std::size_t>(i - 1)]);
      if (std::abs(t->group->y - row(i)) < 1) continue;
      // Aims 10 px past the row, seen from where the tile comes from. With four tiles around a
      // middle of 400, a tile going up from row 3 (441) to row 1 (257) is dropped at 247, well
      // clear of the row below.
      float to = row(i) + (t->group->y > row(i) ? -10.f : 10.f);
      dragTile(t, to);
    }
  }
  // Reads the newest result row, so at least one must exist. The counts add up over a visit, not
  // per puzzle.
  long right() { return results("alphaorder").back().first; }
  long wrong() { return results("alphaorder").back().second; }
};

TEST(AlphaOrderPlay, AJourneyOfFivePuzzlesFromTheMenuWithScreenshots) {
  AlphaFixture f;
  ASSERT_TRUE(f.driver->tapName("tile_alphaorder"));
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("alphaorder"); }, 3000));
  f.g = f.game<AlphaOrderGame>("alphaorder");
  ASSERT_NE(f.g, nullptr);
  // The game is looked up by hand here instead of through start(), which would wait until the
  // slide-in was over and miss this picture.
  f.driver->advance(300);
  f.shot("alpha_1_sliding_in");
  ASSERT_TRUE(f.waitReady());
  f.shot("alpha_2_puzzle");
  EXPECT_EQ(f.g->tiles().size(), 4u);
  const float start = f.g->rocket()->x;
  // A journey is five equal steps from the rocket's starting point to the planet. If they were 900
  // apart, each solve would move it 180, and two solves 360.
  const float stepLength = (f.g->planet()->x - f.g->rocketStartX()) / 5;
  const std::string firstPlanet = f.g->planet()->path();

  for (int puzzle = 1; puzzle <= 5; ++puzzle) {
    SCOPED_TRACE(puzzle);
    EXPECT_NE(f.g->shownOrder(), f.g->target());
    for (const auto& t : f.g->tiles()) {
      for (char c : t->word) EXPECT_TRUE(c >= 'A' && c <= 'Z');
    }
    if (puzzle == 1) {
      // Half way through a drag the others have made room.
      auto t = f.tileOf(f.g->target()[0]);
      // If the first word already stands in the top row, the fourth word is dragged instead.
      if (std::abs(t->group->y - f.row(1)) < 1) t = f.tileOf(f.g->target()[3]);
      f.driver->engine().input().injectTouch(eng::TouchPhase::Began, eng::Input::kMouseTouchId, t->group->x, t->group->y);
      f.driver->step();
      // Each step aims 9 px from where the tile is now, so a tile that follows the finger covers
      // about 90 px in ten steps, nearly one row of 92. The 30 px to the side shows whether a
      // crooked finger matters.
      for (int k = 1; k <= 10; ++k) {
        f.driver->engine().input().injectTouch(eng::TouchPhase::Moved, eng::Input::kMouseTouchId, t->group->x + 30,
                                               t->group->y + (t->group->y > f.row(2) ? -9.f : 9.f));
        f.driver->step();
      }
      f.shot("alpha_3_dragging");
      f.driver->engine().input().injectTouch(eng::TouchPhase::Cancelled, eng::Input::kMouseTouchId, 0, 0);
      f.driver->step();
    }
    f.solve();
    ASSERT_TRUE(f.g->solved());
    EXPECT_EQ(f.right(), puzzle);
    // The fifth solve lands on the planet and has its own checks after the loop.
    if (puzzle < 5) {
      f.driver->advance(2500);
      EXPECT_NEAR(f.g->rocket()->x, start + stepLength * static_cast<float>(puzzle), 0.5);
      EXPECT_NE(f.driver->findByName("praiseCaption"), nullptr);
      if (puzzle == 1) f.shot("alpha_4_praise");
      ASSERT_TRUE(f.waitReady());
    }
  }
  // The landing: no praise, "Way to go!" and the flag.
  EXPECT_TRUE(f.g->landing());
  f.driver->advance(1500);
  EXPECT_EQ(f.driver->findByName("praiseCaption"), nullptr);
  EXPECT_NE(f.driver->findByText("Way to go!"), nullptr);
  EXPECT_NE(f.driver->findByName("flag"), nullptr);
  f.shot("alpha_5_landed");
  // 2 points a solve: 10 + 2 + 2 levelled up at the third puzzle, and three solves since.
  EXPECT_EQ(f.stored("exp_"), "6");
  // The landing runs longer than ordinary praise, hence more than the usual 8 seconds.
  ASSERT_TRUE(f.waitReady(12000));
  EXPECT_EQ(f.g->progress(), 0);
  EXPECT_FALSE(f.g->landing());
  EXPECT_FLOAT_EQ(f.g->rocket()->x, start);
  EXPECT_FLOAT_EQ(f.g->rocket()->xScale, 1);
  EXPECT_EQ(f.driver->findByName("flag"), nullptr);
  f.shot("alpha_6_new_journey");
  (void)firstPlanet;
}

TEST(AlphaOrderPlay, WrongAnswersComeEveryFewMovesWithoutASolve) {
  AlphaFixture f;
  ASSERT_TRUE(f.start());
  // Find a tile whose small nudge leaves the order as it is: any tile nudged 20 down stays in
  // its row unless it is the last. Use the top tile.
  auto top = [&] {
    for (const auto& t : f.g->tiles()) {
      if (std::abs(t->group->y - f.row(1)) < 1) return t;
    }
    return std::shared_ptr<AlphaOrderGame::Tile>();
  };
  // Within 6 px: no move, nothing recorded.
  f.dragTile(top(), f.row(1) + 5);
  EXPECT_EQ(f.g->moves(), 0);
  // 20 px is more than the 6 px that makes a move but less than half of the 92 px between rows, so
  // each drag counts and the order stays.
  for (int move = 1; move <= 12; ++move) f.dragTile(top(), f.row(1) + 20);
  EXPECT_EQ(f.g->moves(), 12);
  EXPECT_EQ(f.wrong(), 0);
  f.dragTile(top(), f.row(1) + 20);
  EXPECT_EQ(f.wrong(), 1);
  // The 13th move records the wrong answer and sets the count back to 8, so moves 9 to 12 pass and
  // the fifth one, 13 again, records the next.
  EXPECT_EQ(f.g->moves(), 8);
  for (int move = 1; move <= 5; ++move) f.dragTile(top(), f.row(1) + 20);
  EXPECT_EQ(f.wrong(), 2);
  EXPECT_EQ(f.right(), 0);
}

TEST(AlphaOrderPlay, TheOptionsPanelSetsCountCaseAndInitials) {
  AlphaFixture f;
  ASSERT_TRUE(f.start());
  // Holding the pointer keeps the old tile alive, so a new tile can't reuse its address and the
  // comparisons below are reliable.
  auto firstTile = f.g->tiles().front();
  ASSERT_TRUE(f.driver->tapName(OptionsOverlay::kButtonName));
  auto& panel = *f.g->options();
  EXPECT_EQ(panel.labels(), (std::vector<std::string>{"4", "Upper", "On"}));
  EXPECT_NE(f.driver->findByText("(On = more difficult)"), nullptr);
  // Cancel after changes: nothing stored, the puzzle untouched.
  panel.advanceRow(0);
  panel.advanceRow(1);
  ASSERT_TRUE(f.driver->tapName("optionsCancel"));
  EXPECT_EQ(f.g->tiles().front(), firstTile);
  EXPECT_EQ(f.stored("alpha_num"), "4");

  // The count cycles 5 to 8 and back to 5; 4 is not offered again.
  ASSERT_TRUE(f.driver->tapName(OptionsOverlay::kButtonName));
  std::vector<std::string> seen;
  // The first tap gives 5 because the cancelled change was dropped and the panel opened at the
  // stored 4 again.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(f.driver->tapName("optionRow1"));
    seen.push_back(panel.labels()[0]);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"5", "6", "7", "8", "5"}));
  ASSERT_TRUE(f.driver->tapName("optionRow1"));  // 6
  ASSERT_TRUE(f.driver->tapName("optionRow2"));  // Lower
  ASSERT_TRUE(f.driver->tapName("optionRow3"));  // Off
  f.shot("alpha_7_options");
  ASSERT_TRUE(f.driver->tapName("optionsSave"));
  EXPECT_EQ(f.stored("alpha_num"), "6");
  EXPECT_EQ(f.stored("alpha_upper"), "false");
  EXPECT_EQ(f.stored("alpha_diff"), "false");
  // A new puzzle at once with the new choices.
  EXPECT_NE(f.g->tiles().front(), firstTile);
  ASSERT_EQ(f.g->tiles().size(), 6u);
  std::set<char> initials;
  for (const auto& t : f.g->tiles()) {
    initials.insert(t->word[0]);
    for (char c : t->word) EXPECT_TRUE(c >= 'a' && c <= 'z');
  }
  // With the third row Off, no two words share a first letter, so six tiles give six initials.
  EXPECT_EQ(initials.size(), 6u);

  // Saved again unchanged: another new puzzle, and the panel shows the stored values.
  ASSERT_TRUE(f.waitReady());
  auto before = f.g->tiles().front();
  ASSERT_TRUE(f.driver->tapName(OptionsOverlay::kButtonName));
  EXPECT_EQ(panel.labels(), (std::vector<std::string>{"6", "Lower", "Off"}));
  ASSERT_TRUE(f.driver->tapName("optionsSave"));
  EXPECT_NE(f.g->tiles().front(), before);
}

TEST(AlphaOrderPlay, PuzzlesNeverStartSolvedAndAnEditedCountIsMended) {
  AlphaFixture f;
  // Set before the game is entered, so that it meets the bad value on start. 30 lies outside 4 to
  // 8 and reads as 4.
  f.setChild("alpha_num", 30);
  f.setChild("alpha_diff", false);
  ASSERT_TRUE(f.start());
  EXPECT_EQ(f.g->wordCount(), 4);
  for (int puzzle = 0; puzzle < 150; ++puzzle) {
    f.g->nextGame(noCount());
    ASSERT_EQ(f.g->tiles().size(), 4u);
    // Four words have 24 orders, so a plain shuffle would come out solved about six times in 150
    // puzzles.
    EXPECT_NE(f.g->shownOrder(), f.g->target());
    std::set<std::string> words;
    std::set<char> initials;
    for (const auto& t : f.g->tiles()) {
      words.insert(t->word);
      initials.insert(t->word[0]);
    }
    EXPECT_EQ(words.size(), 4u);
    EXPECT_EQ(initials.size(), 4u);
  }
}

TEST(AlphaOrderPlay, AHundredVisitsLeaveNoObjectsTimersOrTweensBehind) {
  AlphaFixture f;
  // Leaving while the tiles slide in, mid-drag, right after a solve, with the panel open.
  auto visit = [&](int kind) {
    f.nextRewardIsABackground();
    ASSERT_TRUE(f.enter("alphaorder"));
    f.g = f.game<AlphaOrderGame>("alphaorder");
    ASSERT_NE(f.g, nullptr);
    // Kind 0 skips the wait and so leaves during the slide-in.
    if (kind >= 1) ASSERT_TRUE(f.waitReady());
    if (kind == 1) {
      auto t = f.g->tiles().front();
      f.driver->engine().input().injectTouch(eng::TouchPhase::Began, eng::Input::kMouseTouchId, t->group->x, t->group->y);
      f.driver->step();
      // No end phase follows, so the finger is still down when the scene is left.
      f.driver->engine().input().injectTouch(eng::TouchPhase::Moved, eng::Input::kMouseTouchId, t->group->x, t->group->y + 60);
      f.driver->step();
    }
    if (kind == 2) {
      f.solve();
      f.driver->advance(700);
    }
    if (kind == 3) ASSERT_TRUE(f.driver->tapName(OptionsOverlay::kButtonName));
    f.driver->advance(100);
    // Dropped before leaving, as the fixture doesn't own the game and must not use it afterwards.
    f.g = nullptr;
    ASSERT_TRUE(f.toMenu());
    if (kind == 1) {
      // Ends the touch left open above once the menu is showing, so the next visit starts with no
      // finger down.
      f.driver->engine().input().injectTouch(eng::TouchPhase::Cancelled, eng::Input::kMouseTouchId, 5, 5);
      f.driver->step();
    }
  };
  auto [base, after] = f.repeatVisits(visit, 4);
  // A failed ASSERT inside the lambda only returns from the lambda, so the test has to stop here
  // itself before comparing counts.
  if (HasFatalFailure()) return;
  f.expectSame(base, after);
  EXPECT_EQ(f.scenes().madeScenes().size(), 1u);
  EXPECT_EQ(f.results("alphaorder").size(), 104u);
}

}  // namespace
}  // namespace lumora
