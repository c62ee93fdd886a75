#pragma once
// Manage Users and Switch Users: the children as a grid of cards, 3 to a row, on full-screen
// overlays of the grown-ups' area.
//
//   app.core.profile->manage();        // Manage Users: a tap opens a child's edit form, or the
//                                      // add form of the first empty slot
//   app.core.profile->switchUsers();   // Switch Users: a tap makes that child the current one
//
// Users installs those operations (and buildProfiles) on the profile module when the hub
// loads it. The file also holds the pieces every profile screen shares (overlay, exit button,
// outlined text, the click sound), in namespace `screens`.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Group.h"

namespace eng {
class Image;
class ScrollView;
struct TouchEvent;
}  // namespace eng

namespace lumora {

class App;
class Profile;
class Button;
class CustomText;
class Stats;

namespace screens {

// An overlay group on the engine's overlay layer with `backdrop` drawn at the menu background
// size (the splash size / 1.5), centred, swallowing every touch beneath it.
std::shared_ptr<eng::Group> newOverlay(App& app, const std::string& name, const std::string& backdrop);
// The exit button "images/exit.png" 90 x 90, centred 75 in from the left and top edges; the
// end of a touch that began on it runs `close`.
std::shared_ptr<eng::Image> addExitButton(App& app, eng::Group& parent, std::function<void()> close,
                                          const std::string& name);
// Outlined text in the app's font, inserted into `parent` at (x, y).
std::shared_ptr<CustomText> addText(App& app, eng::Group& parent, const std::string& text, float size,
                                    float border, float x, float y, const std::string& colour = {});
// Plays a shared sound on a channel (0: any free effect channel), loading it on first use.
void playSound(App& app, const std::string& key, int channel = 0);
inline void click(App& app) { playSound(app, "click", 3); }
// A closer for the back stack that acts once: removes the group, plays `sound` on channel 3
// (none when empty), runs `after`, and pops the top of core.backHistory. A second call (the
// exit button after the back key, say) does nothing. It holds the group weakly.
std::function<void()> onceCloser(App& app, std::weak_ptr<eng::Group> group, std::string sound,
                                 std::function<void()> after = {});
// Registers `close` as the overlay's closer on the back stack (acting on phase "ended").
void pushCloser(App& app, std::function<void()> close);
// The results module held by the hub (null while the hub holds none).
Stats* statsOf(App& app);

}  // namespace screens

// The slot table: one record per slot, read when Manage Users builds its grid.
struct SlotRecord {
  int slot = 0;
  std::string name;            // "NA_TBD": empty slot
  int avatar = 21;
  bool settings[3] = {true, true, true};  // May Earn Rewards, View Stars, May Change Avatar
  bool used() const;
};

// Display names (for tests and scripts).
inline constexpr const char* kManageUsersName = "manageUsers";
inline constexpr const char* kSwitchUsersName = "switchUsers";
inline constexpr const char* kUsersExitName = "usersExit";
inline constexpr const char* kAddUserCardName = "addUserCard";
inline constexpr const char* kCheckMarkName = "currentCheck";
// Child cards are named "card_<slot>".

class Users {
 public:
  explicit Users(App& app);
  ~Users();
  Users(const Users&) = delete;
  Users& operator=(const Users&) = delete;

  // Puts manage, buildProfiles and switchUsers on app.core.profile.
  void install(Profile& profile);

  void manage();
  void buildProfiles();
  void switchUsers();

  // Reads one slot's record (name default "NA_TBD", avatar default 21, switches default true).
  SlotRecord readSlot(int slot);
  // The slot table as the last buildProfiles read it.
  const std::vector<SlotRecord>& slotTable() const { return slotTable_; }

  // The grid place of the n-th card (from 0): its centre.
  struct Place {
    float x, y;
  };
  Place gridPlace(int index) const;

  // The open screens (null when closed), for tests.
  std::shared_ptr<eng::Group> manageView() const { return manage_.lock(); }
  std::shared_ptr<eng::Group> switchView() const { return switch_.lock(); }

 private:
  // A card in `parent` at grid place `index`: the card image button, the avatar, the name.
  std::shared_ptr<eng::Group> makeCard(eng::Group& parent, int index, const std::string& name,
                                       const std::string& avatarImage, std::function<void()> onTap);
  std::shared_ptr<eng::ScrollView> newGrid(eng::Group& parent, float handOver);
  void chooseChild(int slot, const std::function<void()>& close);

  App& app_;
  std::shared_ptr<int> alive_;
  std::vector<SlotRecord> slotTable_;
  std::weak_ptr<eng::Group> manage_, switch_;
  std::weak_ptr<eng::ScrollView> grid_;
  std::weak_ptr<eng::Image> manageExit_;
};

}  // namespace lumora
