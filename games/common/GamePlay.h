#pragma once
// The play controller of a multi-stage game: it sits between the game's scene and the stages
// of a level, builds them, starts them one after another, and tells the scene when the level
// is over.
//
//   build        every stage from the last to the first, each inserted above the ones before,
//                so stage 1 lies on top and hides the others with its background
//   start()      stage 1 startPlay(empty record)
//   hand-over    stage k reports "level_completed": stage k is made invisible and stage k+1
//                startPlay(stage k's record, as handOverRecord shapes it), at once
//   level end    the last stage reports "level_completed": a pending level-end timer is
//                cancelled and a new one started; when it fires (levelEndMs, 1000 by default)
//                the scene's callback gets "level_completed" - once, even when the stage
//                reported twice within the wait
//   continuePlay() removes the stages of the last build, builds every stage anew and starts
//   stop()       qel.stopSFX(), stop() of every stage (stage 1 first), cancels the level-end
//                timer: the level ends unreported. Harmless before a start and twice.
//
// Reports are acted on only while they make sense: the stage now playing hands over, a stage
// of an earlier build or one that is not playing is ignored, and records of other phases are
// ignored.
//
// A game's own controller is a subclass that adds its differences at the hooks below
// (handOverRecord, onHandOver, onStagesBuilt, onLastStageDone, beforeReport) or overrides
// start/continuePlay/stop. Make it with GamePlay::init<MyPlay>(args...), which constructs and
// then builds the stages:
//
//   GamePlaySetup setup;
//   setup.callback = [this](const PhaseEvent& e) { ... };
//   setup.stages = {stageOf<TreeStage>(app), stageOf<BakeryStage>(app)};
//   auto play = GamePlay::init<GamePlay>(app, std::move(setup));
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/display/Group.h"
#include "engine/timer/Timer.h"
#include "games/common/GameStage.h"

namespace lumora {

class App;

struct GamePlaySetup {
  // The scene's callback (none: one that does nothing).
  PhaseCallback callback;
  // The stages' makers, in play order (stage 1 first). A controller may have none.
  std::vector<StageMaker> stages;
  // false: each stage stands at the controller's origin (the scene puts the controller at the
  // screen centre); true: the controller stays at the origin and each stage stands at
  // (screenMiddleX, screenMiddleY).
  bool stagesAtScreenCentre = false;
  // From the last stage's report to the scene's.
  double levelEndMs = 1000;
  // Handed to every stage's setCurrencySelection (none: one that does nothing).
  std::function<void(bool)> setCurrencySelection;
};

class GamePlay : public eng::Group {
 public:
  GamePlay(App& app, GamePlaySetup setup);
  ~GamePlay() override;

  // Constructs a controller of class P (P(args...)) and builds its stages, nothing playing.
  template <class P = GamePlay, class... Args>
  static std::shared_ptr<P> init(Args&&... args) {
    auto play = std::make_shared<P>(std::forward<Args>(args)...);
    static_cast<GamePlay&>(*play).buildStages();
    return play;
  }

  virtual void start();
  virtual void continuePlay();
  virtual void stop();
  // Starts stage 1 (start() does this at once; a controller with an intro calls it later).
  void playRoundOne();
  // Ends the level: called by the last stage's report.
  void playLevelCompleted();

  // Holds or continues every stage's timers and tweens and the level-end wait.
  void pause();
  void resume();

  std::size_t stageCount() const { return stages_.size(); }
  // Stage k of the current build, 1-based (null when there is none).
  GameStage* stage(std::size_t k) const;
  std::shared_ptr<GameStage> stagePtr(std::size_t k) const;
  // The stage now playing, 1 to stageCount(); 0 before start and after the level ended.
  std::size_t stageNumber() const { return playing_; }
  bool levelEndPending() const;
  // How many times the stages were built (1 after init).
  unsigned builds() const { return build_; }
  bool stagesAtScreenCentre() const { return setup_.stagesAtScreenCentre; }
  App& app() const { return app_; }

 protected:
  // What stage k+1's startPlay receives when stage k reports `report` (by default the record
  // itself).
  virtual PhaseEvent handOverRecord(std::size_t k, const PhaseEvent& report);
  // After stage k+1 has started.
  virtual void onHandOver(std::size_t /*k*/) {}
  // After every stage was built and inserted (in init and in continuePlay).
  virtual void onStagesBuilt() {}
  // When the last stage's report starts the level-end wait.
  virtual void onLastStageDone() {}
  // When the wait ends, just before the scene's callback.
  virtual void beforeReport() {}

  // Sends a record to the scene.
  void report(const PhaseEvent& event);
  const GamePlaySetup& setup() const { return setup_; }

 private:
  void buildStages();
  void stageReported(std::size_t k, unsigned build, const PhaseEvent& event);

  App& app_;
  GamePlaySetup setup_;
  std::vector<std::shared_ptr<GameStage>> stages_;
  std::size_t playing_ = 0;
  unsigned build_ = 0;
  eng::TimerId levelEnd_ = 0;
  bool levelEndPaused_ = false;
};

}  // namespace lumora
