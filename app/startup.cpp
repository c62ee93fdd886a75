#include "app/startup.h"

#include <algorithm>
#include <ctime>
#include <exception>
#include <utility>

#include "app/classkit.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/selectLevel.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/native/DeviceInfo.h"
#include "engine/native/NativeUi.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/timer/Timer.h"
#include "games/game_registry.h"
#include "records/cloud.h"

namespace lumora {

BgSizes bgSizesFor(double aspect, bool* extraWide) {
  bool wide = false;
  BgSizes s;
  if (aspect >= 2.2) {
    wide = true;
    s = {2708.16, 1717.04, 2466, 1644};
  } else if (aspect >= 2) {
    wide = true;
    s = {2604, 1651, 2466, 1644};
  } else if (aspect >= 1.79) {
    s = {2411.42, 1527.76, 2034, 1356};
  } else {
    s = {2134, 1352, 1800, 1200};
  }
  if (extraWide) *extraWide = wide;
  return s;
}

void computeScreenGlobals(App& app, double contentW, double contentH, double originX, double originY) {
  app.screenLeft = originX;
  app.screenTop = originY;
  app.screenRight = contentW - app.screenLeft;
  app.screenBottom = contentH - app.screenTop;
  app.screenMiddleX = contentW / 2;
  app.screenMiddleY = contentH / 2;
  app.screenWidth = app.screenRight - app.screenLeft;
  app.screenHeight = app.screenBottom - app.screenTop;
  double aspect = app.screenHeight > 0 ? app.screenWidth / app.screenHeight : 1;
  app.bg_sizes = bgSizesFor(aspect, &app.extraWideScreen);
}

void computeScreenGlobals(App& app) {
  double cw = app.engine.contentWidth(), ch = app.engine.contentHeight();
  // Letterbox: the canvas is scaled uniformly to fit the screen and centred, so a strip beyond
  // the canvas shows on the side where the screen is relatively longer.
  double sw = app.engine.config().width, sh = app.engine.config().height;
  if (eng::Renderer* r = app.engine.renderer()) {
    sw = r->outputWidth();
    sh = r->outputHeight();
  }
  // The app is laid out in landscape: a screen held upright is seen turned.
  if ((sw < sh) != (cw < ch)) std::swap(sw, sh);
  double originX = 0, originY = 0;
  if (sw > 0 && sh > 0 && cw > 0 && ch > 0) {
    double scale = std::min(sw / cw, sh / ch);
    originX = -(sw / scale - cw) / 2;
    originY = -(sh / scale - ch) / 2;
  }
  computeScreenGlobals(app, cw, ch, originX, originY);
}

bool buildHasBackKey(std::string_view build) {
  return build == "android" || build == "generic" || build == "kindle";
}

bool onKeyEvent(App& app, const eng::KeyEvent& event) {
  if (!buildHasBackKey(app.deviceBuild)) return false;
  if (event.keyName != "back" || event.phase != eng::KeyPhase::Down) return false;
  return app.core.back();
}

void hideSoftwareButtons(App& app) {
  // Only the Android-style builds have system bars; the desktop window has none. The API
  // level below which low-profile mode is used is not known off the device, so these builds
  // take the immersive mode of current devices.
  if (app.deviceBuild != "android" && app.deviceBuild != "kindle") return;
  if (app.systemBarMode != "immersiveSticky") app.systemBarMode = "immersiveSticky";
}

void onSystemEvent(App& app, const eng::SystemEvent& event) {
  // The app may be stopped without another word once it exits or goes to the background.
  if (event.type == eng::SystemEventType::ApplicationExit || event.type == eng::SystemEventType::ApplicationSuspend) {
    app.fileHandler.flushPendingDefaults();
  }
  if (event.type != eng::SystemEventType::ApplicationResume) return;
  if (app.deviceBuild == "android" || app.deviceBuild == "kindle") hideSoftwareButtons(app);
}

std::string reviewLinkFor(App& app, const std::string& build) {
  // Each build kind's review page is a setting of its own, so a build can point elsewhere
  // without a code change.
  static const char* kSite = "https://lumora.example/";
  std::string def;
  if (build == "ios" || build == "mac" || build == "android" || build == "kindle") {
    def = std::string(kSite) + "review/" + build;
  } else {
    def = kSite;
  }
  std::string key = "review_link_" + (eng::DeviceInfo::isBuildKind(build) ? build : std::string("other"));
  return app.fileHandler.getValue(key, def).text();
}

void App::start() {
  if (started_) return;
  started_ = true;

  // 1-4. Status bar, system bars, edge gestures, audio mixing: the desktop window has no
  // status bar and no edge gestures, and SDL's audio mixes with other programs already.
  hideSoftwareButtons(*this);

  // 5. The random generator: the --seed option, else the clock.
  auto& random = engine.service<eng::Random>();
  if (engine.launchOptions().seed) {
    random.seed(*engine.launchOptions().seed);
  } else {
    random.seed(static_cast<std::uint64_t>(std::time(nullptr)));
  }

  // 6. The modules were loaded when the App was made; the sync object gets the account link
  // and the server's address now, before anything writes results.
  std::string server = options.accountServer;
  if (server.empty()) {
    server = fileHandler.getValue("account_server", "https://accounts.lumora.example").text();
  }
  cloud.init(syncAccount, server);

  // 7. Badge lists and the build kind; the "win32" build fills the screen. (F11 switches the
  // window between full screen and a window.)
  updatedGames = {"verbs", "punctuation", "missing", "money"};
  newGames = {"multiplybaseball", "clockandtime", "alliteration"};
  deviceBuild = engine.service<eng::DeviceInfo>().buildKind;
  if (deviceBuild == "win32") {
    fullScreen = true;
    if (eng::Renderer* r = engine.renderer(); r && !r->isFullscreen()) r->toggleFullscreen();
  }

  // 8. Diagnostic printing only in the desktop simulator; elsewhere the lines go nowhere.
  const auto& info = engine.service<eng::DeviceInfo>();
  printsDiagnostics = options.desktopSimulator || info.simulator;
  if (!printsDiagnostics && !eng::logQuiet()) {
    eng::setLogQuiet(true);
    quietedLog_ = true;
  }

  // 9. The screen globals, extraWideScreen and bg_sizes.
  computeScreenGlobals(*this);

  // 10. Lesson activities exist only on iOS tablets (app/classkit.h); everywhere else the
  // system listener. (That listener only acts on Android-style builds, so it stays harmless
  // where the lesson activities install their own.)
  setUpLessonActivities(*this);
  eng::Input& input = engine.input();
  listenerIds_.push_back(input.addSystemListener([this](const eng::SystemEvent& e) {
    try {
      onSystemEvent(*this, e);
    } catch (const std::exception& ex) {
      eng::logLine(std::string("startup: system listener failed: ") + ex.what());
    }
  }));

  // 11. Audio channels 1 to 3 are reserved (music, encouragement voices, praise and clicks).
  engine.service<eng::Audio>().reserveChannels(3);

  // 12. Multitouch is always on in the engine's input.
  // 13. The review page for this build.
  reviewLink = reviewLinkFor(*this, deviceBuild);

  // 14. The back key. The native services come first: an open alert takes the key before
  // the app does, so the back key cancels the top alert and only that.
  eng::NativeUi::of(engine);
  onSelectLevel = false;
  if (buildHasBackKey(deviceBuild)) {
    listenerIds_.push_back(input.addKeyListener([this](eng::KeyEvent& e) {
      try {
        return onKeyEvent(*this, e);
      } catch (const std::exception& ex) {
        eng::logLine(std::string("startup: key listener failed: ") + ex.what());
        return true;
      }
    }));
  }

  // 15. Resize: the Android-style builds put their bars back into immersive mode.
  listenerIds_.push_back(input.addResizeListener([this](const eng::ResizeEvent&) {
    if (buildHasBackKey(deviceBuild)) systemBarMode = "immersiveSticky";
  }));
  nextGame = [](const NextGameArgs&) {};

  // The scenes: the shell's own, every game that has one, and a stand-in for the rest.
  registerMenuScenes(*this);
  registerGameScenes(*this);

  // 16. Where lesson activities are in use, watch for lesson links.
  watchLessonLinks(*this);

  // The settings defaults read during start-up wait until the first screen after the splash
  // is at rest and has been drawn once; from the next frame on they are written a few per
  // frame, so no frame holds more than a few file creations.
  defaultsHook_ = engine.addFrameHook(eng::FramePhase::EnterFrame, [this](double) {
    if (startupOver_) {
      fileHandler.writePendingDefaults(kDefaultsPerFrame);
      return;
    }
    const std::string scene = engine.scenes().currentName();
    startupOver_ = !scene.empty() && scene != "splash" && !engine.scenes().inTransition();
  });

  // 17. The splash: at once on iOS and in the simulator, else after 500 ms, no transition.
  auto goSplash = [this] { engine.scenes().gotoScene("splash"); };
  if (deviceBuild == "ios" || options.desktopSimulator) {
    goSplash();
  } else {
    splashTimer_ = engine.timers().performWithDelay(500, [this, goSplash](const eng::TimerEvent&) {
      splashTimer_ = 0;
      goSplash();
    });
  }
}

}  // namespace lumora
