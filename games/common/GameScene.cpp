/*
 * Adapts a game to the engine's scene events and keeps track of what it starts. makeScene wraps
 * the game in a host scene whose callbacks lead to the handle methods; these set active_ and
 * destroyed_, which the delayed steps, frame steps and nextGame consult. Timers, tweens, hooks and
 * clips started through the helpers are listed here so that handleDestroy can end them. held_
 * freezes the play in between, with separate lists of what the hold itself paused.
 */
#include "games/common/GameScene.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/core.h"
#include "app/lesson.h"
#include "app/ui.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "records/profile.h"
#include "toolkit/owl_furniture.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

// Runs a step of the game without letting a failure escape into the frame loop.
template <class Fn>
void guardedStep(const std::string& key, const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    eng::logLine(key + ": " + what + " failed: " + e.what());
  } catch (...) {
    eng::logLine(key + ": " + what + " failed");
  }
}

// The lesson-plan module. Until the hub holds it as core.lesson, whoever makes it hangs it on
// the engine's service registry.
Lesson* lessonOf(App& app) { return app.core.lesson.get(); }

}  // namespace

// Whether a nextGame call counts as a play for the lesson plan. With noCount false and a story
// set, Flag counts the call and Value does not; None counts even when noCount is true.
bool nextGameCounts(NextGameForm form, const NextGameArgs& args) {
  switch (form) {
    case NextGameForm::None: return true;
    case NextGameForm::Flag: return !args.noCount;
    case NextGameForm::Value: return !args.noCount && !args.story.has_value();
  }
  return true;
}

GameScene::GameScene(App& app, std::string key, NextGameForm form)
    : app_(app), key_(std::move(key)), form_(form) {}

// The destructor may run when the engine tears its scenes down after the App is gone, so it
// touches nothing of the App; destroy did the clean-up when the scene was removed.
GameScene::~GameScene() = default;

void GameScene::registerGame(App& app, const std::string& key, Maker make) {
  // The maker is kept and run for each scene the engine asks for, so every scene gets its own
  // game.
  app.engine.scenes().registerScene(key, [make = std::move(make)]() -> std::shared_ptr<eng::Scene> {
    return makeScene(make());
  });
}

namespace {

// The engine scene of a game: it owns the game, so the game lives exactly as long as the scene.
class GameSceneHost : public eng::Scene {
 public:
  explicit GameSceneHost(std::shared_ptr<GameScene> g) : game(std::move(g)) {}
  std::shared_ptr<GameScene> game;
};

}  // namespace

GameScene* GameScene::of(eng::Scene* scene) {
  // The cast gives null for a null scene and for one that makeScene did not build. The pointer
  // returned is borrowed from the host.
  auto* host = dynamic_cast<GameSceneHost*>(scene);
  return host ? host->game.get() : nullptr;
}

std::shared_ptr<eng::Scene> GameScene::makeScene(std::shared_ptr<GameScene> game) {
  auto scene = std::make_shared<GameSceneHost>(game);
  eng::Scene* raw = scene.get();
  GameScene* g = game.get();
  // The callbacks hold raw pointers because the host owns both them and the game. A shared_ptr to
  // the scene inside its own callback would be a cycle that never frees it.
  scene->onCreate = [g, raw](eng::SceneEvent&) { g->handleCreate(raw->view()); };
  scene->onShow = [g](eng::SceneEvent& e) { g->handleShow(e.phase == eng::ScenePhase::Did); };
  scene->onHide = [g](eng::SceneEvent& e) { g->handleHide(e.phase == eng::ScenePhase::Did); };
  scene->onDestroy = [g](eng::SceneEvent&) { g->handleDestroy(); };
  return scene;
}

// ---- Scene events ----

void GameScene::handleCreate(const std::shared_ptr<eng::Group>& view) {
  view_ = view;
  // Recorded before onCreate, so a play counts even when building the game fails.
  guardedStep(key_, "recording the play", [&] { app_.qel.statsAdd(key_, "played"); });
  guardedStep(key_, "create", [&] { onCreate(); });
}

