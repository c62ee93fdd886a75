/*
 * Runs the start-up sequence as a relay: each stage starts the next from a timer or a tween's
 * completion, so there is no central update loop. makeSplashScene first builds the tables that
 * outlive the scene, then wires three scene callbacks around one shared SplashState. Create fills
 * that state, the first finished show enters the relay at playLogo or directly at loadingStep, and
 * hide releases the two logo sounds and removes the scene. playLogo leads to popTitle and popTitle
 * to loadingStep, which requests the menu. Only the scene's callbacks own the state; later stages
 * lock a weak pointer and stop when it has expired.
 */
#include "app/splash.h"

#include <algorithm>

#include "app/App.h"
#include "app/menu_art.h"
#include "app/owl.h"
#include "app/sounds.h"
#include "app/startup.h"
#include "app/xpbar.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/native/DeviceInfo.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/EngineSprites.h"
#include "engine/sprite/ImageSheet.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"

namespace lumora {

// The cached images sit in the engine's overlay layer, not in a scene, so removing a scene does
// not take them away; that has to happen here.
MenuModules::~MenuModules() {
  for (auto& img : imgCache)
    if (img) img->removeSelf();
}

// Created on first use, so callers need no set-up order. The reference stays good as long as
// app.menuModules is not replaced.
MenuModules& menuModules(App& app) {
  if (!app.menuModules) app.menuModules = std::make_shared<MenuModules>();
  return *app.menuModules;
}

// Lessons may share an image, as "numbers" and "synonyms" do. A key that is not listed has no
// entry, so look it up with find: operator[] would add an empty name.
std::map<std::string, std::string> makeBgList() {
  return {{"numbers", "space"},      {"place", "road"},         {"time", "summer"},
          {"multiply", "sunset"},    {"multiplybaseball", "baseball"}, {"money", "wood2"},
          {"synonyms", "space"},     {"alphaorder", "night"},   {"spelling", "dock"},
          {"verbs", "asphalt"},      {"punctuation", "buildings"}, {"suffixes", "night"},
          {"directions", "pirate"},  {"body", "doctor"},        {"matter", "chalkboard"}};
}

// The flag is set before the work, so a second scene built later keeps the same bar and table. The
// bar must exist before resizeXP is run on it.
void loadSplashModule(App& app) {
  MenuModules& m = menuModules(app);
  if (m.splashLoaded) return;
  m.splashLoaded = true;
  installMenuArt();
  app.bgList = makeBgList();
  app.xpbar = buildXpBar(app);
  app.resizeXP = [&app] { resizeXP(app); };
  resizeXP(app);
  const auto* info = app.engine.findService<eng::DeviceInfo>();
  m.desktopSimulator = app.options.desktopSimulator || (info && info->simulator);
}

namespace {

constexpr float kTitleW = 960.83f, kTitleH = 310.83f;

// What the splash's closures share; timers and tweens hold it weakly, so nothing runs once
// the scene is gone.
struct SplashState {
  // Set at the first completed show, so a repeated show event cannot start a second relay.
  bool shown = false;
  std::weak_ptr<eng::Image> background, title;
  std::weak_ptr<eng::Group> logo;
  eng::Sound jingle, studioName;
};

// The pixel size of an image file; when the file is missing, the size its stand-in is drawn
// at (the letters of the word mark and the mark image).
std::pair<float, float> logoImagePixels(const std::string& path) {
  if (auto size = eng::imageFileSize(path)) return {static_cast<float>(size->first), static_cast<float>(size->second)};
  return logoStandInPixels(path);
}

// Both paths end here. Running it again is harmless for the assets: the images are made only while
// the cache is empty, and the sound loaders skip what they already hold. The menu timer is set
// after the loads have returned, so the scene change cannot overtake them.
void loadingStep(App& app, const std::shared_ptr<SplashState>& st) {
  MenuModules& m = menuModules(app);
  // 1. Four tile images the menu draws, kept hidden and off-screen for the whole run.
  if (m.imgCache.empty()) {
    // Inserted in the overlay layer rather than the splash's view, so they survive the splash
    // removing itself.
    for (const char* key : {"alphaorder", "calendar", "body", "money"}) {
      auto img = std::make_shared<eng::Image>(std::string("images/ui/") + key + ".png", 50, 50);
      img->isVisible = false;
      img->x = static_cast<float>(app.screenMiddleX - 1000);
      img->y = static_cast<float>(app.screenMiddleY);
      app.engine.overlayLayer().insert(0, img);
      m.imgCache.push_back(img);
    }
  }
  // 2-3. The shared sounds and the music.
  app.sounds().loadShared();
  app.sounds().loadMusic();
  // 4. On to the menu.
  app.engine.timers().performWithDelay(
      SplashTimes::kToMenu, [&app](const eng::TimerEvent&) { app.engine.scenes().gotoScene("selectLevel"); }, 1,
      st);
}

// The title pops over the summer background once the logo has gone.
void popTitle(App& app, const std::shared_ptr<SplashState>& st) {
  std::weak_ptr<SplashState> weak = st;
  auto& tweens = app.engine.tweens();
  if (auto bg = st->background.lock()) tweens.to(bg, {{"alpha", 1}}, {.time = SplashTimes::kBackgroundFade});
  auto title = st->title.lock();
  // The way to the menu hangs on the title: its tween's onComplete sets the loading timer, so
  // without a title the relay ends here.
  if (!title) return;
  eng::TweenOptions o;
  o.time = SplashTimes::kTitlePop;
  o.delay = SplashTimes::kTitleDelay;
  o.easing = eng::Easing::inOutBack;
  o.onComplete = [&app, weak] {
    auto s = weak.lock();
    if (!s) return;
    app.engine.timers().performWithDelay(
        SplashTimes::kLoadingDelay,
        [&app, weak](const eng::TimerEvent&) {
          if (auto s2 = weak.lock()) loadingStep(app, s2);
        },
        1, s);
  };
  tweens.to(title, {{"alpha", 1}, {"xScale", 1}, {"yScale", 1}}, o);
}

// The studio logo: the moving head (two sprite sheets played one after the other) and the
// word mark, one letter image at a time growing in.
void playLogo(App& app, eng::Group* view, const std::shared_ptr<SplashState>& st) {
  // The parts run side by side on separate timers and must fit before the fade at 3600 ms. The
  // head shows at 400, its first sheet ends near 1800 and its second near 3100.
  eng::Engine& engine = app.engine;
  auto logo = eng::newGroup(view);
  logo->name = "splashLogo";
  st->logo = logo;

  auto head = eng::newGroup(logo.get());
  head->name = "splashHead";
  head->isVisible = false;
  head->xScale = head->yScale = 0.7f;
  auto sheet1 = eng::newImageSheet("logo.head1");
  auto sheet2 = eng::newImageSheet("logo.head2");
  auto sequence = [](const eng::ImageSheet& sheet, double time) {
    eng::SpriteSequence seq;
    seq.name = "anim";
    seq.start = 1;
    // At least one frame, so a sheet that reports none still gives a sequence with a valid count.
    seq.count = std::max(1, sheet.frameCount());
    seq.time = time;
    seq.loopCount = 1;
    return std::vector<eng::SpriteSequence>{seq};
  };
  auto sprite1 = eng::newSprite(engine, head.get(), sheet1, sequence(*sheet1, SplashTimes::kFirstSheet));
  auto sprite2 = eng::newSprite(engine, head.get(), sheet2, sequence(*sheet2, SplashTimes::kSecondSheet));
  sprite1->name = "splashHead1";
  sprite2->name = "splashHead2";
  sprite2->isVisible = false;
  std::weak_ptr<eng::Sprite> weak1 = sprite1, weak2 = sprite2;
  // The end of the first sheet is what starts the second; no timer links them. The listener
  // belongs to sprite1, so holding sprite1 strongly in it would keep the sprite alive through
  // itself.
  sprite1->addSpriteListener([weak1, weak2](eng::SpriteEvent& e) {
    if (e.phase != "ended") return;
    auto s1 = weak1.lock();
    auto s2 = weak2.lock();
    if (s1) s1->isVisible = false;
    if (s2) {
      s2->isVisible = true;
      s2->play();
    }
  });
  std::weak_ptr<eng::Group> weakHead = head;
  engine.timers().performWithDelay(
      SplashTimes::kHeadShow,
      [weakHead, weak1](const eng::TimerEvent&) {
        if (auto h = weakHead.lock()) h->isVisible = true;
        if (auto s1 = weak1.lock()) s1->play();
      },
      1, st);

  // The word mark: each letter at a third of its pixel size, bottoms on y 60.
  std::vector<std::string> paths;
  for (char c : std::string(kStudioName)) paths.push_back(std::string("logo/") + c + ".png");
  paths.push_back("logo/restricted.png");
  // Images are placed by their centres, so each step adds half of both widths plus a gap of 8, cut
  // to -2 before the second letter and 4 before the third. With widths 60 and 40 the first centre
  // is 132 + 30 = 162 and the second 162 + 30 + 20 + 8 - 10 = 210.
  float prevX = 0, prevW = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    auto [pw, ph] = logoImagePixels(paths[i]);
    float w = pw / 3, h = ph / 3;
    auto img = eng::newImage(logo.get(), paths[i], w, h);
    img->anchorY = 1;
    img->y = 60;
    float x;
    if (i == 0) {
      x = 132 + w / 2;
    } else {
      float adjust = i == 1 ? -10.f : i == 2 ? -4.f : 0.f;
      x = prevX + prevW / 2 + w / 2 + 8 + adjust;
    }
    img->x = x;
    prevX = x;
    prevW = w;
    img->xScale = img->yScale = 0.01f;
    img->name = "splashLetter" + std::to_string(i + 1);
    // Each image starts 50 ms after the one before. The eighth, the mark, starts at 400 ms and is
    // done at 2400, well before the fade.
    engine.tweens().to(img, {{"xScale", 1}, {"yScale", 1}},
                       {.time = 2000, .delay = 50.0 * static_cast<double>(i + 1), .easing = eng::Easing::outElastic});
  }

