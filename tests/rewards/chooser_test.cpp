// The level-up reward chooser: the cycle of rewards by the reward keys, the screens it opens
// and the rows and keys each reward leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"

namespace lumora {
namespace {

using rewards::RewardKind;
using test::RewardsFixture;

// Sets the reward keys of a child, lets the chooser take one step, and compares the reward and the
// keys it stored. Calling chooseReward tests the decision alone, while qel.pickSticker also opens
// the screen, whose end calls the round function counted in nextGames. The choice rests on the
// counter in bg_exp_ after it has moved on, the number of unlocked backgrounds, the forced-fish
// flag and what the collections still have to give. Keys carry the child's number at their end.
TEST(RewardCycle, NewChildsFirstFourteenLevelUpsThroughTheScreens) {
  RewardsFixture f;
  struct Step {
    const char* screen;
    const char* expAfter;
    const char* unlockAfter;
  };
  // The new counter value picks the reward: 0 a background, 2 a baby animal, 4 a fish-tank item,
  // and 1, 3 or 5 a sticker. The third step is the exception: its counter is 1, but the first fish
  // is forced there. At the ninth step the counter is 1 again and gives a sticker.
  const Step steps[] = {
      {"sticker", "5", "1"}, {"background", "0", "2"}, {"fish", "1", "2"},    {"babyanimal", "2", "2"},
      {"sticker", "3", "2"}, {"fish", "4", "2"},       {"sticker", "5", "2"}, {"background", "0", "3"},
      {"sticker", "1", "3"}, {"babyanimal", "2", "3"}, {"sticker", "3", "3"}, {"fish", "4", "3"},
      {"sticker", "5", "3"}, {"background", "0", "4"},
  };
  std::size_t stickers = 0;
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("level-up " + std::to_string(++n));
    f.app->qel.pickSticker();
    EXPECT_EQ(f.screen(), s.screen);
    // The keys are stored before the screen shows.
    EXPECT_EQ(f.stored("bg_exp_1"), s.expAfter);
    EXPECT_EQ(f.stored("bg_unlock_idx_1"), s.unlockAfter);
    f.finishScreen();
    EXPECT_EQ(f.screen(), "");
    EXPECT_EQ(f.nextGames, n);  // exactly one round call per screen
    if (std::string(s.screen) == "sticker") ++stickers;
    // One stored sticker per sticker reward, and only then.
    EXPECT_EQ(f.stats->getStickers(1).size(), stickers);
    // Every reward was given: none is owed.
    EXPECT_EQ(f.stored("reward_pending_1"), "");
  }
  EXPECT_EQ(f.stored("force_fish_1"), "true");
  // Each fish-tank reward stored one item (the forced first one came at level-up 3).
  int fishRewards = 0;
  // Steps 3, 6 and 12 give fish, so three items are counted and the index, which starts at 1, ends
  // at 4.
  for (const Step& s : steps) fishRewards += std::string(s.screen) == "fish";
  EXPECT_EQ(f.stored("fish_earned_idx_1"), std::to_string(fishRewards + 1));
}

// With 16 backgrounds unlocked the counter goes from 5 straight to 1. The value 0, which would
// give a background, is left out, so the cycle has five steps instead of six.
TEST(RewardCycle, AllBackgroundsUnlockedRunsACycleOfFive) {
  RewardsFixture f;
  f.set("bg_exp_1", 1);
  f.set("bg_unlock_idx_1", 16);
  f.set("force_fish_1", true);
  const RewardKind expected[] = {RewardKind::BabyAnimal, RewardKind::Sticker, RewardKind::FishTankItem,
                                 RewardKind::Sticker,    RewardKind::Sticker, RewardKind::BabyAnimal};
  const char* expAfter[] = {"2", "3", "4", "5", "1", "2"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // Comparing names rather than enum values makes a failure print the reward in words.
    EXPECT_STREQ(rewards::rewardKindName(f.rewards().chooseReward()), rewards::rewardKindName(expected[i]));
    EXPECT_EQ(f.stored("bg_exp_1"), expAfter[i]);
    EXPECT_EQ(f.stored("bg_unlock_idx_1"), "16");
  }
}

// Each case starts from its own keys in a new fixture and takes a single step, because a step
// changes the keys that the next one would read.
TEST(RewardCycle, EdgesOfTheKeys) {
  struct C {
    const char* what;
    const char* exp;
    const char* unlock;
    const char* force;
    int fishIdx, animalIdx;
    const char* kind;
    const char* expAfter;
    const char* unlockAfter;
    const char* forceAfter;
  };
  // The counter moves before the choice, so an exp of "3" tests the step c = 4. An index of 27 for
  // fish or 17 for baby animals means that nothing is left, and a sticker is given instead. A
  // forced fish that can't be given still sets its flag to true, so it isn't tried again. The
  // unlock count 40 is stored back unchanged, not cut to 16.
  const C cases[] = {
      {"no fish left at c = 4", "3", "2", "true", 27, 1, "sticker", "4", "2", "true"},
      {"no fish left at the forced fish", "0", "2", "false", 27, 1, "sticker", "1", "2", "true"},
      {"forced fish", "0", "2", "false", 1, 1, "fish", "1", "2", "true"},
      {"forced fish only once", "0", "3", "true", 1, 1, "sticker", "1", "3", "true"},
      {"no baby animal left at c = 2", "1", "2", "true", 1, 17, "sticker", "2", "2", "true"},
      {"a counter that is not a number counts as 1", "lots", "2", "true", 1, 1, "babyanimal", "2", "2",
       "true"},
      {"an unlock count that is not a number restarts at 1", "2", "x", "true", 1, 1, "sticker", "3", "1",
       "true"},
      {"an unreadable unlock count then unlocks background 2", "5", "x", "true", 1, 1, "background", "0", "2",
       "true"},
      {"the last background", "5", "15", "true", 1, 1, "background", "0", "16", "true"},
      {"all unlocked: the counter starts again at 1", "5", "16", "true", 1, 1, "sticker", "1", "16", "true"},
      {"an unlock count beyond the list counts as all unlocked", "5", "40", "true", 1, 1, "sticker", "1",
       "40", "true"},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.what);
    RewardsFixture f;
    f.set("bg_exp_1", c.exp);
    f.set("bg_unlock_idx_1", c.unlock);
    f.set("force_fish_1", c.force);
    f.set("fish_earned_idx_1", c.fishIdx);
    f.set("babyanimal_earned_idx_1", c.animalIdx);
    EXPECT_STREQ(rewards::rewardKindName(f.rewards().chooseReward()), c.kind);
    EXPECT_EQ(f.stored("bg_exp_1"), c.expAfter);
    EXPECT_EQ(f.stored("bg_unlock_idx_1"), c.unlockAfter);
    EXPECT_EQ(f.stored("force_fish_1"), c.forceAfter);
  }
}

