// The reward stand-ins: the chooser's order by the reward keys, the reward screen, and the
// collection overlays on the back-button stack.
#include <gtest/gtest.h>

#include <set>

#include "AppFixture.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "records/profile.h"
#include "rewards/rewards_standins.h"
#include "rewards/sticker_names.h"

namespace lumora {
namespace {

using test::AppFixture;
using namespace rewards;

// Backgrounds come at level-ups 2, 8 and 14, six apart after the first. Level-up 3 gives a
// fish-tank item where level-up 9, also the first after a background, gives a sticker, so the list
// has to run through both rounds to pin the difference.
TEST(RewardChooser, NewChildGetsTheFixedCycle) {
  AppFixture f;
  const RewardKind B = RewardKind::Background, F = RewardKind::FishTankItem, A = RewardKind::BabyAnimal,
                   S = RewardKind::Sticker;
  const RewardKind expected[] = {S, B, F, A, S, F, S, B, S, A, S, F, S, B};
  int n = 0;
  for (RewardKind k : expected) {
    ++n;
    EXPECT_EQ(rewardKindName(chooseReward(*f.app)), std::string(rewardKindName(k))) << "level-up " << n;
  }
  // Three backgrounds move the unlock index from 1 to 4, and the last level-up is one of them,
  // which leaves the counter at 0.
  EXPECT_EQ(f.dir.read("bg_unlock_idx_1.txt"), "4");
  EXPECT_EQ(f.dir.read("force_fish_1.txt"), "true");
  EXPECT_EQ(f.dir.read("bg_exp_1.txt"), "0");
}

TEST(RewardChooser, EdgesOfTheKeys) {
  // The stored counter goes up by one before the choice: 5 becomes 6 and earns a background, which
  // resets it to 0 and moves unlock 15 to 16. When the kind that is due has run out, a sticker
  // takes its place and the counter still moves on, as from 3 to 4.
  struct C { const char* exp; const char* unlock; const char* fishIdx; const char* animalIdx;
             const char* kind; const char* expAfter; const char* unlockAfter; };
  const C cases[] = {
      {"5", "16", "1", "1", "sticker", "1", "16"},         // all backgrounds unlocked: counter to 1
      {"5", "15", "1", "1", "background", "0", "16"},      // the last background
      {"3", "2", "27", "1", "sticker", "4", "2"},          // c = 4 but no fish-tank item left
      {"1", "2", "1", "17", "sticker", "2", "2"},          // c = 2 but no baby animal left
      {"junk", "2", "1", "1", "babyanimal", "2", "2"},     // a damaged counter counts as 1
      {"2", "junk", "1", "1", "sticker", "3", "1"},        // a damaged unlock count restarts at 1
  };
  for (const C& c : cases) {
    SCOPED_TRACE(std::string(c.exp) + "/" + c.unlock);
    AppFixture f;
    // These files must be in place before the chooser first reads the keys, because FileHandler
    // caches a key at its first read. That is also why each row gets its own fixture.
    f.dir.write("bg_exp_1.txt", c.exp);
    f.dir.write("bg_unlock_idx_1.txt", c.unlock);
    f.dir.write("fish_earned_idx_1.txt", c.fishIdx);
    f.dir.write("babyanimal_earned_idx_1.txt", c.animalIdx);
    f.dir.write("force_fish_1.txt", "true");
    EXPECT_STREQ(rewardKindName(chooseReward(*f.app)), c.kind);
    EXPECT_EQ(f.dir.read("bg_exp_1.txt"), c.expAfter);
    EXPECT_EQ(f.dir.read("bg_unlock_idx_1.txt"), c.unlockAfter);
  }
}

TEST(RewardChooser, KeysFollowTheCurrentChild) {
  AppFixture f;
  f.app->core.profile->setCurrent(5);
  chooseReward(*f.app);
  EXPECT_EQ(f.dir.read("bg_exp_5.txt"), "5");
  // A mere read would leave its default pending in memory, so this shows that no value was set for
  // child 1.
  EXPECT_FALSE(f.dir.exists("bg_exp_1.txt"));
}

TEST(Collections, EachOverlayClosesByButtonOrBackKeyAndPopsOnlyItsOwnEntry) {
  AppFixture f;
  App& a = *f.app;
  a.start();
  f.driver->advance(1000);
  struct C { void (*open)(App&); const char* name; };
  const C cases[] = {{showStickers, kStickerBookName}, {showFishTank, kFishTankName}};
  for (const C& c : cases) {
    SCOPED_TRACE(c.name);
    c.open(a);
    ASSERT_TRUE(f.driver->findByName(c.name));
    EXPECT_EQ(a.core.backHistory.size(), 1u);
    ASSERT_TRUE(f.driver->tapName(kCloseName));
    EXPECT_FALSE(f.driver->findByName(c.name, false));
    EXPECT_TRUE(a.core.backHistory.empty());

    c.open(a);
    // The second opening is closed by the back key, which takes effect in the following step.
    f.driver->pressBack();
    f.driver->step();
    EXPECT_FALSE(f.driver->findByName(c.name, false));
    EXPECT_TRUE(a.core.backHistory.empty());
  }

  // A closer called twice (button and back key in one frame) pops only once.
  int other = 0;
  // This entry lies below the overlay's own. If a repeated close popped whatever is on top, it
  // would be lost and the size would drop to 0.
  a.core.forward([&](const BackEvent&) { ++other; return true; });
  showStickers(a);
  // Copied, not referenced: closing removes the entry from the stack, and the handler is called
  // again after that.
  BackHandler closer = a.core.backHistory.back();
  closer(BackEvent{"began"});  // a touch phase other than "ended" does nothing
  EXPECT_EQ(a.core.backHistory.size(), 2u);
  closer(BackEvent{});
  closer(BackEvent{});
  EXPECT_EQ(a.core.backHistory.size(), 1u);
  EXPECT_EQ(other, 0);
}

TEST(Collections, BabyAnimalsOpenBehindALoadingImageAfter200Ms) {
  AppFixture f;
  App& a = *f.app;
  a.start();
  f.driver->advance(1000);
  showBabyAnimal(a);
  auto loading = f.driver->findByImage("images/loading.png");
  ASSERT_TRUE(loading);
  EXPECT_FLOAT_EQ(loading->width(), static_cast<float>(a.bg_sizes.splash_w / 1.5));
  EXPECT_FALSE(f.driver->findByName(kBabyAnimalRoomName));
  // With the 200 ms delay over, the room has replaced the loading image.
  f.driver->advance(250);
  EXPECT_TRUE(f.driver->findByName(kBabyAnimalRoomName));
  EXPECT_FALSE(f.driver->findByImage("images/loading.png"));
  EXPECT_EQ(a.core.backHistory.size(), 1u);
  f.driver->pressBack();
  f.driver->step();
  EXPECT_FALSE(f.driver->findByName(kBabyAnimalRoomName, false));
}

TEST(StickerNames, KnownTables) {
  EXPECT_EQ(animatedStickerNames().size(), 37u);
  EXPECT_EQ(stillStickerPool().size(), 147u);
  std::set<std::string> distinct(stillStickerPool().begin(), stillStickerPool().end());
  // 147 entries with 144 distinct names means three entries repeat an earlier one, so the pool is
  // not a set.
  EXPECT_EQ(distinct.size(), 144u);
  EXPECT_TRUE(isKnownStickerName("lion"));
  EXPECT_TRUE(isKnownStickerName("vowels/ship4"));
  // A slash alone does not rule a name out, as vowels/ship4 shows; the name itself has to be
  // known.
  EXPECT_FALSE(isKnownStickerName("stickers/../../secret"));
  EXPECT_FALSE(isKnownStickerName("acorn"));
}

}  // namespace
}  // namespace lumora
