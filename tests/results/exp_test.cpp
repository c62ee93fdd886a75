// Experience points, the XP bar's quarters and the level-up.
#include <gtest/gtest.h>

#include "ResultsFixture.h"
#include "app/xpbar.h"
#include "engine/display/Display.h"

namespace lumora::test {
namespace {

// The bar is built and then set from the stored points of the current child, so tests start from a
// bar that matches its 10 points. bar() dereferences app->xpbar and needs the constructor to have
// filled it.
struct ExpFixture : ResultsFixture {
  ExpFixture() {
    app->xpbar = buildXpBar(*app);
    resizeXP(*app);
  }
  XpBar& bar() { return *app->xpbar; }
  // A missing or non-numeric value reads as -1, which keeps it apart from a real 0 after a
  // level-up.
  double exp(int slot = 1) { return settings().getValue("exp_" + std::to_string(slot), -1).numberOr(-1); }
};

TEST(Experience, ANewChildStartsAtTenAndLevelsUpAfterThreePoints) {
  ExpFixture fx;
  // The share is rounded down to a quarter: 10/13 is about 0.77 and gives 0.75.
  EXPECT_EQ(fx.bar().amt, 0.75);  // 10 of 13 points, set from the child's points
  fx.qel().addExp(1);
  EXPECT_EQ(fx.exp(), 11);
  EXPECT_EQ(fx.bar().amt, 0.75);  // 11/13 is no new quarter: nothing shown
  fx.driver->advance(100);
  EXPECT_EQ(fx.bar().frame->y, fx.bar().frameY.hidey);
  EXPECT_FALSE(fx.qel().checkLevelUp());

  fx.qel().addExp(2);
  EXPECT_EQ(fx.bar().amt, 1);
  fx.driver->advance(900);  // slid in
  EXPECT_NEAR(fx.bar().frame->y, fx.bar().frameY.goaly, 0.5);
  EXPECT_NEAR(fx.bar().bg->y, fx.bar().bgY.goaly, 0.5);
  fx.driver->advance(900);  // filled
  EXPECT_NEAR(fx.bar().bar->xScale, 1, 0.001);
  fx.driver->advance(1400);  // parked again, about 2.9 s after the call
  EXPECT_NEAR(fx.bar().frame->y, fx.bar().frameY.hidey, 0.5);
  EXPECT_NEAR(fx.bar().bar->y, fx.bar().barY.hidey, 0.5);

  EXPECT_TRUE(fx.qel().checkLevelUp());
  // The points are cleared at once, while the bar stays full for about a second more.
  EXPECT_EQ(fx.exp(), 0);
  fx.driver->advance(900);
  EXPECT_NEAR(fx.bar().bar->xScale, 1, 0.001);
  fx.driver->advance(200);  // a second after the level-up the bar is empty at once
  // The empty bar keeps a scale of 0.001 and does not go to 0.
  EXPECT_NEAR(fx.bar().bar->xScale, 0.001, 1e-6);
  EXPECT_EQ(fx.bar().amt, 0);
  EXPECT_FALSE(fx.qel().checkLevelUp());
}

TEST(Experience, LevelUpNeedsMoreThanTwelvePoints) {
  struct Case {
    const char* stored;
    bool levelsUp;
  };
  // The limit is strict: 12 stays, 12.5 levels up. Text that is no number does not level up, and
  // without a level-up the stored text is left as it was.
  for (const Case& c : {Case{"12", false}, Case{"12.5", true}, Case{"13", true}, Case{"much", false}}) {
    ExpFixture fx;
    fx.settings().setValue("exp_1", c.stored);
    EXPECT_EQ(fx.qel().checkLevelUp(), c.levelsUp) << c.stored;
    EXPECT_EQ(fx.settings().getValue("exp_1", -1).text(), c.levelsUp ? "0" : c.stored);
  }
}

TEST(Experience, CountingUpFromZeroShowsTheBarAtEachQuarter) {
  ExpFixture fx;
  fx.settings().setValue("exp_1", 0);
  // The fixture set the bar from 10 points, so it has to be set again after the stored value
  // becomes 0.
  resizeXP(*fx.app);
  std::vector<int> shownAt;
  for (int points = 1; points <= 13; ++points) {
    double before = fx.bar().amt;
    fx.qel().addExp(1);
    if (fx.bar().amt != before) shownAt.push_back(points);
    // Showing the bar takes about 2.9 s, so 3000 ms lets one showing end before the next point.
    // The quarters are first reached at 4/13, 7/13, 10/13 and 13/13.
    fx.driver->advance(3000);
  }
  EXPECT_EQ(shownAt, (std::vector<int>{4, 7, 10, 13}));
}

TEST(Experience, HalfPointsAddUpAndAValueThatIsNotANumberCountsAsZero) {
  ExpFixture fx;
  fx.settings().setValue("exp_1", 12);
  fx.qel().addExp(0.5);
  EXPECT_EQ(fx.exp(), 12.5);
  fx.settings().setValue("exp_1", "oops");
  fx.qel().addExp(2);
  EXPECT_EQ(fx.exp(), 2);
}

TEST(Experience, WithoutMayEarnRewardsNothingIsAddedOrShown) {
  ExpFixture fx;
  // The number at the end of the key is the child's slot, so this switches rewards off for child
  // 1.
  fx.settings().setValue("profile_setting1_1", false);
  fx.qel().addExp(3);
  EXPECT_EQ(fx.exp(), 10);
  EXPECT_EQ(fx.bar().amt, 0.75);
  EXPECT_FALSE(fx.qel().checkLevelUp());
}

TEST(Experience, PointsBelongToTheCurrentChild) {
  ExpFixture fx;
  fx.setChild(6);
  // Child 6 also starts at 10, so 3 points bring it to 13, enough for a level-up, while child 1
  // keeps its 10.
  fx.qel().addExp(3);
  EXPECT_EQ(fx.exp(6), 13);
  EXPECT_EQ(fx.exp(1), 10);
  EXPECT_TRUE(fx.qel().checkLevelUp());
  EXPECT_EQ(fx.exp(6), 0);
}

TEST(Experience, CheckLevelUpWithNoCurrentChildMakesSlotOneCurrent) {
  ExpFixture fx;
  // With child 0 current, the points of slot 1 are used, and the choice is both made current and
  // stored as the last user.
  fx.setChild(0);
  fx.settings().setValue("exp_1", 13);
  EXPECT_TRUE(fx.qel().checkLevelUp());
  EXPECT_EQ(fx.app->core.profile->currentId, 1);
  EXPECT_EQ(fx.settings().getValue("profile_last_user", -1).numberOr(-1), 1);
}

}  // namespace
}  // namespace lumora::test
