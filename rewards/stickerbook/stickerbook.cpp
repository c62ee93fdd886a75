// The sticker book: pages of the unlocked backgrounds with the child's stickers, swiping, dragging,
// carrying a sticker to the next page at the edge, saving, and the one-time swipe tutorial.
#include "rewards/stickerbook/stickerbook.h"

#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "records/kids.h"
#include "records/profile.h"
#include "records/stats.h"
#include "rewards/rewards.h"
#include "toolkit/qel.h"

namespace lumora {

namespace stickerbook {

// Also used for the blank groups beside the first and last page, so "stickerPage0" can occur.
std::string pageName(int n) { return "stickerPage" + std::to_string(n); }
std::string pageBackgroundName(int n) { return "stickerPageBg" + std::to_string(n); }

}  // namespace stickerbook

using namespace stickerbook;

// One page group: its number, its group, its swipe state and its drag counter (shared with the
// stickers loaded on it, which keep counting after the page group is gone).
struct StickerBook::Page {
  // 0 or kPageCount + 1 for the blank group beside the first or last page.
  int i = 0;
  std::shared_ptr<eng::Group> group;
  std::shared_ptr<int> dragCounter = std::make_shared<int>(0);
  bool swiping = false;
  // The x where the swipe began; it means something only while swiping is set.
  float swipeX = 0;
};

// The touch state of one sticker of the book.
struct StickerBook::Held {
  // Weak because the sticker's own display object holds the listener that holds this state; a
  // shared pointer would close a circle and keep all of them alive.
  std::weak_ptr<Sticker> sticker;
  std::shared_ptr<int> dragCounter;  // of the page the sticker was loaded with
  bool began = false;                // the current touch began on it
  // Set once on entering the area, so that further moves inside it do not start the hold delay
  // again.
  bool edge = false;                 // held in an edge area
  bool moved = false;                // carried to another page within the last 100 ms
  // From the sticker's origin to the finger, in the coordinates of the page group.
  float offsetX = 0, offsetY = 0;
};

namespace {

std::string key(std::string_view prefix, int uid) { return Profile::slotKey(prefix, uid); }

}  // namespace

StickerBook::StickerBook(App& app, int uid) : app_(app), engine_(app.engine), uid_(uid) {}

StickerBook::~StickerBook() = default;

// Two steps, because build() calls shared_from_this(), which needs a shared_ptr to own the book
// already. Without a profile the book is opened for child 1.
std::shared_ptr<StickerBook> StickerBook::open(App& app) {
  int uid = app.core.profile ? app.core.profile->currentId : 1;
  std::shared_ptr<StickerBook> book(new StickerBook(app, uid));
  book->build();
  return book;
}

std::shared_ptr<StickerBook> showStickerBook(App& app) { return StickerBook::open(app); }

void installStickerBook(App& app) {
  if (app.core.kids) app.core.kids->showStickers = [&app] { app.qel.showStickers(); };
}

// These three give null before build() has made the pages. close() does not reset them, so
// afterwards they can still return groups.
std::shared_ptr<eng::Group> StickerBook::previousPage() const { return prev_ ? prev_->group : nullptr; }
std::shared_ptr<eng::Group> StickerBook::currentPage() const { return cur_ ? cur_->group : nullptr; }
std::shared_ptr<eng::Group> StickerBook::nextPage() const { return next_ ? next_->group : nullptr; }

bool StickerBook::tutorialShowing() const {
  // The weak pointer alone is not enough: a group taken off the display may still be held
  // elsewhere.
  auto t = tutorial_.lock();
  return t && !t->isRemoved();
}

// Reads the stored value anew on each call, whereas u_ keeps what it was when the book opened.
// Swipes go by u_, the edge hold by this.
int StickerBook::readUnlocked() {
  return rewards::clampPage(app_.fileHandler.getValue(key("bg_unlock_idx_", uid_), 1).number());
}

// ---- Opening ----

void StickerBook::build() {
  FileHandler& fh = app_.fileHandler;
  Rewards& rewards = app_.qel.rewards();
  app_.qel.playSound("pop");
  p_ = rewards::clampPage(fh.getValue(key("bg_lastbg_", uid_), 1).number());
  u_ = readUnlocked();
  // After a reset of the rewards the page shown last may be locked again: the book opens on
  // the last unlocked page instead, and new stickers go there too.
  if (p_ > u_) {
    // With page 5 stored and 3 unlocked, the book opens on page 3 and 3 is written back.
    p_ = u_;
    fh.setValue(key("bg_lastbg_", uid_), p_);
  }
  std::shared_ptr<StickerBook> self = shared_from_this();
  // This handler holds the book strongly, so the book lives on even if the caller drops the
  // pointer from open(). Every phase is consumed, but only "ended" closes.
  app_.core.forward([self](const BackEvent& e) {
    if (e.phase == "ended") self->close();
    return true;
  });

  const float midX = static_cast<float>(app_.screenMiddleX), midY = static_cast<float>(app_.screenMiddleY);
  group_ = eng::newGroup(&engine_.overlayLayer());
  group_->name = kBookName;
  // Lies behind the pages. While two pages cross-fade both are partly transparent, and this white
  // shows through instead of the screen below.
  auto cover = eng::newRect(group_.get(), midX, midY, static_cast<float>(app_.bg_sizes.splash_w / 1.5),
                            static_cast<float>(app_.bg_sizes.splash_h / 1.5));
  cover->setFillColor(eng::Color(1, 1, 1));
  cover->addEventListener("touch", App::catchTouch);

  exit_ = eng::newImage(group_.get(), "images/exit.png", 90, 90);
  exit_->name = kExitName;
  exit_->x = static_cast<float>(app_.screenLeft + 75);
  exit_->y = static_cast<float>(app_.screenTop + 75);
  // The book owns the exit image, so its listener must not own the book in return.
  std::weak_ptr<StickerBook> weakSelf = self;
  exit_->addEventListener("touch", [weakSelf](eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Ended) {
      if (auto b = weakSelf.lock()) b->close();
    }
    return true;
  });

