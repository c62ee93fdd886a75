/*
 * Builds the child's page and the overlays opened from it out of the current profile and the
 * settings stored for its slot. showView reads the permission switches once and creates the
 * buttons they allow; each picker or list copies the image of the page's backdrop, so it needs an
 * open page. A choice is stored first, then shown on the live page through weak pointers, and then
 * its overlay closes. Button and timer callbacks that use the object first test a weak copy of
 * alive_, so they do nothing once the object is gone.
 */
#include "records/kids.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/ui.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/timer/Timer.h"
#include "engine/widgets/ScrollView.h"
#include "records/cloud.h"
#include "records/profile.h"
#include "records/stats.h"
#include "records/users.h"
#include "rewards/rewards.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

constexpr const char* kCheckImage = "images/core/avatar/check.png";

// A whole number from a stored value, or the fallback.
int wholeOr(const SettingValue& v, int fallback) {
  // 3.0 gives 3, while 2.5, a missing number and NaN give the fallback. Infinity equals its own
  // floor, so only the isfinite test keeps it from the cast.
  auto n = v.number();
  if (!n || !std::isfinite(*n) || std::floor(*n) != *n) return fallback;
  return static_cast<int>(*n);
}

// An image that acts on the end of a touch that began on it (a scroll view may take the
// touch over on the way: then it does nothing).
void onTapOf(App& app, const std::shared_ptr<eng::DisplayObject>& object, std::function<void()> action) {
  eng::Input& input = app.engine.input();
  // A raw pointer, because a shared one held by the object's own listener would keep the object
  // alive through itself.
  eng::DisplayObject* self = object.get();
  object->addEventListener("touch", [&input, self, action = std::move(action)](eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Began) {
      input.setFocus(self, e.id);
      return true;
    }
    // Moves are taken but change nothing; only the end or the cancelling of the touch goes on to
    // release the focus.
    if (e.phase != eng::TouchPhase::Ended && e.phase != eng::TouchPhase::Cancelled) return true;
    // Read before the focus is released on the next line. If a scroll view took the touch over,
    // the focus is no longer on this object and the action is skipped. The action runs last, since
    // it may close the overlay that holds the object.
    bool held = input.focus(e.id) == self;
    input.setFocus(nullptr, e.id);
    if (held && e.phase == eng::TouchPhase::Ended && self->contentBounds().contains(e.x, e.y) && action) action();
    return true;
  });
}

eng::ScrollViewOptions fullScreenList(App& app, float handOver) {
  eng::ScrollViewOptions so;
  so.x = static_cast<float>(app.screenMiddleX);
  so.y = static_cast<float>(app.screenMiddleY);
  so.width = static_cast<float>(app.screenWidth);
  so.height = static_cast<float>(app.screenHeight);
  so.axis = eng::ScrollAxis::Vertical;
  so.hideScrollBar = true;
  so.handOverDistance = handOver;
  return so;
}

}  // namespace

Kids::Kids(App& app)
    : unlockable_backgrounds{"wood",  "road",   "sea",    "pirate", "rainbow", "sunset2", "dock",   "doctor",
                             "bingo", "fall",   "jungle", "night",  "summer",  "sunset",  "ocean2", "street"},
      app_(app),
      alive_(std::make_shared<int>(0)) {
  // The page's buttons look these members up when pressed, so a replacement works even on a page
  // that is already open, and an empty function makes the button do nothing.
  showStickers = [this] { app_.qel.showStickers(); };
  showFishTank = [this] { app_.qel.showFishTank(); };
  showBabyAnimal = [this] { app_.qel.showBabyAnimal(); };
}

Kids::~Kids() = default;

int Kids::selectedBackground(int slot) {
  // A bad selection falls back to the first background instead of the nearest one: a stored 20
  // reads as 1 here, but as 16 in unlockedBackgrounds.
  int i = wholeOr(app_.fileHandler.getValue(Profile::slotKey("bg_selected_", slot), 1), 1);
  return (i >= 1 && i <= 16) ? i : 1;
}

