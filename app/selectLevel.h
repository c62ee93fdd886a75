#pragma once
// The main menu, scene "selectLevel": 24 game tiles in three rows of eight (math, language,
// science) on a sideways-scrolling sheet, each with its five stars and its badge, the owl on
// the first tile, the child's avatar and name, the grown-ups button, the rate button and, on
// the desktop build, an exit button. A tap on a tile shows the loading image and 500 ms later
// goes to the game's scene (named by its lesson key) with a 500 ms cross-fade; a drag of more
// than 9 units hands the touch to the sheet, which scrolls.
//
// Every show marks core.loaded, removes every game scene, redraws the stars that may have
// changed, sets the physics world's gravity, runs the review rules and asks the sync to send.
// The music plays on channel 1 at 0.65 on the menu (0 while `mute`), 0.3 away from it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Geometry.h"

namespace eng {
class Scene;
}

namespace lumora {

class App;

// The tile grid for a canvas aspect (screen width / height). Column c from 1 to 8 and row r
// from 1 to 3 put a tile's centre at x = colStep * (c - 0.15) + colOffset and
// y = rowStep * (r - 0.5) + rowOffset inside the sheet; a tile is 460 / divisor wide and
// 280 / divisor high.
struct MenuGrid {
  float colStep, rowStep, rowOffset, colOffset, divisor;
  float tileWidth() const { return 460 / divisor; }
  float tileHeight() const { return 280 / divisor; }
  eng::Vec2 centre(int col, int row) const {
    return {colStep * (static_cast<float>(col) - 0.15f) + colOffset,
            rowStep * (static_cast<float>(row) - 0.5f) + rowOffset};
  }
};
MenuGrid menuGridFor(double aspect, bool extraWideScreen);

// The tiles row by row, left to right, and each row's subject word.
const std::array<std::array<const char*, 8>, 3>& menuTileRows();
const std::array<const char*, 3>& menuSubjects();

// The kinds of the five stars for a star value (0 to 5 in halves), left to right.
std::array<std::string, 5> starKindsFor(double stars);

// Timings of the menu, in ms.
struct MenuTimes {
  static constexpr double kTapToScene = 500;    // loading image shown, then the game's scene
  static constexpr double kSceneFade = 500;     // the cross-fade into the game
  static constexpr double kSheetDelay = 500;    // the sheet slides in after this ...
  static constexpr double kSheetSlide = 1000;   // ... in this time
  static constexpr double kOwlReset = 1100;
  static constexpr double kReviewAfterStar = 2200;
  static constexpr double kReviewRetry = 500;
};
// How far a finger may move on a tile before the sheet takes the touch.
inline constexpr float kTileDragSlop = 9;
inline constexpr float kMusicVolume = 0.65f;
inline constexpr float kMusicAwayVolume = 0.3f;

// Display names of the menu's objects (for tests and scripts): "tile_<key>",
// "star_<key>_<1..5>", "badge_<key>", "label_<subject>", and the names below.
inline constexpr const char* kMenuSheetName = "menuSheet";
inline constexpr const char* kMenuLoadingName = "menuLoading";
inline constexpr const char* kMenuTitleName = "menuTitle";
inline constexpr const char* kParentsButtonName = "parents";
inline constexpr const char* kAvatarButtonName = "avatarButton";
inline constexpr const char* kChildNameName = "childName";
inline constexpr const char* kRateButtonName = "review";
inline constexpr const char* kRateCaptionName = "reviewCaption";
inline constexpr const char* kOwlWingsName = "owlWings";
inline constexpr const char* kExitButtonName = "menuExitButton";

// The menu's module load (the first time the scene is made): the screen globals, whether the
// store's native review prompt is available, the first-start set-up of core with `games`, and
// the hold-gate listeners while none are installed. Only the first call acts.
void loadSelectLevelModule(App& app);

std::shared_ptr<eng::Scene> makeSelectLevelScene(App& app);

// Registers "splash" and "selectLevel" (replacing any scene registered under those names).
void registerMenuScenes(App& app);

}  // namespace lumora
