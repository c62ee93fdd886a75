/*
 * Builds the form that edits or creates one child, and does the settings work behind it. openForm
 * copies the slot's avatar and switches into a shared FormState, the strip and switch listeners
 * change that copy, and Save sends it with the field's text through checkAndStore to the settings
 * keys. Reset and delete bypass the copy and write straight to the slot once their alert is
 * answered. Weak pointers tell a late callback what still exists: alive_ stands for this object,
 * the FormState for the open form. A successful save, reset or delete changes the settings first
 * and calls the state's close last, because closing rebuilds the Manage Users grid.
 */
#include "records/profile_forms.h"

#include <array>
#include <exception>

#include "app/App.h"
#include "app/core.h"
#include "app/ui.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/native/NativeUi.h"
#include "engine/timer/Timer.h"
#include "engine/widgets/ScrollView.h"
#include "records/cloud.h"
#include "records/profile.h"
#include "records/stats.h"
#include "records/users.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

// One picture serves two purposes: the mark on the chosen avatar and the "on" state of a switch.
constexpr const char* kCheckImage = "images/core/avatar/check.png";
constexpr const char* kCheckOffImage = "images/core/avatar/check_off.png";
constexpr float kFieldW = 300, kFieldH = 64;
constexpr double kFieldShowMs = 150;
constexpr float kStripHeight = 144;
// Avatars 130 wide at a step of 200 leave gaps of 70 between them.
constexpr float kAvatarSize = 130, kAvatarPressed = 126, kAvatarStep = 200;
constexpr float kCheckSize = 60, kCheckInset = 26;
constexpr float kStripHandOver = 10;
constexpr double kStripScrollMs = 800;
constexpr float kSwitchApart = 360;

// Layout of the form, from the top of the screen.
constexpr float kNameLabelY = 60, kFieldY = 130, kAvatarLabelY = 225, kStripY = 320;
constexpr float kSwitchLabelY = 445, kSwitchY = 505, kButtonsY = 640;

// The position in this list decides the key: entry 0 is stored in profile_setting1_, entry 2 in
// profile_setting3_. Reordering the labels alone would change what the values already stored mean.
const char* const kSwitchLabels[3] = {"May Earn Rewards", "View Stars", "May Change Avatar"};

std::string key(const char* base, int slot) { return Profile::slotKey(base, slot); }

}  // namespace

// The unsaved contents of one open form. It refers to the display objects weakly, so it does not
// prolong their life, and whoever uses them has to lock the pointer and cope with null. The typed
// name is not kept here; it is read from the field at Save.
struct ProfileForms::FormState {
  int slot = 0;
  bool isEdit = false;
  int chosenAvatar = Profile::kDefaultAvatar;
  std::array<bool, 3> switches{true, true, true};
  std::function<void()> close;
  std::weak_ptr<eng::TextField> field;
  std::weak_ptr<eng::Image> check;
  std::array<std::weak_ptr<eng::Image>, 3> switchImages;
};

// alive_ carries no data: its int is never read. Callbacks hold it weakly, and it expires with
// this object, which is how they know not to use `this` any more.
ProfileForms::ProfileForms(App& app) : app_(app), alive_(std::make_shared<int>(0)) {
  // The per-child keys beyond the slot's own that a new child in the slot must not inherit:
  // experience, the star celebrations waiting, the reward keys the forms leave alone, and the
  // game options of the games that keep them per child.
  childKeys = {
      {"exp_", 10},
      {"earned_star_", false, true},
      {"bg_lastbg_", 1},
      {"bg_tutorial_", false},
      {"force_fish_", false},
      {"babyanimal_earned_idx_", 1},
      {"fact_max", "15"},
      {"fact_timer", "15"},
      {"fact_type1", true},
      {"fact_type2", true},
      {"fact_type3", true},
      {"money_currency", "usd"},
  };
}

ProfileForms::~ProfileForms() = default;

