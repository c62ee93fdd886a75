#pragma once
// The app at its menu, with helpers that play the car race the way a child does: a tap on a
// car, then taps on the steering wheels.
#include <gtest/gtest.h>

#include "app/ui.h"
#include "engine/display/Display.h"
#include "games/common/OptionsOverlay.h"
#include "games/math/place/place_scene.h"
#include "tests/games_common/GameFixture.h"

namespace lumora::test {

struct PlaceFixture : GameFixture {
  PlaceFixture() = default;
  explicit PlaceFixture(const Options& o) : GameFixture(o) {}

  PlaceGame* g = nullptr;

  PlaceGame* findGame() { return g = game<PlaceGame>("place"); }
  // Into the game (as the menu's tile does) and a car picked by a tap; waits for the driving.
  bool start(int car = 1) {
    if (!enter("place") || !findGame()) return false;
    if (!driver->tapName("car" + std::to_string(car))) return false;
    return waitDriving();
  }
  bool driving() {
    return g && !g->paused() && !g->questionUp() && g->options()->button()->isVisible && g->questionTimerRunning();
  }
  bool waitDriving(double maxMs = 12000) { return runUntil([&] { return driving(); }, maxMs); }
  // Waits for the next question and for its wheels to have grown.
  bool waitQuestion(double maxMs = 8000) {
    if (!runUntil([&] { return g->questionUp(); }, maxMs)) return false;
    driver->advance(600);
    return true;
  }
  std::size_t wheelIndex(bool correct) {
    for (std::size_t i = 0; i < g->wheels().size(); ++i)
      if (g->wheels()[i].correct == correct) return i;
    return 0;
  }
  void tapObject(const std::shared_ptr<eng::DisplayObject>& o) {
    ASSERT_NE(o, nullptr);
    auto c = o->contentBounds().center();
    driver->tap(c.x, c.y);
  }
  // Waits for a question and taps a right or a wrong wheel.
  bool answer(bool right) {
    if (!waitQuestion()) return false;
    tapObject(g->wheels()[wheelIndex(right)].button);
    return !g->questionUp();
  }
  // Waits until no car is moving (the step of the last answer has arrived).
  bool stepDone(double maxMs = 3000) {
    return runUntil([&] { return g->playerCar()->move == 0 && g->opponentCar()->move == 0; }, maxMs);
  }
  // Answers until the race is over; returns the answers it took.
  int finishRace(bool right, int maxAnswers = 20) {
    int n = 0;
    while (!g->raceOver() && n < maxAnswers) {
      if (!answer(right)) return -1;
      ++n;
      if (!stepDone()) return -1;
    }
    return n;
  }
};

}  // namespace lumora::test
