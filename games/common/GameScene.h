#pragma once
// The frame every game scene follows.
//
// Where games live: one folder per game, games/<subject>/<key>/ (subject math, language or
// science; key the game's lesson key, which is also its scene name), holding all of that
// game's code, as games/math/numbers/ does. Code the games share lives here in games/common/.
// Every .cpp under games/ is compiled (games/CMakeLists.txt), so a new game adds its folder,
// one #include and one register line in games/game_registry.cpp, and its tests folder. Every
// game also adds its picture rules to assets/pictures.json (so no child sees a file name) and
// its voice texts to assets/voices/<folder>/standin_texts.json (so no child hears a clip key),
// and a line for its screens to kVisits in tests/coverage/coverage_test.cpp, which fails while
// a visit meets a picture with no rule.
//
// A game is a subclass of GameScene, made afresh for every visit (the scene's factory makes a
// new object, and the menu removes the scene when it shows again). The frame turns the scene
// manager's four events into the game's hooks, in this order:
//
//   create          records the play: qel.statsAdd(key, "played"), then onCreate()
//   show "will"     onShowWill()      (lay the background, static furniture)
//   show "did"      sets the active flag, installs app.nextGame, then onShowDid()
//                   (controls, listeners, the exit control, the first round)
//   hide "will"     qel.stopSFX(), removes the per-frame listeners made with addEnterFrame,
//                   then onHideWill() (the game's own clean-up: flights, repeating effects)
//   hide "did"      clears the active flag, then onHideDid()
//   destroy         cancels every timer and tween the frame still tracks, releases the
//                   scene's own clips, then onDestroy()
//
// The round-advance function nextGame(args):
//   1. nothing while the scene is not active;
//   2. a level-up (qel.checkLevelUp()) opens the reward screen and stops; the reward screen
//      calls app.nextGame() when it ends, which runs these steps again (and counts);
//   3. a call that counts by the game's form, with a lesson plan that moves on, goes to the
//      plan's next entry and stops;
//   4. otherwise the input lock is cleared and startNextRound(args) runs.
//
// Delayed steps: after(), nextGameAfter(), tweenTo() and tweenFrom() give timers and tweens
// whose callbacks run only while the scene is active; they hold the scene weakly, so a late
// callback after the scene was removed finds nothing and does nothing.
//
// Holding the play (the options panel does it while it is open over a game that pauses):
// holdPlay() pauses the scene's delayed steps and every tween of an object in the view, and
// until releasePlay() delayed steps and tweens made through the frame start paused and the
// per-frame listeners made with addEnterFrame wait. A game that makes its timers and tweens
// through the frame gets this without any code of its own.
//
//   class MyGame : public GameScene {
//    public:
//     explicit MyGame(App& app) : GameScene(app, "time", NextGameForm::None) {}
//     void onShowWill() override { layBackground(); }
//     void onShowDid() override { makeExitUI(); nextGame(); }
//     void startNextRound(const NextGameArgs&) override { ... }
//   };
//   GameScene::registerGame(app, "time", [&app] { return std::make_shared<MyGame>(app); });
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/App.h"
#include "app/fileHandler.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"

namespace eng {
class Group;
class Image;
}  // namespace eng

namespace lumora {

class Button;
class GameOwl;

// Which nextGame calls count one play of a running lesson plan.
enum class NextGameForm {
  None,   // nextGame(): every call counts
  Flag,   // nextGame(flag): every call counts except nextGame(true)
  Value,  // nextGame(value): only a call with no argument counts
};

// Whether a call counts one lesson-plan play under the form.
bool nextGameCounts(NextGameForm form, const NextGameArgs& args);

// The argument of nextGame(true).
inline NextGameArgs noCount() { return NextGameArgs{true, std::nullopt}; }

class GameScene : public std::enable_shared_from_this<GameScene> {
 public:
  GameScene(App& app, std::string key, NextGameForm form);
  virtual ~GameScene();
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  using Maker = std::function<std::shared_ptr<GameScene>()>;
  // Registers the scene `key`: every visit makes a fresh game with `make`. Replaces a
  // registration of the same key made before (a stand-in).
  static void registerGame(App& app, const std::string& key, Maker make);
  // The engine scene whose four events drive `game`.
  static std::shared_ptr<eng::Scene> makeScene(std::shared_ptr<GameScene> game);
  // The game a scene made by makeScene drives (null for any other scene).
  static GameScene* of(eng::Scene* scene);
  // The game of the scene named `name`, as G (null when there is none or it is no G).
  template <class G>
  static G* find(App& app, const std::string& name);

  // ---- The round advance (see the file comment) ----
  void nextGame(const NextGameArgs& args = {});

  // ---- State every game has ----
  App& app() const { return app_; }
  const std::string& key() const { return key_; }
  NextGameForm form() const { return form_; }
  bool isActive() const { return active_; }
  bool inputLocked() const { return inputLock_; }
  void setInputLock(bool locked) { inputLock_ = locked; }
  // The scene's view (null before create and after destroy).
  eng::Group* view() const { return view_.lock().get(); }
  std::shared_ptr<eng::Group> viewPtr() const { return view_.lock(); }
  // The exit control (null until makeExitUI).
  const std::shared_ptr<Button>& exitUI() const { return exitUI_; }

  // ---- Per-child settings ----
  // prefix + the current child's slot ("numbers_speed" -> "numbers_speed3").
  std::string childKey(std::string_view prefix) const;
  SettingValue childSetting(std::string_view prefix, const SettingValue& defaultValue);
  void setChildSetting(std::string_view prefix, const SettingValue& value);