// Replaces the callbacks that only log. The Profile may keep these functions longer than this
// object lives; after that a call does nothing.
void ProfileForms::install(Profile& profile) {
  std::weak_ptr<int> alive = alive_;
  profile.edit = [this, alive](int slot) { if (!alive.expired()) edit(slot); };
  profile.add = [this, alive](int slot) { if (!alive.expired()) add(slot); };
}

// Gives 0, which is not a valid avatar number, when no form state exists.
int ProfileForms::chosenAvatar() const {
  auto s = state_.lock();
  return s ? s->chosenAvatar : 0;
}

bool ProfileForms::switchValue(int index) const {
  auto s = state_.lock();
  return s && index >= 0 && index < 3 && s->switches[static_cast<size_t>(index)];
}

// ---- Slot operations ----

void resetRewardKeys(FileHandler& fh, int slot) {
  fh.setValue(key("bg_exp_", slot), 4);
  fh.setValue(key("bg_selected_", slot), 1);
  fh.setValue(key("bg_unlock_idx_", slot), 1);
  fh.setValue(key("fish_earned_idx_", slot), 1);
  // A reward still owed from before would write the old counters back, or be given to the
  // next child of the slot.
  fh.setValue(key("reward_pending_", slot), "");
}

// Also clears the stickers when the results module is present; without it only the settings keys
// are reset.
void ProfileForms::resetRewards(int slot) {
  if (!Profile::isValidSlot(slot)) return;
  resetRewardKeys(app_.fileHandler, slot);
  if (Stats* stats = screens::statsOf(app_)) stats->clearStickers(slot);
}

// Accepts any valid slot, the current child's included, and leaves Profile's currentName and
// currentAvatar as they were. A caller has to rule out the current child first, as askDeleteUser
// does.
void ProfileForms::deleteChild(int slot) {
  if (!Profile::isValidSlot(slot)) return;
  FileHandler& fh = app_.fileHandler;
  fh.setValue(key("profile_name_", slot), Profile::kEmptyName);
  fh.setValue(key("profile_avatar_", slot), Profile::kDefaultAvatar);
  for (int i = 1; i <= 3; ++i) fh.setValue(Profile::slotKey("profile_setting" + std::to_string(i) + "_", slot), true);
  resetRewards(slot);
  // With the results module present the stars are left to deleteUser. Without it they are zeroed
  // here key by key, so slot 4 gets min_stars_4_ followed by each lesson key.
  if (Stats* stats = screens::statsOf(app_)) {
    stats->deleteUser(slot);
  } else {
    for (const auto& k : lessonKeys()) fh.setValue("min_stars_" + std::to_string(slot) + "_" + k, 0);
  }
  for (const ChildKey& k : childKeys) {
    // For slot 4, "exp_" becomes exp_4 and is written once. "earned_star_" is per lesson, so it
    // becomes earned_star_4 and then gets "_" and each lesson key added. A base without a trailing
    // underscore works the same way: "fact_max" gives fact_max4.
    std::string base = Profile::slotKey(k.base, slot);
    if (!k.perLesson) {
      fh.setValue(base, k.defaultValue);
      continue;
    }
    for (const auto& lesson : lessonKeys()) fh.setValue(base + "_" + lesson, k.defaultValue);
  }
}

// ---- The forms ----

void ProfileForms::edit(int slot) {
  if (!Profile::isValidSlot(slot)) return;
  openForm(slot, true);
}

void ProfileForms::add(int slot) {
  if (!Profile::isValidSlot(slot)) return;
  openForm(slot, false);
}

