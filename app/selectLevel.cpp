/*
 * Builds and runs the menu scene, a sideways scrolling sheet of picture tiles that each open the
 * scene named by their key. loadSelectLevelModule sets up the app-wide hooks once;
 * makeSelectLevelScene then creates one MenuState and wires it to the create, show and hide
 * events. The create handler owns that state, while touch handlers and timers lock a weak
 * reference and do nothing once it is gone. A tile tap clears app.onSelectLevel and changes scene
 * after a short delay; the next show sets the flag again and refreshes the stars. Review prompts
 * run on timers tied to app.menuModules instead, so they do not depend on one menu's state.
 */
#include "app/selectLevel.h"

#include <cmath>
#include <map>

#include "app/App.h"
#include "app/classkit.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/grownups.h"
#include "app/owl.h"
#include "app/sounds.h"
#include "app/splash.h"
#include "app/startup.h"
#include "app/ui.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/native/DeviceInfo.h"
#include "engine/native/ReviewPrompt.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "engine/widgets/ScrollView.h"
#include "records/cloud.h"
#include "records/profile.h"
#include "toolkit/qel.h"

namespace lumora {

// The limits are exclusive: a 4:3 screen (1.33) takes the first set, 1.4 already takes the second,
// and 3:2 (1.5) takes the third. extraWideScreen then replaces only divisor and rowStep and keeps
// the other values of the chosen set.
MenuGrid menuGridFor(double aspect, bool extraWideScreen) {
  MenuGrid g;
  if (aspect < 1.4) {
    g = {340, 225, 230, -30, 1.45f};
  } else if (aspect < 1.46) {
    g = {350, 210, 206, -40, 1.38f};
  } else {
    g = {350, 200, 200, 0, 1.55f};
  }
  if (extraWideScreen) {
    g.divisor = 1.65f;
    g.rowStep = 185;
  }
  return g;
}

// The rows stand in the order of menuSubjects, which labels them by index. A key serves as the
// tile's map key, the scene name, the image file name and part of the earned-star setting, so it
// must be unique across all rows and match those names exactly.
const std::array<std::array<const char*, 8>, 3>& menuTileRows() {
  static const std::array<std::array<const char*, 8>, 3> rows = {{
      {"numbers", "place", "time", "multiply", "missing", "money", "facts", "multiplybaseball"},
      {"synonyms", "alphaorder", "spelling", "verbs", "suffixes", "punctuation", "reading", "alliteration"},
      {"body", "directions", "seasons", "oceans", "matter", "calendar", "density", "clockandtime"},
  }};
  return rows;
}

const std::array<const char*, 3>& menuSubjects() {
  static const std::array<const char*, 3> subjects = {"math", "language", "science"};
  return subjects;
}

// Spends s from left to right, one star at a time. 3.5 gives three full stars, a half and an empty
// one; 2.7 gives two full, a half and two empty, because the remaining 0.2 is too little for
// another half. Values above 5 give five full stars, and negative values give five empty ones.
std::array<std::string, 5> starKindsFor(double s) {
  std::array<std::string, 5> kinds;
  for (auto& k : kinds) {
    if (s >= 1) {
      k = "star_full";
      s -= 1;
    } else if (s >= 0.5) {
      k = "star_half";
      s -= 0.5;
    } else {
      k = "star_empty";
    }
  }
  return kinds;
}

namespace {

constexpr float kTitleW = 960.83f, kTitleH = 310.83f;
constexpr float kStarSize = 24, kStarStep = 36;
constexpr float kBadgeW = 120, kBadgeH = 27;
constexpr float kLabelW = 193.55f, kLabelH = 35.48f;
// The pressed picture is slightly smaller, so the avatar seems to sink under the finger.
constexpr float kAvatarSize = 136, kAvatarPressed = 132;

struct Tile {
  std::string what;
  std::shared_ptr<eng::Image> image;
  std::vector<StarSlot> stars;
  std::shared_ptr<eng::Image> badge;
  bool focused = false;
};

// The menu's state, shared by its closures; timers hold it weakly.
struct MenuState {
  bool active = false;
  // Stays true until the menu has been fully shown once. The title moves up at that moment and
  // ignores taps before it.
  bool firstShow = true;
  // Set while a reaction of the owl runs; further taps are dropped until the reset timer clears
  // it.
  bool owlBusy = false;
  bool narrow = false;
  MenuGrid grid{};
  std::shared_ptr<eng::ScrollView> sheet;
  std::map<std::string, Tile> tiles;
  std::shared_ptr<eng::Image> loading, title, parents, rate, rateCaption, wings;
  std::shared_ptr<Button> avatar;
  std::shared_ptr<CustomText> childName;
  std::shared_ptr<Owl> owl;
  // Held weakly, so this reference does not keep the group alive after it leaves the display.
  std::weak_ptr<eng::Group> reviewGroup;
  eng::TimerId reviewRetry = 0;
};

eng::Audio& audioOf(App& app) { return app.engine.service<eng::Audio>(); }

int currentSlot(App& app) { return app.core.profile->currentId; }

// The service is created on the first request, so callers can use the returned pointer without a
// null test.
eng::ReviewPrompt* reviewPromptOf(App& app) {
  if (auto* p = app.engine.findService<eng::ReviewPrompt>()) return p;
  return &app.engine.emplaceService<eng::ReviewPrompt>(app.fileHandler.documentsDir());
}

// Tries the store's review prompt after a delay (review rules, below).
void scheduleReviewTry(App& app, double delay);

// ---- tile stars

void drawTileStars(App& app, MenuState& st, Tile& tile) {
  // The old images are taken off the sheet before the slots are dropped. Otherwise a redraw would
  // leave them under the new ones with nothing left that refers to them.
  for (auto& s : tile.stars)
    if (s.image) s.image->removeSelf();
  tile.stars.clear();
  const int slot = currentSlot(app);
  // Without the hook the lesson counts as having no stars, so five empty ones are drawn.
  double value = app.getStarsSpecificLesson ? app.getStarsSpecificLesson(slot, tile.what) : 0;
  auto kinds = starKindsFor(value);
  const bool starsOn = !app.fileHandler.getValue("starsOn", true).is(false);
  const float y = tile.image->y + st.grid.tileHeight() / 2 - 4;
  for (int i = 0; i < 5; ++i) {
    auto img = std::make_shared<eng::Image>("images/ui/" + kinds[i] + ".png", kStarSize, kStarSize);
    // The third star sits on the tile's centre line; the five offsets are -72, -36, 0, 36 and 72.
    img->x = tile.image->x + (static_cast<float>(i) - 2) * kStarStep;
    img->y = y;
    img->name = "star_" + tile.what + "_" + std::to_string(i + 1);
    img->isVisible = starsOn;
    st.sheet->insert(img);
    tile.stars.push_back({img, kinds[i]});
  }

  std::string earnedKey = "earned_star_" + std::to_string(slot) + "_" + tile.what;
  if (app.fileHandler.getValue(earnedKey, false).is(true)) {
    // The flag is cleared before the animation starts, so one earned star is celebrated once even
    // if the stars are drawn again soon after.
    app.fileHandler.setValue(earnedKey, false);
    app.qel.doZoomInStar(tile.stars);
    MenuModules& m = menuModules(app);
    // A try is scheduled just below, so the counter goes to the value it also has after a prompt
    // on show. This keeps runReviewRules from starting another one straight away.
    m.reviewCounter = 2;
    scheduleReviewTry(app, MenuTimes::kReviewAfterStar);
  }
  // This setting belongs to the current child and can only hide stars; it does not bring back
  // those that starsOn has hidden. It is applied after the zoom has been started, so it has the
  // last word on visibility here.
  if (app.fileHandler.getValue(Profile::slotKey("profile_setting2_", slot), true).is(false)) {
    for (auto& s : tile.stars) s.image->isVisible = false;
  }
  // The new stars were inserted after the owl and would cover it. Both pointers are still null
  // while createMenu draws the tiles for the first time.
  if (st.owl) st.owl->toFront();
  if (st.wings) st.wings->toFront();
}

void redrawAllStars(App& app, MenuState& st) {
  for (auto& [key, tile] : st.tiles) drawTileStars(app, st, tile);
}

// ---- tile touches

bool onTileTouch(App& app, const std::weak_ptr<MenuState>& weak, const std::string& key, eng::TouchEvent& e) {
  auto st = weak.lock();
  if (!st) return false;
  // One stray touch right after a completed hold opens nothing.
  if (e.phase == eng::TouchPhase::Began && app.consumeHoldFired && app.consumeHoldFired()) return false;
  auto it = st->tiles.find(key);
  // Looked up by key on each touch, so the handler keeps no reference into the map.
  if (it == st->tiles.end()) return false;
  Tile& tile = it->second;
  eng::Input& input = app.engine.input();
  switch (e.phase) {
    case eng::TouchPhase::Began:
      tile.image->xScale = tile.image->yScale = 0.98f;
      tile.focused = true;
      // With the focus set, later phases of this touch reach the tile even when the finger slides
      // off it.
      input.setFocus(tile.image.get(), e.id);
      break;
    case eng::TouchPhase::Moved:
      // Either axis is enough to turn the press into a drag. The tile gives up its focus first and
      // then hands the same touch to the sheet, so the finger can go on scrolling without being
      // lifted.
      if (tile.focused && (std::fabs(e.x - e.xStart) > kTileDragSlop || std::fabs(e.y - e.yStart) > kTileDragSlop)) {
        tile.image->xScale = tile.image->yScale = 1;
        tile.focused = false;
        input.setFocus(nullptr, e.id);
        st->sheet->takeFocus(e);
      }
      break;
    case eng::TouchPhase::Ended:
      // A touch that was handed to the sheet, or whose start was refused, has no focus here and
      // must not open a lesson.
      if (!tile.focused) break;
      tile.image->xScale = tile.image->yScale = 1;
      tile.focused = false;
      input.setFocus(nullptr, e.id);
      app.sounds().play("pop");
      st->loading->isVisible = true;
      st->loading->toFront();
      // The flag works as a latch. The first tap clears it, so a second tap during the delay
      // cannot start another scene change; the show handler sets it again.
      if (app.onSelectLevel) {
        app.onSelectLevel = false;
        // The delay leaves time for the loading picture to appear before the scene change begins.
        // The key is copied into the timer's function, which runs after this handler has returned.
        app.engine.timers().performWithDelay(
            MenuTimes::kTapToScene,
            [&app, key](const eng::TimerEvent&) {
              app.engine.scenes().gotoScene(key, {"crossFade", MenuTimes::kSceneFade});
            },
            1, st);
      }
      break;
    case eng::TouchPhase::Cancelled:
      // The sheet took the touch.
      tile.image->xScale = tile.image->yScale = 1;
      tile.focused = false;
      break;
  }
  return true;
}

// ---- review rules

bool hasNativeReview(App& app) {
  // Both conditions are needed: the build must be a mobile one, and loadSelectLevelModule must
  // have found its platform version high enough.
  return (app.deviceBuild == "ios" || app.deviceBuild == "android") && menuModules(app).nativeReviewAvailable;
}

// Shows the store's prompt once the menu is on screen with no overlay open; until then the try
// is repeated every 500 ms.
void tryReviewPrompt(App& app);
void scheduleReviewTry(App& app, double delay) {
  // menuModules is the timer's owner, not the menu state, so a waiting try is not bound to one
  // menu's lifetime.
  app.engine.timers().performWithDelay(delay, [&app](const eng::TimerEvent&) { tryReviewPrompt(app); }, 1,
                                       app.menuModules);
}

void tryReviewPrompt(App& app) {
  if (!hasNativeReview(app)) return;
  // An entry in backHistory means that an overlay is open. Each failed test schedules a new try,
  // so the wait goes on until both conditions hold and has no limit on the number of tries.
  if (app.engine.scenes().currentName() != "selectLevel" || !app.core.backHistory.empty()) {
    scheduleReviewTry(app, MenuTimes::kReviewRetry);
    return;
  }
  // On "ios" the prompt shows half a second after the try; on "android" the prompt is prepared
  // first and shows a second after it reports "ready" (after "error", nothing).
  auto show = [&app](double delay) {
    app.engine.timers().performWithDelay(
        delay, [&app](const eng::TimerEvent&) { reviewPromptOf(app)->requestReview(); }, 1, app.menuModules);
  };
  if (app.deviceBuild == "ios") {
    show(500);
    return;
  }
  // The prepare callback is not a timer with an owner, so it needs its own test that the modules
  // still exist. It holds show by value because it may run after this function has returned.
  std::weak_ptr<void> alive = app.menuModules;
  reviewPromptOf(app)->prepare([show, alive](const std::string& outcome) {
    if (!alive.expired() && outcome == "ready") show(1000);
  });
}

void runReviewRules(App& app, MenuState& st) {
  MenuModules& m = menuModules(app);
  if (hasNativeReview(app)) {
    // Starting from 2, three shows count 3, 4 and 5, where 5 wraps to 1, and the next show asks
    // and sets 2 again. So the prompt is tried on every fourth show, unless an earned star resets
    // the count in between.
    if (m.reviewCounter == 1) {
      m.reviewCounter = 2;
      tryReviewPrompt(app);
    } else {
      ++m.reviewCounter;
      if (m.reviewCounter == 5) m.reviewCounter = 1;
    }
    return;
  }
  // A missing count reads as 0 and shows the button; only a negative one keeps it hidden.
  if (app.fileHandler.getValue("timesopened", 0).numberOr(0) >= 0) {
    st.rate->isVisible = true;
    st.rateCaption->isVisible = true;
  }
  // The flag is stored before the request is made, so the request appears once per settings store,
  // however the user reacts to it. The group is remembered so that rateAction can remove it.
  if (app.fileHandler.getValue("review_prompted_once", false).is(false) && app.deviceBuild != "generic") {
    app.fileHandler.setValue("review_prompted_once", true);
    st.reviewGroup = app.qel.askForReview(*st.rate->parent(), st.rate, st.rateCaption);
  }
}

// ---- the avatar, the name and the grown-ups' controls

void placeAvatar(App& app, MenuState& st, eng::Group* view) {
  // Called again whenever the child or the avatar changes, so the old button goes first. The new
  // one starts visible and in its own place in the drawing order; the caller must bring it forward
  // and apply the stickers setting.
  if (st.avatar) st.avatar->removeSelf();
  ButtonOptions o;
  o.defaultSrc = o.overSrc = Profile::avatarImage(app.core.profile->currentAvatar);
  o.defaultX = o.defaultY = kAvatarSize;
  o.overX = o.overY = kAvatarPressed;
  o.onRelease = [&app](eng::TouchEvent&) {
    app.sounds().play("pop");
    if (app.core.showKidsView) app.core.showKidsView();
  };
  st.avatar = app.ui.newButton(o);
  st.avatar->name = kAvatarButtonName;
  st.avatar->x = static_cast<float>(app.screenRight - 255);
  st.avatar->y = static_cast<float>(app.screenTop + 82);
  view->insert(st.avatar);
}

// Reads the setting afresh on each call, because a rebuilt avatar button knows nothing of an
// earlier choice.
void applyStickersOn(App& app, MenuState& st) {
  bool on = !app.fileHandler.getValue("stickersOn", true).is(false);
  if (st.avatar) st.avatar->isVisible = on;
  if (st.childName) st.childName->isVisible = on;
}

// The desktop build's exit dialog (not on the back-button stack).
void openExitDialog(App& app, eng::Group* view) {
  app.sounds().play("click", QelLibrary::kPraiseChannel);
  auto dialog = eng::newGroup(view);
  dialog->name = "exitDialog";
  // The extra 400 units reach past the screen edges on all sides, and the touch listener keeps
  // touches from reaching the menu below.
  auto cover = eng::newRect(dialog.get(), static_cast<float>(app.screenMiddleX), static_cast<float>(app.screenMiddleY),
                            static_cast<float>(app.screenWidth + 400), static_cast<float>(app.screenHeight + 400));
  cover->setFillColor(0, 0, 0);
  cover->alpha = 0.9f;
  cover->addEventListener("touch", App::catchTouch);
  auto text = app.qel.makeCustomText("Exit This App?", kAppFont, 72, 3);
  text->x = static_cast<float>(app.screenMiddleX);
  text->y = static_cast<float>(app.screenMiddleY - 90);
  dialog->insert(text);
  // The buttons live inside the dialog. A strong pointer in their handlers would form a cycle and
  // keep the dialog in memory after its removal.
  std::weak_ptr<eng::Group> weakDialog = dialog;
  // The helper captures by reference and is used only inside this function. The actions passed to
  // it outlive the call, so they take copies of what they need, apart from app.
  auto makeCheck = [&](const char* src, float dx, std::function<void(eng::TouchEvent&)> action) {
    ButtonOptions o;
    o.defaultSrc = o.overSrc = src;
    o.defaultX = o.defaultY = 120;
    o.overX = o.overY = 118;
    o.onRelease = std::move(action);
    auto b = app.ui.newButton(o);
    b->x = static_cast<float>(app.screenMiddleX) + dx;
    b->y = static_cast<float>(app.screenMiddleY + 60);
    dialog->insert(b);
    return b;
  };
  makeCheck("images/check_green.png", 100, [&app](eng::TouchEvent&) {
                app.sounds().play("click", QelLibrary::kPraiseChannel);
                app.engine.requestQuit();
              })->name = "exitYes";
  makeCheck("images/check_red.png", -100, [&app, weakDialog](eng::TouchEvent&) {
                app.sounds().play("click", QelLibrary::kPraiseChannel);
                if (auto d = weakDialog.lock()) d->removeSelf();
              })->name = "exitNo";
}

// ---- the owl's reactions to a tap

void onOwlTap(App& app, const std::weak_ptr<MenuState>& weak) {
  auto st = weak.lock();
  if (!st || st->owlBusy || !st->owl) return;
  st->owlBusy = true;
  auto& random = app.engine.service<eng::Random>();
  // 1 shakes the owl and drops feathers; 2 and 3 show the jumping wings and differ only in the
  // sound.
  int reaction = static_cast<int>(random.random(1, 3));
  Owl& owl = *st->owl;
  if (reaction == 1) {
    app.qel.shake(st->owl);
    app.sounds().play("rustle");
    int feathers = static_cast<int>(random.random(3, 5));
    app.qel.createParticles(owl.parent(), "feathers", QelLibrary::ParticleColour{}, feathers, owl.x, owl.y + 10);
    owl.toFront();
  } else {
    owl.isVisible = false;
    st->wings->x = owl.x;
    // The wings are placed half a body height above the owl's position, and the jump then starts
    // from that height.
    st->wings->y = owl.y - Owl::kBodySize / 2;
    st->wings->isVisible = true;
    st->wings->toFront();
    app.qel.jump(st->wings, st->wings->y);
    app.sounds().play(reaction == 2 ? "owl1" : "owl2");
  }
  // One reset serves all three reactions. After the shake there is nothing to swap back, and it
  // just allows the next tap.
  app.engine.timers().performWithDelay(
      MenuTimes::kOwlReset,
      [weak](const eng::TimerEvent&) {
        auto s = weak.lock();
        if (!s) return;
        if (s->owl) s->owl->isVisible = true;
        s->wings->isVisible = false;
        s->owlBusy = false;
      },
      1, st);
}

// ---- create

void createMenu(App& app, const std::shared_ptr<MenuState>& st, eng::Group* view) {
  // Must come first, since the positions and sizes below are taken from the values it computes.
  computeScreenGlobals(app);
  std::weak_ptr<MenuState> weak = st;
  const float cx = static_cast<float>(app.screenMiddleX), cy = static_cast<float>(app.screenMiddleY);
  const float bgW = static_cast<float>(app.bg_sizes.splash_w / 1.5), bgH = static_cast<float>(app.bg_sizes.splash_h / 1.5);
  // A height of zero falls back to 3:2, which avoids the division and selects the widest of the
  // three basic grids.
  const double aspect = app.screenHeight > 0 ? app.screenWidth / app.screenHeight : 1.5;
  st->narrow = aspect <= 1.4;
  st->grid = menuGridFor(aspect, app.extraWideScreen);

  // Background layers: sky, rays (rocking), sun, clouds (breathing), ground.
  for (const char* layer : {"bg", "rays", "sun", "clouds", "ground"}) {
    std::string name = layer;
    float w = bgW, h = bgH;
    if (name == "rays") {
      w = static_cast<float>(app.bg_sizes.splash_w / 1.3);
      h = static_cast<float>(app.bg_sizes.splash_h / 1.3);
    }
    auto img = eng::newImage(view, "images/bg/summer/" + name + ".png", w, h);
    img->x = cx;
    img->y = cy;
    img->name = "menuBg_" + name;
    if (name == "rays") {
      // The rays start at one end of their swing, so the rocking begins without a jump.
      img->rotation = -6;
      app.qel.rock(img, 6, 7500, 2);
    } else if (name == "clouds") {
      app.qel.pulse(img, 0.05f, 2500);
    }
  }

  // Two butterflies wandering about.
  auto& random = app.engine.service<eng::Random>();
  for (int i = 1; i <= 2; ++i) {
    auto fly = eng::newImage(view, "images/bg/summer/butterfly" + std::to_string(i) + ".png", 116.67f, 86);
    fly->x = static_cast<float>(random.random(static_cast<std::int64_t>(app.screenLeft),
                                              static_cast<std::int64_t>(app.screenRight)));
    fly->y = static_cast<float>(random.random(static_cast<std::int64_t>(app.screenTop),
                                              static_cast<std::int64_t>(app.screenBottom)));
    fly->name = "butterfly" + std::to_string(i);
    app.qel.flutter(fly);
    app.qel.bf_move(fly);
  }

  st->loading = eng::newImage(view, "images/loading.png", bgW, bgH);
  st->loading->x = cx;
  st->loading->y = cy;
  st->loading->isVisible = false;
  st->loading->name = kMenuLoadingName;
  st->loading->addEventListener("touch", App::catchTouch);

  st->title = eng::newImage(view, "images/splash.png", kTitleW, kTitleH);
  // The title starts in the middle of the screen; the first completed show moves it up and shrinks
  // it.
  st->title->x = cx;
  st->title->y = cy;
  st->title->name = kMenuTitleName;

  // The grown-ups button behind the hold gate, top right.
  st->parents = eng::newImage(view, "images/ui/parents.png", 150, 183);
  st->parents->x = static_cast<float>(app.screenRight - 92);
  st->parents->y = static_cast<float>(app.screenTop + 104);
  st->parents->name = kParentsButtonName;
  // The hook is looked up at each touch, not when the listener is added, so a gate installed later
  // takes effect. With no hook the touch is still consumed.
  st->parents->addEventListener("touch", [&app](eng::TouchEvent& e) {
    return app.threeSecTouch ? app.threeSecTouch(e) : true;
  });

  // The child's avatar with the name under it.
  placeAvatar(app, *st, view);
  st->childName = app.qel.makeCustomText(app.core.profile->currentName, kAppFont,
                                         static_cast<float>(app.core.profile->getMenuFontSize()), 4, "yellow");
  st->childName->x = st->avatar->x;
  st->childName->y = st->avatar->y + kAvatarSize / 2 + 26;
  st->childName->name = kChildNameName;
  view->insert(st->childName);
  // The app calls this after the child or the avatar changed. placeAvatar builds a new button, so
  // it is raised again here, and the name follows so that it stays in front of it. view is used
  // only after the state has been locked.
  app.updateSelectLevelAvatarAndName = [&app, weak, view] {
    auto s = weak.lock();
    if (!s) return;
    placeAvatar(app, *s, view);
    s->avatar->toFront();
    app.qel.setCustomText(*s->childName, app.core.profile->currentName);
    s->childName->toFront();
    applyStickersOn(app, *s);
  };
  applyStickersOn(app, *st);

  // The rate button and its caption at the top left, clear of the owl on the first tile (and
  // of the desktop build's exit button); hidden until the review rules show them.
  st->rate = eng::newImage(view, "images/parents/rate.png", 83.53f, 83.53f);
  st->rate->x = static_cast<float>(app.screenLeft + (app.deviceBuild == "win32" ? 150 : 72));
  st->rate->y = static_cast<float>(app.screenTop + 56);
  st->rate->isVisible = false;
  st->rate->name = kRateButtonName;
  st->rateCaption = eng::newImage(view, "images/parents/rate_txt.png", 140, 52);
  st->rateCaption->x = st->rate->x;
  st->rateCaption->y = st->rate->y + 66;
  st->rateCaption->isVisible = false;
  st->rateCaption->name = kRateCaptionName;
  bool ios = app.deviceBuild == "ios";
  st->rate->addEventListener("touch", [&app, ios](eng::TouchEvent& e) {
    // The reference is bound inside the handler, so the hook's present value is used. The iOS
    // build goes through the ordinary gate and the other builds through the override.
    auto& gate = ios ? app.threeSecTouch : app.threeSecTouchOverride;
    return gate ? gate(e) : true;
  });
  app.rateAction = [&app, weak] {
    // A review page that could not be opened leaves the button, so it can be tried again.
    if (!app.qel.reviewGame()) return;
    auto s = weak.lock();
    if (!s) return;
    s->rate->isVisible = false;
    s->rateCaption->isVisible = false;
    // The review request points at the button, so it goes away together with it.
    if (auto g = s->reviewGroup.lock()) g->removeSelf();
    s->reviewGroup.reset();
  };

  // The scrolling sheet of tiles.
  eng::ScrollViewOptions so;
  so.x = cx;
  so.y = cy;
  so.width = static_cast<float>(app.screenWidth);
  so.height = static_cast<float>(app.screenHeight);
  so.axis = eng::ScrollAxis::Horizontal;
  so.friction = 0.96f;
  so.hideScrollBar = true;
  so.handOverDistance = 0;  // the tiles hand their touches over themselves
  st->sheet = eng::newScrollView(app.engine, view, so);
  st->sheet->name = kMenuSheetName;

  const MenuGrid& g = st->grid;
  const auto& rows = menuTileRows();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 8; ++c) {
      std::string key = rows[r][c];
      // centre counts columns and rows from 1, while the arrays count from 0.
      eng::Vec2 at = g.centre(c + 1, r + 1);
      auto img = std::make_shared<eng::Image>("images/ui/" + key + ".png", g.tileWidth(), g.tileHeight());
      img->x = at.x;
      img->y = at.y;
      img->name = "tile_" + key;
      st->sheet->insert(img);
      // The reference stays valid while more tiles are added, because a map does not move its
      // elements. what and image must be set before drawTileStars, which reads both.
      Tile& tile = st->tiles[key];
      tile.what = key;
      tile.image = img;
      img->addEventListener("touch", [&app, weak, key](eng::TouchEvent& e) { return onTileTouch(app, weak, key, e); });
      drawTileStars(app, *st, tile);
      if (c == 0) {
        auto label = std::make_shared<eng::Image>(std::string("images/ui/label_") + menuSubjects()[r] + ".png",
                                                  kLabelW, kLabelH);
        label->rotation = -90;
        // Turned by 90 degrees, the label is kLabelH wide on screen. Half of that plus a gap of 6
        // places it just left of the first tile.
        label->x = at.x - g.tileWidth() / 2 - kLabelH / 2 - 6;
        label->y = at.y;
        label->name = std::string("label_") + menuSubjects()[r];
        st->sheet->insert(label);
      }
      const char* badge = nullptr;
      for (const auto& k : app.updatedGames)
        if (k == key) badge = "images/ui/updated.png";
      // Runs after the loop for updated games, so a key found in both lists gets the "new" badge.
      for (const auto& k : app.newGames)
        if (k == key) badge = "images/ui/new.png";
      if (badge) {
        auto b = std::make_shared<eng::Image>(badge, kBadgeW, kBadgeH);
        b->rotation = -45;
        b->x = at.x - g.tileWidth() / 2 + 30;
        b->y = at.y - g.tileHeight() / 2 + 30;
        b->name = "badge_" + key;
        st->sheet->insert(b);
        tile.badge = b;
        app.qel.pulse(b, 0.1f, 1200);
      }
    }
  }