TEST(RewardCycle, AfterResetRewardsWithTheForcedFishAlreadyGiven) {
  RewardsFixture f;
  // What Reset Rewards leaves: counter 4, one background; force_fish_ stays true.
  f.set("bg_exp_1", 4);
  f.set("bg_unlock_idx_1", 1);
  f.set("force_fish_1", true);
  // The counter runs 5, 0, 1, 2 from here. At 1 the flag is already true, so a sticker comes where
  // a new child would get the forced fish.
  const RewardKind expected[] = {RewardKind::Sticker, RewardKind::Background, RewardKind::Sticker,
                                 RewardKind::BabyAnimal};
  for (RewardKind k : expected) EXPECT_EQ(f.rewards().chooseReward(), k);
}

// A child without stored keys starts from counter 4, so the first step stores 5. The stored helper
// writes out pending defaults first, so "<missing>" also shows that the keys of child 1 weren't
// even read.
TEST(RewardCycle, KeysFollowTheCurrentChild) {
  RewardsFixture f;
  f.app->core.profile->setCurrent(7);
  f.rewards().chooseReward();
  EXPECT_EQ(f.stored("bg_exp_7"), "5");
  EXPECT_EQ(f.stored("bg_exp_1"), "<missing>");
}

TEST(RewardCycle, CollectionHooksDecideAndShowTheirOwnScreens) {
  RewardsFixture f;
  int fishEarned = 0, animalsEarned = 0;
  bool fishLeft = true;
  auto& r = f.rewards();
  // The hook reads fishLeft when it is called, so changing the variable later in the test changes
  // the next choice.
  r.fish.stillToEarn = [&] { return fishLeft; };
  r.fish.earn = [&] { ++fishEarned; };
  r.babyanimal.stillToEarn = [] { return true; };
  r.babyanimal.earn = [&] { ++animalsEarned; };

  f.set("bg_exp_1", 3);
  f.set("force_fish_1", true);
  f.app->qel.pickSticker();  // c = 4
  EXPECT_EQ(fishEarned, 1);
  EXPECT_EQ(f.screen(), "");  // the fish-tank module shows its own screen
  f.set("bg_exp_1", 1);
  f.app->qel.pickSticker();  // c = 2
  EXPECT_EQ(animalsEarned, 1);

  // At the same counter value as the first pick, an empty fish collection now leads to the sticker
  // screen, and the earn hook isn't called a second time.
  fishLeft = false;
  f.set("bg_exp_1", 3);
  f.app->qel.pickSticker();
  EXPECT_EQ(fishEarned, 1);
  EXPECT_EQ(f.screen(), "sticker");
}