void ProfileForms::openForm(int slot, bool isEdit) {
  // One form at a time: a second tap while one is open changes nothing.
  if (auto old = form_.lock(); old && !old->isRemoved()) return;
  Profile& profile = *app_.core.profile;
  FileHandler& fh = app_.fileHandler;
  auto state = std::make_shared<FormState>();
  state->slot = slot;
  state->isEdit = isEdit;
  // An avatar number that is not valid arrives here as 21, so the form starts from a valid one.
  state->chosenAvatar = profile.slotAvatar(slot);
  // Only the exact text "true" counts as on; a key with no value defaults to on, and any other
  // stored text shows the switch as off.
  for (int i = 0; i < 3; ++i)
    state->switches[static_cast<size_t>(i)] =
        fh.getValue(Profile::slotKey("profile_setting" + std::to_string(i + 1) + "_", slot), true).text() == "true";
  state_ = state;

  auto form = screens::newOverlay(app_, isEdit ? kEditFormName : kAddFormName, "images/core/bg.jpg");
  form_ = form;
  std::weak_ptr<int> alive = alive_;
  // The one way out shared by Cancel, the saves and the confirmed alerts. The callback takes the
  // keyboard down and rebuilds the grid, so a change has to be stored before close is called.
  state->close = screens::onceCloser(app_, form, "click", [this, alive] {
    if (alive.expired()) return;
    hideKeyboard();
    app_.core.profile->buildProfiles();
  });
  screens::pushCloser(app_, state->close);

  const float midX = static_cast<float>(app_.screenMiddleX);
  const float top = static_cast<float>(app_.screenTop);

  screens::addText(app_, *form, "Name: ", 36, 3, midX, top + kNameLabelY);
  auto box = eng::newRoundedRect(form.get(), midX, top + kFieldY, kFieldW + 24, kFieldH + 6, 12);
  box->setFillColor(1, 1, 1, 1);
  box->setStrokeColor(eng::Color(0, 0, 0, 1));
  box->strokeWidth = 2;

  eng::NativeUi& ui = eng::NativeUi::of(app_.engine);
  auto field = ui.newTextField(midX, top + kFieldY, kFieldW, kFieldH, form.get());
  field->name = kNameFieldName;
  field->setHasBackground(false);
  field->setFont(kAppFont);
  field->setFontSize(36);
  field->setTextColor(eng::Color(0, 0, 0, 1));
  // The add form starts blank because an empty slot's name reads as "NA_TBD", which must not
  // appear as text to edit.
  field->setText(isEdit ? profile.slotName(slot) : std::string());
  // The field starts hidden and the timer below shows it after 150 ms. The timer holds it weakly,
  // since the form can be closed within that time.
  field->isVisible = false;
  field_ = field;
  state->field = field;
  std::weak_ptr<FormState> weakState = state;
  field->setUserInputListener([this, alive, weakState](eng::UserInputEvent& e) {
    if (alive.expired()) return;
    auto s = weakState.lock();
    if (!s) return;
    switch (e.phase) {
      case eng::UserInputPhase::Began:
        showKeyboardCatcher(s);
        break;
      case eng::UserInputPhase::Editing: {
        // After every change the text is cut to its first 13 bytes, whole characters only.
        std::string cut = Profile::cutName(e.text);
        // The text is written back only when the cut changed it. Cutting a cut name changes
        // nothing, so an editing event caused by setText would stop here. For example, 12 plain
        // letters and a two-byte "é" make 14 bytes, so the "é" is left out and 12 bytes remain.
        if (cut != e.text) {
          if (auto f = s->field.lock()) f->setText(cut);
        }
        break;
      }
      // Both phases may arrive for one entry; a second hideKeyboard finds no catcher and does no
      // harm.
      case eng::UserInputPhase::Submitted:
      case eng::UserInputPhase::Ended:
        hideKeyboard();
        break;
    }
  });
  std::weak_ptr<eng::TextField> weakField = field;
  app_.engine.timers().performWithDelay(kFieldShowMs, [weakField](const eng::TimerEvent&) {
    if (auto f = weakField.lock(); f && !f->isRemoved()) f->isVisible = true;
  });

  screens::addText(app_, *form, "Avatar: ", 36, 3, midX, top + kAvatarLabelY);
  buildAvatarStrip(state, *form, top + kStripY);
  buildSwitches(state, *form, top + kSwitchLabelY);
  buildButtons(state, *form, top + kButtonsY);
  // The form's closures hold its state weakly; the backdrop keeps it for as long as the form
  // exists.
  form->child(0)->addEventListener("touch", [state](eng::TouchEvent&) { return true; });
}