  // The owl stands on the first tile; its wings take its place while it jumps.
  eng::Vec2 first = g.centre(1, 1);
  st->owl = owlPtr(app);
  // The owl comes from the app, not from this menu, so it is taken out of its present parent
  // before it joins the sheet.
  st->owl->removeSelf();
  st->owl->x = first.x;
  st->owl->y = first.y - 76 - (aspect <= 1.4 ? 6 : 0);
  st->owl->isVisible = true;
  st->sheet->insert(st->owl);
  // Earlier tap listeners are dropped first. Otherwise creating the menu again would add a second
  // one, and one tap would be handled twice.
  st->owl->removeEventListeners("tap");
  st->owl->addEventListener("tap", [&app, weak](eng::TouchEvent&) {
    onOwlTap(app, weak);
    return true;
  });
  st->wings = std::make_shared<eng::Image>("images/fly.png", 214.29f, 178.57f);
  st->wings->isVisible = false;
  st->wings->name = kOwlWingsName;
  st->sheet->insert(st->wings);
  st->owl->toFront();
  st->wings->toFront();

  // The controls stay in front of the sheet; so does the title, which takes taps.
  st->title->toFront();
  st->parents->toFront();
  st->avatar->toFront();
  st->childName->toFront();
  st->rate->toFront();
  st->rateCaption->toFront();
  st->loading->toFront();

