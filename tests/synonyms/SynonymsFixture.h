#pragma once
// The app at its menu, with helpers that play the synonyms game the way a child does: a tap
// on the intro card, taps and holds on the pirate ships.
#include <gtest/gtest.h>

#include "app/ui.h"
#include "engine/input/Input.h"
#include "engine/sprite/Sprite.h"
#include "games/common/OptionsOverlay.h"
#include "games/language/synonyms/synonyms.h"
#include "tests/games_common/GameFixture.h"

namespace lumora::test {

// From the tap on the intro card to the first ships: 350 ms, the instructions' 9000 ms, the
// prompt's 250 ms and the launch's 2500 ms, with room to spare.
inline constexpr double kFirstSailingMs = 13000;

struct SynonymsFixture : GameFixture {
  SynonymsFixture() = default;
  explicit SynonymsFixture(const Options& o) : GameFixture(o) {}

  SynonymsGame* g = nullptr;

  SynonymsGame* findGame() { return g = game<SynonymsGame>("synonyms"); }
  // Into the game (as the menu's tile does), the intro card tapped away; waits for the ships.
  bool start() {
    if (!enter("synonyms") || !findGame()) return false;
    if (!runUntil([&] { return g->introShowing(); }, 1000)) return false;
    if (!driver->tapName("introCover")) return false;
    return waitSailing(kFirstSailingMs);
  }
  bool sailing() {
    return g && !g->ships().empty() && g->options()->button()->isVisible && !g->inputLocked() && !g->paused();
  }
  // Runs until the ships of a round sail; a level-up on the way brings a background unlock,
  // which closes by itself (3500 ms).
  bool waitSailing(double maxMs = 10000) {
    nextRewardIsABackground();
    return runUntil([&] { return sailing(); }, maxMs);
  }
  eng::Vec2 centre(std::size_t i) { return g->ships()[i].group->contentBounds().center(); }
  void tapShip(std::size_t i) {
    auto c = centre(i);
    driver->tap(c.x, c.y);
  }
  // A finger put down on ship i and lifted after ms.
  void holdShip(std::size_t i, double ms) {
    auto c = centre(i);
    auto& input = engine().input();
    input.injectTouch(eng::TouchPhase::Began, 0, c.x, c.y);
    driver->advance(ms);
    input.injectTouch(eng::TouchPhase::Ended, 0, c.x, c.y);
    driver->step();
  }
  std::vector<std::size_t> lanes(bool fitting) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < g->ships().size(); ++i)
      if (g->ships()[i].fits == fitting) out.push_back(i);
    return out;
  }
  bool sunk(std::size_t i) { return g->ships()[i].down(); }
  // Sinks both fitting ships; returns once the round is won.
  bool winRound() {
    for (std::size_t i : lanes(true)) {
      tapShip(i);
      if (!runUntil([&] { return sunk(i); }, 3000)) return false;
    }
    return g->inputLocked();  // the round is over
  }
  // Fires at a ship that does not fit; returns once the ball has landed.
  void shootWrong() {
    int lives = g->lives();
    tapShip(lanes(false).front());
    runUntil([&] { return g->lives() < lives; }, 3000);
  }
};

}  // namespace lumora::test