void GameScene::handleShow(bool did) {
  if (!did) {
    guardedStep(key_, "show will", [&] { onShowWill(); });
    return;
  }
  // Set before onShowDid, because nextGame and the delayed steps do nothing while it is false.
  active_ = true;
  std::weak_ptr<GameScene> weak = weak_from_this();
  // Each shown game takes over the app-wide nextGame. It is not reset on hide; the weak pointer
  // and the active flag make a late call do nothing.
  app_.nextGame = [weak](const NextGameArgs& args) {
    if (auto game = weak.lock()) game->nextGame(args);
  };
  guardedStep(key_, "show did", [&] { onShowDid(); });
}

void GameScene::handleHide(bool did) {
  if (!did) {
    guardedStep(key_, "stopping the effects", [&] { app_.qel.stopSFX(); });
    // Frame hooks end here already, so a game shown again must add them anew. Timers and tweens
    // stay listed until destroy, and active_ stays true until the "did" phase.
    for (auto& id : hooks_) engine().removeFrameHook(id);
    hooks_.clear();
    guardedStep(key_, "hide will", [&] { onHideWill(); });
    return;
  }
  active_ = false;
  guardedStep(key_, "hide did", [&] { onHideDid(); });
}

void GameScene::handleDestroy() {
  active_ = false;
  // Set before the cancelling below: an onCancel that asks for a new timer or tween then gets 0,
  // and the lists are not changed while they are being walked.
  destroyed_ = true;
  for (auto id : timers_) engine().timers().cancel(id);
  timers_.clear();
  for (auto id : tweens_) engine().tweens().cancel(id);
  tweens_.clear();
  pausedTweens_.clear();
  heldTimers_.clear();
  heldTweens_.clear();
  held_ = false;
  for (auto& id : hooks_) engine().removeFrameHook(id);
  hooks_.clear();
  if (auto* audio = engine().findService<eng::Audio>()) {
    for (auto& [path, clip] : clips_) audio->release(clip);
  }
  clips_.clear();
  guardedStep(key_, "destroy", [&] { onDestroy(); });
  exitUI_.reset();
}

// ---- The round advance ----

void GameScene::nextGame(const NextGameArgs& args) {
  if (!active_) return;
  // A level-up comes first and ends the call: neither the lesson plan nor the next round is
  // reached this time.
  if (app_.qel.checkLevelUp()) {
    guardedStep(key_, "opening the reward screen", [&] { app_.qel.pickSticker(); });
    return;
  }
  if (nextGameCounts(form_, args)) {
    // Asked only for calls that count, since the check itself records a play of the running plan.
    if (Lesson* lesson = lessonOf(app_); lesson && lesson->checkLessonPlan(key_)) {
      lesson->nextLesson();
      return;
    }
  }
  // Input is freed only when this game goes on, not when a reward screen or another lesson takes
  // over.
  inputLock_ = false;
  guardedStep(key_, "starting the next round", [&] { startNextRound(args); });
}

// ---- Settings ----

std::string GameScene::childKey(std::string_view prefix) const {
  // Without a profile, slot 1 is used. For child 2 the prefix "level" gives "level2".
  int slot = app_.core.profile ? app_.core.profile->currentId : 1;
  return std::string(prefix) + std::to_string(slot);
}

SettingValue GameScene::childSetting(std::string_view prefix, const SettingValue& defaultValue) {
  return app_.fileHandler.getValue(childKey(prefix), defaultValue);
}

void GameScene::setChildSetting(std::string_view prefix, const SettingValue& value) {
  app_.fileHandler.setValue(childKey(prefix), value);
}

// ---- Furniture ----