  // The list holds the stickers of this book's pages only.
  rewards.loadedStickers.clear();
  // The list has to be cleared before this, as buildPage() starts each drag counter from the
  // list's size.
  cur_ = buildPage(p_);
  next_ = buildPage(p_ + 1);
  prev_ = buildPage(p_ - 1);
  cur_->group->alpha = 1;
  // The page groups were added after the exit image and would otherwise cover it.
  exit_->toFront();

  // With one page unlocked there is nothing to swipe to, so the tutorial waits for a later
  // opening. A flag that was never stored reads as false.
  if (u_ > 1 && fh.getValue(key("bg_tutorial_", uid_), false).text() == "false") runTutorial();
}

// Makes a hidden page group with its background and stickers. A number outside 1 to kPageCount
// gives an empty group instead of null, so turning and glimpsing can use the neighbours without a
// check.
std::shared_ptr<StickerBook::Page> StickerBook::buildPage(int n) {
  auto page = std::make_shared<Page>();
  page->i = n;
  page->group = eng::newGroup(group_.get());
  page->group->name = pageName(n);
  page->group->alpha = 0;
  if (n < 1 || n > kPageCount) return page;

  auto bg = eng::newImage(page->group.get(), rewards::backgroundImage(n),
                          static_cast<float>(app_.bg_sizes.splash_w / 1.5),
                          static_cast<float>(app_.bg_sizes.splash_h / 1.5));
  bg->name = pageBackgroundName(n);
  bg->x = static_cast<float>(app_.screenMiddleX);
  bg->y = static_cast<float>(app_.screenMiddleY);
  std::weak_ptr<StickerBook> weakSelf = weak();
  std::weak_ptr<Page> weakPage = page;
  bg->addEventListener("touch", [weakSelf, weakPage](eng::TouchEvent& e) {
    auto b = weakSelf.lock();
    auto pg = weakPage.lock();
    if (!b || !pg) return true;
    return b->onSwipe(pg, e);
  });

  // The stickers get the book's touch handling while this page loads them.
  Rewards& rewards = app_.qel.rewards();
  // The hook belongs to the shared rewards object, so the earlier one is set aside and put back
  // once this page has loaded.
  auto previous = std::move(rewards.addBookTouch);
  rewards.addBookTouch = [weakSelf, weakPage](const std::shared_ptr<Sticker>& sticker) {
    auto b = weakSelf.lock();
    auto pg = weakPage.lock();
    if (b && pg) b->addStickerTouch(pg, sticker);
  };
  rewards.loadStickerPage(*page->group, true, n);
  rewards.addBookTouch = std::move(previous);
  *page->dragCounter = static_cast<int>(rewards.loadedStickers.size());
  return page;
}

