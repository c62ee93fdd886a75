// The owl clock played through taps and drags: tell rounds with their buttons, set rounds with
// their hands, the accuracy read at each release, the modes and texts chosen in the options,
// and lesson plans.
#include <gtest/gtest.h>

#include <set>

#include "TimeFixture.h"
#include "engine/display/Text.h"
#include "games/math/time/time_rules.h"
#include "toolkit/owl_furniture.h"

namespace lumora {
namespace {

using telltime::ClockTime;
using test::TimeFixture;

// Each entry of results is a pair of solved and wrong counts. Here every wrong button adds one at
// once, so the pair goes {0,1}, {0,2}, {0,3}, and the right button then makes it {1,3}. A set
// round is more lenient and counts a wrong only at the third failed release.
TEST(TimeTell, FourDifferentAnswersAndEveryWrongButtonRecorded) {
  TimeFixture f(TimeFixture::mode(2));
  ASSERT_TRUE(f.start());
  EXPECT_EQ(f.results("time").size(), 1u);
  EXPECT_TRUE(f.g->options()->button()->isVisible);
  ASSERT_EQ(f.g->mode(), TimeGame::Mode::Tell);
  ClockTime t = f.g->roundTime();
  EXPECT_FLOAT_EQ(f.g->hourHand().image->rotation, telltime::hourRotation(t));
  EXPECT_FLOAT_EQ(f.g->minuteHand().image->rotation, telltime::minuteRotation(t));
  ASSERT_EQ(f.g->answers().size(), 4u);
  std::set<std::string> texts;
  int right = 0;
  for (const auto& a : f.g->answers()) {
    texts.insert(a.text);
    EXPECT_EQ(a.button->text(), a.text);
    // Adding up the flags shows that exactly one button is right; the set of texts above shows
    // that no two buttons read the same.
    right += a.right;
  }
  EXPECT_EQ(texts.size(), 4u);
  EXPECT_EQ(right, 1);
  EXPECT_TRUE(texts.count(telltime::timeText(t, false)));
  // The hands take no touches in tell mode.
  f.dragHand(true, 100);
  // Quarter hours put the minute hand at 0, 90, 180 or 270 degrees, so a drag to 100 that did take
  // effect could not pass for the drawn time.
  EXPECT_FLOAT_EQ(f.g->minuteHand().image->rotation, telltime::minuteRotation(t));

  for (int wrong = 1; wrong <= 3; ++wrong) {
    // The index is taken before the tap, because the tap hides that button and a later lookup
    // could return another one.
    std::size_t i = f.answer(false);
    f.tapAnswer(false);
    EXPECT_FALSE(f.g->answers()[i].button->isVisible);
    EXPECT_EQ(f.results("time")[0], (std::pair<long, long>{0, wrong}));
  }
  f.tapAnswer(true);
  EXPECT_TRUE(f.g->solved());
  EXPECT_TRUE(f.g->inputLocked());
  EXPECT_FALSE(f.g->options()->button()->isVisible);
  EXPECT_EQ(f.results("time")[0], (std::pair<long, long>{1, 3}));
  EXPECT_EQ(f.settings().getValue("exp_1", 10).numberOr(-1), 12);
  f.driver->advance(700);
  EXPECT_FLOAT_EQ(f.g->answers()[f.answer(true)].button->y, 400);
  EXPECT_NE(f.driver->findByName("praiseCaption"), nullptr);
  f.tapAnswer(true);  // further taps do nothing
  EXPECT_EQ(f.results("time")[0], (std::pair<long, long>{1, 3}));
  ASSERT_TRUE(f.nextRound());
  EXPECT_EQ(f.g->mode(), TimeGame::Mode::Tell);
  EXPECT_EQ(f.g->answers().size(), 4u);
}

TEST(TimeTell, WordsWhenTextTimesIsOn) {
  TimeFixture f(TimeFixture::mode(2, true));
  ASSERT_TRUE(f.start());
  ClockTime t = f.g->roundTime();
  EXPECT_EQ(f.g->answers()[f.answer(true)].text, telltime::timeText(t, true));
  // Times in digits contain a colon, as in "3:15", and times in words do not, so this checks the
  // wrong answers too, not only the right one.
  for (const auto& a : f.g->answers()) EXPECT_EQ(a.text.find(':'), std::string::npos) << a.text;
}

TEST(TimeSet, TheThirdFailedReleaseRecordsOneWrongAndTheSolvingReleaseNone) {
  TimeFixture f(TimeFixture::mode(1));
  ASSERT_TRUE(f.start());
  ASSERT_EQ(f.g->mode(), TimeGame::Mode::Set);
  ClockTime t = f.g->roundTime();
  EXPECT_FALSE(t.hour == 12 && (t.minute == 0 || t.minute == 15));
  auto line1 = std::dynamic_pointer_cast<CustomText>(f.driver->findByName("setPrompt1"));
  auto line2 = std::dynamic_pointer_cast<CustomText>(f.driver->findByName("setPrompt2"));
  ASSERT_TRUE(line1 && line2);
  EXPECT_EQ(line1->face()->text(), "Set the clock");
  EXPECT_EQ(line2->face()->text(), telltime::setPromptLine(t, false));
  EXPECT_TRUE(f.g->handsTakeTouches());

  // 120 degrees is 20 minutes off, far outside even Easy's 24 degrees, so the release fails at any
  // accuracy. The remainder keeps the angle on the dial: for 3:45 it is 270 + 120 = 390, which
  // becomes 30.
  float away = std::fmod(telltime::minuteRotation(t) + 120, 360.f);
  for (int release = 1; release <= 2; ++release) {
    f.dragHand(true, away);
    EXPECT_NEAR(f.g->minuteHand().image->rotation, away, 0.01);
    EXPECT_EQ(f.g->failedReleases(), release);
  }
  // Two failed releases show only in the round's own counter; the stored results are still
  // untouched.
  EXPECT_EQ(f.results("time")[0], (std::pair<long, long>{0, 0}));
  f.dragHand(true, away);  // the third
  EXPECT_EQ(f.results("time")[0], (std::pair<long, long>{0, 1}));
  // Recording the wrong starts the count again from zero, so another wrong would take three more
  // failed releases.
  EXPECT_EQ(f.g->failedReleases(), 0);
  EXPECT_FALSE(f.g->solved());

  f.dragTo(t);
  ASSERT_TRUE(f.g->solved());
  EXPECT_EQ(f.results("time")[0], (std::pair<long, long>{1, 1}));
  EXPECT_EQ(f.settings().getValue("exp_1", 10).numberOr(-1), 11);
  // After a drag the angle is only checked to within 0.01 degrees; once solved, the hands must
  // stand exactly on the marks of the asked time.
  EXPECT_FLOAT_EQ(f.g->hourHand().image->rotation, telltime::hourRotation(t));
  EXPECT_FLOAT_EQ(f.g->minuteHand().image->rotation, telltime::minuteRotation(t));
  EXPECT_FALSE(f.g->handsTakeTouches());
  EXPECT_FALSE(f.g->options()->button()->isVisible);
  // The hands no longer move.
  f.dragHand(true, away);
  EXPECT_FLOAT_EQ(f.g->minuteHand().image->rotation, telltime::minuteRotation(t));
  f.driver->advance(700);
  // Both pointers were fetched before the round was solved, so this shows that the first prompt
  // line itself shrinks and moves to carry the praise while the second fades out.
  EXPECT_NEAR(line1->xScale, 0.7, 0.01);
  EXPECT_FLOAT_EQ(line1->y, 400);
  EXPECT_FLOAT_EQ(line2->alpha, 0);
  EXPECT_NE(line1->face()->text(), "Set the clock");  // the praise took its place
}

// The accuracy is changed in the middle of a round while the hands stay where they are, so only a
// fresh read of the setting at the next release can turn the same position from failed to solved.
TEST(TimeSet, AHandLeftOfTwelveWithinTheWindowSolvesAndTheAccuracyIsReadAtEachRelease) {
  TimeFixture f(TimeFixture::mode(1));
  f.settings().setValue("time_accuracy1", "Hard");
  ASSERT_TRUE(f.start());
  // Play rounds until one asks for an o'clock time.
  for (int round = 0; f.g->roundTime().minute != 0 && round < 30; ++round) {
    f.dragTo(f.g->roundTime());
    ASSERT_TRUE(f.g->solved());
    ASSERT_TRUE(f.nextRound());
  }
  ClockTime t = f.g->roundTime();
  ASSERT_EQ(t.minute, 0);
  // Read as a starting value, since rounds played in the loop may already have added wrongs.
  int wrongs = static_cast<int>(f.results("time")[0].second);
  // The minute hand 3.5 minutes before 12: outside Hard's 2 minutes, inside Easy's 4.
  f.dragHand(true, 339);
  // The hour hand is set back by the same 3.5 minutes, 1.75 degrees, which is within Hard's 10.5.
  // For 3:00 it stands at 88.25, so the minute hand alone, 21 degrees short of 12, keeps the round
  // unsolved.
  f.dragHand(false, telltime::hourRotation(t) - 30 * 3.5f / 60);
  EXPECT_FALSE(f.g->solved());
  f.settings().setValue("time_accuracy1", "Easy");
  f.tapObject(f.g->hourHand().image);  // a release of a hand that did not move
  EXPECT_TRUE(f.g->solved());
  EXPECT_EQ(f.results("time")[0].second, wrongs);  // two failed releases, then the solving one
}

TEST(TimeModes, BothDrawsEachRoundsModeAfreshAndTheOptionsStoreTheirForms) {
  TimeFixture f;
  ASSERT_TRUE(f.start());
  std::set<TimeGame::Mode> modes;
  for (int round = 0; round < 10; ++round) {
    modes.insert(f.g->mode());
    // The round has to be solved in the way its mode allows: tell rounds by a button, set rounds
    // by moving the hands.
    if (f.g->mode() == TimeGame::Mode::Tell) {
      f.tapAnswer(true);
    } else {
      f.dragTo(f.g->roundTime());
    }
    ASSERT_TRUE(f.g->solved()) << round << " " << f.g->roundTime().hour << ":" << f.g->roundTime().minute << " "
                               << f.g->hourHand().image->rotation << " " << f.g->minuteHand().image->rotation;
    ASSERT_TRUE(f.nextRound());
  }
  EXPECT_EQ(modes.size(), 2u);

  f.tapObject(f.g->options()->button());
  ASSERT_TRUE(f.g->options()->isOpen());
  EXPECT_EQ(f.g->options()->labels(), (std::vector<std::string>{"Both", "Normal", "Off"}));
  // Two taps on the first row take it from Both to Set Time; one tap each takes the second from
  // Normal to Hard and the third from Off to On.
  for (std::size_t row : {0u, 0u, 1u, 2u}) f.tapObject(f.g->options()->rowButton(row));
  EXPECT_EQ(f.g->options()->labels(), (std::vector<std::string>{"Set Time", "Hard", "On"}));
  f.tapObject(f.driver->findByName("optionsSave"));
  // The mode is stored as a number, the accuracy as its label and the text switch as "true", so
  // the labels on screen are not always what the files hold.
  EXPECT_EQ(f.readFile("time_gt1.txt"), "1");
  EXPECT_EQ(f.readFile("time_accuracy1.txt"), "Hard");
  EXPECT_EQ(f.readFile("time_text1.txt"), "true");
  // The round on screen keeps its mode; the next one is a set round in words.
  if (f.g->mode() == TimeGame::Mode::Tell) {
    f.tapAnswer(true);
  } else {
    f.dragTo(f.g->roundTime());
  }
  ASSERT_TRUE(f.nextRound());
  EXPECT_EQ(f.g->mode(), TimeGame::Mode::Set);
  // Looked up only after the next round has begun, so that the text read belongs to that round and
  // its time.
  auto line2 = std::dynamic_pointer_cast<CustomText>(f.driver->findByName("setPrompt2"));
  ASSERT_TRUE(line2);
  EXPECT_EQ(line2->face()->text(), telltime::setPromptLine(f.g->roundTime(), true));

  // A stored 2 reads back as "Tell Time".
  f.settings().setValue("time_gt1", 2);
  f.tapObject(f.g->options()->button());
  EXPECT_EQ(f.g->options()->labels()[0], "Tell Time");
}

// The plan asks for two plays of this game. The first round already counts as one, solving it
// brings the count to two with the next round, and solving that one moves on to the next game.
TEST(TimeLessonPlan, TheFirstRoundAndEverySolvedRoundCountAPlay) {
  TimeFixture f(TimeFixture::mode(2));
  f.settings().setValue("exp_1", 0);  // no level-up on the way
  f.lesson().plan = {{"time", 2, 0}, {"numbers", 1, 0}};
  // This position counts from 1 while the plan's vector counts from 0: position 1 is plan[0], and
  // the test ends at position 2 with "numbers" on screen.
  f.lesson().idx = 1;
  f.lesson().nextLesson();
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("time"); }, 3000));
  ASSERT_TRUE(f.findGame());
  ASSERT_TRUE(f.waitRound());
  EXPECT_EQ(f.lesson().plan[0].played, 1);
  f.tapAnswer(false);  // a wrong answer ends nothing
  f.tapAnswer(true);
  ASSERT_TRUE(f.nextRound());
  EXPECT_EQ(f.lesson().plan[0].played, 2);
  f.tapAnswer(true);
  // The pointer is dropped before waiting, because the game it refers to goes away when the lesson
  // leaves this scene.
  f.g = nullptr;
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("numbers"); }, 9000));
  EXPECT_EQ(f.lesson().idx, 2);
}

}  // namespace
}  // namespace lumora
