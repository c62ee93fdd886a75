/*
 * Builds two full-screen overlays of child cards, one for editing or adding children and one for
 * choosing the current child, along with the overlay, exit button, sound and closing helpers they
 * use. Slot values are read from the profile module and the file handler, laid out by grid place,
 * and each card's tap leads back into the profile module. Every overlay has one closer, shared by
 * its exit button and the back stack, so either route takes the screen down and removes its back
 * entry. The screens are tracked through weak pointers, and callbacks test a liveness token before
 * touching the object that made them.
 */
#include "records/users.h"

#include <exception>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/sounds.h"
#include "app/ui.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/widgets/ScrollView.h"
#include "records/profile.h"
#include "toolkit/qel.h"

namespace lumora {

// ---- Shared pieces of the profile screens ----
namespace screens {

std::shared_ptr<eng::Group> newOverlay(App& app, const std::string& name, const std::string& backdrop) {
  auto group = eng::newGroup(&app.engine.overlayLayer());
  // Callers add their content after this backdrop, so it sits beneath them and catches the touches
  // they leave.
  group->name = name;
  auto bg = eng::newImage(group.get(), backdrop, static_cast<float>(app.bg_sizes.splash_w / 1.5),
                          static_cast<float>(app.bg_sizes.splash_h / 1.5));
  bg->name = name + "_backdrop";
  bg->x = static_cast<float>(app.screenMiddleX);
  bg->y = static_cast<float>(app.screenMiddleY);
  bg->addEventListener("touch", App::catchTouch);
  return group;
}

std::shared_ptr<eng::Image> addExitButton(App& app, eng::Group& parent, std::function<void()> close,
                                          const std::string& name) {
  auto exit = eng::newImage(&parent, "images/exit.png", 90, 90);
  exit->name = name;
  exit->x = static_cast<float>(app.screenLeft + 75);
  exit->y = static_cast<float>(app.screenTop + 75);
  eng::Input& input = app.engine.input();
  // A raw pointer, because the listener is stored on the image itself: a shared pointer captured
  // there would form a cycle and keep the image alive.
  eng::Image* self = exit.get();
  exit->addEventListener("touch", [&input, self, close = std::move(close)](eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Began) {
      input.setFocus(self, e.id);
    } else if (e.phase == eng::TouchPhase::Ended || e.phase == eng::TouchPhase::Cancelled) {
      // Read before the focus is released on the next line. A touch that began elsewhere does not
      // hold the focus and closes nothing; a cancelled one gives up the focus without closing.
      bool held = input.focus(e.id) == self;
      input.setFocus(nullptr, e.id);
      if (held && e.phase == eng::TouchPhase::Ended && close) close();
    }
    return true;
  });
  return exit;
}

std::shared_ptr<CustomText> addText(App& app, eng::Group& parent, const std::string& text, float size,
                                    float border, float x, float y, const std::string& colour) {
  auto t = app.qel.makeCustomText(text, kAppFont, size, border, colour);
  parent.insert(t);
  t->x = x;
  t->y = y;
  return t;
}

void playSound(App& app, const std::string& key, int channel) {
  // A sound that cannot be loaded or played is logged and dropped, so a missing file never stops
  // the screen action that asked for it.
  try {
    SoundTable& sounds = app.sounds();
    if (!sounds.has(key)) sounds.add(key, "sounds/" + key + ".mp3");
    sounds.play(key, channel);
  } catch (const std::exception& e) {
    eng::logLine("profiles: sound " + key + " failed: " + e.what());
  }
}

std::function<void()> onceCloser(App& app, std::weak_ptr<eng::Group> group, std::string sound,
                                 std::function<void()> after) {
  // On the heap because std::function copies its lambda: the exit button, the back stack and the
  // cards each hold a copy, and all must see the same flag. It is set before any other step, so a
  // call made from within `after` returns at once.
  auto done = std::make_shared<bool>(false);
  return [&app, group = std::move(group), sound = std::move(sound), after = std::move(after), done] {
    if (*done) return;
    *done = true;
    if (auto g = group.lock()) g->removeSelf();
    if (!sound.empty()) playSound(app, sound, 3);
    if (after) {
      // Caught here so that the back entry below is still popped when `after` throws.
      try {
        after();
      } catch (const std::exception& e) {
        eng::logLine(std::string("profiles: closing step failed: ") + e.what());
      }
    }
    // Takes off the entry made by pushCloser, so each closer must be pushed exactly once; without
    // that, this would pop another screen's entry.
    app.core.popBack();
  };
}

void pushCloser(App& app, std::function<void()> close) {
  app.core.forward([close = std::move(close)](const BackEvent& e) {
    // Other phases are consumed as well, but do nothing.
    if (e.phase == "ended") close();
    return true;
  });
}

namespace {
// The hub gains its results module in its own time; until it holds one, the screens do
// without (and say so in the log).
template <class C>
auto hubStats(C* core) -> decltype(core->stats.get()) {
  return core->stats.get();
}
// Chosen when the hub type has no `stats` member: the template above then drops out of overload
// resolution. When the member exists, the template is the closer match and wins.
inline Stats* hubStats(const void*) { return nullptr; }
}  // namespace

// Asks the hub first, then the toolkit. Callers must handle null.
Stats* statsOf(App& app) {
  Stats* stats = hubStats(&app.core);
  // The toolkit records into the same module once it is loaded.
  if (!stats) stats = app.qel.attachedStats();
  if (!stats) eng::logLine("profiles: the results module is not loaded");
  return stats;
}

}  // namespace screens

