/*
 * Drives the clock game only through touches, reading the stages' state to decide where and when
 * to touch. Each answer helper hands runUntil a check that is evaluated again as frames pass: it
 * reports success once the game has moved on, otherwise makes at most one move and lets the frames
 * run. The helpers belong in stage order, since each expects the stage before it to be finished
 * and play() to be non-null. They return false when the time runs out.
 */
#pragma once
// The app at its menu with helpers that play the clock game as a child does: taps on the
// belt's and the wall's clocks, presses of Stop, swipes and drags on the set-the-clock pads.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/input/Input.h"
#include "games/science/clockandtime/analog_clock.h"
#include "games/science/clockandtime/circular_joystick.h"
#include "games/science/clockandtime/clock_and_time_play.h"
#include "games/science/clockandtime/clock_round_four.h"
#include "games/science/clockandtime/clock_round_one.h"
#include "games/science/clockandtime/clock_round_three.h"
#include "games/science/clockandtime/clock_round_two.h"
#include "games/science/clockandtime/clockandtime.h"
#include "tests/games_common/GameFixture.h"

namespace lumora::test {

using namespace lumora::clockandtime;

struct ClockGameFixture : GameFixture {
  // Points start from a known 0, so a test can compare exp() with what the play itself earned.
  ClockGameFixture() { settings().setValue("exp_1", 0); }

  ClockAndTimeGame* g() { return game<ClockAndTimeGame>(ClockAndTimeGame::kKey); }
  ClockAndTimePlay* play() { return g() ? g()->clockPlay() : nullptr; }
  // Gives null when the game is not running or when stage k is of another type, so a wrong number
  // cannot yield a pointer to the wrong class.
  template <class S>
  S* stage(std::size_t k) {
    return play() ? dynamic_cast<S*>(play()->stage(k)) : nullptr;
  }
  ClockRoundOne* one() { return stage<ClockRoundOne>(1); }
  ClockRoundTwo* two() { return stage<ClockRoundTwo>(2); }
  ClockRoundThree* three() { return stage<ClockRoundThree>(3); }
  ClockRoundFour* four() { return stage<ClockRoundFour>(4); }

  double exp() { return std::stod(settings().getValue("exp_1", 10).text()); }
  // The condition never holds, so runUntil uses up the whole time.
  void run(double ms) { runUntil([] { return false; }, ms); }
  bool enterGame() { return enter(ClockAndTimeGame::kKey) && play(); }
  void tapCentre(const eng::DisplayObject& o) {
    auto c = o.contentBounds().center();
    driver->tap(c.x, c.y);
  }

  // ---- playing each stage through; each returns once the next stage has started ----

  bool answerOne(double maxMs = 120000) {
    return runUntil(
        [&] {
          // Checked before the stage is looked at, so the finished stage is not touched again
          // after the switch.
          if (play()->stageNumber() > 1) return true;
          auto* s = one();
          if (!s->accepting() || !s->target()) return false;
          // The belt moves, so a clock counts only while its whole width is on screen; a tap on a
          // partly hidden one could miss. Clocks already pressed correctly are skipped, as several
          // may show the target time.
          for (const auto& b : s->belt()) {
            auto box = b.clock->contentBounds();
            if (!b.correctAndPressed && sameTime(b.clockTime, *s->target()) && box.xMin > 0 &&
                box.xMax < engine().contentWidth()) {
              tapCentre(*b.clock);
              break;
            }
          }
          return false;
        },
        maxMs);
  }
  bool answerTwo(double maxMs = 200000) {
    return runUntil(
        [&] {
          if (play()->stageNumber() > 2) return true;
          auto* s = two();
          // Stop is pressed only in a frame where the shown time equals the target; otherwise the
          // check waits for the clock to come round.
          if (s->stopAccepted() && s->target() && sameTime(s->clockTime(), *s->target())) tapCentre(*s->stopButton());
          return false;
        },
        maxMs);
  }
  // One swipe over the swipe pad (up: forward).
  void swipe(const eng::DisplayObject& pad, bool up) {
    auto c = pad.contentBounds().center();
    auto& in = engine().input();
    in.injectTouch(eng::TouchPhase::Began, 3, c.x, c.y);
    driver->step();
    in.injectTouch(eng::TouchPhase::Moved, 3, c.x, c.y + (up ? -80.f : 80.f));
    driver->step();
    in.injectTouch(eng::TouchPhase::Ended, 3, c.x, c.y + (up ? -80.f : 80.f));
    driver->step();
  }
  // A drag round the dial, clockwise from the minute hand to `minutes` of the next hour.
  void dragTo(const eng::DisplayObject& pad, float fromAngle, double minutes) {
    auto c = pad.localToContent(0, 0);
    // Angle 0 is at twelve and grows clockwise: 90 gives the point 120 to the right of the centre.
    auto at = [&](float a) {
      float r = 120, rad = a * std::numbers::pi_v<float> / 180;
      return eng::Vec2{c.x + r * std::sin(rad), c.y - r * std::cos(rad)};
    };
    // A minute is 6 degrees, and the added 360 makes the drag pass twelve, which carries the hour.
    // From 270 (45 minutes) to 15 minutes it runs to 450, half a turn.
    float to = static_cast<float>(6 * minutes) + 360;
    auto& in = engine().input();
    auto p = at(fromAngle);
    in.injectTouch(eng::TouchPhase::Began, 4, p.x, p.y);
    driver->step();
    // Steps of 8 degrees keep the jumps small enough for the crossing of twelve to be noticed. The
    // last step is cut to land on the target: 446 goes to 450, not 454.
    for (float a = fromAngle; a < to; a = std::min(to, a + 8)) {
      p = at(std::min(to, a + 8));
      in.injectTouch(eng::TouchPhase::Moved, 4, p.x, p.y);
      driver->step();
    }
    driver->step();
    in.injectTouch(eng::TouchPhase::Ended, 4, p.x, p.y);
    driver->step();
  }
  bool answerThree(double maxMs = 200000) {
    return runUntil(
        [&] {
          if (play()->stageNumber() > 3) return true;
          auto* s = three();
          if (!s->input() || !s->pad() || !s->clock() || !s->target()) return false;
          if (s->clock()->isDigital()) {
            // One swipe moves a digital clock one step forward; further checks swipe again until
            // the stage accepts the time.
            swipe(*s->pad(), true);
          } else {
            // The cast relies on isDigital() having been false just before.
            auto& face = static_cast<AnalogClock&>(s->clock()->face());
            dragTo(*s->pad(), face.getMinutesRotation(), s->target()->minutes);
          }
          return false;
        },
        maxMs);
  }
  // Plays stage four to its last found clock; returns once the finale began.
  bool answerFour(double maxMs = 200000) {
    return runUntil(
        [&] {
          if (play()->levelEndPending()) return true;
          auto* s = four();
          if (!s->tapsCount() || !s->target()) return false;
          for (const auto& w : s->clocks())
            if (sameTime(w.clockTime, *s->target())) {
              tapCentre(*w.clock);
              break;
            }
          return false;
        },
        maxMs);
  }
};

}  // namespace lumora::test
