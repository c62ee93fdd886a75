#pragma once
// The app at its menu, with helpers that play the owl's clock game the way a child does: taps
// on the answer buttons and drags of the clock's hands.
#include <gtest/gtest.h>

#include <cmath>

#include "app/ui.h"
#include "engine/display/Display.h"
#include "games/common/OptionsOverlay.h"
#include "games/math/time/time_scene.h"
#include "tests/games_common/GameFixture.h"

namespace lumora::test {

struct TimeFixture : GameFixture {
  TimeFixture() = default;
  explicit TimeFixture(const Options& o) : GameFixture(o) {}
  // Settings files of slot 1 for the modes: 1 set, 2 tell.
  static Options mode(int gt, bool words = false) {
    Options o;
    o.files = {{"time_gt1", std::to_string(gt)}, {"time_text1", words ? "true" : "false"}};
    return o;
  }

  TimeGame* g = nullptr;

  TimeGame* findGame() { return g = game<TimeGame>("time"); }
  // Into the game (as the menu's tile does); waits for the first round's clock.
  bool start() {
    if (!enter("time") || !findGame()) return false;
    return waitRound();
  }
  // Waits until a round is up and its clock has faded in.
  bool waitRound(double maxMs = 12000) {
    return runUntil([&] { return g->clock() && !g->solved() && g->clock()->alpha == 1 && !rewardScreen(); }, maxMs);
  }
  // Waits for the next round after a solved one.
  bool nextRound() {
    auto old = g->clock();
    nextRewardIsABackground();
    return runUntil([&] { return g->clock() != old; }, 14000) && waitRound();
  }
  std::size_t answer(bool right) {
    for (std::size_t i = 0; i < g->answers().size(); ++i)
      if (g->answers()[i].right == right && g->answers()[i].button->isVisible) return i;
    return 0;
  }
  void tapObject(const std::shared_ptr<eng::DisplayObject>& o) {
    ASSERT_NE(o, nullptr);
    auto c = o->contentBounds().center();
    driver->tap(c.x, c.y);
  }
  void tapAnswer(bool right) { tapObject(g->answers()[answer(right)].button); }
  // A finger takes the hand near its tip and drags it round to point at `rotation` degrees.
  void dragHand(bool minute, float rotation) {
    const auto& hand = minute ? g->minuteHand() : g->hourHand();
    float cx = g->clockX(), cy = g->clockY();
    float grab = minute ? 260.f : 150.f, rad = hand.image->rotation * 3.14159265f / 180.f;
    float to = rotation * 3.14159265f / 180.f;
    driver->drag(cx + grab * std::sin(rad), cy - grab * std::cos(rad), cx + 200 * std::sin(to),
                 cy - 200 * std::cos(to), 200);
  }
  // Sets both hands to a time by two drags (the minute hand first).
  void dragTo(telltime::ClockTime t) {
    dragHand(true, telltime::minuteRotation(t));
    dragHand(false, std::fmod(telltime::hourRotation(t), 360.f));
  }
};

}  // namespace lumora::test