// ---- Swiping ----

bool StickerBook::onSwipe(const std::shared_ptr<Page>& page, eng::TouchEvent& e) {
  // Only the page on show turns, and only one turn runs at a time.
  if (!open_ || busy_ || page != cur_) return true;
  // A cancelled touch is judged like a finished one, by where it stopped.
  switch (e.phase) {
    case eng::TouchPhase::Began:
      page->swiping = true;
      page->swipeX = e.x;
      break;
    case eng::TouchPhase::Moved:
      break;
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled: {
      // An end without a beginning on this page has no valid start position.
      if (!page->swiping) break;
      page->swiping = false;
      // Positive when the finger went left, which turns forward: from x 600 to 400 gives 200. A
      // distance of exactly kSwipeDistance or less, either way, does nothing.
      const float d = page->swipeX - e.x;
      if (d > kSwipeDistance) {
        // At or beyond the last unlocked page the next one stays locked: a glimpse of it only.
        if (p_ >= u_) {
          glimpse();
        } else if (p_ < kPageCount) {
          startTurn(true);
        }
      } else if (d < -kSwipeDistance) {
        // On page 1 a backward swipe has no effect.
        if (p_ > 1) startTurn(false);
      }
      break;
    }
  }
  return true;
}

// Shows the next page almost opaque for a moment and fades it out again. p_ and the three pages
// stay as they are and busy_ is not set, so a swipe can interrupt it.
void StickerBook::glimpse() {
  app_.qel.stopSFX();
  app_.qel.sayWords({"core/unlockbackgrounds"});
  auto& tweens = engine_.tweens();
  // A fade still waiting or running from an earlier glimpse would pull the page's alpha down
  // during this one.
  if (glimpseTween_) tweens.cancel(glimpseTween_);
  next_->group->alpha = 0.9f;
  glimpseTween_ = tweens.to(next_->group, {{"alpha", 0}},
                            {.time = kGlimpseMs, .delay = kGlimpseDelayMs, .easing = eng::Easing::outQuad});
}

// Cross-fades to a neighbour; the page pointers change only when the incoming page has faded in.
// busy_ stays set until then, so no second swipe can start from half-turned pages.
void StickerBook::startTurn(bool forward) {
  busy_ = true;
  auto& tweens = engine_.tweens();
  if (glimpseTween_) tweens.cancel(glimpseTween_);
  glimpseTween_ = 0;
  // A glimpse may have left the next page partly visible; both directions need it hidden at the
  // start.
  next_->group->alpha = 0;
  const std::shared_ptr<Page>& target = forward ? next_ : prev_;
  std::weak_ptr<StickerBook> weakSelf = weak();
  // The ids are kept so that close() can stop a turn halfway.
  turnTweens_.clear();
  turnTweens_.push_back(
      tweens.to(cur_->group, {{"alpha", 0}}, {.time = kTurnFadeMs, .easing = eng::Easing::outQuad}));
  turnTweens_.push_back(tweens.to(target->group, {{"alpha", 1}},
                                  {.time = kTurnFadeMs, .easing = eng::Easing::inQuad, .onComplete = [weakSelf, forward] {
                                     auto b = weakSelf.lock();
                                     if (!b || !b->open_) return;
                                     if (forward) {
                                       b->turnForward();
                                     } else {
                                       b->turnBack();
                                     }
                                   }}));
}

