#pragma once
// The splash scene "splash" and what its module builds for the whole run.
//
// Loading the module (the first time the scene is made) builds the background table bgList
// and the experience bar xpbar, sets its fill with resizeXP and notes whether the app runs in
// the desktop simulator. The scene then plays the studio logo (3.6 s), fades it out in 350 ms,
// fades the summer background in and pops the title (50 ms + 750 ms), and 50 ms after the pop
// runs its loading step: the four cached tile images, the 34 shared sounds and the music;
// 700 ms later it goes to the main menu "selectLevel" with no transition. In the simulator the
// logo is skipped and the loading step runs at once. The scene removes itself when hidden.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Image;
class Scene;
}  // namespace eng

namespace lumora {

class App;
class Owl;

// What the splash and menu modules keep once loaded, for the whole run (app.menuModules).
class MenuModules {
 public:
  ~MenuModules();  // takes the cached images off the stage

  bool splashLoaded = false;
  bool menuLoaded = false;
  bool desktopSimulator = false;
  // The four menu tile images the splash makes hidden and off-screen and keeps.
  std::vector<std::shared_ptr<eng::Image>> imgCache;
  // The owl mascot: one per run, made when the menu first loads it.
  std::shared_ptr<Owl> owl;
  // The menu's review state: whether the store's native prompt exists, and the counter.
  bool nativeReviewAvailable = false;
  int reviewCounter = 1;
};
MenuModules& menuModules(App& app);

// Timings of the splash, in ms.
struct SplashTimes {
  static constexpr double kHeadShow = 400;        // the head appears and starts to move
  static constexpr double kFirstSheet = 1400;     // one pass of the first head sheet
  static constexpr double kSecondSheet = 1300;    // ... and of the second
  static constexpr double kNameSpoken = 2300;     // the studio name is spoken
  static constexpr double kLogoEnd = 3600;        // the logo starts to fade out
  static constexpr double kLogoFade = 350;
  static constexpr double kBackgroundFade = 350;
  static constexpr double kTitleDelay = 50;
  static constexpr double kTitlePop = 750;
  static constexpr double kLoadingDelay = 50;     // after the pop
  static constexpr double kToMenu = 700;          // after the loading step
};

// The background table: lesson key -> background image name ("images/bg/<name>.jpg").
std::map<std::string, std::string> makeBgList();

// The studio's name, one letter image per character of it ("logo/<letter>.png").
inline constexpr const char* kStudioName = "Tobbalo";

// Builds bgList and xpbar, runs resizeXP, notes the simulator; only the first call acts.
void loadSplashModule(App& app);

// The scene (registerMenuScenes in app/selectLevel.h registers it as "splash").
std::shared_ptr<eng::Scene> makeSplashScene(App& app);

}  // namespace lumora