  // The sheet slides in from one screen width to the right.
  st->sheet->x = cx + static_cast<float>(app.screenWidth);
  app.engine.tweens().to(st->sheet, {{"x", cx}},
                         {.time = MenuTimes::kSheetSlide, .delay = MenuTimes::kSheetDelay, .easing = eng::Easing::outQuart});

  // Music: channel 1 starts silent and loops; the show handler sets its volume.
  SoundTable& sounds = app.sounds();
  sounds.loadShared();
  sounds.loadMusic();
  auto& audio = audioOf(app);
  // The volume is set before playback begins, so no music is heard until the show handler decides
  // between mute and kMusicVolume.
  audio.setVolume(QelLibrary::kMusicChannel, 0);
  // Music that could not be loaded leaves this pointer null, and the menu then runs without it.
  if (sounds.music) {
    eng::PlayOptions loop;
    loop.channel = QelLibrary::kMusicChannel;
    loop.loops = -1;
    audio.play(sounds.music, loop);
  }

  if (app.deviceBuild == "win32") {
    ButtonOptions o;
    o.defaultSrc = o.overSrc = "images/exit.png";
    o.defaultX = o.defaultY = 70;
    o.overX = o.overY = 69;
    o.onRelease = [&app, view](eng::TouchEvent&) { openExitDialog(app, view); };
    auto exitButton = app.ui.newButton(o);
    exitButton->name = kExitButtonName;
    exitButton->x = static_cast<float>(app.screenLeft + 50);
    exitButton->y = static_cast<float>(app.screenTop + 50);
    view->insert(exitButton);
  }
}