// ---- Users ----

namespace {

constexpr const char* kCardImage = "images/core/avatar/card.png";
constexpr const char* kCheckImage = "images/core/avatar/check.png";
constexpr float kTitleSize = 56, kTitleBorder = 4, kTitleY = 60;
constexpr float kColumnApart = 340, kRowApart = 344;
constexpr float kSpacerBelow = 250;
constexpr float kManageHandOver = 8, kSwitchHandOver = 10;

}  // namespace

// The name alone decides; a slot with a stored avatar or settings but the empty name still counts
// as empty.
bool SlotRecord::used() const { return name != Profile::kEmptyName; }

// The token's value is never read. Only its lifetime matters: it ends with this object, which
// makes the weak copies in the callbacks expire.
Users::Users(App& app) : app_(app), alive_(std::make_shared<int>(0)) {}

Users::~Users() = default;

// The profile may outlive this object, so each operation tests the token before using `this` and
// does nothing once it has expired.
void Users::install(Profile& profile) {
  std::weak_ptr<int> alive = alive_;
  profile.manage = [this, alive] { if (!alive.expired()) manage(); };
  profile.buildProfiles = [this, alive] { if (!alive.expired()) buildProfiles(); };
  profile.switchUsers = [this, alive] { if (!alive.expired()) switchUsers(); };
}

SlotRecord Users::readSlot(int slot) {
  FileHandler& fh = app_.fileHandler;
  Profile& profile = *app_.core.profile;
  SlotRecord r;
  r.slot = slot;
  r.name = profile.slotName(slot);
  r.avatar = profile.slotAvatar(slot);
  for (int i = 0; i < 3; ++i) {
    std::string key = Profile::slotKey("profile_setting" + std::to_string(i + 1) + "_", slot);
    // A setting never stored counts as on; a stored text other than "true" counts as off.
    r.settings[i] = fh.getValue(key, true).text() == "true";
  }
  return r;
}

// Index 4 gives column 1 and row 1: x is the screen's middle and y is 344 + 344 / 1.3, about 609.
// The first row's centres lie at about 265, so its 266-high cards start near 132, below the title
// at 60.
Users::Place Users::gridPlace(int index) const {
  int column = index % 3;
  int row = index / 3;  // from 0
  float x = static_cast<float>(app_.screenWidth / 2) + (column - 1) * kColumnApart;
  float y = kRowApart * row + kRowApart / 1.3f;
  return {x, y};
}

