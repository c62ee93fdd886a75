// The sticker reward: five stickers on a tray over the child's current sticker-book page; the
// child drags one onto the page (or taps it) and it is stored there. Also what every sticker
// screen shares: drawing a sticker from its name and loading the stickers of one page.
#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "records/stats.h"
#include "rewards/rewards.h"
#include "rewards/sticker_names.h"
#include "toolkit/qel.h"
#include "toolkit/qel_sprites.h"

namespace lumora {

namespace {

constexpr int kOfferSize = 5;
constexpr float kSlotSpacing = 250;
constexpr float kTrayHeight = 216;
constexpr float kTrayHalf = 108;
constexpr float kTrayDropExtra = 20;
constexpr float kStillSize = 140;
constexpr float kTapDistance = 4;

}  // namespace

bool rewards::isValidOffer(const std::vector<std::string>& offer) {
  if (offer.size() != static_cast<std::size_t>(kOfferSize) || !isAnimatedStickerName(offer[0])) return false;
  for (std::size_t i = 1; i < offer.size(); ++i) {
    if (!isStillStickerName(offer[i])) return false;
    if (std::count(offer.begin(), offer.end(), offer[i]) != 1) return false;
  }
  return true;
}

// What the open choice screen shares with its touch handlers (which hold it weakly).
struct Rewards::Choice {
  std::weak_ptr<eng::Group> group;
  std::string reward;  // the level-up the sticker is the reward of (may be empty)
  std::shared_ptr<eng::DisplayObject> tray;
  std::vector<std::shared_ptr<Sticker>> offered;
  std::vector<eng::TweenId> slides;  // the slide-up of each offered sticker
  eng::TweenId traySlide = 0;
  bool picked = false;  // a sticker was taken: no other can be taken from here on
  bool placed = false;
  float startX = 0, startY = 0;  // where the picked sticker stood when the touch began
  float offsetX = 0, offsetY = 0;
};

// ---- The offer ----

std::vector<std::string> Rewards::drawOffer() {
  auto& rng = app_.engine.service<eng::Random>();
  const auto& animated = animatedStickerNames();
  const auto& pool = stillStickerPool();
  std::vector<std::string> offer;
  offer.push_back(
      animated[static_cast<std::size_t>(rng.random(1, static_cast<std::int64_t>(animated.size())) - 1)]);
  while (offer.size() < static_cast<std::size_t>(kOfferSize)) {
    const std::string& name =
        pool[static_cast<std::size_t>(rng.random(1, static_cast<std::int64_t>(pool.size())) - 1)];
    if (std::find(offer.begin(), offer.end(), name) == offer.end()) offer.push_back(name);
  }
  return offer;
}

std::optional<std::vector<std::string>> Rewards::pendingOffer() {
  auto pending = pendingReward();
  if (!pending || pending->kind != rewards::RewardKind::Sticker) return std::nullopt;
  return pending->offer;
}

// The page a new sticker goes on: the one the child looked at last, but never a page that is
// locked (after Reset Rewards the last page seen may lie beyond the unlocked ones).
int Rewards::currentPage() {
  int page = rewards::clampPage(app_.fileHandler.getValue(key("bg_lastbg_"), 1).number());
  int unlocked = rewards::clampPage(app_.fileHandler.getValue(key("bg_unlock_idx_"), 1).number());
  return std::min(page, unlocked);
}

// ---- Drawing and loading stickers ----

std::shared_ptr<eng::DisplayObject> Rewards::drawSticker(eng::Group* parent, const std::string& name,
                                                         bool* isSprite) {
  if (QelLibrary::spriteSequenceRow(name)) {
    auto sprite = app_.qel.makeSprite(name);
    if (!sprite) return nullptr;
    if (parent) parent->insert(sprite);
    sprite->xScale = sprite->yScale = sprite->stickerScale;
    sprite->play();
    if (isSprite) *isSprite = true;
    return sprite;
  }
  if (!isStillStickerName(name)) {
    eng::logLine("rewards: skipped a sticker with an unknown name");
    return nullptr;
  }
  auto image = eng::newImage(parent, "images/" + name + ".png", kStillSize, kStillSize);
  if (name.find("germ") != std::string::npos) {
    app_.qel.wobbleSticker(image);
  } else if (name.find("/asteroid") != std::string::npos) {
    app_.qel.keepSpinning(image);
  }
  if (isSprite) *isSprite = false;
  return image;
}

void Rewards::loadStickerPage(eng::Group& group, bool drag, int page) {
  Stats* st = stats();
  if (!st) {
    eng::logLine("rewards: no results database, no stickers to load");
    return;
  }
  const float left = static_cast<float>(app_.screenLeft), right = static_cast<float>(app_.screenRight);
  const float top = static_cast<float>(app_.screenTop), bottom = static_cast<float>(app_.screenBottom);
  std::vector<StickerRow> rows = st->getStickers(uid());
  int position = 0;
  for (const StickerRow& row : rows) {
    ++position;
    if (row.image.empty() || row.page != page) continue;
    auto x = parseNumber(row.x);
    if (!x || !std::isfinite(*x)) continue;
    bool animated = false;
    auto object = drawSticker(&group, row.image, &animated);
    if (!object) continue;
    float sx = static_cast<float>(*x), sy = static_cast<float>(row.y);
    // Pulled inside the screen.
    if (sx < left) {
      sx = left + 20;
    } else if (sx > right) {
      sx = right - 20;
    }
    if (sy > bottom) {
      sy = bottom - 20;
    } else if (sy < top) {
      sy = top + 20;
    }
    object->x = sx;
    object->y = sy;
    auto sticker = std::make_shared<Sticker>();
    sticker->object = object;
    sticker->imgname = row.image;
    sticker->isSprite = animated;
    sticker->sprite = animated ? 1 : 0;
    sticker->id = row.id;
    sticker->page = row.page;
    sticker->order = position;
    if (drag && addBookTouch) addBookTouch(sticker);
    loadedStickers.push_back(sticker);
  }
}

// ---- The choice screen ----

void Rewards::showStickerChoice(const std::vector<std::string>& offer, const std::string& reward) {
  const float midX = static_cast<float>(app_.screenMiddleX), midY = static_cast<float>(app_.screenMiddleY);
  const float bottom = static_cast<float>(app_.screenBottom);
  auto& rng = app_.engine.service<eng::Random>();

  app_.qel.sayWords({rng.random(1, 2) == 1 ? "stickers/pickanewsticker" : "stickers/pickanewsticker2"});
  const int page = currentPage();

  auto group = eng::newGroup(&app_.engine.overlayLayer());
  group->name = rewards::kStickerChoiceName;
  auto bg = eng::newImage(group.get(), rewards::backgroundImage(page),
                          static_cast<float>(app_.bg_sizes.splash_w / 1.5),
                          static_cast<float>(app_.bg_sizes.splash_h / 1.5));
  bg->x = midX;
  bg->y = midY;
  // The screen's state lives as long as its background: the touch swallower holds it, and
  // the touch handlers of the stickers hold it weakly.
  auto choice = std::make_shared<Choice>();
  choice->group = group;
  choice->reward = reward;
  bg->addEventListener("touch", [choice](eng::TouchEvent& e) { return App::catchTouch(e); });

  // The list is empty here: the sticker book is never open at the same time.
  loadedStickers.clear();
  loadStickerPage(*group, false, page);

  auto tray = eng::newImage(group.get(), "images/ui/stickeroverlay.png", static_cast<float>(app_.screenWidth),
                            kTrayHeight);
  tray->name = rewards::kStickerTrayName;
  tray->x = midX;
  tray->y = bottom + kTrayHalf;
  choice->tray = tray;

  std::vector<int> offsets = {-2, -1, 0, 1, 2};
  app_.qel.shuffle(offsets);
  auto& tweens = app_.engine.tweens();
  const float shownY = bottom - kTrayHalf;
  std::weak_ptr<Choice> weakChoice = choice;
  std::weak_ptr<int> token = alive_;
  for (std::size_t k = 0; k < offer.size() && k < offsets.size(); ++k) {
    bool animated = false;
    auto object = drawSticker(group.get(), offer[k], &animated);
    if (!object) continue;
    object->name = rewards::offeredStickerName(static_cast<int>(k) + 1);
    object->x = midX + kSlotSpacing * static_cast<float>(offsets[k]);
    object->y = bottom + kTrayHalf;
    auto sticker = std::make_shared<Sticker>();
    sticker->object = object;
    sticker->imgname = offer[k];
    sticker->isSprite = k == 0;
    sticker->sprite = k == 0 ? 1 : 0;
    sticker->page = page;
    choice->offered.push_back(sticker);
    choice->slides.push_back(
        tweens.to(object, {{"y", shownY}},
                  {.time = kTraySlideMs, .delay = kTrayDelayMs, .easing = eng::Easing::outQuad}));

    std::weak_ptr<Sticker> weakSticker = sticker;
    object->addEventListener("touch", [this, token, weakChoice, weakSticker](eng::TouchEvent& e) {
      if (token.expired()) return true;
      auto c = weakChoice.lock();
      auto s = weakSticker.lock();
      if (!c || !s || !s->object) return true;
      switch (e.phase) {
        case eng::TouchPhase::Began:
          if (!c->picked) pickBegan(c, s, e.x, e.y, e.id);
          break;
        case eng::TouchPhase::Moved:
          if (s->picked) {
            if (auto g = c->group.lock()) {
              eng::Vec2 p = g->contentToLocal(e.x, e.y);
              s->object->x = p.x - c->offsetX;
              s->object->y = p.y - c->offsetY;
            }
          }
          break;
        case eng::TouchPhase::Ended:
        case eng::TouchPhase::Cancelled:
          if (s->picked) placeSticker(c, s, e.id);
          break;
      }
      return true;
    });
  }
  choice->traySlide = tweens.to(
      tray, {{"y", shownY}}, {.time = kTraySlideMs, .delay = kTrayDelayMs, .easing = eng::Easing::outQuad});
}

void Rewards::pickBegan(const std::shared_ptr<Choice>& choice, const std::shared_ptr<Sticker>& sticker,
                        float x, float y, int touchId) {
  auto group = choice->group.lock();
  if (!group) return;
  choice->picked = true;
  sticker->picked = true;
  auto& tweens = app_.engine.tweens();
  // The slide-up of every sticker and of the tray stops here; the picked one stays put.
  for (auto id : choice->slides) tweens.cancel(id);
  tweens.cancel(choice->traySlide);
  sticker->object->toFront();
  app_.engine.input().setFocus(sticker->object.get(), touchId);

  const float hiddenY = static_cast<float>(app_.screenBottom) + kTrayHalf + kTrayDropExtra;
  eng::TweenOptions down{.time = kTraySlideMs, .easing = eng::Easing::outBack};
  for (const auto& other : choice->offered) {
    if (other != sticker) tweens.to(other->object, {{"y", hiddenY}}, down);
  }
  tweens.to(choice->tray, {{"y", hiddenY}}, down);
  app_.qel.playSound("pop");

  choice->startX = sticker->object->x;
  choice->startY = sticker->object->y;
  eng::Vec2 p = group->contentToLocal(x, y);
  choice->offsetX = p.x - sticker->object->x;
  choice->offsetY = p.y - sticker->object->y;
}

void Rewards::placeSticker(const std::shared_ptr<Choice>& choice, const std::shared_ptr<Sticker>& sticker,
                           int touchId) {
  if (choice->placed) return;
  choice->placed = true;
  auto& object = *sticker->object;
  // A tap without moving puts the sticker at a random spot of the page.
  if (QelLibrary::distanceBetween(object.x, object.y, choice->startX, choice->startY) < kTapDistance) {
    auto& rng = app_.engine.service<eng::Random>();
    auto lo = [](double v) { return static_cast<std::int64_t>(std::ceil(v)); };
    auto hi = [](double v) { return static_cast<std::int64_t>(std::floor(v)); };
    object.x = static_cast<float>(rng.random(lo(app_.screenLeft + 150), hi(app_.screenRight - 150)));
    object.y = static_cast<float>(rng.random(lo(app_.screenTop + 150), hi(app_.screenBottom - 200)));
  }
  sticker->picked = false;
  app_.engine.input().setFocus(nullptr, touchId);
  sticker->page = currentPage();

  if (Stats* st = stats()) {
    NewSticker row;
    row.imgname = sticker->imgname;
    row.x = object.x;
    row.y = object.y;
    row.isSprite = sticker->isSprite;
    row.page = sticker->page;
    const int ord = static_cast<int>(loadedStickers.size()) + 1;
    bool stored = true;
    if (choice->reward.empty()) {
      st->newSticker(uid(), row, ord);
    } else {
      // Keyed by the level-up: a store repeated after a stop finds its sticker there.
      stored = st->newRewardSticker(uid(), row, ord, choice->reward);
    }
    object.x = static_cast<float>(row.x);
    object.y = static_cast<float>(row.y);
    if (stored) {
      storeOnTop(sticker);
      // Stored: the reward is given.
      if (!choice->reward.empty()) clearPending();
    } else {
      eng::logLine("rewards: the sticker was not stored; it stays owed");
    }
  } else {
    // Kept on offer for the next level-up rather than lost.
    eng::logLine("rewards: no results database, the sticker was not stored");
  }

  auto group = choice->group.lock();
  app_.qel.playBonusSound();
  app_.qel.createParticles(group.get(), "star", {}, 15, object.x, object.y);
  app_.qel.playSound("cheer");

  std::weak_ptr<int> token = alive_;
  std::weak_ptr<Choice> weakChoice = choice;
  app_.engine.timers().performWithDelay(kStickerCloseMs, [this, token, weakChoice](const eng::TimerEvent&) {
    if (token.expired()) return;
    if (auto c = weakChoice.lock()) {
      if (auto g = c->group.lock()) g->removeSelf();
    }
    loadedStickers.clear();
    app_.callNextGame();
  });
}

// The stored order of a new sticker is the number of stickers on its page plus one. Orders
// count across every page, though (the sticker book stores positions in its whole list), so
// that number can fall below orders already on the page. When the new row would not come
// last on its page, the child's rows are renumbered with it on top.
void Rewards::storeOnTop(const std::shared_ptr<Sticker>& sticker) {
  Stats* st = stats();
  if (!st) return;
  std::vector<StickerRow> rows = st->getStickers(uid());
  if (rows.empty()) return;
  // The new row has the highest id.
  auto newest = std::max_element(rows.begin(), rows.end(),
                                 [](const StickerRow& a, const StickerRow& b) { return a.id < b.id; });
  sticker->id = newest->id;
  bool onTop =
      std::none_of(newest + 1, rows.end(), [&](const StickerRow& r) { return r.page == newest->page; });
  if (onTop) return;
  StickerRow mine = *newest;
  rows.erase(newest);
  rows.push_back(mine);
  std::vector<PlacedSticker> list;
  list.reserve(rows.size());
  for (const auto& r : rows) {
    PlacedSticker p;
    p.id = r.id;
    p.name = r.image;
    p.x = parseNumber(r.x);
    p.y = static_cast<double>(r.y);
    p.page = r.page;
    list.push_back(p);
  }
  st->updateSticker(uid(), list);
}

}  // namespace lumora
