// The Lesson Builder overlay: adding, merging and removing tiles, the caps, scrolling, Run
// Lesson, Load Previous and its place on the back-button stack.
#include <gtest/gtest.h>

#include "LessonFixture.h"
#include "app/lessonBuilder.h"
#include "engine/display/Text.h"
#include "engine/widgets/ScrollView.h"

namespace lumora::test {
namespace {

using Lines = std::vector<LessonPlanLine>;

// Each test gets its own app and temporary documents folder, so no saved lesson plan exists at the
// start. open() runs one frame before handing the overlay back.
struct BuilderTest : ::testing::Test {
  LessonFixture f;
  std::shared_ptr<LessonBuilder> open() {
    auto b = f.lesson->show();
    f.driver->step();
    return b;
  }
};

TEST_F(BuilderTest, OpensOnTheBackStackAndClosesByExitOrBackKey) {
  auto b = open();
  ASSERT_TRUE(b);
  EXPECT_EQ(f.app->core.backHistory.size(), 1u);
  EXPECT_TRUE(f.driver->findByText("Lesson Builder"));
  EXPECT_TRUE(f.driver->findByText(kBuilderHint));
  EXPECT_TRUE(f.driver->findByText("Current User: Student"));
  // Every supported game has a tile, in the Builder's order.
  for (const auto& key : Lesson::supportedLessons())
    EXPECT_TRUE(f.driver->findByName("activity_" + key, false)) << key;
  // A game that is a lesson key but not in supportedLessons() gets no tile.
  EXPECT_EQ(f.driver->findByName("activity_multiplybaseball", false), nullptr);

  ASSERT_TRUE(f.driver->tapName(kBuilderExitName));
  EXPECT_FALSE(b->isOpen());
  EXPECT_TRUE(b->isRemoved());
  EXPECT_TRUE(f.app->core.backHistory.empty());
  EXPECT_FALSE(f.driver->findByText("Lesson Builder"));

  auto b2 = open();
  // back() runs the closer on top of the stack, which is the Builder's own, and that closer also
  // takes its entry off.
  EXPECT_TRUE(f.app->core.back());
  EXPECT_FALSE(b2->isOpen());
  EXPECT_TRUE(f.app->core.backHistory.empty());
  // A late second close does not pop anybody else's closer.
  int underneath = 0;
  f.app->core.forward([&](const BackEvent&) { ++underneath; return true; });
  // b2 is already closed, so this call must return before it pops the stack. Otherwise it would
  // remove the closer pushed just above, which belongs to someone else.
  b2->close(BackEvent{"ended"});
  EXPECT_EQ(f.app->core.backHistory.size(), 1u);
  EXPECT_EQ(underneath, 0);
}

// A tap merges only into the last tile. Three taps on alphaorder give one tile of 3; after
// calendar, the next alphaorder starts a new tile of 1.
TEST_F(BuilderTest, TapsAddTilesAndMergeRepeatsOfTheLastGame) {
  auto b = open();
  ASSERT_TRUE(f.driver->tapName("activity_alphaorder"));
  EXPECT_FALSE(b->hintShown());
  ASSERT_TRUE(f.driver->tapName("activity_alphaorder"));
  ASSERT_TRUE(f.driver->tapName("activity_alphaorder"));
  EXPECT_EQ(b->tiles(), (Lines{{"alphaorder", 3}}));
  ASSERT_TRUE(f.driver->tapName("activity_calendar"));
  ASSERT_TRUE(f.driver->tapName("activity_alphaorder"));
  EXPECT_EQ(b->tiles(), (Lines{{"alphaorder", 3}, {"calendar", 1}, {"alphaorder", 1}}));
  // Tile numbers in names, and in minus() and tileX(), start at 1.
  auto count = std::dynamic_pointer_cast<eng::Text>(f.driver->findByName("planCount_1"));
  ASSERT_TRUE(count);
  EXPECT_EQ(count->text(), "3");
  // The hint does not come back.
  b->minus(3);
  // Tiles are removed from the end so that the remaining numbers don't shift. The first tile holds
  // 3, so it needs three calls: 3, 2, 1, gone.
  b->minus(2);
  b->minus(1);
  b->minus(1);
  b->minus(1);
  EXPECT_TRUE(b->tiles().empty());
  EXPECT_FALSE(b->hintShown());
}

TEST_F(BuilderTest, ASidewaysDragScrollsTheActivitiesInsteadOfAddingOne) {
  auto b = open();
  auto tile = f.driver->findByName("activity_calendar");
  ASSERT_TRUE(tile);
  auto c = tile->contentBounds().center();
  // The drag starts on the calendar tile, so a press alone must not add it; the movement turns the
  // gesture into a scroll.
  f.driver->drag(c.x, c.y, c.x - 400, c.y, 300);
  f.driver->advance(500);
  EXPECT_TRUE(b->tiles().empty());
  EXPECT_LT(b->activitiesStrip()->getContentPosition().x, -100);
}

TEST_F(BuilderTest, CountsStopAt99ByTapsAndByPlus) {
  auto b = open();
  for (int i = 0; i < 105; ++i) b->addActivity("body", false);
  EXPECT_EQ(b->tiles(), (Lines{{"body", 99}}));
  // Goes down to 98, so the first plus reaches 99 again and the second has no effect.
  b->minus(1);
  ASSERT_TRUE(f.driver->tapName("planPlus_1"));
  ASSERT_TRUE(f.driver->tapName("planPlus_1"));
  EXPECT_EQ(b->tiles(), (Lines{{"body", 99}}));
}

TEST_F(BuilderTest, MinusAtZeroRemovesTheTileAndTheOthersCloseUp) {
  auto b = open();
  b->addActivity("alphaorder");
  b->addActivity("calendar");
  b->addActivity("alphaorder");
  // The count of 1 drops to 0, which removes the tile instead of leaving an empty one.
  ASSERT_TRUE(f.driver->tapName("planMinus_2"));
  EXPECT_EQ(b->tiles(), (Lines{{"alphaorder", 1}, {"alphaorder", 1}}));
  // The former third tile is renumbered to 2 and must also sit at the second position.
  auto second = f.driver->findByName("planTile_2");
  ASSERT_TRUE(second);
  EXPECT_FLOAT_EQ(second->x, b->tileX(2));
  EXPECT_EQ(f.driver->findByName("planTile_3", false), nullptr);
  // The two neighbouring tiles stay apart until a later tap merges into the last one.
  b->addActivity("alphaorder");
  EXPECT_EQ(b->tiles(), (Lines{{"alphaorder", 1}, {"alphaorder", 2}}));
}

TEST_F(BuilderTest, ATileBeyondTheScreenScrollsToTheMiddle) {
  auto b = open();
  const auto& keys = Lesson::supportedLessons();
  for (int i = 0; i < 5; ++i) b->addActivity(keys[static_cast<size_t>(i)]);
  float x5 = b->tileX(5);
  // Guards the premise: if five tiles fitted on the screen, no scrolling would be needed and the
  // check below would mean nothing.
  ASSERT_GT(x5, f.app->screenWidth);
  f.driver->advance(900);
  // The content moves left until the tile is centred. For instance, with a screen 1200 wide and a
  // tile at 1300, the offset is -(1300 - 600) = -700, which shows the tile at 600.
  EXPECT_NEAR(b->lessonStrip()->getContentPosition().x, -(x5 - f.app->screenWidth / 2), 2.0);
}

TEST_F(BuilderTest, RunLessonSavesThePlanClosesBothOverlaysAndStarts) {
  int parentsClosed = 0;
  // Stands in for the overlay beneath the Builder. It pops its own entry, as a closer must, so the
  // stack can end up empty.
  f.app->core.forward([&](const BackEvent&) {
    ++parentsClosed;
    f.app->core.popBack();
    return true;
  });
  auto b = open();
  b->addActivity("alphaorder");
  b->addActivity("calendar");
  b->addActivity("alphaorder");
  b->minus(2);
  ASSERT_TRUE(f.driver->tapText("Run Lesson"));
  // Equal neighbours are written as separate lines; saving does not merge them.
  EXPECT_EQ(f.dir.read("lastlessonplan.txt"), "alphaorder,1\nalphaorder,1\n");
  EXPECT_FALSE(b->isOpen());
  EXPECT_EQ(parentsClosed, 1);
  EXPECT_TRUE(f.app->core.backHistory.empty());
  ASSERT_EQ(f.lesson->plan.size(), 2u);
  EXPECT_EQ(f.lesson->plan[0].scene, "alphaorder");
  EXPECT_EQ(f.lesson->plan[0].count, 1);
  EXPECT_EQ(f.lesson->plan[1].played, 0);
  EXPECT_TRUE(f.driver->findByImage("images/core/lesson_start.png"));
  // Long enough for the 200 ms cross-fade into the first game to finish.
  f.driver->advance(300);
  EXPECT_EQ(f.driver->currentScene(), "alphaorder");
}

TEST_F(BuilderTest, RunLessonWithoutTilesDoesNothing) {
  auto b = open();
  ASSERT_TRUE(f.driver->tapText("Run Lesson"));
  EXPECT_TRUE(b->isOpen());
  EXPECT_FALSE(f.dir.exists("lastlessonplan.txt"));
  EXPECT_FALSE(f.lesson->isRunning());
  // The one entry left is the Builder's own closer, so the back key still works.
  EXPECT_EQ(f.app->core.backHistory.size(), 1u);
}

// Games that are lesson keys but not the builder's (multiplybaseball, clockandtime) are left
// out like unknown ones.
TEST_F(BuilderTest, LoadPreviousReplacesTheTilesMergingNeighboursUpTo99) {
  auto b = open();
  b->addActivity("oceans");
  // No file yet: nothing changes.
  ASSERT_TRUE(f.driver->tapText("Load Previous"));
  EXPECT_EQ(b->tiles(), (Lines{{"oceans", 1}}));

  // Traced through: the two alphaorder lines merge to 2 and calendar keeps 2. unknowngame, verbs
  // (no count), multiplybaseball, clockandtime and body (count 0) give no tile. With clockandtime
  // dropped, the two money lines become neighbours, and 60 + 60 is capped at 99. The earlier
  // oceans tile is replaced, not kept.
  f.dir.write("lastlessonplan.txt",
              "alphaorder,1\nalphaorder,1\ncalendar,2\nunknowngame,4\nverbs\n"
              "multiplybaseball,2\nmoney,60\nclockandtime,1\nmoney,60\nbody,0\n");
  ASSERT_TRUE(f.driver->tapText("Load Previous"));
  EXPECT_EQ(b->tiles(), (Lines{{"alphaorder", 2}, {"calendar", 2}, {"money", 99}}));
}

TEST_F(BuilderTest, ABuiltPlanRoundTripsThroughRunAndLoadPrevious) {
  auto b = open();
  b->addActivity("alphaorder");
  b->addActivity("calendar");
  b->addActivity("alphaorder");
  b->minus(2);
  b->runLesson();
  f.lesson->plan.clear();  // as if the plan had finished
  auto b2 = open();
  b2->loadPrevious();
  // The plan was saved as two lines of 1 but loads as a single tile of 2: the round trip keeps the
  // games and total plays, not the split between neighbouring tiles.
  EXPECT_EQ(b2->tiles(), (Lines{{"alphaorder", 2}}));
}

}  // namespace
}  // namespace lumora::test