  // Sounds: the jingle now, the studio's name at 2.3 s.
  auto& audio = engine.service<eng::Audio>();
  if (st->jingle) audio.play(st->jingle);
  std::weak_ptr<SplashState> weak = st;
  engine.timers().performWithDelay(
      SplashTimes::kNameSpoken,
      [&audio, weak](const eng::TimerEvent&) {
        if (auto s = weak.lock())
          if (s->studioName) audio.play(s->studioName);
      },
      1, st);

  // Placement: centred by its width, nudged right; a little further on extra-wide screens.
  eng::Bounds b = logo->contentBounds();
  float width = b.empty() ? 0 : b.xMax - b.xMin;
  logo->x = static_cast<float>(app.screenMiddleX - width / 2 + 100 + (app.extraWideScreen ? 15 : 0));
  logo->y = static_cast<float>(app.screenMiddleY - 10);

  // From here the delays add up: fade done at 3950 ms, title at full size at 4750, loading at
  // 4800, and the menu requested about 700 ms after that.
  engine.timers().performWithDelay(
      SplashTimes::kLogoEnd,
      [&app, weak](const eng::TimerEvent&) {
        auto s = weak.lock();
        if (!s) return;
        auto lg = s->logo.lock();
        if (!lg) return;
        app.engine.tweens().to(lg, {{"alpha", 0}}, {.time = SplashTimes::kLogoFade, .onComplete = [&app, weak] {
          if (auto s2 = weak.lock()) popTitle(app, s2);
        }});
      },
      1, st);
}

}  // namespace

