// The sticker choice: the offer, the tray, picking and placing, the stored row, the page it
// goes on, and the offer that survives a closed app.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "RewardsFixture.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "rewards/sticker_names.h"
#include "toolkit/qel_sprites.h"

namespace lumora {
namespace {

using test::RewardsFixture;

// Opens the sticker reward (the counter's next value gives a sticker) and lets the tray slide up.
void openChoice(RewardsFixture& f) {
  f.set("bg_exp_1", 2);  // c = 3: a sticker
  f.app->qel.pickSticker();
  ASSERT_EQ(f.screen(), "sticker");
  f.driver->advance(500);
}

std::shared_ptr<eng::DisplayObject> offered(RewardsFixture& f, int k) {
  return f.driver->findByName(rewards::offeredStickerName(k), false);
}

NewSticker stickerAt(const std::string& name, double x, double y, int page) {
  NewSticker s;
  s.imgname = name;
  s.x = x;
  s.y = y;
  s.page = page;
  s.isSprite = isAnimatedStickerName(name);
  return s;
}

TEST(StickerOffer, FiveDistinctOneAnimatedInAnySlot) {
  RewardsFixture f;
  std::set<int> animatedSlots;
  for (int i = 0; i < 200; ++i) {
    auto offer = f.rewards().drawOffer();
    ASSERT_EQ(offer.size(), 5u);
    EXPECT_TRUE(isAnimatedStickerName(offer[0]));
    for (int k = 1; k < 5; ++k) EXPECT_TRUE(isStillStickerName(offer[k])) << offer[k];
    EXPECT_EQ(std::set<std::string>(offer.begin(), offer.end()).size(), 5u);
  }
  // On screen: the animated sticker (offer1) stands at every one of the five slots over runs.
  for (int run = 0; run < 40; ++run) {
    RewardsFixture g;
    g.engine().service<eng::Random>().seed(500 + run);  // different draws per run
    openChoice(g);
    std::set<int> xs;
    for (int k = 1; k <= 5; ++k) {
      auto o = offered(g, k);
      ASSERT_TRUE(o);
      xs.insert(static_cast<int>(std::lround(o->x - g.app->screenMiddleX)));
    }
    EXPECT_EQ(xs, (std::set<int>{-500, -250, 0, 250, 500}));
    animatedSlots.insert(static_cast<int>(std::lround(offered(g, 1)->x - g.app->screenMiddleX)));
    auto sprite = std::dynamic_pointer_cast<StickerSprite>(offered(g, 1));
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->isPlaying());
    EXPECT_FLOAT_EQ(sprite->xScale, sprite->stickerScale);
    if (animatedSlots.size() == 5) break;
  }
  EXPECT_EQ(animatedSlots.size(), 5u);
}

TEST(StickerChoice, TraySlidesUpAfter50MsIn350Ms) {
  RewardsFixture f;
  f.set("bg_exp_1", 2);
  f.app->qel.pickSticker();
  auto tray = f.driver->findByName(rewards::kStickerTrayName, false);
  auto first = offered(f, 1);
  ASSERT_TRUE(tray && first);
  const float bottom = static_cast<float>(f.app->screenBottom);
  EXPECT_FLOAT_EQ(tray->y, bottom + 108);
  EXPECT_FLOAT_EQ(first->y, bottom + 108);
  EXPECT_FLOAT_EQ(tray->width(), static_cast<float>(f.app->screenWidth));
  f.driver->advance(40);
  EXPECT_FLOAT_EQ(tray->y, bottom + 108);  // still waiting out the delay
  f.driver->advance(200);
  EXPECT_LT(tray->y, bottom + 108);
  EXPECT_GT(tray->y, bottom - 108);
  f.driver->advance(200);
  EXPECT_FLOAT_EQ(tray->y, bottom - 108);
  EXPECT_FLOAT_EQ(first->y, bottom - 108);
}

TEST(StickerChoice, TapPlacesAtARandomSpotStoresItAndClosesAfter2200Ms) {
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE(run);
    RewardsFixture f;
    openChoice(f);
    auto pick = offered(f, 2);
    const std::string name = f.rewards().pendingOffer()->at(1);
    ASSERT_TRUE(f.driver->tapName(rewards::offeredStickerName(2)));
    const App& a = *f.app;
    EXPECT_GE(pick->x, a.screenLeft + 150);
    EXPECT_LE(pick->x, a.screenRight - 150);
    EXPECT_GE(pick->y, a.screenTop + 150);
    EXPECT_LE(pick->y, a.screenBottom - 200);
    EXPECT_EQ(pick->x, std::round(pick->x));

    auto rows = f.stats->getStickers(1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].image, name);
    EXPECT_EQ(rows[0].x, std::to_string(static_cast<int>(pick->x)));
    EXPECT_EQ(rows[0].y, static_cast<std::int64_t>(pick->y));
    EXPECT_EQ(rows[0].sprite, 0);
    EXPECT_EQ(rows[0].page, 1);

