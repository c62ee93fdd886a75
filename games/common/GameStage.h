#pragma once
// One stage of a multi-stage game level, and the record that stages, play controllers and
// scenes hand each other.
//
// A stage is a display group made by its module (a subclass of GameStage) with a StageParams
// record. Building it lays out its display and takes no input; startPlay() begins its play
// (its intro voice, then input on its own timing); stop() ends everything it has running.
// A stage reports "level_completed" exactly once per build, as the last step of its play,
// through report().
//
// The stage owns its delayed steps: after() and tweenTo() start timers and tweens that
// cancelSteps() (and so stop()) cancels; they hold the stage weakly, so a late step after the
// stage was dropped does nothing. Its voice queue plays clips one after another.
//
//   class MyStage : public GameStage {
//    public:
//     MyStage(App& app, StageParams p) : GameStage(app, std::move(p)) {
//       addBackground("images/bg/garden.jpg");
//     }
//     void startPlay(const PhaseEvent&) override {
//       voices().play({"voices/mygame/intro.mp3"});
//       after(3000, [this] { report(PhaseEvent{kLevelCompleted}); });
//     }
//   };
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/Group.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"

namespace eng {
class DisplayObject;
class Engine;
class Image;
}  // namespace eng

namespace lumora {

class App;

inline constexpr const char* kLevelCompleted = "level_completed";

struct PhaseEvent;
using PhaseCallback = std::function<void(const PhaseEvent&)>;

// The record every callback of a multi-stage game receives: its phase and that phase's fields.
// A receiver reacts only to the phases it knows and ignores every other record.
struct PhaseEvent {
  std::string phase;
  // "level_completed" of the fruit-tree stage: the fruit kind of the coming pie.
  std::optional<std::string> pieName = {};
  // "add_house_in_bg_layer": the placed house parts, and the callback that receives the
  // street's "house_move_shifting_start" and "house_move_shifting_completed".
  std::vector<std::shared_ptr<eng::DisplayObject>> houseParts = {};
  PhaseCallback bgLayerHouseAddListener = {};

  bool is(std::string_view p) const { return phase == p; }
};

// A callback that is never empty: the given one, or one that does nothing.
PhaseCallback orNothing(PhaseCallback callback);

// What a stage is built with.
struct StageParams {
  PhaseCallback callback;
  // Money stages: allows (true) or blocks (false) the controller's options button.
  std::function<void(bool)> setCurrencySelection;
};

// Plays resource clips one after another, each on a free channel from 4 up, releasing each when
// it ends. The next clip starts only when the one before played to its end, so a stopped clip
// ends the list. A new play() first stops the list playing.
class VoiceQueue {
 public:
  explicit VoiceQueue(App& app);
  ~VoiceQueue();
  VoiceQueue(const VoiceQueue&) = delete;
  VoiceQueue& operator=(const VoiceQueue&) = delete;

  // paths: "voices/alliteration/eating.mp3", ...
  void play(std::vector<std::string> paths);
  void stop();
  // The channel of the clip now playing (0: none).
  int channel() const;
  bool playing() const { return channel() != 0; }
  // Every clip started so far, in order (what a test listens for).
  const std::vector<std::string>& played() const;

 private:
  struct State;
  void advance();
  App& app_;
  std::shared_ptr<State> state_;
};

class GameStage : public eng::Group {
 public:
  GameStage(App& app, StageParams params);
  ~GameStage() override;

  // Begins the stage's play. `handOver` is the record the stage before reported (phase
  // "level_completed", with its fields), or an empty record for the first stage.
  virtual void startPlay(const PhaseEvent& handOver) = 0;
  // qel.stopSFX(), the voice queue, every timer and tween started through the stage, then
  // onStop() for what the stage keeps elsewhere. Harmless before startPlay and twice.
  void stop();
  // Money stages: restarts the play from its beginning.
  virtual void reload() {}

  // Holds the stage's timers and tweens (the options overlay); resume continues them.
  void pauseSteps();
  void resumeSteps();

  App& app() const { return app_; }
  VoiceQueue& voices() { return voices_; }
  // Timers and tweens of the stage still running (for tests of stop()).
  std::size_t pendingSteps() const;

  // Delayed steps owned by the stage (its game objects start theirs here too, so stop()
  // reaches them): a one-shot timer and a tween whose callbacks run only while the stage
  // lives.
  eng::TimerId after(double ms, std::function<void()> fn);
  eng::TweenId tweenTo(const std::shared_ptr<eng::DisplayObject>& object, const eng::TweenProps& props,
                       eng::TweenOptions options = {});
  void cancelTimer(eng::TimerId& id);
  void cancelTween(eng::TweenId& id);
  // Cancels every timer and tween started through the stage.
  void cancelSteps();

 protected:
  virtual void onStop() {}

  // Sends a record to the controller.
  void report(const PhaseEvent& event);
  void setCurrencySelection(bool allowed);
  // Records an answer ("correct", "wrong") under the current scene's name.
  void record(const std::string& kind);

  // The stage's own background: `path` at the game background size, centred on the origin,
  // as the stage's lowest member, so a visible stage hides every stage beneath it.
  std::shared_ptr<eng::Image> addBackground(const std::string& path);

  eng::Engine& engine() const;

 private:
  void prune();

  App& app_;
  StageParams params_;
  VoiceQueue voices_;
  std::vector<eng::TimerId> timers_;
  std::vector<eng::TweenId> tweens_;
  std::vector<eng::TimerId> pausedTimers_;
  std::vector<eng::TweenId> pausedTweens_;
};

using StageMaker = std::function<std::shared_ptr<GameStage>(const StageParams&)>;

// The maker of a stage class constructed as T(app, params).
template <class T>
StageMaker stageOf(App& app) {
  return [&app](const StageParams& p) -> std::shared_ptr<GameStage> { return std::make_shared<T>(app, p); };
}

}  // namespace lumora