// Covers the whole screen, so anything that must stay touchable has to be above it. Cards go into
// its content(), which scrolls.
std::shared_ptr<eng::ScrollView> Users::newGrid(eng::Group& parent, float handOver) {
  eng::ScrollViewOptions so;
  so.x = static_cast<float>(app_.screenMiddleX);
  so.y = static_cast<float>(app_.screenMiddleY);
  so.width = static_cast<float>(app_.screenWidth);
  so.height = static_cast<float>(app_.screenHeight);
  so.axis = eng::ScrollAxis::Vertical;
  so.hideScrollBar = true;
  so.handOverDistance = handOver;
  auto grid = eng::newScrollView(app_.engine, &parent, so);
  grid->name = "usersGrid";
  return grid;
}

std::shared_ptr<eng::Group> Users::makeCard(eng::Group& parent, int index, const std::string& name,
                                            const std::string& avatarImage, std::function<void()> onTap) {
  Place at = gridPlace(index);
  auto card = eng::newGroup(&parent);
  card->x = at.x;
  card->y = at.y;
  ButtonOptions o;
  o.defaultSrc = kCardImage;
  o.defaultX = 240;
  o.defaultY = 266;
  o.overSrc = kCardImage;
  o.overX = 236;
  o.overY = 260;
  o.onRelease = [onTap = std::move(onTap)](eng::TouchEvent&) {
    if (onTap) onTap();
  };
  auto button = app_.ui.newButton(o);
  button->alpha = 0.5f;
  card->insert(button);
  auto avatar = eng::newImage(card.get(), avatarImage, 180, 180);
  // Raised to leave room for the name: the 180-high picture spans -114 to 66 around the card's
  // centre, and the name sits at 100, inside the half height of 133.
  avatar->y = -24;
  screens::addText(app_, *card, name, 32, -2, 0, 100);
  return card;
}

void Users::manage() {
  if (auto g = manage_.lock(); g && !g->isRemoved()) return;  // open already
  auto overlay = screens::newOverlay(app_, kManageUsersName, "images/core/bg.jpg");
  // Must be set before buildProfiles runs, which does nothing without an open overlay.
  manage_ = overlay;
  std::weak_ptr<int> alive = alive_;
  // Clearing both pointers on closing makes a later buildProfiles return early, even if something
  // else still holds the removed group.
  auto close = screens::onceCloser(app_, overlay, "click", [this, alive] {
    if (alive.expired()) return;
    grid_.reset();
    manage_.reset();
  });
  manageExit_ = screens::addExitButton(app_, *overlay, close, kUsersExitName);
  screens::pushCloser(app_, close);
  buildProfiles();
}

void Users::buildProfiles() {
  auto overlay = manage_.lock();
  if (!overlay) return;  // Manage Users is not open: nothing to rebuild
  // Only the grid is replaced; the overlay, its exit button and its back entry stay, so a rebuild
  // needs no new closer.
  if (auto old = grid_.lock()) old->removeSelf();
  auto grid = newGrid(*overlay, kManageHandOver);
  grid_ = grid;
  eng::Group& content = grid->content();
  screens::addText(app_, content, "Manage Users", kTitleSize, kTitleBorder,
                   static_cast<float>(app_.screenWidth / 2), kTitleY);

  // Empty slots are recorded too, so the record of slot n is at index n - 1.
  slotTable_.clear();
  int place = 0;
  int firstEmpty = 0;
  float lastY = 0;
  Profile& profile = *app_.core.profile;
  for (int slot = 1; slot <= Profile::kSlotCount; ++slot) {
    slotTable_.push_back(readSlot(slot));
    // This reference lasts only until the next push_back may move the records, so the tap callback
    // captures the slot number instead.
    const SlotRecord& r = slotTable_.back();
    if (!r.used()) {
      // Slots count from 1, so 0 means none found yet. Empty slots take no grid place: with slots
      // 1 and 3 used, their cards get places 0 and 1, and Add User gets place 2 and opens slot 2.
      if (!firstEmpty) firstEmpty = slot;
      continue;
    }
    std::weak_ptr<int> alive = alive_;
    auto card = makeCard(content, place, r.name, Profile::avatarImage(r.avatar), [this, alive, &profile, slot] {
      if (alive.expired()) return;
      screens::click(app_);
      profile.edit(slot);
    });
    card->name = "card_" + std::to_string(slot);
    lastY = card->y;
    ++place;
  }
  // With every slot used there is no Add User card.
  if (firstEmpty) {
    std::weak_ptr<int> alive = alive_;
    auto card = makeCard(content, place, "Add User", "images/core/avatar/tbd.png",
                         [this, alive, &profile, firstEmpty] {
                           if (alive.expired()) return;
                           screens::click(app_);
                           profile.add(firstEmpty);
                         });
    card->name = kAddUserCardName;
    lastY = card->y;
  }
  // Extends the content below the last row: 250 from the card's centre is 117 past its lower edge.
  auto spacer = eng::newRect(&content, static_cast<float>(app_.screenWidth / 2), lastY + kSpacerBelow, 10, 10);
  spacer->isVisible = false;
  // The new grid was inserted after the exit button and would otherwise cover it.
  if (auto exit = manageExit_.lock()) exit->toFront();
}