// The count before the unlock picks the picture: with 1 unlocked, background 2 is shown and the
// stored count becomes 2.
TEST(BackgroundUnlock, ShowsTheNewBackgroundAndClosesAfter3500Ms) {
  struct C {
    int unlockedBefore;
    const char* image;
  };
  const C cases[] = {{1, "images/bg/road.jpg"}, {2, "images/bg/sea.jpg"}, {15, "images/bg/street.jpg"}};
  for (const C& c : cases) {
    SCOPED_TRACE(c.image);
    RewardsFixture f;
    f.set("bg_exp_1", 5);
    f.set("bg_unlock_idx_1", c.unlockedBefore);
    f.app->qel.pickSticker();
    EXPECT_EQ(f.stored("bg_unlock_idx_1"), std::to_string(c.unlockedBefore + 1));
    auto pic = std::dynamic_pointer_cast<eng::Image>(f.driver->findByName(rewards::kNewBackgroundName));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->path(), c.image);
    EXPECT_FLOAT_EQ(pic->width(), static_cast<float>(f.app->bg_sizes.splash_w / 4));
    EXPECT_FLOAT_EQ(pic->xScale, 1);

    // The screen swallows every touch meanwhile.
    int below = 0;
    // This rectangle lies in the scene layer under the reward screen and would count a tap that
    // got through.
    auto under = eng::newRect(&f.engine().sceneLayer(), 600, 400, 1200, 800);
    under->addEventListener("touch", [&](eng::TouchEvent&) {
      ++below;
      return true;
    });
    f.driver->tap(600, 400);
    EXPECT_EQ(below, 0);

    // Stops shortly before the 3500 ms are over, with two frames taken off for the time the tap
    // used. The 200 ms that follow then carry the clock past the end.
    f.driver->advance(3400 - 2 * eng::Engine::kFrameMs);
    EXPECT_EQ(f.screen(), "background");
    EXPECT_NEAR(pic->xScale, 2, 0.05);  // out-quad: nearly there
    EXPECT_EQ(f.nextGames, 0);
    f.driver->advance(200);
    EXPECT_EQ(f.screen(), "");
    EXPECT_EQ(f.nextGames, 1);
    // A long wait after the close shows that no second round call comes late.
    f.driver->advance(5000);
    EXPECT_EQ(f.nextGames, 1);
  }
}

TEST(BackgroundUnlock, NeverGoesBeyondSixteen) {
  RewardsFixture f;
  for (int i = 0; i < 100; ++i) {
    f.rewards().chooseReward();
    // The stored text must be a number before it is compared, so the assert has to come before the
    // value is read.
    auto n = parseNumber(f.stored("bg_unlock_idx_1"));
    ASSERT_TRUE(n);
    ASSERT_LE(*n, 16);
  }
  EXPECT_EQ(f.stored("bg_unlock_idx_1"), "16");
  // Background k arrived at level-up 6k - 10: the sixteenth at 86, so 100 level-ups got there.
}

// The first background is there from the start, so background 2 comes at level-up 2 and then one
// more every six level-ups: 6 * 16 - 10 = 86. The 14 level-ups after that bring none.
TEST(BackgroundUnlock, SixteenthArrivesAtLevelUp86) {
  RewardsFixture f;
  int lastBackground = 0;
  for (int i = 1; i <= 100; ++i) {
    if (f.rewards().chooseReward() == RewardKind::Background) lastBackground = i;
  }
  EXPECT_EQ(lastBackground, 86);
}

TEST(MissingCollection, AFishRewardWithoutItsModuleShowsNothingAndTheRoundGoesOnOnce) {
  RewardsFixture f;
  // Assigning an empty value drops both hooks. The step c = 4 doesn't fall back to a sticker here:
  // no screen opens, and the game still gets its one round call, without which it would stand
  // still.
  f.rewards().fish = {};  // no fish-tank module
  f.set("bg_exp_1", 3);
  f.set("force_fish_1", true);
  f.app->qel.pickSticker();
  EXPECT_EQ(f.screen(), "");
  f.driver->advance(100);
  EXPECT_EQ(f.nextGames, 1);
  f.driver->advance(4000);
  EXPECT_EQ(f.nextGames, 1);
}

}  // namespace
}  // namespace lumora
