#pragma once
// The two forms that change a child's slot, over Manage Users: the edit form of a child (Save,
// Cancel, Reset Rewards, Delete User) and the add form of a new child (Save, Cancel). Both
// have the name field, the avatar strip and the three permission switches; nothing is stored
// before Save.
//
//   app.core.profile->edit(3);   // the edit form of slot 3
//   app.core.profile->add(4);    // the add form for the empty slot 4
//
// The slot operations behind Reset Rewards and Delete User are public, so the sync's wipe of
// a child can use the same lists of keys.
#include <memory>
#include <string>
#include <vector>

#include "app/fileHandler.h"
#include "engine/display/Group.h"

namespace eng {
class Image;
class Rect;
class ScrollView;
class TextField;
}  // namespace eng

namespace lumora {

class App;
class Profile;
class Stats;

// A per-child settings key that Delete User sets back to its default, so that a child added
// later in the same slot starts as a new child would.
struct ChildKey {
  std::string base;           // "exp_", "fact_max", "earned_star_" ...
  SettingValue defaultValue;  // what a first read of the key would store
  // The key's form: base + slot, or base + slot + "_" + lesson key for each of the 24 lessons.
  bool perLesson = false;
};

// The reward keys of a slot set back as for a new child: bg_exp_ 4, bg_selected_ 1,
// bg_unlock_idx_ 1, fish_earned_idx_ 1, and no level-up reward owed (reward_pending_ empty).
// The stickers and fish-tank rows go with them, through the results module.
void resetRewardKeys(FileHandler& settings, int slot);

// Display names (for tests and scripts).
inline constexpr const char* kEditFormName = "editForm";
inline constexpr const char* kAddFormName = "addForm";
inline constexpr const char* kNameFieldName = "nameField";
inline constexpr const char* kAvatarStripName = "avatarStrip";
inline constexpr const char* kAvatarCheckName = "avatarCheck";
inline constexpr const char* kKeyboardCatcherName = "keyboardCatcher";
// The switch pictures are "switch1" .. "switch3"; the avatars of the strip "avatar_<n>".

class ProfileForms {
 public:
  explicit ProfileForms(App& app);
  ~ProfileForms();
  ProfileForms(const ProfileForms&) = delete;
  ProfileForms& operator=(const ProfileForms&) = delete;

  // Puts edit and add on app.core.profile.
  void install(Profile& profile);

  void edit(int slot);
  void add(int slot);

  // ---- Slot operations ----
  // Reset Rewards: bg_exp_ 4, bg_selected_ 1, bg_unlock_idx_ 1, fish_earned_idx_ 1, and the
  // child's placed stickers and fish-tank rows deleted.
  void resetRewards(int slot);
  // Delete User: the name back to "NA_TBD", avatar 21, the switches on, the rewards reset as
  // above, the result rows deleted and the best stars set to 0, and every key of childKeys
  // back to its default. The server side is not touched here.
  void deleteChild(int slot);
  // The per-child keys that deleteChild resets besides the slot's own. Games that keep
  // per-child option keys add theirs here.
  std::vector<ChildKey> childKeys;

  // The form on show (null when none), its field and its state, for tests.
  std::shared_ptr<eng::Group> form() const { return form_.lock(); }
  std::shared_ptr<eng::TextField> nameField() const { return field_.lock(); }
  int chosenAvatar() const;
  bool switchValue(int index) const;  // 0 to 2

 private:
  struct FormState;
  void openForm(int slot, bool isEdit);
  void buildAvatarStrip(const std::shared_ptr<FormState>& state, eng::Group& form, float y);
  void buildSwitches(const std::shared_ptr<FormState>& state, eng::Group& form, float y);
  void buildButtons(const std::shared_ptr<FormState>& state, eng::Group& form, float y);
  void showKeyboardCatcher(const std::shared_ptr<FormState>& state);
  void hideKeyboard();
  void saveEdit(const std::shared_ptr<FormState>& state);
  void saveAdd(const std::shared_ptr<FormState>& state);
  void askResetRewards(const std::shared_ptr<FormState>& state);
  void askDeleteUser(const std::shared_ptr<FormState>& state);
  void storeSlot(const FormState& state, const std::string& name);
  bool checkAndStore(const FormState& state, bool includeOwnSlot);

  App& app_;
  std::shared_ptr<int> alive_;
  std::weak_ptr<eng::Group> form_;
  std::weak_ptr<eng::TextField> field_;
  std::weak_ptr<eng::Rect> catcher_;
  std::weak_ptr<FormState> state_;
  bool hidingKeyboard_ = false;
};

}  // namespace lumora