void StickerBook::turnForward() {
  // The outgoing fade may still be running when the incoming one reports its end, and would go on
  // changing the alpha set below.
  for (auto id : turnTweens_) engine_.tweens().cancel(id);
  turnTweens_.clear();
  // Going from page 2 to 3, the pages held change from 1, 2, 3 to 2, 3, 4: page 1 is dropped, two
  // move along and page 4 is built.
  p_ += 1;
  app_.fileHandler.setValue(key("bg_lastbg_", uid_), p_);
  // Must come before the old page is removed, because save() skips stickers whose objects are off
  // the display. A sticker just carried to that page would lose its new place.
  save();
  prev_->group->removeSelf();
  prev_ = cur_;
  prev_->group->alpha = 0;
  cur_ = next_;
  cur_->group->alpha = 1;
  next_ = buildPage(p_ + 1);
  // Swipes are let in again only now that all three pages match p_.
  busy_ = false;
  exit_->toFront();
}

void StickerBook::turnBack() {
  for (auto id : turnTweens_) engine_.tweens().cancel(id);
  turnTweens_.clear();
  // The mirror of turnForward(): from 3 to 2, the pages 2, 3, 4 become 1, 2, 3. Here the next page
  // is the one dropped, again after the save.
  p_ -= 1;
  app_.fileHandler.setValue(key("bg_lastbg_", uid_), p_);
  save();
  next_->group->removeSelf();
  next_ = cur_;
  next_->group->alpha = 0;
  cur_ = prev_;
  cur_->group->alpha = 1;
  prev_ = buildPage(p_ - 1);
  busy_ = false;
  exit_->toFront();
}

// ---- Dragging ----

void StickerBook::addStickerTouch(const std::shared_ptr<Page>& page, const std::shared_ptr<Sticker>& sticker) {
  if (!sticker || !sticker->object) return;
  // Owned by the listener, so each sticker carries its own touch state.
  auto held = std::make_shared<Held>();
  held->sticker = sticker;
  held->dragCounter = page->dragCounter;
  std::weak_ptr<StickerBook> weakSelf = weak();
  sticker->object->addEventListener("touch", [weakSelf, held](eng::TouchEvent& e) {
    auto b = weakSelf.lock();
    if (!b || !b->open_) return true;
    return b->onStickerTouch(held, e);
  });
}

// The book has one edge timer for all stickers; 0 means none is waiting.
void StickerBook::cancelEdgeTimer() {
  if (edgeTimer_) engine_.timers().cancel(edgeTimer_);
  edgeTimer_ = 0;
}