int Kids::unlockedBackgrounds(int slot) {
  int n = wholeOr(app_.fileHandler.getValue(Profile::slotKey("bg_unlock_idx_", slot), 1), 1);
  return std::clamp(n, 1, 16);
}

std::string Kids::backgroundImage(int index) const {
  if (index < 1 || index > 16) index = 1;
  return "images/bg/" + unlockable_backgrounds[static_cast<size_t>(index - 1)] + ".jpg";
}

std::shared_ptr<eng::Group> Kids::newSubScreen(const char* name, const std::string& backdrop,
                                               std::function<void()>* closeOut) {
  auto group = screens::newOverlay(app_, name, backdrop);
  // One closer serves both ways out: the back history gets it here, and the caller receives the
  // same one through closeOut for its exit button or for closing after a choice. closeOut may be
  // null.
  auto close = screens::onceCloser(app_, group, "pop");
  screens::pushCloser(app_, close);
  if (closeOut) *closeOut = close;
  return group;
}

void Kids::setPageBackdrop(int index) {
  // Changes the page's image only; an open picker keeps the copy it was created with. Does nothing
  // when the page is gone.
  if (auto bg = backdrop_.lock()) bg->setPath(backgroundImage(index));
}

void Kids::showView() {
  // Something may still hold a page that was already removed from the display, so a live pointer
  // alone does not mean that the page is open.
  if (auto open = page_.lock(); open && !open->isRemoved()) return;  // open already
  Profile& profile = *app_.core.profile;
  FileHandler& fh = app_.fileHandler;
  const int slot = profile.currentId;
  std::function<void()> close;
  auto page = newSubScreen(kKidsViewName, backgroundImage(selectedBackground(slot)), &close);
  page_ = page;
  // The cast is unchecked: it relies on newOverlay having inserted the backdrop image as the
  // page's first child.
  auto backdrop = std::static_pointer_cast<eng::Image>(page->child(0));
  backdrop->name = kKidsBackdropName;
  backdrop_ = backdrop;

  const float midX = static_cast<float>(app_.screenMiddleX);
  const float top = static_cast<float>(app_.screenTop);
  const float avatarY = top + 144;
  auto avatar = eng::newImage(page.get(), Profile::avatarImage(profile.currentAvatar), 160, 160);
  avatar->name = kKidsAvatarName;
  avatar->x = midX;
  avatar->y = avatarY;
  avatar_ = avatar;
  screens::addText(app_, *page, profile.currentName, 42, 4, midX, avatarY - 80 - 22);

  // Switches 1 and 2 are on unless the text is exactly "false"; switch 3 is on only when it is
  // exactly "true". A stored text of "1" would therefore allow rewards and stars but not the
  // avatar change.
  auto setting = [&](int i) { return fh.getValue(Profile::slotKey("profile_setting" + std::to_string(i) + "_", slot), true).text(); };
  const bool mayEarnRewards = setting(1) != "false";
  const bool viewStars = setting(2) != "false";
  const bool mayChangeAvatar = setting(3) == "true";

  std::weak_ptr<int> alive = alive_;
  auto guarded = [alive](std::function<void()> fn) {
    return [alive, fn = std::move(fn)](eng::TouchEvent&) {
      if (!alive.expired() && fn) fn();
    };
  };
  if (mayChangeAvatar) {
    ButtonOptions o;
    o.defaultSrc = o.overSrc = "images/core/avatar/edit.png";
    o.defaultX = 120;
    o.defaultY = 40.8f;
    o.overX = 116.4f;
    o.overY = 39.6f;
    o.onRelease = guarded([this] { openAvatarPicker(); });
    auto edit = app_.ui.newButton(o);
    edit->name = "kids_edit";
    edit->x = midX;
    edit->y = avatarY + 100;
    page->insert(edit);
  }

  // The five reward buttons, one size; larger on the squarer screens.
  const bool narrow = app_.screenWidth / app_.screenHeight < 1.4;
  const float w = (narrow ? 448.f : 384.f) * 0.9f, h = (narrow ? 294.f : 252.f) * 0.9f;
  const float row1 = avatarY + (narrow ? 290.f : 242.f);
  const float gap = narrow ? 290.f : 254.f;
  const float row2 = row1 + gap;
  const float unit = 260;
  // Captures the page and the sizes by reference, so it may be called only while showView runs.
  // The action itself is moved into the button's callback and outlives it.
  auto rewardButton = [&](const char* name, const char* image, float x, float y, std::function<void()> action) {
    ButtonOptions o;
    o.defaultSrc = o.overSrc = image;
    o.defaultX = w;
    o.defaultY = h;
    o.overX = w * 0.98f;
    o.overY = h * 0.98f;
    o.onRelease = guarded(std::move(action));
    auto b = app_.ui.newButton(o);
    b->name = name;
    b->x = x;
    b->y = y;
    page->insert(b);
  };
  if (mayEarnRewards) {
    // With the stars button the second row holds three, centred at -390, 0 and +390 from the
    // middle. Without it the remaining two move to -195 and +195, under the two of the first row.
    float babyX = midX, fishX = midX + 1.5f * unit;
    if (!viewStars) {
      babyX = midX - 0.75f * unit;
      fishX = midX + 0.75f * unit;
    }
    rewardButton("kids_rewards", "images/core/rewards.png", midX - 0.75f * unit, row1,
                 [this] { if (showStickers) showStickers(); });
    rewardButton("kids_backgrounds", "images/core/backgrounds.png", midX + 0.75f * unit, row1,
                 [this] { openBackgroundPicker(); });
    if (viewStars)
      rewardButton("kids_stars", "images/core/stars.png", midX - 1.5f * unit, row2, [this] { openStarList(); });
    rewardButton("kids_babyanimal", "images/babyanimal/myanimals.png", babyX, row2,
                 [this] { if (showBabyAnimal) showBabyAnimal(); });
    rewardButton("kids_fishtank", "images/core/fishtank.png", fishX, row2,
                 [this] { if (showFishTank) showFishTank(); });
  } else if (viewStars) {
    // The only reward button left, so it sits halfway between the two rows.
    rewardButton("kids_stars", "images/core/stars.png", midX, row1 + gap / 2, [this] { openStarList(); });
  }

  screens::addExitButton(app_, *page, close, kKidsExitName);
}

