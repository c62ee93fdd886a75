/*
 * Runs the four clock rounds as stages of a GamePlay, under one scenery that outlives each rebuild
 * of the stages. start() plays the scenery first and begins round one from its callback; after the
 * last round the scenery zooms in and cheers, and beforeReport puts its figures back.
 */
#include "games/science/clockandtime/clock_and_time_play.h"

#include "app/App.h"
#include "engine/sprite/Sprite.h"
#include "games/science/clockandtime/clock_round_four.h"
#include "games/science/clockandtime/clock_round_one.h"
#include "games/science/clockandtime/clock_round_three.h"
#include "games/science/clockandtime/clock_round_two.h"
#include "toolkit/qel.h"

namespace lumora::clockandtime {

namespace {
GamePlaySetup clockSetup(App& app, PhaseCallback callback) {
  GamePlaySetup s;
  s.callback = std::move(callback);
  // The order here sets the stage numbers, counted from 1: stage(4) below is ClockRoundFour.
  s.stages = {stageOf<ClockRoundOne>(app), stageOf<ClockRoundTwo>(app), stageOf<ClockRoundThree>(app),
              stageOf<ClockRoundFour>(app)};
  s.stagesAtScreenCentre = true;
  s.levelEndMs = ClockAndTimePlay::kFinaleMs;
  return s;
}
}  // namespace

ClockAndTimePlay::ClockAndTimePlay(App& app, PhaseCallback callback)
    : GamePlay(app, clockSetup(app, std::move(callback))) {}

void ClockAndTimePlay::onStagesBuilt() {
  // The scenery lies over every stage; built once, raised above each new build.
  if (!scenery_) {
    scenery_ = cloud_moving_bg::init(app().engine);
    scenery_->x = 0;
    scenery_->y = static_cast<float>(app().screenMiddleY);
  }
  insert(scenery_);
}

void ClockAndTimePlay::start() {
  // The play owns the scenery, so a strong pointer in the scenery's callback would form an
  // ownership cycle.
  std::weak_ptr<ClockAndTimePlay> self = sharedAs<ClockAndTimePlay>();
  scenery_->play([self] {
    if (auto p = self.lock()) p->playRoundOne();
  });
}

void ClockAndTimePlay::continuePlay() {
  // Reset first, because the base call ends in start(), which plays the scenery again.
  scenery_->forceReset();
  GamePlay::continuePlay();  // fresh stages under the scenery, then start()
}

void ClockAndTimePlay::stop() {
  scenery_->stop();
  GamePlay::stop();
}

void ClockAndTimePlay::onLastStageDone() {
  std::weak_ptr<ClockAndTimePlay> self = sharedAs<ClockAndTimePlay>();
  scenery_->setZoomedIn([self] {
    auto p = self.lock();
    // The last stage is hidden from the zoom's callback, not at once, and both pointers are
    // checked because the play or its stage may have gone by then.
    if (p && p->stage(4)) p->stage(4)->isVisible = false;
  });
  scenery_->wave->isVisible = false;
  scenery_->cheer->isVisible = true;
  app().qel.sayWords({"clockandtime/won"});
}

void ClockAndTimePlay::beforeReport() {
  scenery_->wave->isVisible = true;
  scenery_->cheer->isVisible = false;
}

namespace clock_and_time_play {
std::shared_ptr<ClockAndTimePlay> init(App& app, PhaseCallback callback) {
  return GamePlay::init<ClockAndTimePlay>(app, std::move(callback));
}
}  // namespace clock_and_time_play

}  // namespace lumora::clockandtime
