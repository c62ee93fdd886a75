#pragma once
// The app at its menu, with helpers that play the numbers game the way a child does: taps on
// a ship and on the UFOs.
#include <gtest/gtest.h>

#include "app/ui.h"
#include "engine/display/Display.h"
#include "games/common/OptionsOverlay.h"
#include "games/math/numbers/numbers.h"
#include "tests/games_common/GameFixture.h"

namespace lumora::test {

struct NumbersFixture : GameFixture {
  NumbersFixture() = default;
  explicit NumbersFixture(const Options& o) : GameFixture(o) {}

  NumbersGame* g = nullptr;
  int rewardsSeen = 0;

  NumbersGame* findGame() { return g = game<NumbersGame>("numbers"); }
  // Into the game (as the menu's tile does) and a ship chosen by a tap; waits for the UFOs.
  bool start(int ship = 1) {
    if (!enter("numbers") || !findGame()) return false;
    if (!driver->tapName("ship" + std::to_string(ship))) return false;
    return waitFlying();
  }
  bool flying() {
    return g && !g->ufos().empty() && g->options()->button()->isVisible && !g->inputLocked() && !g->paused();
  }
  // Runs until the UFOs of a round fly; a level-up on the way brings a background unlock,
  // which closes by itself.
  bool waitFlying(double maxMs = 12000) {
    nextRewardIsABackground();
    bool rewardUp = false;
    return runUntil(
        [&] {
          bool up = rewardScreen() != nullptr;
          if (up && !rewardUp) ++rewardsSeen;
          rewardUp = up;
          return flying();
        },
        maxMs);
  }
  void tapUfo(std::size_t i) {
    auto c = g->ufos()[i].group->contentBounds().center();
    driver->tap(c.x, c.y);
  }
  std::vector<std::size_t> lanes(bool fitting) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < g->ufos().size(); ++i)
      if (g->ufos()[i].fits == fitting) out.push_back(i);
    return out;
  }
  void tapButtonNamed(const std::string& name) {
    auto b = driver->findByName(name);
    ASSERT_NE(b, nullptr) << name;
    auto c = b->contentBounds().center();
    driver->tap(c.x, c.y);
  }
  bool shotDown(std::size_t i) { return !g->ufos()[i].image->isVisible; }
  // Shoots both fitting UFOs; returns once the round is won.
  bool winRound() {
    int round = g->round(), wave = g->wave();
    for (std::size_t i : lanes(true)) {
      tapUfo(i);
      if (!runUntil([&] { return shotDown(i); }, 3000)) return false;
    }
    return g->round() == round + 1 || (g->waveComplete() && g->wave() == wave);
  }
  // Shoots one UFO that does not fit; returns once the laser has landed.
  void shootWrong() {
    int lives = g->lives();
    tapUfo(lanes(false).front());
    runUntil([&] { return g->lives() < lives; }, 3000);
  }
};

}  // namespace lumora::test