// ---- Avatar picker ----

void Kids::openAvatarPicker() {
  auto page = page_.lock();
  auto bg = backdrop_.lock();
  if (!page || !bg) return;
  std::function<void()> close;
  auto picker = newSubScreen(kAvatarPickerName, bg->path(), &close);
  auto list = eng::newScrollView(app_.engine, picker.get(), fullScreenList(app_, 10));
  list->name = "avatarList";
  eng::Group& c = list->content();
  Profile& profile = *app_.core.profile;
  const float midX = static_cast<float>(app_.screenWidth / 2);
  const auto& order = app_.core.avatarMap;
  std::weak_ptr<int> alive = alive_;
  for (size_t k = 1; k <= order.size(); ++k) {
    int avatar = order[k - 1];
    // Four to a row: the sixth avatar gets column 1, row 1, and so stands at midX - 120, y 271.
    int column = static_cast<int>((k - 1) % 4), row = static_cast<int>((k - 1) / 4);
    ButtonOptions o;
    o.defaultSrc = o.overSrc = Profile::avatarImage(avatar);
    o.defaultX = o.defaultY = 160;
    o.overX = o.overY = 156;
    o.onRelease = [this, alive, avatar, close](eng::TouchEvent&) {
      if (alive.expired()) return;
      // The profile is read again at the press. Its avatar and the stored value change before the
      // menu refresh and the sync call; updateStudent is given only the slot, so the new avatar
      // must be in place by then. Picking the current avatar just closes the picker.
      Profile& p = *app_.core.profile;
      if (avatar != p.currentAvatar) {
        if (auto a = avatar_.lock()) a->setPath(Profile::avatarImage(avatar));
        p.currentAvatar = avatar;
        app_.fileHandler.setValue(Profile::slotKey("profile_avatar_", p.currentId), avatar);
        if (app_.updateSelectLevelAvatarAndName) app_.updateSelectLevelAvatarAndName();
        app_.cloud.updateStudent(p.currentId);
      }
      close();
    };
    auto b = app_.ui.newButton(o);
    b->name = "pick_avatar_" + std::to_string(avatar);
    b->x = midX + 240.f * column - 360;
    b->y = 75 + 24 + 172.f * row;
    c.insert(b);
    if (avatar == profile.currentAvatar) {
      auto check = eng::newImage(nullptr, kCheckImage, 60, 60);
      check->name = "pickCheck";
      // Centres the mark 26 inside the lower left corner of the avatar, whose half size is 80.
      check->x = b->x - 80 + 26;
      check->y = b->y + 80 - 26;
      c.insert(check);
    }
  }
  // The check mark stands in front of the avatars after it.
  if (auto check = c.findByName("pickCheck")) check->toFront();
  auto spacer = eng::newRect(&c, midX, 168.f * 15, 10, 10);
  spacer->isVisible = false;
  // The picker's exit acts at a tap.
  auto exit = eng::newImage(picker.get(), "images/exit.png", 90, 90);
  exit->name = kKidsExitName;
  exit->x = static_cast<float>(app_.screenLeft + 75);
  exit->y = static_cast<float>(app_.screenTop + 75);
  exit->addEventListener("tap", [close](eng::TouchEvent&) {
    close();
    return true;
  });
  exit->addEventListener("touch", App::catchTouch);
}