void ProfileForms::buildAvatarStrip(const std::shared_ptr<FormState>& state, eng::Group& form, float y) {
  eng::ScrollViewOptions so;
  so.x = static_cast<float>(app_.screenMiddleX);
  so.y = y;
  so.width = static_cast<float>(app_.screenWidth);
  so.height = kStripHeight;
  so.axis = eng::ScrollAxis::Horizontal;
  so.hideScrollBar = true;
  so.backgroundColor = eng::Color(1, 1, 1, 0.5f);
  so.handOverDistance = kStripHandOver;
  auto strip = eng::newScrollView(app_.engine, &form, so);
  strip->name = kAvatarStripName;
  eng::Group& content = strip->content();
  const float midY = kStripHeight / 2;

  // Created without a parent and inserted after the avatars, so that it is drawn over them. A
  // later choice brings it to the front again.
  auto check = eng::newImage(nullptr, kCheckImage, kCheckSize, kCheckSize);
  check->name = kAvatarCheckName;
  // Puts the mark at the avatar's lower left: for an avatar at x 600 its centre is 600 - 65 + 26 =
  // 561, and y is 72 + 65 - 26 = 111. The release handlers below repeat this sum because they hold
  // the mark weakly, so both places have to change together.
  auto placeCheck = [check, midY](float avatarX) {
    check->x = avatarX - kAvatarSize / 2 + kCheckInset;
    check->y = midY + kAvatarSize / 2 - kCheckInset;
  };
  std::weak_ptr<FormState> weakState = state;
  std::weak_ptr<eng::Image> weakCheck = check;
  const auto& order = app_.core.avatarMap;
  float chosenX = 0;
  // k counts from 1, so the first avatar is at x 200 and no avatar is at 0. That lets chosenX use
  // 0 for "not found". The place comes from the order of avatarMap, not from the avatar number.
  for (size_t k = 1; k <= order.size(); ++k) {
    int avatar = order[k - 1];
    float x = kAvatarStep * static_cast<float>(k);
    ButtonOptions o;
    o.defaultSrc = Profile::avatarImage(avatar);
    o.defaultX = o.defaultY = kAvatarSize;
    o.overSrc = o.defaultSrc;
    o.overX = o.overY = kAvatarPressed;
    o.onRelease = [this, weakState, weakCheck, avatar, x, midY](eng::TouchEvent&) {
      auto s = weakState.lock();
      auto c = weakCheck.lock();
      if (!s || !c) return;
      s->chosenAvatar = avatar;
      c->x = x - kAvatarSize / 2 + kCheckInset;
      c->y = midY + kAvatarSize / 2 - kCheckInset;
      c->toFront();
      screens::click(app_);
    };
    auto button = app_.ui.newButton(o);
    button->name = "avatar_" + std::to_string(avatar);
    button->x = x;
    button->y = midY;
    content.insert(button);
    if (avatar == state->chosenAvatar) chosenX = x;
  }
  // Stands at 200 * 57 = 11400, one step past where a 56th avatar would be (11200). A longer
  // avatarMap would need this number raised.
  auto spacer = eng::newRect(&content, kAvatarStep * 57, midY, 10, 10);
  spacer->isVisible = false;
  content.insert(check);
  state->check = check;
  if (chosenX > 0) {
    placeCheck(chosenX);
  } else {
    check->isVisible = false;  // a stored avatar outside the map: no mark until one is chosen
  }
  // A mark beyond the right edge: the strip brings it to the middle of the screen.
  float width = static_cast<float>(app_.screenWidth);
  // The target is negative because the content moves left. On a screen 1200 wide, the tenth avatar
  // is at 2000 and its mark at 1961, beyond 1100, so the strip scrolls to -(1961 - 600) = -1361.
  if (check->isVisible && check->x > width - 100) strip->scrollToPosition(-(check->x - width / 2), kStripScrollMs);
}