bool StickerBook::onStickerTouch(const std::shared_ptr<Held>& held, eng::TouchEvent& e) {
  auto sticker = held->sticker.lock();
  if (!sticker || !sticker->object || sticker->object->isRemoved()) return true;
  auto& obj = *sticker->object;
  eng::Input& input = engine_.input();
  const float left = static_cast<float>(app_.screenLeft), right = static_cast<float>(app_.screenRight);
  switch (e.phase) {
    case eng::TouchPhase::Began: {
      // Stickers of the pages not on show (a glimpse, a page fading out) stay where they are.
      if (!cur_ || obj.parent() != cur_->group.get()) return true;
      cancelEdgeTimer();
      input.setFocus(&obj, e.id);
      app_.qel.playSound("pop");
      obj.toFront();
      // Goes with toFront(): the sticker touched last gets the highest number of its counter, and
      // save() sorts by it. A counter at 4 gives this sticker 5.
      sticker->order = ++*held->dragCounter;
      eng::Vec2 p = obj.parent()->contentToLocal(e.x, e.y);
      // Keeps the sticker from jumping under the finger. Gripped at 320 with its origin at 300 the
      // offset is 20, so a finger at 500 puts it at 480.
      held->offsetX = p.x - obj.x;
      held->offsetY = p.y - obj.y;
      held->began = true;
      break;
    }
    case eng::TouchPhase::Moved: {
      // Also ends the drag after a page change: the edge timer clears began, so later moves of the
      // same finger are ignored.
      if (!held->began || !obj.parent()) break;
      eng::Vec2 p = obj.parent()->contentToLocal(e.x, e.y);
      obj.x = p.x - held->offsetX;
      obj.y = p.y - held->offsetY;
      const float x = obj.x;
      // The last page has no right edge area and page 1 no left one, since no page lies beyond.
      if (right - x < kEdgeArea && sticker->page < kPageCount) {
        if (!held->edge) {
          held->edge = true;
          edgeHold(held, true, e.id);
        }
      } else if (x - left < kEdgeArea && sticker->page > 1) {
        if (!held->edge) {
          held->edge = true;
          edgeHold(held, false, e.id);
        }
      } else {
        // Leaving the area drops the wait, and coming back starts it from the beginning.
        held->edge = false;
        cancelEdgeTimer();
      }
      break;
    }
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled: {
      held->edge = false;
      held->began = false;
      cancelEdgeTimer();
      input.setFocus(nullptr, e.id);
      app_.qel.playBonusSound();
      // The particles go into the book's group, so the sticker's origin is converted from page to
      // screen to group coordinates.
      eng::Vec2 c = obj.localToContent(0, 0);
      eng::Vec2 at = group_->contentToLocal(c.x, c.y);
      app_.qel.createParticles(group_.get(), "star", {}, 15, at.x, at.y);
      app_.qel.shake(sticker->object);
      break;
    }
  }
  return true;
}

// Starts the wait after which a sticker held at the edge changes page. The book and the sticker
// are looked up again when it fires, as either may be gone by then.
void StickerBook::edgeHold(const std::shared_ptr<Held>& held, bool forward, int touchId) {
  cancelEdgeTimer();
  std::weak_ptr<StickerBook> weakSelf = weak();
  edgeTimer_ = engine_.timers().performWithDelay(
      kEdgeHoldMs,
      [weakSelf, held, forward, touchId](const eng::TimerEvent&) {
        auto b = weakSelf.lock();
        if (!b || !b->open_) return;
        // This timer has fired, so its id must not be cancelled later.
        b->edgeTimer_ = 0;
        auto sticker = held->sticker.lock();
        if (!sticker || !sticker->object || sticker->object->isRemoved()) return;
        // Never onto a locked page: at or beyond the last unlocked page the sticker stays (and
        // keeps its mark, so holding on changes nothing).
        if (forward && sticker->page >= b->readUnlocked()) return;
        b->moveToPage(held, forward);
        // Ends the drag here. The sticker now lies on a hidden page and can be picked up again
        // once that page is on show.
        b->engine_.input().setFocus(nullptr, touchId);
        held->edge = false;
        held->began = false;
      },
      1, weakSelf);
}

void StickerBook::moveToPage(const std::shared_ptr<Held>& held, bool forward) {
  if (held->moved) return;
  auto sticker = held->sticker.lock();
  if (!sticker || !sticker->object) return;
  const std::shared_ptr<Page>& target = forward ? next_ : prev_;
  // The blank groups beside the first and last page take no stickers.
  if (!target || target->i < 1 || target->i > kPageCount) return;
  auto& obj = *sticker->object;

  // Taken before the sticker moves, so the particles appear where it vanished.
  eng::Vec2 c = obj.localToContent(0, 0);
  eng::Vec2 at = group_->contentToLocal(c.x, c.y);
  app_.qel.createParticles(group_.get(), "dots", {}, 15, at.x, at.y);

  held->moved = true;
  engine_.timers().performWithDelay(
      kMovedMarkMs, [held](const eng::TimerEvent&) { held->moved = false; }, 1, weak());

  // Into the page group beside this one (hidden, so it vanishes from view).
  target->group->insert(sticker->object);
  // Must agree with the group it now lies in, since this number is what gets stored. Nothing is
  // written yet; the next save, on a turn or on closing, does that.
  sticker->page = target->i;
  // Carried off to the right it comes in at the left of the next page, and the other way round.
  // Its height stays the same.
  obj.x = forward ? static_cast<float>(app_.screenLeft) + kMovedInset
                  : static_cast<float>(app_.screenRight) - kMovedInset;
  app_.qel.playSound("quirk");
}