// ---- Background picker ----

void Kids::openBackgroundPicker() {
  auto bg = backdrop_.lock();
  if (!bg) return;
  std::function<void()> close;
  auto picker = newSubScreen(kBackgroundPickerName, bg->path(), &close);
  std::weak_ptr<eng::Group> weakPicker = picker;
  std::weak_ptr<int> alive = alive_;
  // The picker can be closed within the 100 ms, so the timer holds it weakly and speaks only if it
  // is still open.
  app_.engine.timers().performWithDelay(100, [this, alive, weakPicker](const eng::TimerEvent&) {
    if (alive.expired()) return;
    if (auto p = weakPicker.lock(); p && !p->isRemoved()) app_.qel.sayWords({"core/unlockbackgrounds"});
  });

  auto list = eng::newScrollView(app_.engine, picker.get(), fullScreenList(app_, 8));
  list->name = "backgroundList";
  eng::Group& c = list->content();
  // The slot and the unlocked count are fixed when the picker opens; a background unlocked
  // afterwards shows as such only when the picker is opened again.
  const int slot = app_.core.profile->currentId;
  const int unlocked = unlockedBackgrounds(slot);
  const int selected = selectedBackground(slot);
  const float midX = static_cast<float>(app_.screenWidth / 2);
  const float pw = 18000.f / 41, ph = 12000.f / 41;

  // Created without a parent so the loop can position it, and inserted after the loop so it stands
  // in front of the previews and locks.
  auto check = eng::newImage(nullptr, kCheckImage, 100, 100);
  check->name = "pickCheck";
  std::weak_ptr<eng::Image> weakCheck = check;
  auto markAt = [pw, ph](eng::Image& mark, float x, float y) {
    mark.x = x - pw / 2 + 15;
    mark.y = y + ph / 2 - 15;
  };
  for (int index = 1; index <= 16; ++index) {
    const std::string& name = unlockable_backgrounds[static_cast<size_t>(index - 1)];
    // Odd indexes go left, even ones right, and the integer division pairs them into rows: 3 and 4
    // both get y = 400 * 1 + 200 = 600.
    float x = index % 2 == 1 ? midX - 250 : midX + 250;
    float y = 400.f * static_cast<float>((index - 1) / 2) + 200;
    auto preview = eng::newImage(&c, "images/bg_preview/" + name + ".jpg", pw, ph);
    preview->name = "preview_" + std::to_string(index);
    preview->x = x;
    preview->y = y;
    bool isUnlocked = index <= unlocked;
    if (!isUnlocked) {
      preview->alpha = 0.9f;
      auto lock = eng::newImage(&c, "images/lock.png", 120, 162);
      lock->x = x;
      lock->y = y;
    }
    if (index == selected) markAt(*check, x, y);
    // Uses onTapOf, so a drag that starts on a preview can become a scroll without choosing it. A
    // locked preview answers with a sound and a toast, and the picker stays open.
    onTapOf(app_, preview, [this, alive, index, isUnlocked, slot, x, y, weakCheck, markAt, close] {
      if (alive.expired()) return;
      if (!isUnlocked) {
        screens::playSound(app_, "thud");
        app_.qel.showToast("Play Games To Unlock");
        return;
      }
      app_.fileHandler.setValue(Profile::slotKey("bg_selected_", slot), index);
      if (auto m = weakCheck.lock()) markAt(*m, x, y);
      setPageBackdrop(index);
      close();
    });
  }
  c.insert(check);
  // The last row is centred at y 3000 and its previews end near 3146, so this rectangle at 3200
  // lies below them.
  auto spacer = eng::newRect(&c, midX, 400.f * 8, 10, 10);
  spacer->isVisible = false;
  // A mark below the screen: the list brings it up to 200 above the bottom.
  float height = static_cast<float>(app_.screenHeight);
  // On a screen 768 high, background 16 has its mark at about y 3131, so the list scrolls to
  // -(3131 - 568) = -2563.
  if (check->y > height) list->scrollToPosition(-(check->y - (height - 200)), 800);
  screens::addExitButton(app_, *picker, close, kKidsExitName);
}

