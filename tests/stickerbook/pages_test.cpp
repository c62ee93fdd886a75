// The sticker book's pages: opening, the swipe threshold, locked pages (also after a reset of
// the rewards), the tutorial, and closing.
#include <gtest/gtest.h>

#include <filesystem>

#include "BookFixture.h"
#include "records/kids.h"
#include "tests/common/Screenshot.h"

namespace lumora::test {
namespace {

using namespace stickerbook;

TEST(StickerBook, OpensOnTheLastPageWithItsNeighboursAndTheCloserOnTheBackStack) {
  BookFixture f;
  f.keys(4, 3);
  f.place("stickers/acorn", 300, 300, 3);
  f.place("stickers/apple", 500, 300, 2);
  f.place("lion", 700, 300, 3, true);
  std::size_t before = f.app->core.backHistory.size();
  // The child's page's stickers button opens the book.
  f.app->core.kids->showStickers();
  ASSERT_TRUE(f.driver->findByName(kBookName));
  EXPECT_EQ(f.app->core.backHistory.size(), before + 1);
  // Pages 3 (shown), 4 and 2 (transparent); the exit image on top.
  auto cur = f.driver->findByName(pageName(3));
  ASSERT_TRUE(cur);
  EXPECT_FLOAT_EQ(cur->alpha, 1);
  EXPECT_TRUE(f.driver->findByName(pageBackgroundName(3)));
  EXPECT_FALSE(f.driver->findByName(pageName(4)));
  EXPECT_FALSE(f.driver->findByName(pageName(2)));
  EXPECT_TRUE(f.driver->findByName(pageName(4), false));
  EXPECT_TRUE(f.driver->findByName(pageName(2), false));
  auto book = std::static_pointer_cast<eng::Group>(f.driver->findByName(kBookName));
  EXPECT_EQ(book->child(book->numChildren() - 1)->name, kExitName);
  // The loaded stickers are those of the three pages.
  EXPECT_EQ(f.app->qel.rewards().loadedStickers.size(), 3u);
  EXPECT_FALSE(f.driver->findByName(kTutorialName, false));

  ASSERT_TRUE(f.driver->tapName(kExitName));
  EXPECT_FALSE(f.driver->findByName(kBookName, false));
  EXPECT_EQ(f.app->core.backHistory.size(), before);
  EXPECT_TRUE(f.app->qel.rewards().loadedStickers.empty());
}

TEST(StickerBook, SwipeThreshold) {
  struct Case {
    float d;
    int page;
  };
  // Page 2 of 4: more than 40 px turns, 40 or less does nothing.
  const Case cases[] = {{40, 2}, {41, 3}, {-40, 2}, {-41, 1}, {0, 2}, {300, 3}, {-300, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d);
    BookFixture f;
    f.keys(4, 2);
    auto book = f.open();
    f.swipe(c.d);
    EXPECT_EQ(book->page(), c.page);
    EXPECT_FALSE(book->isBusy());
    EXPECT_EQ(f.stored("bg_lastbg_"), std::to_string(c.page));
    auto cur = f.driver->findByName(pageName(c.page));
    ASSERT_TRUE(cur);
    EXPECT_EQ(cur, book->currentPage());
    EXPECT_EQ(book->previousPage()->name, pageName(c.page - 1));
    EXPECT_EQ(book->nextPage()->name, pageName(c.page + 1));
  }
}

TEST(StickerBook, PagesTurnOneAtATimeAndOnlyWhenIdle) {
  BookFixture f;
  f.keys(5, 1);
  auto book = f.open();
  f.driver->drag(600, 750, 400, 750, 100);
  EXPECT_TRUE(book->isBusy());
  // A swipe during the fade does nothing.
  f.driver->drag(600, 750, 400, 750, 50);
  f.driver->advance(400);
  EXPECT_EQ(book->page(), 2);
  EXPECT_FALSE(book->isBusy());
  f.swipe(200);
  f.swipe(200);
  f.swipe(-200);
  EXPECT_EQ(book->page(), 3);
  // Only three page groups at a time.
  auto group = book->group();
  int pages = 0;
  for (std::size_t i = 0; i < group->numChildren(); ++i) pages += group->child(i)->name.rfind("stickerPage", 0) == 0;
  EXPECT_EQ(pages, 3);
}

TEST(StickerBook, TheLastUnlockedPageOnlyGivesAGlimpse) {
  struct Case {
    int unlocked, page;
    bool emptyNext;
  };
  // One background unlocked; all 16 on page 16 (the page after it is an empty group).
  const Case cases[] = {{1, 1, false}, {16, 16, true}, {4, 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unlocked);
    BookFixture f;
    f.keys(c.unlocked, c.page);
    auto book = f.open();
    f.driver->drag(600, 750, 400, 750, 100);
    auto next = book->nextPage();
    EXPECT_FLOAT_EQ(next->alpha, 0.9f);
    EXPECT_EQ(next->numChildren() == 0, c.emptyNext);
    EXPECT_NE(f.app->voiceChannel, 0);  // "core/unlockbackgrounds"
    f.driver->advance(600);
    EXPECT_FLOAT_EQ(next->alpha, 0);
    EXPECT_EQ(book->page(), c.page);
    EXPECT_FALSE(book->isBusy());
    if (c.page == 1) {
      f.swipe(-200);  // nothing before page 1
      EXPECT_EQ(book->page(), 1);
    }
  }
}

TEST(StickerBook, AfterAResetTheBookNeverReachesALockedPage) {
  BookFixture f;
  // As Reset Rewards leaves them: one background unlocked, the page shown last still 6.
  f.keys(1, 6);
  auto locked = f.place("stickers/acorn", 600, 300, 6);
  auto book = f.open();
  EXPECT_EQ(book->page(), 1);
  EXPECT_EQ(book->unlocked(), 1);
  EXPECT_EQ(f.stored("bg_lastbg_"), "1");  // new stickers go to the page shown
  EXPECT_TRUE(f.driver->findByName(pageBackgroundName(1)));
  f.swipe(200);
  EXPECT_EQ(book->page(), 1);
  // No sticker is carried onto page 2 either.
  auto mine = f.place("stickers/apple", 600, 400, 1);
  book->close();
  book = f.open();
  auto obj = f.object(mine);
  ASSERT_TRUE(obj);
  f.pressAndMove(600, 400, 1160, 400);
  f.driver->advance(2000);
  f.release(1160, 400);
  book->close();
  EXPECT_EQ(f.row(mine)->page, 1);
  EXPECT_EQ(f.row(locked)->page, 6);
  EXPECT_EQ(f.row(locked)->x, "600");
}

TEST(StickerBook, TutorialOnceWhenMoreThanOnePageIsUnlocked) {
  BookFixture f;
  f.keys(1, 1, false);
  f.open()->close();
  EXPECT_EQ(f.stored("bg_tutorial_"), "false");  // one page: no tutorial

  f.keys(3, 1, false);
  const double began = f.engine().clock().nowMs();
  auto until = [&](double ms) {
    while (f.engine().clock().nowMs() < began + ms) f.driver->step();
  };
  auto book = f.open();
  EXPECT_TRUE(book->tutorialShowing());
  EXPECT_EQ(f.stored("bg_tutorial_"), "true");
  auto hand = f.driver->findByName(kHandName);
  ASSERT_TRUE(hand);
  f.driver->advance(400);
  EXPECT_LT(hand->x, 800);
  EXPECT_GE(hand->x, 400);
  // While it shows the book takes no touches.
  f.driver->drag(600, 750, 300, 750, 100);
  f.driver->advance(300);
  EXPECT_EQ(book->page(), 1);
  until(2050);
  EXPECT_FALSE(hand->isRemoved());
  until(2150);
  EXPECT_TRUE(hand->isRemoved());
  EXPECT_TRUE(f.driver->findByName(kEdgeHintName));
  until(2100 + 4150);
  EXPECT_TRUE(book->tutorialShowing());
  until(2100 + 4250);
  EXPECT_FALSE(book->tutorialShowing());
  f.swipe(200);
  EXPECT_EQ(book->page(), 2);
  book->close();
  book = f.open();
  EXPECT_FALSE(book->tutorialShowing());
}

TEST(StickerBook, ClosingAtAnyMomentLeavesNothingBehind) {
  enum class When { Tutorial, EdgeHold, PageFade, Glimpse };
  for (When when : {When::Tutorial, When::EdgeHold, When::PageFade, When::Glimpse}) {
    SCOPED_TRACE(static_cast<int>(when));
    BookFixture f;
    f.keys(3, when == When::Glimpse ? 3 : 1, when != When::Tutorial);
    auto id = f.place("stickers/acorn", 600, 400, when == When::Glimpse ? 3 : 1);
    auto& overlay = f.engine().overlayLayer();
    std::size_t children = overlay.numChildren();
    std::size_t stack = f.app->core.backHistory.size();
    auto book = f.open();
    f.driver->advance(100);
    switch (when) {
      case When::Tutorial:
        ASSERT_TRUE(book->tutorialShowing());
        break;
      case When::EdgeHold:
        f.pressAndMove(600, 400, 1160, 400);
        f.driver->advance(600);
        break;
      case When::PageFade:
        f.driver->drag(600, 750, 400, 750, 60);
        ASSERT_TRUE(book->isBusy());
        break;
      case When::Glimpse:
        f.driver->drag(600, 750, 400, 750, 60);
        break;
    }
    EXPECT_TRUE(f.app->core.back());  // the back key
    EXPECT_EQ(overlay.numChildren(), children);
    EXPECT_EQ(f.app->core.backHistory.size(), stack);
    EXPECT_TRUE(f.app->qel.rewards().loadedStickers.empty());
    f.driver->advance(8000);
    if (when == When::EdgeHold) f.release(1160, 400);
    EXPECT_EQ(overlay.numChildren(), children);
    EXPECT_FALSE(f.driver->findByName(kBookName, false));
    // The sticker stays on its page; an unfinished turn stores no page change.
    EXPECT_EQ(f.row(id)->page, when == When::Glimpse ? 3 : 1);
    EXPECT_EQ(f.stored("bg_lastbg_"), when == When::Glimpse ? "3" : "1");
  }
}

TEST(StickerBook, ScreenshotShowsThePageWithItsStickersAndTheTutorialOverIt) {
  BookFixture f;
  f.keys(3, 2);
  std::vector<std::int64_t> ids = {
      f.place("stickers/acorn", 250, 250, 2),        f.place("stickers/rocket", 450, 520, 2),
      f.place("alphabet/star_blue", 950, 200, 2),    f.place("lion", 760, 430, 2, true),
      f.place("stickers/germ1", 1000, 600, 2),       f.place("suffixes/asteroid2", 620, 180, 2)};
  f.open();
  f.driver->advance(1200);
  const auto page = f.dir / "stickerbook_page.png";
  ASSERT_TRUE(f.driver->screenshot(page.string()));
  auto shot = Screenshot::load(page, f.app->screenWidth);
  ASSERT_TRUE(shot);
  // Every sticker is on screen where it was placed and shows a picture there, over a page
  // of many colours (a blank or black screen has one or two).
  for (auto id : ids) {
    auto o = f.object(id);
    ASSERT_TRUE(o) << id;
    auto b = o->contentBounds();
    EXPECT_GT(b.width(), 10) << id;
    EXPECT_GE(shot->colours(b.xMin, b.yMin, b.xMax, b.yMax), 4u) << id;
  }
  EXPECT_GE(shot->colours(), 40u);

  // The tutorial dims the page.
  f.keys(3, 2, false);
  f.book->close();
  f.open();
  f.driver->advance(2500);
  const auto tutorial = f.dir / "stickerbook_tutorial.png";
  ASSERT_TRUE(f.driver->screenshot(tutorial.string()));
  auto dimmed = Screenshot::load(tutorial, f.app->screenWidth);
  ASSERT_TRUE(dimmed);
  EXPECT_TRUE(f.driver->findByName(kTutorialName));
  auto brightness = [](const Screenshot& s) {
    double sum = 0;
    for (std::size_t i = 0; i < s.image.rgba.size(); i += 4) sum += s.image.rgba[i] + s.image.rgba[i + 1] + s.image.rgba[i + 2];
    return sum / static_cast<double>(s.image.rgba.size());
  };
  EXPECT_LT(brightness(*dimmed), brightness(*shot));
}

}  // namespace
}  // namespace lumora::test