    f.driver->advance(Rewards::kStickerCloseMs - 100);
    EXPECT_EQ(f.screen(), "sticker");
    EXPECT_EQ(f.nextGames, 0);
    f.driver->advance(200);
    EXPECT_EQ(f.screen(), "");
    EXPECT_EQ(f.nextGames, 1);
    EXPECT_TRUE(f.rewards().loadedStickers.empty());
  }
}

TEST(StickerChoice, DragPlacesWhereDroppedEvenBeyondTheEdgeAndOnlyOneCanBeTaken) {
  RewardsFixture f;
  openChoice(f);
  auto animated = offered(f, 1);
  auto other = offered(f, 3);
  const float otherX = other->x;
  // Dragged off the right edge of the screen: stored where it was let go.
  f.driver->drag(animated->x, animated->y, 1230.4f, 300.6f, 300);
  EXPECT_FLOAT_EQ(animated->x, 1230);
  EXPECT_FLOAT_EQ(animated->y, 301);
  auto rows = f.stats->getStickers(1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].x, "1230");
  EXPECT_EQ(rows[0].y, 301);
  EXPECT_EQ(rows[0].sprite, 1);

  // The others left with the tray and take no further touches.
  f.driver->advance(400);
  EXPECT_FLOAT_EQ(other->y, static_cast<float>(f.app->screenBottom) + 128);
  f.driver->drag(otherX, other->y - 10, 600, 400, 200);
  EXPECT_FLOAT_EQ(other->x, otherX);
  EXPECT_EQ(f.stats->getStickers(1).size(), 1u);
  f.driver->advance(Rewards::kStickerCloseMs);
  EXPECT_EQ(f.nextGames, 1);
}

TEST(StickerChoice, ShowsTheLastPageWithItsStickersAndStoresThere) {
  RewardsFixture f;
  f.set("bg_unlock_idx_1", 3);
  f.set("bg_lastbg_1", 3);
  auto a = stickerAt("stickers/acorn", 100, 100, 3);
  auto b = stickerAt("lion", 200, 200, 1);
  auto c = stickerAt("stickers/cake", 300, 300, 3);
  f.stats->newSticker(1, a, 1);
  f.stats->newSticker(1, b, 1);
  f.stats->newSticker(1, c, 2);
  openChoice(f);
  EXPECT_TRUE(f.driver->findByImage("images/bg/sea.jpg"));
  ASSERT_EQ(f.rewards().loadedStickers.size(), 2u);  // the page-3 ones only
  EXPECT_EQ(f.rewards().loadedStickers[0]->imgname, "stickers/acorn");
  EXPECT_EQ(f.rewards().loadedStickers[1]->order, 3);  // position in the child's whole list
  const std::string name = f.rewards().pendingOffer()->at(3);
  ASSERT_TRUE(f.driver->tapName(rewards::offeredStickerName(4)));
  auto rows = f.stats->getStickers(1);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows.back().image, name);
  EXPECT_EQ(rows.back().page, 3);
}

TEST(StickerChoice, PageOutsideTheListIsClamped) {
  struct C {
    SettingValue page;
    int unlocked;
    const char* image;
    int stored;
  };
  const C cases[] = {{99, 16, "images/bg/street.jpg", 16},
                     {0, 16, "images/bg/wood.jpg", 1},
                     {-4, 16, "images/bg/wood.jpg", 1},
                     {"page", 16, "images/bg/wood.jpg", 1},
                     {"2.7", 16, "images/bg/road.jpg", 2},
                     {5, 2, "images/bg/road.jpg", 2}};  // after a reset: never a locked page
  for (const C& c : cases) {
    SCOPED_TRACE(c.image);
    RewardsFixture f;
    f.set("bg_unlock_idx_1", c.unlocked);
    f.set("bg_lastbg_1", c.page);
    openChoice(f);
    EXPECT_TRUE(f.driver->findByImage(c.image));
    ASSERT_TRUE(f.driver->tapName(rewards::offeredStickerName(1)));
    auto rows = f.stats->getStickers(1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].page, c.stored);
  }
}