// ---- Star list ----

void Kids::openStarList() {
  auto bg = backdrop_.lock();
  if (!bg) return;
  screens::playSound(app_, "pop");
  std::function<void()> close;
  auto screen = newSubScreen(kStarListName, bg->path(), &close);
  auto list = eng::newScrollView(app_.engine, screen.get(), fullScreenList(app_, 10));
  list->name = "starListView";
  eng::Group& c = list->content();

  struct Line {
    std::string name;
    double stars;
  };
  std::vector<Line> lines;
  std::map<std::string, LessonStars> stars;
  // Without a Stats object the map stays empty and every lesson shows five empty stars.
  if (Stats* s = screens::statsOf(app_)) stars = s->getStars();
  // The lesson table decides which lines appear: a lesson without a result gets 0, and a result
  // whose key is not in the table is not shown.
  for (const auto& info : lessonTable()) {
    auto it = stars.find(info.key);
    lines.push_back({info.name, it == stars.end() ? 0.0 : it->second.stars});
  }
  // By display name, byte by byte.
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    // Capitals sort before small letters, so "Zoo" would come before "ant".
    return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
  });
  const float midX = static_cast<float>(app_.screenWidth / 2);
  for (size_t i = 0; i < lines.size(); ++i) {
    float y = 320.f * static_cast<float>(i + 1) - 200;
    // Used up from left to right: 3.5 gives three full, one half and one empty star; 2.7 gives two
    // full and one half, and the remaining 0.2 shows nothing. Anything above 5 looks like 5.
    double left = lines[i].stars;
    for (int k = 1; k <= 5; ++k) {
      const char* kind = "star_empty";
      if (left >= 1) {
        kind = "star_full";
        left -= 1;
      } else if (left >= 0.5) {
        kind = "star_half";
        left -= 0.5;
      }
      auto star = eng::newImage(&c, std::string("images/ui/") + kind + ".png", 160, 160);
      // The third star is in the middle (132 * 3 - 396 = 0), the first and fifth 264 to either
      // side.
      star->x = midX + 132.f * k - 396;
      star->y = y + 128;
    }
    // The name stands in front of its stars.
    screens::addText(app_, c, lines[i].name, 62, 4, midX, y);
  }
  // The position is fixed at 320 for each of 24 lines and does not follow lines.size(), so it has
  // to be changed together with the length of the lesson table.
  auto spacer = eng::newRect(&c, midX, 320.f * 24, 10, 10);
  spacer->isVisible = false;
  screens::addExitButton(app_, *screen, close, kKidsExitName);
}

}  // namespace lumora