  // ---- Furniture ----
  // The background image ("images/bg/" + bgList[key] + ".jpg" unless `image` names one) at
  // bg_sizes / 1.25, centred; `copies` side by side, each one image width right of the last.
  std::vector<std::shared_ptr<eng::Image>> layBackground(int copies = 1, const std::string& image = {});
  // One frame of a scrolling background laid as two copies: both move `step` units left (or
  // right), and a copy whose centre has passed half its width beyond the screen's edge it moves
  // to goes directly to the other side of its partner, overlapping it by `overlap` units.
  enum class ScrollTo { Left, Right };
  void scrollBackground(const std::vector<std::shared_ptr<eng::Image>>& copies, float step,
                        ScrollTo direction = ScrollTo::Left, float overlap = 0);
  // The owl on its branch at the bottom left: qel.makeBranch(), then qel.makeOwl() over it.
  std::shared_ptr<GameOwl> layOwlAndBranch();
  // qel.makeExitUI(view).
  std::shared_ptr<Button> makeExitUI();
  // The width a caption centred on the screen may take without running under the controls
  // at the top corners (the exit control, the options button).
  float captionRoom() const;
  // Scales `object` down (never up) so that it is at most `width` wide.
  static void fitToWidth(eng::DisplayObject& object, float width);

  // ---- Delayed steps, all guarded by the active flag ----
  // A one-shot timer; fn runs only while the scene is active.
  eng::TimerId after(double ms, std::function<void()> fn);
  // A one-shot timer that calls nextGame with a plain call (it counts, as a timer that hands
  // its event record to nextGame does).
  eng::TimerId nextGameAfter(double ms);
  // A one-shot step that tests the active flag and then calls nextGame(args).
  eng::TimerId nextGameAfter(double ms, NextGameArgs args);
  // Tweens: onComplete runs only while the scene is active. Tracked, so pauseTweens() and
  // destroy reach them.
  eng::TweenId tweenTo(const std::shared_ptr<eng::DisplayObject>& object, const eng::TweenProps& props,
                       eng::TweenOptions options = {});
  eng::TweenId tweenFrom(const std::shared_ptr<eng::DisplayObject>& object, const eng::TweenProps& props,
                         eng::TweenOptions options = {});
  void cancelTimer(eng::TimerId& id);
  void cancelTween(eng::TweenId& id);
  // Cancels every tween made through tweenTo/tweenFrom that still runs or waits (paused ones
  // too, whatever their tag); the tweens of the rest of the app (the menu, the experience
  // bar) go on.
  void cancelTweens();
  // Pauses every running tween of the scene (the options overlay); resumeTweens resumes
  // exactly those.
  void pauseTweens();
  void resumeTweens();
  // Holds the play (see the file comment); releasePlay resumes exactly what the hold paused.
  void holdPlay();
  void releasePlay();
  bool isPlayHeld() const { return held_; }
  // A per-frame listener, removed by the frame in hide "will"; fn runs only while active.
  eng::HookId addEnterFrame(std::function<void(double nowMs)> fn);
  void removeEnterFrame(eng::HookId& id);

  // ---- Sounds ----
  // A shared sound effect by key ("pop", "laser") on a free channel from 4 up.
  void playSound(const std::string& key);
  // A clip by resource path ("voices/numbers/nextwave.mp3") on a free channel from 4 up,
  // loaded once per visit and released when the scene is destroyed.
  int playClip(const std::string& path);
  // Stops a clip of playClip wherever it plays (and releases it; a later playClip loads it
  // again).
  void stopClip(const std::string& path);

  // What the frame still tracks (for tests of the clean-up).
  std::size_t trackedTimers() const;
  std::size_t trackedTweens() const;

 protected:
  // ---- The game's hooks ----
  virtual void onCreate() {}
  virtual void onShowWill() {}
  virtual void onShowDid() = 0;
  virtual void onHideWill() {}
  virtual void onHideDid() {}
  virtual void onDestroy() {}
  // Starts the next round (step 4 of nextGame); the input lock is already clear.
  virtual void startNextRound(const NextGameArgs& args) = 0;

  eng::Engine& engine() const { return app_.engine; }

 private:
  void handleCreate(const std::shared_ptr<eng::Group>& view);
  void handleShow(bool did);
  void handleHide(bool did);
  void handleDestroy();
  void prune();
  eng::TweenOptions guarded(eng::TweenOptions options);
  void track(eng::TweenId id);

  App& app_;
  std::string key_;
  NextGameForm form_;
  bool active_ = false;
  bool inputLock_ = false;
  bool destroyed_ = false;
  bool held_ = false;
  std::weak_ptr<eng::Group> view_;
  std::shared_ptr<Button> exitUI_;
  std::vector<eng::TimerId> timers_;
  std::vector<eng::TweenId> tweens_;
  std::vector<eng::TweenId> pausedTweens_;
  std::vector<eng::TimerId> heldTimers_;
  std::vector<eng::TweenId> heldTweens_;
  std::vector<eng::HookId> hooks_;
  std::vector<std::pair<std::string, eng::Sound>> clips_;
};

template <class G>
G* GameScene::find(App& app, const std::string& name) {
  return dynamic_cast<G*>(of(app.engine.scenes().getScene(name)));
}

}  // namespace lumora