void ProfileForms::buildSwitches(const std::shared_ptr<FormState>& state, eng::Group& form, float y) {
  const float midX = static_cast<float>(app_.screenMiddleX);
  eng::Input& input = app_.engine.input();
  std::weak_ptr<FormState> weakState = state;
  for (int i = 0; i < 3; ++i) {
    // The three indexes give midX - 360, midX and midX + 360.
    float x = midX + (i - 1) * kSwitchApart;
    screens::addText(app_, form, kSwitchLabels[i], 28, 2, x, y);
    auto image = eng::newImage(&form, state->switches[static_cast<size_t>(i)] ? kCheckImage : kCheckOffImage,
                               kCheckSize, kCheckSize);
    image->name = "switch" + std::to_string(i + 1);
    image->x = x;
    image->y = y + (kSwitchY - kSwitchLabelY);
    state->switchImages[static_cast<size_t>(i)] = image;
    // A plain pointer is enough, since the listener belongs to this same image. A shared pointer
    // here would make the image keep itself alive.
    eng::Image* self = image.get();
    image->addEventListener("touch", [this, &input, self, weakState, i](eng::TouchEvent& e) {
      if (e.phase == eng::TouchPhase::Began) {
        input.setFocus(self, e.id);
        return true;
      }
      if (e.phase != eng::TouchPhase::Ended && e.phase != eng::TouchPhase::Cancelled) return true;
      // The focus has to be read before it is cleared. A touch that did not begin on this switch
      // fails the test, and a cancelled one gives up the focus without changing the switch.
      bool held = input.focus(e.id) == self;
      input.setFocus(nullptr, e.id);
      auto s = weakState.lock();
      if (!held || e.phase != eng::TouchPhase::Ended || !s) return true;
      // Changes the form's copy and the picture together; storeSlot writes the value at Save, so
      // Cancel simply drops it.
      bool& on = s->switches[static_cast<size_t>(i)];
      on = !on;
      self->setPath(on ? kCheckImage : kCheckOffImage);
      screens::click(app_);
      return true;
    });
  }
}

void ProfileForms::buildButtons(const std::shared_ptr<FormState>& state, eng::Group& form, float y) {
  const float midX = static_cast<float>(app_.screenMiddleX);
  std::weak_ptr<FormState> weakState = state;
  std::weak_ptr<int> alive = alive_;
  // Captures by reference because it is used only during this call. The release handler outlives
  // it and therefore takes its own copies; it checks alive before running an action, since the
  // save and ask actions use `this`.
  auto make = [&](const char* text, const char* image, float w, float h, float pw, float ph, float size, float x,
                  std::function<void(const std::shared_ptr<FormState>&)> action) {
    ButtonOptions o;
    o.defaultSrc = image;
    o.defaultX = w;
    o.defaultY = h;
    o.overSrc = image;
    o.overX = pw;
    o.overY = ph;
    o.text = text;
    o.font = kAppFont;
    o.size = size;
    o.emboss = true;
    o.onRelease = [weakState, alive, action = std::move(action)](eng::TouchEvent&) {
      if (alive.expired()) return;
      if (auto s = weakState.lock()) action(s);
    };
    auto button = app_.ui.newButton(o);
    button->name = std::string("form_") + text;
    button->x = x;
    button->y = y;
    form.insert(button);
  };
  auto cancel = [](const std::shared_ptr<FormState>& s) { s->close(); };
  if (state->isEdit) {
    // Four buttons 216 wide at a spacing of 250 leave gaps of 34. The add form's two are 240 wide
    // and 320 apart, which leaves 80.
    const char* blue = "images/button_blue.png";
    const char* red = "images/core/button_red.png";
    make("Save", blue, 216, 102.6f, 212.4f, 100.8f, 32, midX - 375,
         [this](const std::shared_ptr<FormState>& s) { saveEdit(s); });
    make("Cancel", blue, 216, 102.6f, 212.4f, 100.8f, 32, midX - 125, cancel);
    make("Reset Rewards", red, 216, 102.6f, 212.4f, 100.8f, 28, midX + 125,
         [this](const std::shared_ptr<FormState>& s) { askResetRewards(s); });
    make("Delete User", red, 216, 102.6f, 212.4f, 100.8f, 28, midX + 375,
         [this](const std::shared_ptr<FormState>& s) { askDeleteUser(s); });
  } else {
    const char* blue = "images/button_blue.png";
    make("Save", blue, 240, 114, 236, 112, 42, midX - 160,
         [this](const std::shared_ptr<FormState>& s) { saveAdd(s); });
    make("Cancel", blue, 240, 114, 236, 112, 42, midX + 160, cancel);
  }
}