void onTitleTouch(App& app, const std::weak_ptr<MenuState>& weak, eng::TouchEvent& e) {
  auto st = weak.lock();
  // Acts on the end of a touch only; reacting to each phase would start several spins for one tap.
  if (!st || e.phase != eng::TouchPhase::Ended) return;
  bool ccw = app.engine.service<eng::Random>().random(1, 2) == 1;
  app.qel.spin(st->title, ccw ? "ccw" : "cw");
  app.qel.playBonusSound();
  app.qel.createParticles(st->title->parent(), "star", "yellow", 20, st->title->x, st->title->y);
}

}  // namespace

void loadSelectLevelModule(App& app) {
  MenuModules& m = menuModules(app);
  // The scene factory calls this each time it builds the menu, and the guard keeps the setup to a
  // single run.
  if (m.menuLoaded) return;
  m.menuLoaded = true;
  computeScreenGlobals(app);
  // The same platform version the lesson activities read (on the desktop standing in for an
  // iOS device, the stand-in's version).
  double version = platformVersionOf(app);
  m.nativeReviewAvailable = (app.deviceBuild == "ios" && version >= 10.3) || (app.deviceBuild == "android" && version >= 5);
  // A list that is already filled is kept. It must be complete before core.init, which receives
  // it.
  if (app.games.empty()) app.games = lessonKeys();
  app.core.init(app.games);
  // The grown-ups' gate: until the hold gate is built, the end of a touch acts at once.
  auto gate = [&app](eng::TouchEvent& e) {
    if (e.phase != eng::TouchPhase::Ended || !e.target) return true;
    if (e.target->name == kParentsButtonName) {
      if (app.core.showParentsView) app.core.showParentsView();
    } else if (e.target->name == kRateButtonName) {
      if (app.rateAction) app.rateAction();
    }
    return true;
  };
  // Hooks that are already set are left alone, so this simple gate is only a fallback.
  if (!app.threeSecTouch) app.threeSecTouch = gate;
  if (!app.threeSecTouchOverride) app.threeSecTouchOverride = gate;
  // The tiles ignore the one touch that follows a completed hold of the gate.
  if (!app.consumeHoldFired && app.core.grownups) {
    // grownups is tested again on each call, since the hook may be used long after it was
    // installed.
    app.consumeHoldFired = [&app] { return app.core.grownups && app.core.grownups->consumeHoldFired(); };
  }
}