TEST(StickerChoice, NewStickerComesAboveEveryStickerOnItsPage) {
  // Orders stored by the sticker book count across pages: the page-2 stickers here carry the
  // orders 2 and 3 while page 2 holds only two, so "stickers on the page + 1" would put the
  // new one beneath them.
  RewardsFixture f;
  f.set("bg_unlock_idx_1", 2);
  f.set("bg_lastbg_1", 2);
  auto a = stickerAt("stickers/acorn", 100, 100, 1);
  auto b = stickerAt("stickers/bat", 150, 150, 2);
  auto c = stickerAt("stickers/cake", 200, 200, 2);
  f.stats->newSticker(1, a, 1);
  f.stats->newSticker(1, b, 2);
  f.stats->newSticker(1, c, 3);
  openChoice(f);
  ASSERT_TRUE(f.driver->tapName(rewards::offeredStickerName(1)));
  auto rows = f.stats->getStickers(1);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(isAnimatedStickerName(rows.back().image)) << rows.back().image;
  EXPECT_EQ(rows.back().page, 2);
  // The others keep their order.
  EXPECT_EQ(rows[0].image, "stickers/acorn");
  EXPECT_EQ(rows[1].image, "stickers/bat");
  EXPECT_EQ(rows[2].image, "stickers/cake");

  // The plain case stores the page's count + 1, whatever the other pages hold.
  RewardsFixture g;
  g.set("bg_unlock_idx_1", 2);
  g.set("bg_lastbg_1", 2);
  auto d = stickerAt("stickers/dog", 100, 100, 1);
  auto e = stickerAt("stickers/elk", 100, 100, 1);
  auto h = stickerAt("stickers/fox", 100, 100, 2);
  g.stats->newSticker(1, d, 1);
  g.stats->newSticker(1, e, 2);
  g.stats->newSticker(1, h, 1);
  openChoice(g);
  ASSERT_TRUE(g.driver->tapName(rewards::offeredStickerName(2)));
  auto rows2 = g.stats->getStickers(1);
  ASSERT_EQ(rows2.size(), 4u);
  // By (order, id): dog 1, fox 1, elk 2, then the new one with order 2 (one on page 2, + 1).
  EXPECT_EQ(rows2[0].image, "stickers/dog");
  EXPECT_EQ(rows2[1].image, "stickers/fox");
  EXPECT_EQ(rows2[2].image, "stickers/elk");
  EXPECT_EQ(rows2[3].page, 2);
}

TEST(StickerChoice, AnUnfinishedChoiceIsOfferedAgainAfterARestart) {
  RewardsFixture f;
  openChoice(f);
  auto offer = f.rewards().pendingOffer();
  ASSERT_TRUE(offer);
  EXPECT_EQ(f.stored("bg_exp_1"), "3");
  // The app is closed while the choice shows (once its voice prompt has ended).
  f.driver->advance(3000);
  ASSERT_EQ(f.screen(), "sticker");
  f.driver->engine().overlayLayer().removeAll();
  f.restartApp();
  f.app->qel.pickSticker();
  EXPECT_EQ(f.screen(), "sticker");
  EXPECT_EQ(f.stored("bg_exp_1"), "3");  // the counter moved on already, for this sticker
  f.driver->advance(500);
  for (int k = 1; k <= 5; ++k) ASSERT_TRUE(offered(f, k));
  EXPECT_EQ(*f.rewards().pendingOffer(), *offer);
  ASSERT_TRUE(f.driver->tapName(rewards::offeredStickerName(5)));
  EXPECT_EQ(f.stats->getStickers(1).size(), 1u);
  EXPECT_EQ(f.stats->getStickers(1)[0].image, (*offer)[4]);
  EXPECT_FALSE(f.rewards().pendingOffer());
  f.driver->advance(Rewards::kStickerCloseMs + 100);
  // The next level-up goes on with the cycle.
  f.app->qel.pickSticker();
  EXPECT_EQ(f.stored("bg_exp_1"), "4");
}

