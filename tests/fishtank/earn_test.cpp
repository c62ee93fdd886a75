// The earning order, the progress key, the rows of table fish and the earn screen.
#include <gtest/gtest.h>

#include "FishFixture.h"
#include "engine/display/Display.h"
#include "engine/headless/TestDriver.h"
#include "engine/sprite/ImageSheet.h"
#include "rewards/rewards.h"
#include "toolkit/qel.h"

namespace lumora::test {
namespace {

// Adds to the fixture the checks on what an earn leaves behind: the progress key in the settings,
// the rows of the child, and the screen on display. The key holds the 1-based place of the next
// item to give, so a child who owns nothing stands at 1.
struct FishEarn : FishFixture {
  std::string key() const { return fish::progressKey(app->core.profile->currentId); }
  // Keeps the order in which selectRows returns the rows, because tests compare the result with
  // the earning order. It takes a uid, so another child's rows can be read without switching,
  // whereas key() follows the current child.
  std::vector<std::string> rowNames(int uid) {
    std::vector<std::string> out;
    for (const auto& r : fish->selectRows(uid)) out.push_back(r.image);
    return out;
  }
  bool earnScreenShown() const { return driver->findByName(rewards::kFishEarnName, false) != nullptr; }
  // Runs one earn and its screen to the end.
  void earnOne() {
    // The extra 100 ms carries the clock past the closing of the screen, so the next round has
    // been called before another earn starts.
    fish->earn();
    driver->advance(Fish::kEarnScreenMs + 100);
  }
};

TEST_F(FishEarn, ItemTableAlternatesFishAndItemsAndEndsWithTwoFish) {
  const auto& order = fish::order();
  ASSERT_EQ(order.size(), 26u);
  for (int place = 1; place <= 24; ++place) {
    const bool odd = place % 2 == 1;
    // Places count from 1 and the vector from 0. Integer division pairs the names: places 1 and 2
    // give fish1 and item1, places 23 and 24 give fish12 and item12.
    EXPECT_EQ(order[place - 1], (odd ? "fish" : "item") + std::to_string((place + 1) / 2)) << place;
  }
  EXPECT_EQ(order[24], "fish13");
  // The alternation stops here: the formula above would give item13 for place 26.
  EXPECT_EQ(order[25], "fish14");
  int animated = 0;
  for (const auto& item : fish::items()) {
    if (item.animated) {
      ++animated;
      auto sheet = fish->sheet(item);
      ASSERT_TRUE(sheet) << item.name;
      EXPECT_EQ(sheet->frameCount(), item.frames) << item.name;
      // Asking again must return the same sheet object, not a second copy.
      EXPECT_EQ(sheet.get(), fish->sheet(item).get());
    } else {
      EXPECT_FALSE(fish->sheet(item)) << item.name;
    }
  }
  EXPECT_EQ(animated, 19);
  // Names match exactly: neither a path around a known name nor a different case finds an item.
  EXPECT_FALSE(fish::findItem("../fish1"));
  EXPECT_FALSE(fish::findItem("Fish1"));
}

TEST_F(FishEarn, ChildEarnsAllItemsInOrderThenNothingMore) {
  const int uid = app->core.profile->currentId;
  for (int place = 1; place <= 26; ++place) {
    ASSERT_TRUE(fish->stillFishToEarn()) << place;
    earnOne();
    // The key is one ahead of the item just given, so it reads 27 after the last one, the first
    // value with nothing left to earn.
    EXPECT_EQ(app->fileHandler.getValue(key(), 1).numberOr(0), place + 1);
  }
  EXPECT_EQ(rowNames(uid), fish::order());
  EXPECT_EQ(nextGames, 26);
  EXPECT_FALSE(fish->stillFishToEarn());

  // Past the end: no row, no screen, no round call.
  fish->earn();
  EXPECT_FALSE(earnScreenShown());
  // Time still has to pass here, since a wrongly started timer would call the next round only
  // later.
  driver->advance(Fish::kEarnScreenMs + 100);
  EXPECT_EQ(nextGames, 26);
  EXPECT_EQ(rowNames(uid).size(), 26u);
}

TEST_F(FishEarn, NewRowHasNoPlaceAndOrderOne) {
  fish->earn();
  auto rows = fish->database().query("SELECT uid, image, x, y, ord FROM fish");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  const auto& r = (*rows)[0];
  EXPECT_EQ(r.getInt("uid"), app->core.profile->currentId);
  EXPECT_EQ(r.getText("image"), "fish1");
  EXPECT_TRUE(r.isNull("x"));
  EXPECT_TRUE(r.isNull("y"));
  EXPECT_EQ(r.getInt("ord"), 1);
  // Row and key are written while the screen opens.
  EXPECT_EQ(app->fileHandler.getValue(key(), 1).numberOr(0), 2);
}

TEST_F(FishEarn, ScreenSwallowsTouchesAndCallsNextGameOnceAfterFiveSeconds) {
  fish->earn();
  ASSERT_TRUE(earnScreenShown());
  auto item = driver->findByName("fish1", false);
  ASSERT_TRUE(item);
  EXPECT_FLOAT_EQ(item->xScale, 0.05f);
  EXPECT_FLOAT_EQ(item->x, static_cast<float>(app->screenMiddleX - 25));
  EXPECT_FLOAT_EQ(item->y, static_cast<float>(app->screenMiddleY - 80));

  bool underneathTouched = false;
  // Added after the earn screen opened, at the full 1200 by 800 size, so either tap would reach it
  // if the screen let touches through.
  auto under = eng::newRect(&engine().sceneLayer(), 600, 400, 1200, 800);
  under->addEventListener("touch", [&](eng::TouchEvent&) { return underneathTouched = true; });
  driver->tap(600, 400);
  driver->tap(100, 700);
  EXPECT_FALSE(underneathTouched);

  driver->advance(1500);
  EXPECT_NEAR(item->xScale, 1.5f, 0.01f);  // animated items grow to 1.5
  // Brings the clock to 200 ms before the screen's end; the next 400 ms step crosses it, and the
  // last 6000 ms would expose a second call.
  driver->advance(Fish::kEarnScreenMs - 1500 - 200);
  EXPECT_EQ(nextGames, 0);
  EXPECT_TRUE(earnScreenShown());
  driver->advance(400);
  EXPECT_EQ(nextGames, 1);
  EXPECT_FALSE(earnScreenShown());
  driver->advance(6000);
  EXPECT_EQ(nextGames, 1);
}

TEST_F(FishEarn, StillItemGrowsToFullSizeAtTheMiddle) {
  // Place 2 is item1, the first item without animation.
  app->fileHandler.setValue(key(), 2);
  fish->earn();
  auto item = driver->findByName("item1", false);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->typeName(), std::string("image"));
  EXPECT_FLOAT_EQ(item->x, static_cast<float>(app->screenMiddleX));
  EXPECT_FLOAT_EQ(item->y, static_cast<float>(app->screenMiddleY));
  driver->advance(1500);
  EXPECT_NEAR(item->xScale, 1.0f, 0.01f);
}

TEST_F(FishEarn, FailedInsertDoesNotCountTheItem) {
  // Every insert into the table fails while this trigger exists.
  ASSERT_TRUE(fish->database().exec(
      "CREATE TRIGGER no_fish BEFORE INSERT ON fish BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  fish->earn();
  EXPECT_FALSE(earnScreenShown());
  // The key moves only after the row is stored; otherwise the child would lose this item for good.
  EXPECT_EQ(app->fileHandler.getValue(key(), 1).numberOr(0), 1);
  EXPECT_TRUE(rowNames(app->core.profile->currentId).empty());
  // The game still goes on, once.
  driver->advance(100);
  EXPECT_EQ(nextGames, 1);
  driver->advance(Fish::kEarnScreenMs);
  EXPECT_EQ(nextGames, 1);

  // Once rows can be stored again the same item is earned.
  ASSERT_TRUE(fish->database().exec("DROP TRIGGER no_fish"));
  earnOne();
  EXPECT_EQ(rowNames(app->core.profile->currentId), std::vector<std::string>{"fish1"});
  EXPECT_EQ(app->fileHandler.getValue(key(), 1).numberOr(0), 2);
}

TEST_F(FishEarn, AnItemStoredBeforeAStopIsShownOnceNotGivenTwice) {
  // The app stopped after storing the first item's row and before moving the progress key on.
  const int uid = app->core.profile->currentId;
  ASSERT_TRUE(fish->insertItem(uid, "fish1"));
  ASSERT_EQ(app->fileHandler.getValue(key(), 1).numberOr(0), 1);

  // The earn finds the row already there, so it adds none, but still shows the screen and moves
  // the key to 2.
  earnOne();
  EXPECT_EQ(rowNames(uid), std::vector<std::string>{"fish1"});
  EXPECT_EQ(app->fileHandler.getValue(key(), 1).numberOr(0), 2);
  EXPECT_EQ(nextGames, 1);
  earnOne();
  EXPECT_EQ(rowNames(uid), (std::vector<std::string>{"fish1", "item1"}));
}

TEST_F(FishEarn, ProgressKeyReadsOddValuesSafely) {
  struct Case {
    SettingValue stored;
    bool still;
    const char* first;  // what the next earn gives ("" for nothing)
  };
  // Text, zero and negative values count as place 1, 2.5 counts as place 2, and anything above 26
  // means all is earned.
  const Case cases[] = {
      {SettingValue("abc"), true, "fish1"}, {SettingValue(0), true, "fish1"},
      {SettingValue(-4), true, "fish1"},    {SettingValue(2.5), true, "item1"},
      {SettingValue(26), true, "fish14"},   {SettingValue(27), false, ""},
      {SettingValue(400), false, ""},
  };
  int uid = 1;
  for (const Case& c : cases) {
    // Each case gets its own child, so no rows carry over. The switch comes before the key is set
    // because key() depends on the current child.
    setChild(uid);
    app->fileHandler.setValue(key(), c.stored);
    EXPECT_EQ(fish->stillFishToEarn(), c.still) << c.stored.text();
    fish->earn();
    auto names = rowNames(uid);
    if (*c.first) {
      ASSERT_EQ(names.size(), 1u) << c.stored.text();
      EXPECT_EQ(names[0], c.first);
    } else {
      EXPECT_TRUE(names.empty()) << c.stored.text();
    }
    driver->advance(Fish::kEarnScreenMs + 100);
    ++uid;
  }
}

TEST_F(FishEarn, ChildrenKeepTheirOwnRowsAndAResetStartsAgain) {
  setChild(1);
  for (int i = 0; i < 5; ++i) earnOne();  // up to fish3
  setChild(2);
  for (int i = 0; i < 5; ++i) earnOne();
  EXPECT_EQ(rowNames(1), rowNames(2));
  auto both = fish->database().query("SELECT uid FROM fish WHERE image = ?", {"fish3"});
  ASSERT_TRUE(both);
  EXPECT_EQ(both->size(), 2u);

  // The reset of child 1's rewards: key back to 1, rows deleted through the results module.
  setChild(1);
  // Both halves are needed: with the key left at 6 the next earn would give item3, and with the
  // rows left fish1 would not be stored anew.
  app->fileHandler.setValue(fish::progressKey(1), 1);
  stats->clearStickers(1);
  EXPECT_TRUE(rowNames(1).empty());
  EXPECT_EQ(rowNames(2).size(), 5u);
  earnOne();
  EXPECT_EQ(rowNames(1), std::vector<std::string>{"fish1"});
  EXPECT_EQ(app->fileHandler.getValue(fish::progressKey(2), 1).numberOr(0), 6);
}

TEST_F(FishEarn, ChooserHandsItsFishRewardToTheModule) {
  // The reward chooser of the toolkit reaches the module through the hooks it installed.
  EXPECT_TRUE(app->qel.rewards().stillFishToEarn());
  app->fileHandler.setValue(key(), 27);
  EXPECT_FALSE(app->qel.rewards().stillFishToEarn());
  app->fileHandler.setValue(key(), 1);
  app->qel.rewards().fish.earn();
  EXPECT_TRUE(earnScreenShown());
  app->qel.showFishTank();
  ASSERT_TRUE(fish->currentTank());
  EXPECT_TRUE(fish->currentTank()->isOpen());
}

}  // namespace
}  // namespace lumora::test