// ---- Keyboard ----

void ProfileForms::showKeyboardCatcher(const std::shared_ptr<FormState>& state) {
  if (catcher_.lock()) return;  // one catcher for both forms
  auto form = form_.lock();
  if (!form) return;
  // Reaches 200 beyond the screen on each side and is added last, over the rest of the form. Its
  // listener returns true, so the tap that puts the keyboard away does not also press a button
  // underneath.
  auto catcher = eng::newRect(form.get(), static_cast<float>(app_.screenMiddleX),
                              static_cast<float>(app_.screenMiddleY), static_cast<float>(app_.screenWidth + 400),
                              static_cast<float>(app_.screenHeight + 400));
  catcher->name = kKeyboardCatcherName;
  catcher->setFillColor(1, 1, 1, 1);
  catcher->alpha = 0.01f;
  std::weak_ptr<int> alive = alive_;
  catcher->addEventListener("touch", [this, alive](eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Ended && !alive.expired()) hideKeyboard();
    return true;
  });
  catcher_ = catcher;
  // The field stays above the catcher so that typing goes on showing.
  if (auto f = state->field.lock()) f->toFront();
}

void ProfileForms::hideKeyboard() {
  // Dropping the keyboard focus can make the field report Ended, whose listener calls this method
  // again. The flag turns that nested call into a no-op.
  if (hidingKeyboard_) return;
  hidingKeyboard_ = true;
  if (auto* ui = app_.engine.findService<eng::NativeUi>()) {
    // The focus is dropped only when this form's field holds it, so another field's keyboard is
    // left alone. The catcher below is removed either way.
    if (auto f = field_.lock(); f && ui->keyboardFocus() == f.get()) ui->setKeyboardFocus(nullptr);
  }
  if (auto c = catcher_.lock()) c->removeSelf();
  catcher_.reset();
  hidingKeyboard_ = false;
}

// ---- Save, Reset Rewards, Delete User ----

void ProfileForms::storeSlot(const FormState& s, const std::string& name) {
  FileHandler& fh = app_.fileHandler;
  fh.setValue(key("profile_name_", s.slot), name);
  fh.setValue(key("profile_avatar_", s.slot), s.chosenAvatar);
  for (int i = 0; i < 3; ++i)
    fh.setValue(Profile::slotKey("profile_setting" + std::to_string(i + 1) + "_", s.slot),
                s.switches[static_cast<size_t>(i)]);
}