std::vector<std::shared_ptr<eng::Image>> GameScene::layBackground(int copies, const std::string& image) {
  std::vector<std::shared_ptr<eng::Image>> out;
  auto view = view_.lock();
  if (!view) return out;
  std::string path = image;
  if (path.empty()) {
    auto it = app_.bgList.find(key_);
    // Without a table entry (the menu's table not loaded) the key names the picture.
    path = "images/bg/" + (it != app_.bgList.end() ? it->second : key_) + ".jpg";
  }
  // The picture is laid at four fifths of its table size: a width of 1500 becomes 1200. Further
  // copies follow one width apart to the right, ready for scrollBackground.
  float w = static_cast<float>(app_.bg_sizes.w / 1.25), h = static_cast<float>(app_.bg_sizes.h / 1.25);
  for (int i = 0; i < std::max(1, copies); ++i) {
    auto bg = eng::newImage(view.get(), path, w, h);
    bg->x = static_cast<float>(app_.screenMiddleX) + w * static_cast<float>(i);
    bg->y = static_cast<float>(app_.screenMiddleY);
    out.push_back(bg);
  }
  return out;
}

// Moves the first two copies and puts one that has fully left the screen behind the other. With
// left edge 0, width 1000, overlap 2 and step 4, a goes from 500 to -504 while b goes from 1500 to
// 496; a then lands at 496 + 1000 - 2 = 1494. Placing it relative to b, not by a fixed jump, keeps
// the seam equal whatever the step.
void GameScene::scrollBackground(const std::vector<std::shared_ptr<eng::Image>>& copies, float step,
                                 ScrollTo direction, float overlap) {
  if (copies.size() < 2) return;
  auto& a = copies[0];
  auto& b = copies[1];
  if (direction == ScrollTo::Left) {
    a->x -= step;
    b->x -= step;
    float left = static_cast<float>(app_.screenLeft);
    if (a->x < left - a->width() / 2) a->x = b->x + b->width() - overlap;
    if (b->x < left - b->width() / 2) b->x = a->x + a->width() - overlap;
  } else {
    a->x += step;
    b->x += step;
    float right = static_cast<float>(app_.screenRight);
    if (a->x > right + a->width() / 2) a->x = b->x - b->width() + overlap;
    if (b->x > right + b->width() / 2) b->x = a->x - a->width() + overlap;
  }
}

std::shared_ptr<GameOwl> GameScene::layOwlAndBranch() {
  auto view = view_.lock();
  if (!view) return nullptr;
  // The branch goes in first so that the owl is drawn above it.
  view->insert(app_.qel.makeBranch());
  auto owl = app_.qel.makeOwl();
  view->insert(owl);
  return owl;
}

std::shared_ptr<Button> GameScene::makeExitUI() {
  auto view = view_.lock();
  if (!view) return nullptr;
  exitUI_ = app_.qel.makeExitUI(*view);
  return exitUI_;
}

float GameScene::captionRoom() const {
  // The exit control reaches 113 in from the right edge and the options button 110 in from
  // the left; a centred caption keeps clear of both with a small margin.
  constexpr double kCornerControls = 125;
  // A screen 1200 wide leaves 950. Below 250 the result is 0, which fitToWidth takes as no limit.
  return static_cast<float>(std::max(0.0, app_.screenWidth - 2 * kCornerControls));
}

// Only shrinks, never enlarges. An object 400 wide at xScale -1.5 shows 600; for a width of 300
// the factor is 0.5 and xScale becomes -0.75, so a mirrored object stays mirrored and keeps its
// proportions.
void GameScene::fitToWidth(eng::DisplayObject& object, float width) {
  float w = object.width();
  if (w <= 0 || width <= 0) return;
  float shown = w * std::abs(object.xScale);
  if (shown <= width) return;
  float factor = width / shown;
  object.xScale *= factor;
  object.yScale *= factor;
}

// ---- Delayed steps ----

void GameScene::prune() {
  auto& timers = engine().timers();
  std::erase_if(timers_, [&](eng::TimerId id) { return !timers.isActive(id); });
  auto& tweens = engine().tweens();
  std::erase_if(tweens_, [&](eng::TweenId id) { return !tweens.isActive(id); });
}