std::shared_ptr<eng::Scene> makeSelectLevelScene(App& app) {
  loadSelectLevelModule(app);
  auto scene = std::make_shared<eng::Scene>();
  auto state = std::make_shared<MenuState>();
  std::weak_ptr<MenuState> weak = state;
  // A plain pointer, because the scene stores the handler that uses it; a shared one would make
  // the scene own itself.
  eng::Scene* self = scene.get();

  // This handler holds the only lasting strong reference to the state, so the state lives as long
  // as the scene keeps the handler. The show and hide handlers take the weak one.
  scene->onCreate = [&app, state, self](eng::SceneEvent&) {
    createMenu(app, state, self->view().get());
    std::weak_ptr<MenuState> w = state;
    state->title->addEventListener("touch", [&app, w](eng::TouchEvent& e) {
      auto s = w.lock();
      if (!s || s->firstShow) return false;  // takes taps once it has moved up
      onTitleTouch(app, w, e);
      return true;
    });
  };

  scene->onShow = [&app, weak](eng::SceneEvent& e) {
    auto st = weak.lock();
    if (!st) return;
    auto& audio = audioOf(app);
    if (e.phase == eng::ScenePhase::Will) {
      computeScreenGlobals(app);
      // Arms the tiles again after the tap or the hide that cleared the flag.
      app.onSelectLevel = true;
      st->loading->isVisible = false;
      bool mute = app.fileHandler.getValue("mute", false).is(true);
      audio.setVolume(QelLibrary::kMusicChannel, mute ? 0 : kMusicVolume);
      // Lets other code ask for a full redraw while the menu is up. It does nothing unless
      // needStarUpdate is set, and it clears the flag before drawing.
      app.checkStarsAndUpdate = [&app, weak] {
        auto s = weak.lock();
        if (!s || !app.needStarUpdate) return;
        app.needStarUpdate = false;
        redrawAllStars(app, *s);
      };
      // The scene being left: while "will" is sent the manager still names it current.
      auto& scenes = app.engine.scenes();
      std::string previous = scenes.currentName() == "selectLevel" ? scenes.previousName() : scenes.currentName();
      // Remembered before the call, because checkStarsAndUpdate clears the flag. Without it the
      // tile just played would be drawn twice.
      bool redrawnAll = app.needStarUpdate;
      app.checkStarsAndUpdate();
      if (!redrawnAll && previous != "splash") {
        // Coming back from "spelling" redraws only that tile. A previous scene that is not a
        // lesson has no entry in the map and changes nothing.
        auto it = st->tiles.find(previous);
        if (it != st->tiles.end()) drawTileStars(app, *st, it->second);
      }
      return;
    }
    st->active = true;
    app.core.loaded = true;
    if (st->firstShow) {
      st->firstShow = false;
      // The 0.35 is a little more than half the final scale, which leaves a margin above the
      // title. At 0.58 it is about 180 high and its centre lies about 113 below the screen top, so
      // some 23 units stay free. Narrow screens move it 8 lower.
      float y = static_cast<float>(app.screenTop + 0.35 * kTitleH + 4 + (st->narrow ? 8 : 0));
      float scale = st->narrow ? 0.55f : 0.58f;
      app.engine.tweens().to(st->title, {{"y", y}, {"xScale", scale}, {"yScale", scale}},
                             {.time = 500, .easing = eng::Easing::outBack});
    }
    // Done in the "did" phase, when the change to the menu is complete and the lesson being left
    // is no longer on screen.
    for (const auto& key : app.games) app.engine.scenes().removeScene(key);
    // The physics world is shared through the engine, so the menu sets the gravity it needs on
    // each show and does not rely on what a lesson left behind.
    eng::physicsOf(app.engine).setGravity(0, 4);
    runReviewRules(app, *st);
    // Students are sent only when marked as changed, and before the statistics, which are synced
    // on each show.
    if (app.cloud.needSync) app.cloud.syncStudents();
    app.cloud.syncStats();
  };

  scene->onHide = [&app, weak](eng::SceneEvent& e) {
    auto st = weak.lock();
    if (!st) return;
    auto& audio = audioOf(app);
    if (e.phase == eng::ScenePhase::Will) {
      // Taps that arrive while the menu is fading out find the latch cleared and open nothing.
      app.onSelectLevel = false;
      // The music goes on at the volume for being away from the menu. The test keeps a muted
      // channel at 0, which this would otherwise make audible.
      if (audio.volume(QelLibrary::kMusicChannel) > 0) audio.setVolume(QelLibrary::kMusicChannel, kMusicAwayVolume);
      return;
    }
    st->active = false;
    // The loading picture stays up during the fade and is hidden only now, so the menu does not
    // show through on the way out.
    st->loading->isVisible = false;
  };
  return scene;
}

void registerMenuScenes(App& app) {
  auto& scenes = app.engine.scenes();
  // Only factories are registered here; a scene is built when the manager calls its factory.
  scenes.registerScene("splash", [&app] { return makeSplashScene(app); });
  scenes.registerScene("selectLevel", [&app] { return makeSelectLevelScene(app); });
}

}  // namespace lumora