std::shared_ptr<eng::Scene> makeSplashScene(App& app) {
  loadSplashModule(app);
  auto scene = std::make_shared<eng::Scene>();
  auto state = std::make_shared<SplashState>();
  // A raw pointer on purpose: the callbacks are stored in the scene, and a shared pointer captured
  // there would keep the scene alive for ever.
  eng::Scene* self = scene.get();

  scene->onCreate = [&app, state, self](eng::SceneEvent&) {
    auto& audio = app.engine.service<eng::Audio>();
    state->studioName = audio.loadSound("logo/tobbalo.mp3");
    state->jingle = audio.loadSound("logo/logo.mp3");
    // Must come before the sizes and centre are read below, since it fills bg_sizes and the screen
    // middle.
    computeScreenGlobals(app);
    eng::PhysicsWorld& world = eng::physicsOf(app.engine);
    world.setGravity(0, 4);
    world.start();

    eng::Group* view = self->view().get();
    float w = static_cast<float>(app.bg_sizes.splash_w / 1.5), h = static_cast<float>(app.bg_sizes.splash_h / 1.5);
    float cx = static_cast<float>(app.screenMiddleX), cy = static_cast<float>(app.screenMiddleY);
    auto white = eng::newRect(view, cx, cy, w, h);
    white->setFillColor(1, 1, 1);
    white->name = "splashWhite";
    auto bg = eng::newImage(view, "images/bg/summer.jpg", w, h);
    bg->x = cx;
    bg->y = cy;
    bg->alpha = 0;
    bg->name = "splashBackground";
    state->background = bg;
    auto title = eng::newImage(view, "images/splash.png", kTitleW, kTitleH);
    title->x = cx;
    title->y = cy;
    title->alpha = 0;
    // Starts tiny and transparent; popTitle brings both scale and alpha to 1. The scale is 0.01
    // rather than 0.
    title->xScale = title->yScale = 0.01f;
    title->name = "splashTitle";
    state->title = title;
  };

  scene->onShow = [&app, state, self](eng::SceneEvent& e) {
    // Acts only once the show has completed.
    if (e.phase != eng::ScenePhase::Did || state->shown) return;
    state->shown = true;
    if (menuModules(app).desktopSimulator) {
      loadingStep(app, state);
    } else {
      playLogo(app, self->view().get(), state);
    }
  };

  scene->onHide = [&app, state](eng::SceneEvent& e) {
    if (e.phase != eng::ScenePhase::Did) return;
    // The scene's objects go; the module's tables, the bar and the sounds stay.
    auto& audio = app.engine.service<eng::Audio>();
    audio.release(state->jingle);
    audio.release(state->studioName);
    // Clearing the handles after release makes a late check of studioName see an empty Sound
    // instead of a released one.
    state->jingle = state->studioName = eng::Sound{};
    app.engine.scenes().removeScene("splash");
  };
  return scene;
}

}  // namespace lumora