// Runs fn once, and only if the scene is active when the time comes; a step due while it is
// inactive is dropped, not postponed. Returns 0 after destroy.
eng::TimerId GameScene::after(double ms, std::function<void()> fn) {
  if (destroyed_) return 0;
  prune();
  std::weak_ptr<GameScene> weak = weak_from_this();
  eng::TimerId id = engine().timers().performWithDelay(
      ms,
      [weak, fn = std::move(fn)](const eng::TimerEvent&) {
        // The lock also keeps the scene alive while fn runs, so callers may capture a plain this.
        auto game = weak.lock();
        if (!game || !game->active_) return;
        guardedStep(game->key_, "a delayed step", fn);
      },
      1, weak);
  timers_.push_back(id);
  // A timer made during a hold is paused at once and joins the list that releasePlay resumes.
  if (held_ && engine().timers().pause(id)) heldTimers_.push_back(id);
  return id;
}

eng::TimerId GameScene::nextGameAfter(double ms) {
  // The plain call counts; nextGame itself tests the active flag.
  return after(ms, [this] { nextGame(); });
}

eng::TimerId GameScene::nextGameAfter(double ms, NextGameArgs args) {
  return after(ms, [this, args] { nextGame(args); });
}

// Wraps only onComplete, with the same checks as a delayed step; an onCancel passes through
// unchanged.
eng::TweenOptions GameScene::guarded(eng::TweenOptions options) {
  if (options.onComplete) {
    std::weak_ptr<GameScene> weak = weak_from_this();
    options.onComplete = [weak, fn = std::move(options.onComplete)] {
      auto game = weak.lock();
      if (!game || !game->active_) return;
      guardedStep(game->key_, "a tween's end", fn);
    };
  }
  return options;
}

eng::TweenId GameScene::tweenTo(const std::shared_ptr<eng::DisplayObject>& object, const eng::TweenProps& props,
                                eng::TweenOptions options) {
  if (destroyed_ || !object) return 0;
  prune();
  eng::TweenId id = engine().tweens().to(object, props, guarded(std::move(options)));
  track(id);
  return id;
}

eng::TweenId GameScene::tweenFrom(const std::shared_ptr<eng::DisplayObject>& object, const eng::TweenProps& props,
                                  eng::TweenOptions options) {
  if (destroyed_ || !object) return 0;
  prune();
  eng::TweenId id = engine().tweens().from(object, props, guarded(std::move(options)));
  track(id);
  return id;
}

void GameScene::track(eng::TweenId id) {
  if (!id) return;
  tweens_.push_back(id);
  // Started while the play is held: it waits for the release.
  if (held_ && engine().tweens().pause(id)) heldTweens_.push_back(id);
}

// Takes the id by reference and zeroes it, so a second cancel does nothing and the caller's member
// reads as no timer. The stale entry in timers_ goes at the next prune.
void GameScene::cancelTimer(eng::TimerId& id) {
  if (id) engine().timers().cancel(id);
  id = 0;
}

void GameScene::cancelTween(eng::TweenId& id) {
  if (id) engine().tweens().cancel(id);
  id = 0;
}

void GameScene::cancelTweens() {
  auto& tweens = engine().tweens();
  // Cancelling may call an onCancel that makes new tweens; those are left to run.
  std::vector<eng::TweenId> ids;
  // Emptied before cancelling, so tweens made meanwhile land in a fresh list and the loop does not
  // walk a changing one.
  ids.swap(tweens_);
  for (auto id : ids) tweens.cancel(id);
  pausedTweens_.clear();
}

void GameScene::pauseTweens() {
  prune();
  auto& tweens = engine().tweens();
  for (auto id : tweens_) {
    // Tweens already paused are left out, so resumeTweens does not wake what something else had
    // stopped.
    if (!tweens.isPaused(id) && tweens.pause(id)) pausedTweens_.push_back(id);
  }
}