// ---- Saving ----

void StickerBook::save() {
  // Puts the stickers in touch order, pulls stray ones back onto the screen and hands the whole
  // arrangement to the database in one call. It reads the live display objects, so callers run it
  // before removing any group.
  Stats* stats = app_.core.stats ? app_.core.stats.get() : app_.qel.attachedStats();
  auto& list = app_.qel.rewards().loadedStickers;
  // Counters of different pages can give equal numbers; the stable sort leaves those in their
  // earlier order.
  std::stable_sort(list.begin(), list.end(),
                   [](const std::shared_ptr<Sticker>& a, const std::shared_ptr<Sticker>& b) {
                     return a->order < b->order;
                   });
  const double left = app_.screenLeft, right = app_.screenRight;
  const double top = app_.screenTop, bottom = app_.screenBottom;
  std::vector<PlacedSticker> placed;
  placed.reserve(list.size());
  for (const auto& s : list) {
    PlacedSticker entry;
    // The stickers of page groups already removed stay in the list but are skipped; their
    // position still counts, so stored orders may have gaps.
    if (s && s->object && !s->object->isRemoved()) {
      auto& obj = *s->object;
      double x = obj.x, y = obj.y;
      // A sticker slightly off the screen is left alone; one further out is set inside. With left
      // at 0 and a slack of 10, -5 stays and -11 becomes 10.
      if (x < left - kSaveSlack) x = left + kSaveSlack;
      if (x > right + kSaveSlack) x = right - kSaveSlack;
      if (y > bottom + kSaveSlack) y = bottom - kSaveSlack;
      if (y < top - kSaveSlack) y = top + kSaveSlack;
      // Written back so that the screen shows what is stored.
      obj.x = static_cast<float>(x);
      obj.y = static_cast<float>(y);
      s->sprite = s->isSprite ? 1 : 0;
      entry.id = s->id;
      entry.name = s->imgname;
      entry.x = x;
      entry.y = y;
      entry.page = s->page;
    }
    placed.push_back(std::move(entry));
  }
  // The sorting and the corrected positions above still take effect without a database.
  if (!stats) {
    eng::logLine("stickerbook: no results database, the arrangement was not stored");
    return;
  }
  // Only the rows of the child the book was opened for.
  stats->updateSticker(uid_, placed);
}

// ---- Closing ----

void StickerBook::close() {
  if (!open_) return;
  // The closer on the back stack holds the book; keep it alive until this returns.
  std::shared_ptr<StickerBook> self = shared_from_this();
  // Comes first, while the stickers are still on the display; after the group is removed save()
  // would find none to store.
  save();
  // From here on the touch listeners and the timer and tween callbacks that check it return early.
  open_ = false;
  auto& tweens = engine_.tweens();
  auto& timers = engine_.timers();
  cancelEdgeTimer();
  for (auto id : turnTweens_) tweens.cancel(id);
  turnTweens_.clear();
  if (glimpseTween_) tweens.cancel(glimpseTween_);
  glimpseTween_ = 0;
  for (auto id : tutorialTimers_) timers.cancel(id);
  tutorialTimers_.clear();
  busy_ = false;
  if (group_) group_->removeSelf();
  app_.qel.rewards().loadedStickers.clear();
  app_.qel.playSound("pop");
  // Takes off the back handler added in build(), and with it the reference that kept the book
  // alive.
  app_.core.popBack();
}

