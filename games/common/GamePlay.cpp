/*
 * Runs the stages of a level in sequence and reports its end after a delay. Three members carry
 * the state: playing_ is the 1-based number of the stage whose reports count, build_ tells the
 * current stages from replaced ones, and levelEnd_ is the pending end timer, 0 when there is none.
 * Stage reports come in through stageReported, which either starts the next stage or starts the
 * timer.
 */
#include "games/common/GamePlay.h"

#include <exception>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "toolkit/qel.h"

namespace lumora {

GamePlay::GamePlay(App& app, GamePlaySetup setup) : app_(app), setup_(std::move(setup)) {
  // An empty std::function throws when called, so missing callbacks are filled in here and later
  // calls need no test.
  setup_.callback = orNothing(std::move(setup_.callback));
  if (!setup_.setCurrencySelection) setup_.setCurrencySelection = [](bool) {};
}

// Touches nothing of the app: the controller may be dropped after it at tear-down; the
// level-end timer holds the controller weakly and is dropped with it.
GamePlay::~GamePlay() = default;

// Needs a shared_ptr to already own the controller, so it runs after construction, from init, and
// not in the constructor.
void GamePlay::buildStages() {
  ++build_;
  playing_ = 0;
  std::weak_ptr<GamePlay> weak = sharedAs<GamePlay>();
  std::vector<std::shared_ptr<GameStage>> built(setup_.stages.size());
  for (std::size_t i = setup_.stages.size(); i-- > 0;) {
    // The stage of the last build has reported and has nothing left running.
    if (i < stages_.size() && stages_[i]) stages_[i]->removeSelf();
    std::size_t k = i + 1;
    unsigned build = build_;
    StageParams params;
    params.callback = [weak, k, build](const PhaseEvent& e) {
      if (auto play = weak.lock()) play->stageReported(k, build, e);
    };
    params.setCurrencySelection = setup_.setCurrencySelection;
    std::shared_ptr<GameStage> s;
    try {
      s = setup_.stages[i] ? setup_.stages[i](params) : nullptr;
    } catch (const std::exception& e) {
      eng::logLine(std::string("play: building stage ") + std::to_string(k) + " failed: " + e.what());
    }
    if (!s) {
      eng::logLine("play: stage " + std::to_string(k) + " was not built");
      // The slot stays null, so the stages after it keep their numbers; users of stages_ test for
      // null.
      continue;
    }
    if (setup_.stagesAtScreenCentre) {
      s->x = static_cast<float>(app_.screenMiddleX);
      s->y = static_cast<float>(app_.screenMiddleY);
    } else {
      s->x = 0;
      s->y = 0;
    }
    insert(s);
    built[i] = std::move(s);
  }
  stages_ = std::move(built);
  onStagesBuilt();
}

void GamePlay::start() { playRoundOne(); }

void GamePlay::playRoundOne() {
  if (stages_.empty()) return;
  playing_ = 1;
  if (stages_[0]) stages_[0]->startPlay(PhaseEvent{});
}

void GamePlay::continuePlay() {
  if (levelEnd_) app_.engine.timers().cancel(levelEnd_);
  levelEnd_ = 0;
  buildStages();
  start();
}

void GamePlay::stop() {
  app_.qel.stopSFX();
  for (auto& s : stages_) {
    if (s) s->stop();
  }
  if (levelEnd_) app_.engine.timers().cancel(levelEnd_);
  levelEnd_ = 0;
  levelEndPaused_ = false;
}

PhaseEvent GamePlay::handOverRecord(std::size_t, const PhaseEvent& report) { return report; }

// k is 1-based, so stages_[k] is the stage after k. With three stages, a report from k = 1 hides
// stages_[0] and starts stages_[1]; k = 3 fails the size test and ends the level.
void GamePlay::stageReported(std::size_t k, unsigned build, const PhaseEvent& event) {
  // Only the stage now playing, of this build, moves the level on.
  if (!event.is(kLevelCompleted) || build != build_ || k != playing_) return;
  if (k < stages_.size()) {
    if (stages_[k - 1]) stages_[k - 1]->isVisible = false;
    // Set before startPlay, so that a stage reporting from inside its own startPlay is already the
    // one accepted.
    playing_ = k + 1;
    if (stages_[k]) stages_[k]->startPlay(handOverRecord(k, event));
    onHandOver(k);
    return;
  }
  playLevelCompleted();
}

void GamePlay::playLevelCompleted() {
  if (levelEnd_) app_.engine.timers().cancel(levelEnd_);
  levelEndPaused_ = false;
  onLastStageDone();
  std::weak_ptr<GamePlay> weak = sharedAs<GamePlay>();
  levelEnd_ = app_.engine.timers().performWithDelay(
      setup_.levelEndMs,
      [weak](const eng::TimerEvent&) {
        auto play = weak.lock();
        if (!play) return;
        // Cleared before the hooks and the callback, which may call continuePlay and start another
        // level from here.
        play->levelEnd_ = 0;
        play->playing_ = 0;
        play->beforeReport();
        play->report(PhaseEvent{kLevelCompleted});
      },
      1, weak);
}

void GamePlay::report(const PhaseEvent& event) { setup_.callback(event); }

void GamePlay::pause() {
  for (auto& s : stages_) {
    if (s) s->pauseSteps();
  }
  // Noted only when this call did the pausing, so resume leaves a timer held by someone else
  // alone.
  if (levelEnd_ && app_.engine.timers().pause(levelEnd_)) levelEndPaused_ = true;
}

void GamePlay::resume() {
  for (auto& s : stages_) {
    if (s) s->resumeSteps();
  }
  if (levelEnd_ && levelEndPaused_) app_.engine.timers().resume(levelEnd_);
  levelEndPaused_ = false;
}

GameStage* GamePlay::stage(std::size_t k) const { return stagePtr(k).get(); }

std::shared_ptr<GameStage> GamePlay::stagePtr(std::size_t k) const {
  if (k == 0 || k > stages_.size()) return nullptr;
  return stages_[k - 1];
}

bool GamePlay::levelEndPending() const { return levelEnd_ != 0 && app_.engine.timers().isActive(levelEnd_); }

}  // namespace lumora
