// The clock game's clocks: analog steps and drags, the digital steps, hints, shakes, fades,
// sizes, touches and the catalogue's defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/display/Display.h"
#include "engine/display/HitTest.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "games/science/clockandtime/analog_clock.h"
#include "games/science/clockandtime/digital_clock.h"
#include "tests/clockandtime/ClockFixture.h"

namespace lumora::clockandtime {
namespace {

using test::ClockFixture;

// For trace messages only: minutes are cut to whole numbers and not padded, so five past one
// prints as 1:5.
std::string str(const ClockTime& t) { return std::to_string(t.hours) + ":" + std::to_string(static_cast<int>(t.minutes)); }

// Takes the bounds in either order, since backward turns end at the smaller angle. Both ends are
// excluded, so a hand that has not moved or has already arrived fails.
bool between(float v, float a, float b) { return v > std::min(a, b) && v < std::max(a, b); }

struct AnalogClockTest : ClockFixture {
  std::shared_ptr<AnalogClock> make(ClockTime t, bool hideHint = false, int design = 0) {
    ClockOptions o;
    o.time = t;
    o.autoFix = true;
    o.hideHint = hideHint;
    o.design = design;
    auto c = analog_clock::init(engine(), o);
    stage().insert(c);
    c->x = 600;
    c->y = 400;
    return c;
  }
};

// The minute hand stands at 6 degrees a minute, the hour hand at 30 an hour plus half a degree a
// minute, with twelve as 0. So 11:45 is 270 and 330 + 22.5 = 352.5.
TEST_F(AnalogClockTest, StepsTurnTheShortWayAndRestAtTheirAngles) {
  struct Case {
    ClockTime from, to;
    bool forward;
    // Turn targets may leave the 0 to 360 range so that the hand takes the short way: 11:45 to
    // 12:00 turns up to 360 and then rests at 0, and 12:00 back to 11:45 turns to -90 and rests at
    // 270.
    float minuteFrom, minuteTo, hourFrom, hourTo;  // the turn
    float minuteRest, hourRest;                    // after it
  } cases[] = {
      {{12, 0}, {12, 15}, true, 0, 90, 0, 7.5f, 90, 7.5f},
      {{11, 45}, {12, 0}, true, 270, 360, 352.5f, 360, 0, 0},
      {{12, 0}, {11, 45}, false, 0, -90, 0, -7.5f, 270, 352.5f},
      {{12, 45}, {1, 0}, true, 270, 360, 22.5f, 30, 0, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(str(c.from) + " to " + str(c.to));
    auto clock = make(c.from);
    EXPECT_FLOAT_EQ(clock->getMinutesRotation(), c.minuteFrom);
    EXPECT_FLOAT_EQ(clock->getHoursRotation(), c.hourFrom);
    int done = 0;
    ClockTime reported;
    auto onDone = [&](const ClockTime& t) { ++done, reported = t; };
    if (c.forward) clock->forwardTime(c.to, onDone);
    else clock->reverseTime(c.to, onDone);
    run(250);  // mid-turn
    EXPECT_TRUE(between(clock->getMinutesRotation(), c.minuteFrom, c.minuteTo)) << clock->getMinutesRotation();
    EXPECT_TRUE(between(clock->getHoursRotation(), c.hourFrom, c.hourTo)) << clock->getHoursRotation();
    // The hint hand's layer must follow the minute hand during the turn, so the hand seems to push
    // it; it is visible only while turning.
    EXPECT_FLOAT_EQ(clock->hintLayer()->rotation, clock->getMinutesRotation());
    EXPECT_FLOAT_EQ(clock->hintHand()->alpha, 1);
    EXPECT_EQ(done, 0);
    run(400);  // at rest
    EXPECT_FLOAT_EQ(clock->getMinutesRotation(), c.minuteRest);
    EXPECT_FLOAT_EQ(clock->getHoursRotation(), c.hourRest);
    EXPECT_FLOAT_EQ(clock->hintLayer()->rotation, c.minuteRest);
    EXPECT_FLOAT_EQ(clock->hintHand()->alpha, 0);
    // The callback comes once and only after the turn, with the new time.
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(sameTime(reported, c.to));
    clock->removeSelf();
  }
}

// An angle sets the minutes as angle / 6. The hour changes only when the minutes jump across
// twelve: from 50 to 5 goes on an hour, from 5 to 55 goes back one. The hour hand follows at once:
// 1:05 is 30 + 2.5 = 32.5.
TEST_F(AnalogClockTest, DragsCarryTheHourOnlyAcrossTwelve) {
  struct Case {
    ClockTime from;
    float angle;
    ClockTime to;
    float hourHand;
  } cases[] = {
      {{12, 50}, 30, {1, 5}, 32.5f},   // on past 12
      {{1, 5}, 330, {12, 55}, 27.5f},  // back past 12
      {{1, 10}, 300, {12, 50}, 25},    // back past 12 from one o'clock: hour 0 is 12
      {{12, 55}, 30, {1, 5}, 32.5f},
      {{3, 40}, 60, {3, 10}, 95},      // a jump from 40 to 10 minutes carries nothing
      {{3, 10}, 240, {3, 40}, 110},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(str(c.from) + " to " + std::to_string(c.angle));
    auto clock = analog_clock::getClockWithHintHand(engine(), c.from);
    ClockTime reported;
    clock->setTimeFromAngle(c.angle, [&](const ClockTime& t) { reported = t; });
    EXPECT_TRUE(sameTime(clock->keptTime(), c.to)) << str(clock->keptTime());
    EXPECT_TRUE(sameTime(reported, c.to));
    // The enlarged clock wraps a face; the hands' angles are read from the face, the time from the
    // wrapper.
    auto& face = static_cast<AnalogClock&>(clock->face());
    EXPECT_FLOAT_EQ(face.getMinutesRotation(), c.angle);
    EXPECT_FLOAT_EQ(face.getHoursRotation(), c.hourHand);
  }
}

TEST_F(AnalogClockTest, HintSweepsAQuarterTurnOnceAtATime) {
  auto clock = make({3, 15});
  float start = clock->hintLayer()->rotation;
  int done = 0;
  clock->playHint([&] { ++done; });
  // Adding 10 instead of 1 tells the callbacks apart: had this one run, done would not be 1 at the
  // end.
  clock->playHint([&] { done += 10; });  // ignored: one plays already
  // Halfway through the sweep the hint layer is off its start while the minute hand still shows 15
  // minutes, or 90 degrees.
  run(650);
  EXPECT_TRUE(between(clock->hintLayer()->rotation, start, start + 90)) << clock->hintLayer()->rotation;
  EXPECT_FLOAT_EQ(clock->getMinutesRotation(), 90);  // the minute hand stays
  run(700);
  EXPECT_FLOAT_EQ(clock->hintLayer()->rotation, start);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(clock->hintPlaying());
  // The next one plays again.
  clock->playHint([&] { ++done; });
  run(1400);
  EXPECT_EQ(done, 2);
}

TEST_F(AnalogClockTest, ShakeFadeAndStop) {
  auto clock = make({6, 30});
  clock->playWrong();
  run(100);
  EXPECT_NE(clock->rotation, 0);
  EXPECT_TRUE(clock->shakePlaying());
  // The second call must not restart the shake, or it would still be running when the next check
  // expects the clock upright.
  clock->playWrong();  // ignored while shaking
  run(400);
  EXPECT_FLOAT_EQ(clock->rotation, 0);
  EXPECT_FALSE(clock->shakePlaying());

  int hidden = 0;
  clock->hide([&] { ++hidden; });
  run(200);
  EXPECT_FLOAT_EQ(clock->alpha, 0);
  EXPECT_EQ(hidden, 1);

  // stop() in the middle of a step: the hands stay where they were and no onDone comes.
  auto other = make({6, 30});
  int done = 0;
  other->forwardTime({6, 45}, [&](const ClockTime&) { ++done; });
  // Stopped well inside the step. The 600 ms afterwards are longer than the whole step, so a tween
  // that was still alive would have moved the hand or called back.
  run(250);
  float minute = other->getMinutesRotation();
  other->stop();
  run(600);
  EXPECT_FLOAT_EQ(other->getMinutesRotation(), minute);
  EXPECT_EQ(done, 0);
}

TEST_F(AnalogClockTest, RemovingAClockEndsWhatItRuns) {
  for (bool digital : {false, true}) {
    auto clock = digital ? digital_clock::getClockWithHintHand(engine(), {2, 0})
                         : analog_clock::getClockWithHintHand(engine(), {2, 0});
    stage().insert(clock);
    int calls = 0;
    // A step, a shake and a fade run at the same time, so removal has to end all three kinds of
    // animation.
    clock->forwardTime(true, [&](const ClockTime&) { ++calls; });
    clock->playWrong();
    clock->hide([&] { ++calls; });
    run(100);
    clock->removeSelf();
    // Drops the test's own reference as well, so a callback or tween that still used the clock
    // would be using a destroyed object.
    clock.reset();
    run(1000);
    EXPECT_EQ(calls, 0) << (digital ? "digital" : "analog");
  }
  // No tween may outlive its clock, even one that no longer has a visible effect.
  EXPECT_EQ(engine().tweens().count(), 0u);
}

// ---- both kinds of the enlarged clock ----

struct HintClockTest : ClockFixture {
  std::shared_ptr<HintClock> make(bool digital, ClockTime t) {
    auto c = digital ? digital_clock::getClockWithHintHand(engine(), t) : analog_clock::getClockWithHintHand(engine(), t);
    stage().insert(c);
    return c;
  }
  // What the face shows.
  static std::string shown(HintClock& c) {
    if (c.isDigital()) return static_cast<DigitalClock&>(c.face()).text();
    auto& a = static_cast<AnalogClock&>(c.face());
    return std::to_string(a.getHoursRotation()) + "/" + std::to_string(a.getMinutesRotation());
  }
};

TEST_F(HintClockTest, StepsWithoutAnimationShowAtOnceAndReportBeforeReturning) {
  for (bool digital : {false, true}) {
    SCOPED_TRACE(digital ? "digital" : "analog");
    auto clock = make(digital, {2, 45});
    auto reference = make(digital, {3, 0});
    bool called = false;
    // The callback runs inside the call, before forwardTime returns, so the flag can be checked
    // without running any frames.
    clock->forwardTime(false, [&](const ClockTime& t) {
      called = true;
      EXPECT_TRUE(sameTime(t, {3, 0}));
    });
    EXPECT_TRUE(called);
    EXPECT_EQ(shown(*clock), shown(*reference));
    EXPECT_TRUE(sameTime(clock->keptTime(), {3, 0}));
    // The callback may be left out. Two steps of 15 minutes lead from 3:00 back to 2:30.
    clock->reverseTime(false);
    clock->reverseTime(false);
    EXPECT_TRUE(sameTime(clock->keptTime(), {2, 30}));
  }
}

TEST_F(HintClockTest, SetTimeChangesOnlyWhatIsShown) {
  for (bool digital : {false, true}) {
    SCOPED_TRACE(digital ? "digital" : "analog");
    auto clock = make(digital, {4, 15});
    auto reference = make(digital, {9, 0});
    clock->setTime({9, 0});
    EXPECT_EQ(shown(*clock), shown(*reference));
    EXPECT_TRUE(sameTime(clock->keptTime(), {4, 15}));
    // The step starts from the kept time and not from the shown one: 4:15 becomes 4:30, where the
    // face's 9:00 would have given 9:15.
    clock->forwardTime(false);
    EXPECT_TRUE(sameTime(clock->keptTime(), {4, 30}));
  }
}

// The hour changes only when the minutes wrap, and it runs from 1 to 12: 12:45 goes on to 01:00
// and 1:00 goes back to 12:45. Both ways of stepping must end in the same text.
TEST_F(HintClockTest, DigitalTextFollowsTheSteps) {
  struct Case {
    ClockTime from;
    bool forward;
    const char* text;
  } cases[] = {
      {{12, 45}, true, "01:00"}, {{1, 0}, false, "12:45"}, {{12, 0}, false, "11:45"},
      {{9, 15}, true, "09:30"},  {{9, 45}, true, "10:00"}, {{11, 0}, true, "11:15"},
  };
  for (const auto& c : cases) {
    for (bool animate : {false, true}) {
      auto clock = make(true, c.from);
      if (c.forward) clock->forwardTime(animate);
      else clock->reverseTime(animate);
      if (animate) run(600);
      EXPECT_EQ(static_cast<DigitalClock&>(clock->face()).text(), c.text) << str(c.from) << (animate ? " animated" : "");
    }
  }
}

TEST_F(HintClockTest, DigitalStepChangesTheTextAtTheEndOfTheSwipe) {
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "forward" : "back");
    auto clock = make(true, {5, 30});
    auto& face = static_cast<DigitalClock&>(clock->face());
    int done = 0;
    if (forward) clock->forwardTime(true, [&](const ClockTime&) { ++done; });
    else clock->reverseTime(true, [&](const ClockTime&) { ++done; });
    run(200);
    EXPECT_FLOAT_EQ(face.hintHand()->alpha, 1);
    EXPECT_TRUE(between(face.hintHand()->y, face.lowerMark(), face.upperMark()));
    // The old text must survive until the swipe is nearly done: it is still there at 420 ms and
    // has changed by 440 ms, in both directions.
    run(220);  // 420 ms
    EXPECT_EQ(face.text(), "05:30");
    run(20);  // 440 ms
    EXPECT_EQ(face.text(), forward ? "05:45" : "05:15");
    EXPECT_EQ(done, 0);
    // At 540 ms the hand has gone and is back at its lower mark, ready for the next step; only
    // then is the end reported.
    run(100);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(face.hintHand()->alpha, 0);
    EXPECT_FLOAT_EQ(face.hintHand()->y, face.lowerMark());
  }
}

TEST_F(HintClockTest, DigitalHintSwipesUpOnceAndLeavesTheText) {
  auto clock = make(true, {7, 45});
  auto& face = static_cast<DigitalClock&>(clock->face());
  // Put together, the marks are 40 below the digits' lower edge and, since height and 40 cancel
  // out, exactly at their upper edge.
  EXPECT_FLOAT_EQ(face.upperMark(), face.lowerMark() - face.timeText()->height() - 40);
  EXPECT_FLOAT_EQ(face.lowerMark(), face.timeText()->y + face.timeText()->height() / 2 + 40);
  int done = 0;
  clock->playHint([&] { ++done; });
  run(200);
  float y = face.hintHand()->y;
  clock->playHint([&] { done += 10; });  // ignored
  // Reading y again without running a frame shows that the ignored call did not throw the hand
  // back to its start.
  EXPECT_FLOAT_EQ(face.hintHand()->y, y);
  // At 450 ms the hand has reached the top; the remaining 200 ms let it fade and return.
  run(250);
  EXPECT_NEAR(face.hintHand()->y, face.upperMark(), 0.01);
  run(200);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(face.text(), "07:45");
  EXPECT_FLOAT_EQ(face.hintHand()->y, face.lowerMark());
}

// ---- sizes, touches, designs ----

TEST_F(ClockFixture, SizesCountTheUnseenSquare) {
  for (int d = 0; d < static_cast<int>(getAnalogClocks().size()); ++d) {
    const auto& design = getAnalogClocks()[static_cast<std::size_t>(d)];
    ClockOptions o;
    o.hideHint = true;
    o.design = d;
    auto belt = analog_clock::init(engine(), o);
    EXPECT_FLOAT_EQ(belt->width(), design.clock.width * design.conveyorPrms.scale) << d;
    EXPECT_FLOAT_EQ(belt->height(), design.clock.height * design.conveyorPrms.scale) << d;
  }
  for (int i = 0; i < 20; ++i) {
    // No design is given here, so the minimum has to hold for whichever one the call uses; the
    // hours run through 1 to 12 and the minutes through the quarters.
    auto big = analog_clock::getClockWithHintHand(engine(), {static_cast<int>(i % 12) + 1, 15.0 * (i % 4)});
    EXPECT_GE(big->width(), 400);
    EXPECT_GE(big->height(), 400);
  }
  for (int d = 0; d < static_cast<int>(getDigitalClocks().size()); ++d) {
    const auto& design = getDigitalClocks()[static_cast<std::size_t>(d)];
    ClockOptions o;
    o.hideHint = true;
    o.design = d;
    auto belt = digital_clock::init(engine(), o);
    EXPECT_FLOAT_EQ(belt->width(), design.width * design.conveyorPrms.scale) << d;
    EXPECT_FLOAT_EQ(belt->height(), design.height * design.conveyorPrms.scale) << d;
    // The enlarged clock's hand rests below the digits, inside its size.
    o.hideHint = false;
    o.autoFix = true;
    auto big = digital_clock::init(engine(), o);
    // From the top of the bounds down to the lower mark is the room the resting hand needs, so the
    // reported height has to include it.
    EXPECT_GE(big->height(), big->lowerMark() - big->localBounds().yMin) << d;
  }
}

TEST_F(ClockFixture, TheUnseenSquareTakesATapUntilTheClockHasFaded) {
  ClockOptions o;
  o.autoFix = true;
  o.design = 1;  // a dial narrower than the square
  auto clock = analog_clock::init(engine(), o);
  stage().insert(clock);
  clock->x = 600;
  clock->y = 400;
  int taps = 0;
  // The comma expression counts the tap and then returns true.
  clock->addEventListener("tap", [&](eng::TouchEvent&) { return ++taps, true; });
  const auto& prms = clock->params();
  float dialHalf = clock->design().clock.width * prms.scale / 2;
  // Guards the premise: the tap at 195 from the centre must miss the dial yet stay within the
  // square's half width of 200.
  ASSERT_LT(dialHalf, 195);
  float tx = 600 + 195, ty = 400 + prms.minutesPos.y;
  driver->tap(tx, ty);  // beside the dial, on the square
  EXPECT_EQ(taps, 1);
  clock->hide();
  // The fade takes no more than 200 ms, so alpha is 0 by now and the same spot must no longer
  // react.
  run(300);
  driver->tap(tx, ty);
  EXPECT_EQ(taps, 1);
}

// Passing a design directly goes round the catalogue. Without scale, anchors or positions the
// sizes stay as given, the hands turn about their middle and everything sits at 0, 0.
TEST_F(ClockFixture, MissingDesignFieldsTakeTheDefaults) {
  AnalogClockDesign a;
  a.clock = {"images/clockandtime/analog_clocks/clock_1/clock.png", 200, 200};
  a.hours = {"images/clockandtime/analog_clocks/clock_1/hours.png", 10, 60};
  a.minutes = {"images/clockandtime/analog_clocks/clock_1/minutes.png", 8, 90};
  auto clock = analog_clock::init(engine(), {.time = {3, 0}}, a);
  EXPECT_FLOAT_EQ(clock->hourHand()->width(), 10);
  EXPECT_FLOAT_EQ(clock->hourHand()->anchorY, 0.5f);
  EXPECT_FLOAT_EQ(clock->minuteHand()->x, 0);
  EXPECT_FLOAT_EQ(clock->minuteHand()->y, 0);
  EXPECT_FLOAT_EQ(clock->getClockCenter().x, 0);
  EXPECT_FLOAT_EQ(clock->getClockCenter().y, 0);
  EXPECT_FLOAT_EQ(clock->getHoursRotation(), 90);

  DigitalClockDesign d;
  d.imagePath = "images/clockandtime/digital_clocks/clock_1.png";
  d.width = 300;
  d.height = 200;
  auto digital = digital_clock::init(engine(), {}, d);
  EXPECT_FLOAT_EQ(digital->timeText()->fontSize(), 60);
  EXPECT_FLOAT_EQ(digital->timeText()->x, 0);
  EXPECT_FLOAT_EQ(digital->timeText()->color.g, 1);
  EXPECT_EQ(digital->text(), "12:00");
}

TEST_F(ClockFixture, ClockCentres) {
  for (int d = 0; d < static_cast<int>(getAnalogClocks().size()); ++d) {
    auto c = analog_clock::init(engine(), {.autoFix = true, .design = d});
    // clockCenter is read without a check, so each analog design in the catalogue must have one.
    EXPECT_FLOAT_EQ(c->getClockCenter().y, getAnalogClocks()[static_cast<std::size_t>(d)].clockCenter->y);
  }
  for (int d = 0; d < static_cast<int>(getDigitalClocks().size()); ++d) {
    auto c = digital_clock::init(engine(), {.autoFix = true, .design = d});
    // A digital clock has no centre of its own in its design; it answers with the position of its
    // digits.
    EXPECT_FLOAT_EQ(c->getClockCenter().x, c->timeText()->x);
    EXPECT_FLOAT_EQ(c->getClockCenter().y, c->timeText()->y);
  }
}

// Every design at both sizes in one picture, to be looked at: tests/clockandtime/designs.png in
// the build folder.
TEST_F(ClockFixture, ScreenshotOfEveryDesign) {
  auto bg = eng::newRect(&stage(), 600, 400, 1200, 800);
  bg->setFillColor(0.55f, 0.75f, 0.9f);
  for (int d = 0; d < 10; ++d) {
    // The first six columns are the digital designs and the other four the analog ones, so d = 7
    // becomes analog design 1.
    bool digital = d < 6;
    int row = digital ? d : d - 6;
    for (bool big : {false, true}) {
      ClockOptions o;
      // A different time for each design makes wrong hands or digits easy to spot: d = 6 shows
      // 7:30.
      o.time = {d + 1, 15.0 * (d % 4)};
      o.autoFix = big;
      o.hideHint = !big;
      o.design = row;
      std::shared_ptr<ClockFace> c;
      if (digital) c = digital_clock::init(engine(), o);
      else c = analog_clock::init(engine(), o);
      float s = big ? 0.45f : 0.6f;
      c->xScale = c->yScale = s;
      // Five designs share a row, 235 apart, with the enlarged clock 100 to the right of its belt
      // version and 60 lower. For d = 7 the enlarged one stands at 80 + 470 + 100 = 650, in the
      // lower row at 580.
      c->x = 80 + (d % 5) * 235 + (big ? 100 : 0);
      c->y = (d < 5 ? 200 : 580) + (big ? 0 : -60);
      stage().insert(c);
    }
  }
  auto file = std::filesystem::current_path() / "designs.png";
  ASSERT_TRUE(driver->screenshot(file.string()));
  // Shows only that an image of some substance was written; whether it looks right is left to the
  // eye.
  EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

}  // namespace
}  // namespace lumora::clockandtime