// What a stop can leave of a sticker level-up, and what the next round end makes of it.
TEST(StickerChoice, AStoredLevelUpIsFinishedExactlyOnceAfterAStop) {
  struct Case {
    const char* left;
    const char* exp;      // exp_1 as the stop left it
    bool stickerStored;   // the sticker row went in before the stop
    bool owed;            // the next round end brings the reward
  };
  const Case cases[] = {
      {"stopped before the points were reset", "13", false, true},
      {"stopped after the points were reset", "0", false, true},
      {"stopped after the points grew again", "5", false, true},
      {"stopped between the sticker and clearing the record", "0", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    RewardsFixture f;
    f.set("exp_1", 13);
    f.set("bg_exp_1", 2);
    PendingReward r = f.rewards().recordLevelUp(13);
    EXPECT_EQ(f.stored("bg_exp_1"), "3");
    f.set("exp_1", c.exp);
    if (c.stickerStored) {
      NewSticker row{r.offer[2], 300, 300, false, 1};
      ASSERT_TRUE(f.stats->newRewardSticker(1, row, 1, r.id));
    }
    f.restartApp();
    EXPECT_EQ(f.app->qel.checkLevelUp(), c.owed);
    // The points that brought the level-up are taken once; points earned since stay.
    EXPECT_EQ(f.stored("exp_1"), std::string(c.exp) == "13" ? "0" : c.exp);
    EXPECT_EQ(f.stored("bg_exp_1"), "3");  // the counter moved once
    if (c.owed) {
      f.app->qel.pickSticker();
      ASSERT_EQ(f.screen(), "sticker");
      EXPECT_EQ(*f.rewards().pendingOffer(), r.offer);  // the same five stickers
      f.finishScreen();
    }
    EXPECT_EQ(f.stats->getStickers(1).size(), 1u);
    EXPECT_EQ(f.stored("reward_pending_1"), "");
    // Once it is given, nothing more is owed.
    EXPECT_FALSE(f.app->qel.checkLevelUp());
    // A second store of the same reward adds nothing.
    NewSticker again{r.offer[1], 10, 10, false, 1};
    EXPECT_TRUE(f.stats->newRewardSticker(1, again, 2, r.id));
    EXPECT_EQ(f.stats->getStickers(1).size(), 1u);
  }
}

TEST(StickerChoice, AStoredRewardIsCheckedBeforeItsNamesAreUsed) {
  auto record = [](std::vector<std::string> offer) {
    PendingReward r;
    r.id = "7-1";
    r.storedCounter = 3;
    r.offer = std::move(offer);
    return r.toText();
  };
  const std::string bad[] = {
      record({"lion", "stickers/acorn", "stickers/bat", "stickers/cake"}),                   // four
      record({"../../x", "stickers/acorn", "stickers/bat", "stickers/cake", "stickers/dog"}),  // unknown name
      record({"lion", "stickers/acorn", "stickers/acorn", "stickers/cake", "stickers/dog"}),   // repeated
      record({"stickers/acorn", "lion", "stickers/bat", "stickers/cake", "stickers/dog"}),  // animated not first
      record({"lion", "stickers/acorn", "stickers/bat", "stickers/cake", "worm"}),  // animated among stills
      "lion|stickers/acorn|stickers/bat|stickers/cake|stickers/dog",                  // not a record
      R"({"id": "1", "kind": "sticker", "exp": 13, "counter": 1e300, "unlocked": 1, "writeUnlock": false,
          "forcedFish": false, "item": 0, "offer": []})",                            // absurd counter
      R"({"id": "1", "kind": "trophy", "exp": 13, "counter": 1, "unlocked": 1, "writeUnlock": false,
          "forcedFish": false, "item": 0, "offer": []})",                            // unknown kind
  };
  for (const std::string& text : bad) {
    SCOPED_TRACE(text);
    RewardsFixture f;
    f.set("reward_pending_1", text);
    EXPECT_FALSE(f.rewards().pendingOffer());
    EXPECT_EQ(f.stored("reward_pending_1"), "");
    f.set("bg_exp_1", 2);
    f.app->qel.pickSticker();
    EXPECT_EQ(f.stored("bg_exp_1"), "3");  // an ordinary level-up
  }
  RewardsFixture g;
  g.set("reward_pending_1", record({"lion", "stickers/acorn", "stickers/bat", "stickers/cake", "alphabet/star_red"}));
  EXPECT_TRUE(g.rewards().pendingOffer());
}

