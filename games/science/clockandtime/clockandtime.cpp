/*
 * Hooks the clock play into the shared game scene: registration stores a factory that builds a new
 * scene, and every level start speaks the intro before the base class begins the level.
 */
#include "games/science/clockandtime/clockandtime.h"

#include "app/App.h"
#include "games/science/clockandtime/clock_and_time_play.h"
#include "toolkit/qel.h"

namespace lumora::clockandtime {

ClockAndTimeGame::ClockAndTimeGame(App& app) : GamePlayScene(app, kKey, kPoints, kCelebrationMs) {}

void ClockAndTimeGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<ClockAndTimeGame>(app); });
}

// Null when play() is null or holds another kind of play.
ClockAndTimePlay* ClockAndTimeGame::clockPlay() const { return dynamic_cast<ClockAndTimePlay*>(play()); }

std::shared_ptr<GamePlay> ClockAndTimeGame::makePlay(PhaseCallback callback) {
  return clock_and_time_play::init(app(), std::move(callback));
}

void ClockAndTimeGame::startLevel(bool first) {
  app().qel.sayWords({"clockandtime/intro"});
  GamePlayScene::startLevel(first);
}

}  // namespace lumora::clockandtime