// ---- Tutorial ----

void StickerBook::runTutorial() {
  // Stored before anything is shown, so closing the book halfway still counts as having seen it.
  app_.fileHandler.setValue(key("bg_tutorial_", uid_), true);
  app_.qel.sayWords({"core/swipebg"});
  const float midX = static_cast<float>(app_.screenMiddleX), midY = static_cast<float>(app_.screenMiddleY);
  const float w = static_cast<float>(app_.screenWidth), h = static_cast<float>(app_.screenHeight);
  auto& tweens = engine_.tweens();

  // Inside the book's group, so it goes when the book closes. It lies above the exit image too,
  // which was brought to the front before this.
  auto tutorial = eng::newGroup(group_.get());
  tutorial->name = kTutorialName;
  tutorial_ = tutorial;
  auto shade = eng::newRect(tutorial.get(), midX, midY, w, h);
  shade->setFillColor(eng::Color(0, 0, 0));
  shade->alpha = 0.5f;
  shade->addEventListener("touch", App::catchTouch);

  auto hand = eng::newImage(tutorial.get(), "images/hand.png", 150, 212);
  hand->name = kHandName;
  hand->x = midX + 200;
  hand->y = midY;
  // Slides 400 units to the left, the direction of a forward swipe, over and over until the hand
  // is removed.
  tweens.to(hand, {{"x", midX - 200}}, {.time = kHandSlideMs, .easing = eng::Easing::inQuad, .iterations = 0});

  std::weak_ptr<eng::Group> weakTutorial = tutorial;
  std::weak_ptr<eng::DisplayObject> weakHand = hand;
  std::weak_ptr<StickerBook> weakSelf = weak();
  // First the hand is shown, then the two edge strips, then the tutorial removes itself. The
  // second timer is started from the first.
  tutorialTimers_.push_back(engine_.timers().performWithDelay(
      kTutorialHandMs,
      [this, weakSelf, weakTutorial, weakHand](const eng::TimerEvent&) {
        auto b = weakSelf.lock();
        auto t = weakTutorial.lock();
        if (!b || !open_ || !t || t->isRemoved()) return;
        if (auto hd = weakHand.lock()) hd->removeSelf();
        const float h = static_cast<float>(app_.screenHeight);
        const float midY = static_cast<float>(app_.screenMiddleY);
        // Rectangles are placed by their centre, so 60 in from the side with a width of 120 makes
        // each strip touch the screen edge.
        const float xs[] = {static_cast<float>(app_.screenRight) - 60, static_cast<float>(app_.screenLeft) + 60};
        for (float x : xs) {
          auto edge = eng::newRect(t.get(), x, midY, 120, h);
          edge->name = kEdgeHintName;
          edge->setFillColor(eng::Color(1, 1, 1));
          edge->alpha = 0.5f;
          std::weak_ptr<eng::DisplayObject> weakEdge = edge;
          // To 0 and back to 0.5 in each pass, endlessly.
          engine_.tweens().value(
              0, 1,
              [weakEdge](float f) {
                // Runs from 0.5 at f = 0 through 0 at f = 0.5 back to 0.5 at f = 1, so the repeats
                // join without a jump.
                if (auto ed = weakEdge.lock()) ed->alpha = 0.5f * std::fabs(1 - 2 * f);
              },
              {.time = kEdgePulseMs, .easing = eng::Easing::linear, .iterations = 0}, weakEdge);
        }
        // Added to the same list, so close() can cancel this second wait as well.
        tutorialTimers_.push_back(engine_.timers().performWithDelay(
            kTutorialEdgesMs,
            [weakSelf, weakTutorial](const eng::TimerEvent&) {
              auto bb = weakSelf.lock();
              if (!bb || !bb->open_) return;
              if (auto tt = weakTutorial.lock()) tt->removeSelf();
            },
            1, weakSelf));
      },
      1, weakSelf));
}

}  // namespace lumora