// Checks the typed name (a toast says why it is refused) and stores the form; true when stored.
// The current child's name and avatar follow a change of its own slot.
bool ProfileForms::checkAndStore(const FormState& s, bool includeOwnSlot) {
  // A field that is gone counts as an empty name, which checkName refuses, so nothing is stored.
  auto field = s.field.lock();
  std::string name = field ? field->text() : std::string();
  Profile& profile = *app_.core.profile;
  // With includeOwnSlot false, the child in slot 3 may go from "Ann" to "ANN", because its own
  // slot is skipped; if slot 5 holds "ann", the name is in use.
  Profile::NameCheck check = profile.checkName(name, s.slot, includeOwnSlot);
  if (check != Profile::NameCheck::Ok) {
    app_.qel.showToast(Profile::nameCheckMessage(check));
    return false;
  }
  storeSlot(s, name);
  // Profile keeps copies of the current child's name and avatar, and storing the keys does not
  // change those copies.
  if (s.slot == profile.currentId) {
    profile.currentName = app_.fileHandler.getValue(key("profile_name_", s.slot), "Child").text();
    profile.currentAvatar = profile.slotAvatar(s.slot);
  }
  return true;
}

void ProfileForms::saveEdit(const std::shared_ptr<FormState>& s) {
  // A refused name leaves the form open with everything as entered.
  if (!checkAndStore(*s, false)) return;
  // The callback may not be set, and calling an empty std::function throws.
  if (s->slot == app_.core.profile->currentId && app_.updateSelectLevelAvatarAndName) {
    app_.updateSelectLevelAvatarAndName();
  }
  app_.needStarUpdate = true;
  app_.cloud.updateStudent(s->slot);
  s->close();
}

void ProfileForms::saveAdd(const std::shared_ptr<FormState>& s) {
  // Every slot is compared here, the new child's own included, so "na_tbd" is refused as in use
  // while the slot is empty.
  if (!checkAndStore(*s, true)) return;
  app_.cloud.syncStudents();
  s->close();
}

void ProfileForms::askResetRewards(const std::shared_ptr<FormState>& s) {
  std::weak_ptr<FormState> weak = s;
  std::weak_ptr<int> alive = alive_;
  eng::NativeUi::of(app_.engine).showAlert("Reset Rewards?", "Clear All Stickers/Rewards?", {"Yes", "No"},
                                  [this, weak, alive](const eng::AlertEvent& e) {
                                    // The alert can be answered after the form has closed; the
                                    // expired state then makes the answer do nothing.
                                    auto st = weak.lock();
                                    if (alive.expired() || !st) return;
                                    // Button indexes count from 1, so 1 is "Yes". Any other answer
                                    // leaves the form open and the slot unchanged.
                                    if (e.action != eng::AlertEvent::Action::Clicked || e.index != 1) return;
                                    resetRewards(st->slot);
                                    app_.needStarUpdate = true;
                                    app_.qel.showToast("Rewards Reset");
                                    // Closes without storing, so name, avatar and switch changes
                                    // not yet saved are dropped.
                                    st->close();
                                  });
}

void ProfileForms::askDeleteUser(const std::shared_ptr<FormState>& s) {
  if (std::to_string(s->slot) == std::to_string(app_.core.profile->currentId)) {
    app_.qel.showToast("Can't delete current user.");
    return;
  }
  std::weak_ptr<FormState> weak = s;
  std::weak_ptr<int> alive = alive_;
  eng::NativeUi::of(app_.engine).showAlert("Delete User", "Delete All User Info and Progress?", {"Yes", "No"},
                                  [this, weak, alive](const eng::AlertEvent& e) {
                                    auto st = weak.lock();
                                    if (alive.expired() || !st) return;
                                    if (e.action != eng::AlertEvent::Action::Clicked || e.index != 1) return;
                                    // The current child may have changed while the alert was up.
                                    if (st->slot == app_.core.profile->currentId) {
                                      app_.qel.showToast("Can't delete current user.");
                                      return;
                                    }
                                    // The slot has to read as empty before close rebuilds the
                                    // grid. deleteChild changes local data only, so the account
                                    // side is asked separately.
                                    deleteChild(st->slot);
                                    app_.cloud.deleteStudent(st->slot);
                                    st->close();
                                  });
}

}  // namespace lumora
