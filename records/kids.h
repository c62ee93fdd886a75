#pragma once
// The child's own page `kids`: the current child's avatar and name over a background the
// child chose, with buttons to the sticker book, the backgrounds, the stars, the baby animals
// and the fish tank. The child's permission switches decide which of them the page offers.
//
//   app.core.kids->showView();    // the menu's avatar button (core.showKidsView)
//
// Every overlay here (the page, the avatar picker, the background picker, the star list) sits
// on the engine's overlay layer with its closer on core.backHistory; closing plays `pop`.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Group.h"

namespace eng {
class Image;
}

namespace lumora {

class App;

// Display names (for tests and scripts).
inline constexpr const char* kKidsViewName = "kidsView";
inline constexpr const char* kAvatarPickerName = "avatarPicker";
inline constexpr const char* kBackgroundPickerName = "backgroundPicker";
inline constexpr const char* kStarListName = "starList";
inline constexpr const char* kKidsExitName = "kidsExit";
inline constexpr const char* kKidsAvatarName = "kidsAvatar";
inline constexpr const char* kKidsBackdropName = "kidsBackdrop";
// The page's buttons: "kids_edit", "kids_rewards", "kids_backgrounds", "kids_stars",
// "kids_babyanimal", "kids_fishtank"; the pickers' items "pick_avatar_<n>", "preview_<index>";
// their check marks "pickCheck".

class Kids {
 public:
  explicit Kids(App& app);
  ~Kids();
  Kids(const Kids&) = delete;
  Kids& operator=(const Kids&) = delete;

  // The 16 backgrounds in unlock order (index 1 is the first); the rewards unlock them one by
  // one and the sticker book uses them as its pages.
  const std::vector<std::string> unlockable_backgrounds;

  // Opens the page of the current child.
  void showView();

  // The three collections. Default: the toolkit's openers (the sticker book, the fish tank and the
  // baby animals).
  std::function<void()> showStickers;
  std::function<void()> showFishTank;
  std::function<void()> showBabyAnimal;

  // The selected background index of a slot (1 to 16; anything else reads as 1) and the
  // number of unlocked backgrounds (1 to 16).
  int selectedBackground(int slot);
  int unlockedBackgrounds(int slot);
  // "images/bg/<name>.jpg" of an index (1 to 16).
  std::string backgroundImage(int index) const;

  // The open page (null when closed), for tests.
  std::shared_ptr<eng::Group> page() const { return page_.lock(); }

 private:
  void openAvatarPicker();
  void openBackgroundPicker();
  void openStarList();
  std::shared_ptr<eng::Group> newSubScreen(const char* name, const std::string& backdrop,
                                           std::function<void()>* closeOut);
  void setPageBackdrop(int index);

  App& app_;
  std::shared_ptr<int> alive_;
  std::weak_ptr<eng::Group> page_;
  std::weak_ptr<eng::Image> backdrop_, avatar_;
};

}  // namespace lumora