void Users::switchUsers() {
  if (auto g = switch_.lock(); g && !g->isRemoved()) return;  // open already
  auto overlay = screens::newOverlay(app_, kSwitchUsersName, "images/core/bg.jpg");
  switch_ = overlay;
  auto close = screens::onceCloser(app_, overlay, "click");
  screens::pushCloser(app_, close);
  auto grid = newGrid(*overlay, kSwitchHandOver);
  eng::Group& content = grid->content();

  // Stays hidden unless a used slot below matches the current child.
  auto check = eng::newImage(&content, kCheckImage, 120, 120);
  check->name = kCheckMarkName;
  check->isVisible = false;
  screens::addText(app_, content, "Switch Users", kTitleSize, kTitleBorder,
                   static_cast<float>(app_.screenWidth / 2), kTitleY);

  Profile& profile = *app_.core.profile;
  int place = 0;
  float lastY = 0;
  for (int slot = 1; slot <= Profile::kSlotCount; ++slot) {
    SlotRecord r = readSlot(slot);
    if (!r.used()) continue;
    std::weak_ptr<int> alive = alive_;
    // The card keeps its own copy of the closer, so a tap, the exit button and the back key
    // together still close the screen once.
    auto card = makeCard(content, place, r.name, Profile::avatarImage(r.avatar), [this, alive, slot, close] {
      if (!alive.expired()) chooseChild(slot, close);
    });
    card->name = "card_" + std::to_string(slot);
    // The current child's card carries the check mark, 24 in from its top-left corner.
    if (std::to_string(slot) == std::to_string(profile.currentId)) {
      // Centres the mark 96 left of and 109 above the card's centre. It reaches 156 to the left,
      // while the neighbouring card's edge is 220 away, so the two do not overlap.
      check->x = card->x - 120 + 24;
      check->y = card->y - 133 + 24;
      check->isVisible = true;
      check->toFront();
    }
    lastY = card->y;
    ++place;
  }
  if (place > 0) {
    auto spacer = eng::newRect(&content, static_cast<float>(app_.screenWidth / 2), lastY + kSpacerBelow, 10, 10);
    spacer->isVisible = false;
  }
  // Added after the grid, so it already lies on top.
  screens::addExitButton(app_, *overlay, close, kUsersExitName);
}

void Users::chooseChild(int slot, const std::function<void()>& close) {
  screens::click(app_);
  Profile& profile = *app_.core.profile;
  // Tapping the current child changes nothing and just closes the screen.
  if (slot != profile.currentId) {
    // setCurrent stores profile_last_user, reads the avatar and asks for a star update.
    profile.setCurrent(slot);
    profile.currentName = app_.fileHandler.getValue(Profile::slotKey("profile_name_", slot), "Child").text();
    // Both hooks are optional and run after the new id and name are in place.
    if (app_.updateSelectLevelAvatarAndName) app_.updateSelectLevelAvatarAndName();
    if (app_.resizeXP) app_.resizeXP();
    app_.needStarUpdate = true;
  }
  close();
}

}  // namespace lumora