void GameScene::resumeTweens() {
  auto& tweens = engine().tweens();
  for (auto id : pausedTweens_) tweens.resume(id);
  pausedTweens_.clear();
}

// Freezes timers, tweens and, through held_, the frame steps. A second call returns at once, since
// repeating it would overwrite the list of held tweens and they would never be resumed.
void GameScene::holdPlay() {
  if (held_ || destroyed_) return;
  held_ = true;
  prune();
  auto& timers = engine().timers();
  for (auto id : timers_)
    if (!timers.isPaused(id) && timers.pause(id)) heldTimers_.push_back(id);
  auto& tweens = engine().tweens();
  // Assigns the list, so it must come before the loop that appends to it. It also reaches tweens
  // under the view that were not started through tweenTo or tweenFrom.
  if (auto view = view_.lock()) heldTweens_ = tweens.pauseUnder(*view);
  // Tweens of the frame whose objects lie elsewhere (on the stage) wait too.
  for (auto id : tweens_)
    if (!tweens.isPaused(id) && tweens.pause(id)) heldTweens_.push_back(id);
}

void GameScene::releasePlay() {
  if (!held_) return;
  // Cleared first, so that whatever starts from here on is no longer paused on creation.
  held_ = false;
  for (auto id : heldTimers_) engine().timers().resume(id);
  heldTimers_.clear();
  for (auto id : heldTweens_) engine().tweens().resume(id);
  heldTweens_.clear();
}

eng::HookId GameScene::addEnterFrame(std::function<void(double)> fn) {
  if (destroyed_) return 0;
  std::weak_ptr<GameScene> weak = weak_from_this();
  eng::HookId id = engine().addFrameHook(eng::FramePhase::EnterFrame, [weak, fn = std::move(fn)](double now) {
    auto game = weak.lock();
    // A held or inactive game skips the frame but keeps its hook, so the steps go on after the
    // release without being added again.
    if (!game || !game->active_ || game->held_) return;
    guardedStep(game->key_, "a frame step", [&] { fn(now); });
  });
  hooks_.push_back(id);
  return id;
}

void GameScene::removeEnterFrame(eng::HookId& id) {
  if (!id) return;
  engine().removeFrameHook(id);
  std::erase(hooks_, id);
  id = 0;
}

// ---- Sounds ----

void GameScene::playSound(const std::string& key) { app_.qel.playSound(key); }

// Loads a clip on first use and keeps it by path for later plays. Returns 0 without an audio
// service, after destroy or when loading fails; a failed load is not remembered, so the next call
// tries again.
int GameScene::playClip(const std::string& path) {
  auto* audio = engine().findService<eng::Audio>();
  if (!audio || destroyed_) return 0;
  eng::Sound clip;
  for (auto& [p, s] : clips_) {
    if (p == path) clip = s;
  }
  if (!clip) {
    clip = audio->loadSound(path);
    if (!clip) return 0;
    clips_.emplace_back(path, clip);
  }
  return audio->play(clip);
}

void GameScene::stopClip(const std::string& path) {
  auto* audio = engine().findService<eng::Audio>();
  auto it = std::find_if(clips_.begin(), clips_.end(), [&](const auto& c) { return c.first == path; });
  if (!audio || it == clips_.end()) return;
  // Releases the clip as well as forgetting it, so the next playClip of this path loads it again.
  audio->release(it->second);
  clips_.erase(it);
}

// Counts the active ids rather than taking the list's size, because finished ones stay listed
// until the next prune.
std::size_t GameScene::trackedTimers() const {
  auto& timers = app_.engine.timers();
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [&](eng::TimerId id) { return timers.isActive(id); }));
}

std::size_t GameScene::trackedTweens() const {
  auto& tweens = app_.engine.tweens();
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [&](eng::TweenId id) { return tweens.isActive(id); }));
}

}  // namespace lumora