TEST(StickerPage, LoadingPullsStickersInsideAndDrawsByKind) {
  RewardsFixture f;
  auto a = stickerAt("stickers/acorn", -50, 900, 1);
  auto b = stickerAt("coin1", 1300, -30, 1);
  auto c = stickerAt("stickers/germ2", 500, 400, 1);
  auto d = stickerAt("suffixes/asteroid3", 600, 450, 1);
  for (auto* s : {&a, &b, &c, &d}) f.stats->newSticker(1, *s, 1);
  auto group = eng::newGroup(&f.engine().overlayLayer());
  int bookTouches = 0;
  f.rewards().addBookTouch = [&](const std::shared_ptr<Sticker>&) { ++bookTouches; };
  f.rewards().loadStickerPage(*group, true, 1);
  auto& loaded = f.rewards().loadedStickers;
  ASSERT_EQ(loaded.size(), 4u);
  EXPECT_EQ(bookTouches, 4);
  EXPECT_FLOAT_EQ(loaded[0]->object->x, 20);   // screenLeft + 20
  EXPECT_FLOAT_EQ(loaded[0]->object->y, 780);  // screenBottom - 20
  EXPECT_FLOAT_EQ(loaded[1]->object->x, 1180);
  EXPECT_FLOAT_EQ(loaded[1]->object->y, 20);
  auto coin = std::dynamic_pointer_cast<StickerSprite>(loaded[1]->object);
  ASSERT_TRUE(coin);
  EXPECT_FLOAT_EQ(coin->xScale, 1);  // coin1's sticker scale
  EXPECT_TRUE(loaded[1]->isSprite);
  EXPECT_EQ(loaded[1]->sprite, 1);
  EXPECT_EQ(loaded[2]->order, 3);
  // Later rows lie above earlier ones.
  EXPECT_LT(group->indexOf(loaded[0]->object.get()), group->indexOf(loaded[3]->object.get()));
  // The germ wobbles and the asteroid spins.
  f.driver->advance(500);
  EXPECT_NE(loaded[2]->object->rotation, 0);
  EXPECT_NE(loaded[2]->object->xScale, 1);
  EXPECT_NE(loaded[3]->object->rotation, 0);
  EXPECT_FLOAT_EQ(loaded[0]->object->rotation, 0);
  // Without the drag flag no touch handling is added.
  f.rewards().loadedStickers.clear();
  f.rewards().loadStickerPage(*group, false, 1);
  EXPECT_EQ(bookTouches, 4);
  // Another page holds nothing.
  f.rewards().loadedStickers.clear();
  f.rewards().loadStickerPage(*group, false, 2);
  EXPECT_TRUE(f.rewards().loadedStickers.empty());
}

TEST(StickerPage, UnknownNamesAreNeverDrawn) {
  RewardsFixture f;
  bool sprite = true;
  EXPECT_FALSE(f.rewards().drawSticker(nullptr, "../secret", &sprite));
  EXPECT_FALSE(f.rewards().drawSticker(nullptr, "stickers/nothing"));
  EXPECT_FALSE(f.rewards().drawSticker(nullptr, ""));
  // Any name of the animated table draws, also one the reward no longer offers.
  EXPECT_TRUE(std::dynamic_pointer_cast<StickerSprite>(f.rewards().drawSticker(nullptr, "worm", &sprite)));
  EXPECT_TRUE(sprite);
  auto still =
      std::dynamic_pointer_cast<eng::Image>(f.rewards().drawSticker(nullptr, "vowels/ship2", &sprite));
  ASSERT_TRUE(still);
  EXPECT_FALSE(sprite);
  EXPECT_EQ(still->path(), "images/vowels/ship2.png");
  EXPECT_FLOAT_EQ(still->width(), 140);
}

}  // namespace
}  // namespace lumora
