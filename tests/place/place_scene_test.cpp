// The car race played through taps: the pick, the questions, the steps of both cars, the end
// of a race, the options panel holding a move, and the settings read at each question.
#include <gtest/gtest.h>

#include <set>

#include "PlaceFixture.h"
#include "engine/display/Text.h"
#include "engine/timer/Timer.h"
#include "games/math/place/place_rules.h"

namespace lumora {
namespace {

using test::PlaceFixture;

// Follows one child's car through the pick, six race starts and then eight questions. Each stage
// relies on the state the stage before left, so the order of the blocks matters.
TEST(PlaceRace, ThePickedCarRacesAnotherCarAndEachQuestionHasOneRightWheel) {
  PlaceFixture f;
  f.nextRewardIsABackground();
  ASSERT_TRUE(f.enter("place"));
  ASSERT_TRUE(f.findGame());
  EXPECT_EQ(f.results("place").size(), 1u);
  f.driver->advance(300);
  EXPECT_NE(f.driver->findByText("Pick your car!"), nullptr);
  EXPECT_TRUE(f.g->paused());
  EXPECT_FALSE(f.g->options()->button()->isVisible);
  float road0 = f.g->road()[0]->x;
  f.driver->advance(500);
  EXPECT_FLOAT_EQ(f.g->road()[0]->x, road0);  // the road stands on the pick screen

  ASSERT_TRUE(f.driver->tapName("car2"));
  ASSERT_NE(f.g->playerCar(), nullptr);
  EXPECT_EQ(f.g->playerCar()->i, 2);
  // Gives the picked car time to reach its lane. It must then stand at the start line, x 140, with
  // the two unpicked cars gone from the display.
  f.driver->advance(700);
  EXPECT_FLOAT_EQ(f.g->playerCar()->x, 140);
  EXPECT_FLOAT_EQ(f.g->playerCar()->y, 510);
  EXPECT_EQ(f.driver->findByName("car1", false), nullptr);
  EXPECT_EQ(f.driver->findByName("car3", false), nullptr);

  // The first pass looks at the race the pick began, and the other five each win a race first. The
  // opponent is checked anew at each start, so one lucky draw can't hide a clash with the child's
  // car.
  for (int race = 0; race < 6; ++race) {
    SCOPED_TRACE(race);
    if (race > 0) {
      // finishRace returns -1 when a wait fails and 0 when the race was already over, so a
      // positive count means that answers were really given.
      ASSERT_GT(f.finishRace(true), 0);
    }
    ASSERT_TRUE(f.waitDriving());
    ASSERT_NE(f.g->opponentCar(), nullptr);
    EXPECT_NE(f.g->opponentCar()->i, 2);  // never the child's car
    EXPECT_FLOAT_EQ(f.g->opponentCar()->x, 140);
    EXPECT_FLOAT_EQ(f.g->opponentCar()->y, 700);
    EXPECT_FLOAT_EQ(f.g->playerCar()->x, 140);  // back on the start line
  }

  // The road moves 22 units a frame while the cars drive.
  road0 = f.g->road()[0]->x;
  float road1 = f.g->road()[1]->x;
  f.driver->step();
  float moved0 = road0 - f.g->road()[0]->x, moved1 = road1 - f.g->road()[1]->x;
  // One matching piece is enough, so the check still holds if the other piece is moved back to the
  // far end during this frame.
  EXPECT_TRUE(moved0 == 22 || moved1 == 22) << moved0 << " " << moved1;

  std::set<std::pair<float, float>> spots;
  for (int q = 0; q < 8; ++q) {
    ASSERT_TRUE(f.waitQuestion());
    EXPECT_TRUE(f.g->paused());
    EXPECT_FALSE(f.g->options()->button()->isVisible);
    int k = f.g->askedPlace(), d = f.g->askedDigit();
    auto line1 = std::dynamic_pointer_cast<CustomText>(f.driver->findByName("placePrompt1"));
    auto line2 = std::dynamic_pointer_cast<CustomText>(f.driver->findByName("placePrompt2"));
    ASSERT_TRUE(line1 && line2);
    EXPECT_EQ(line1->face()->text(), std::to_string(d) + " in the");
    EXPECT_EQ(line2->face()->text(), std::string(place::placeWord(k)) + " place");
    ASSERT_EQ(f.g->wheels().size(), 4u);
    // Four wheels must give four different digits in the asked place. With exactly one wheel
    // marked correct and that wheel showing d, no other wheel can be a second right answer.
    std::set<int> digits;
    int right = 0;
    for (const auto& w : f.g->wheels()) {
      digits.insert(place::digitAt(w.number, k));
      right += w.correct;
      EXPECT_EQ(w.text, place::withCommas(w.number));
      EXPECT_EQ(w.button->label()->text(), w.text);
      if (w.correct) {
        EXPECT_EQ(place::digitAt(w.number, k), d);
      }
      spots.insert({w.button->x, w.button->y});
    }
    EXPECT_EQ(right, 1);
    EXPECT_EQ(digits.size(), 4u);  // only the right wheel has D in the asked place
    // Even questions are answered right and odd ones wrong, so the checks above run after both
    // kinds of answer.
    f.tapObject(f.g->wheels()[f.wheelIndex(q % 2 == 0)].button);
    EXPECT_FALSE(f.g->questionUp());
    ASSERT_TRUE(f.stepDone());
    if (f.g->raceOver()) {
      ASSERT_TRUE(f.waitDriving());
    }
  }
  // The comparison is exact: over the eight questions the wheels must use all four spots and no
  // fifth one.
  EXPECT_EQ(spots, (std::set<std::pair<float, float>>{{210, 610}, {210, 190}, {990, 610}, {990, 190}}));
}

TEST(PlaceRace, TheOpponentWinsAfterFiveThreeOrTenWrongAnswersByDifficulty) {
  const std::pair<const char*, int> cases[] = {{"normal", 5}, {"hard", 3}, {"easy", 10}};
  for (const auto& [difficulty, wrongs] : cases) {
    SCOPED_TRACE(difficulty);
    PlaceFixture::Options o;
    o.files = {{"places_difficulty1", difficulty}};
    PlaceFixture f(o);
    ASSERT_TRUE(f.start(3));
    // finishRace stops as soon as the race is over, so its count is the number of wrong answers
    // needed. On hard the opponent gains 2 a miss, so its progress runs 2, 4, 6 and passes the
    // fifth step on the third answer.
    EXPECT_EQ(f.finishRace(false), wrongs);
    EXPECT_FALSE(f.g->childWon());
    EXPECT_FLOAT_EQ(f.g->playerCar()->progress, 0);
    // The pair holds right answers first and wrong ones second.
    EXPECT_EQ(f.results("place")[0], (std::pair<long, long>{0, wrongs}));
    f.driver->advance(700);
    EXPECT_NE(f.driver->findByText("TRY AGAIN!"), nullptr);
    EXPECT_EQ(f.settings().getValue("exp_1", 10).numberOr(-1), 10);  // no experience for a loss
  }
}

TEST(PlaceRace, FiveRightAnswersWinAndTheRaceEndsWhenTheLastMoveCompletes) {
  PlaceFixture f;
  f.nextRewardIsABackground();
  ASSERT_TRUE(f.start());
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(f.answer(true));
    ASSERT_TRUE(f.waitDriving(3000));
  }
  ASSERT_TRUE(f.answer(true));
  // The release starts the last step; the race is not over until the car arrives.
  EXPECT_FALSE(f.g->raceOver());
  // driving() also requires a running question timer, so this shows that the last answer started
  // one. The check after the race's end then proves that it was cancelled.
  EXPECT_TRUE(f.driving());
  // Stops 100 ms short of the step's length, where the race must still be open. The wait after it
  // allows 300 ms, which covers the rest of the step and some frames.
  f.driver->advance(PlaceGame::kStepMs - 100);
  EXPECT_FALSE(f.g->raceOver());
  ASSERT_TRUE(f.runUntil([&] { return f.g->raceOver(); }, 300));
  EXPECT_TRUE(f.g->childWon());
  EXPECT_TRUE(f.g->inputLocked());
  EXPECT_FALSE(f.g->questionTimerRunning());  // the timer the answer started is cancelled
  EXPECT_FALSE(f.g->options()->button()->isVisible);
  // A win adds 3 to the 10 points that the setting falls back to.
  EXPECT_EQ(f.settings().getValue("exp_1", 10).numberOr(-1), 13);
  f.driver->advance(700);
  EXPECT_NE(f.driver->findByText("YOU WON!"), nullptr);
  EXPECT_EQ(f.results("place")[0], (std::pair<long, long>{5, 0}));
  // No question comes up while the cars drive off.
  f.driver->advance(2500);
  EXPECT_FALSE(f.g->questionUp());
  // 13 points level up at the next race's nextGame: the reward screen comes first.
  ASSERT_TRUE(f.runUntil([&] { return f.rewardScreen() != nullptr; }, 1500));
  // The race still counts as over while the reward screen shows; the flag is cleared only by the
  // time the next race is driving.
  EXPECT_TRUE(f.g->raceOver());
  ASSERT_TRUE(f.runUntil([&] { return f.rewardScreen() == nullptr; }, 5000));
  ASSERT_TRUE(f.waitDriving());
  EXPECT_FALSE(f.g->raceOver());
  EXPECT_EQ(f.driver->findByText("YOU WON!"), nullptr);
}

TEST(PlaceRace, AStepPastTheFifthMovesThatFarBeforeTheRaceEnds) {
  PlaceFixture::Options o;
  o.files = {{"places_difficulty1", "hard"}};
  PlaceFixture f(o);
  ASSERT_TRUE(f.start());
  // The car is held before the first answer because its origX and width fix the expected positions
  // for the whole race.
  auto car = f.g->opponentCar();
  float origX = car->origX;
  // For a car 418.5 wide starting at 140, the front reaches the right edge at x 990.75, so one
  // step is (990.75 - 140) / 5 = 170.15. Each miss on hard moves two steps, about 340.3.
  double step = place::stepLength(1200, car->width(), origX);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(f.answer(false));
    ASSERT_TRUE(f.runUntil([&] { return car->move == 0; }, 2000));
    EXPECT_NEAR(car->x, origX + step * 2 * i, 0.01) << i;
  }
  // Progress isn't capped at five: the third miss takes it from 4 to 6, and the car travels the
  // full distance.
  EXPECT_FLOAT_EQ(car->progress, 6);
  EXPECT_TRUE(f.g->raceOver());
}

TEST(PlaceOptions, TheOpenPanelHoldsAMoveTheRoadTheWheelsAndTheQuestionTimer) {
  PlaceFixture f;
  ASSERT_TRUE(f.start());
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(f.answer(true));
    ASSERT_TRUE(f.waitDriving(3000));
  }
  ASSERT_TRUE(f.answer(true));  // the fifth step is on its way
  // 300 ms into the step the car is still between two positions, so the values saved below are
  // those of a move in progress.
  f.driver->advance(300);
  f.tapObject(f.g->options()->button());
  ASSERT_TRUE(f.g->options()->isOpen());
  auto car = f.g->playerCar();
  float carX = car->x, roadX = f.g->road()[0]->x, wheel = car->wheelL->rotation;
  // Far longer than the rest of the step needs, so a car that kept moving under the panel would
  // have arrived and ended the race.
  f.driver->advance(6000);
  EXPECT_FLOAT_EQ(car->x, carX);
  EXPECT_FLOAT_EQ(f.g->road()[0]->x, roadX);
  EXPECT_FLOAT_EQ(car->wheelL->rotation, wheel);
  EXPECT_FALSE(f.g->questionUp());
  EXPECT_FALSE(f.g->raceOver());

  f.tapObject(f.driver->findByName("optionsCancel"));
  EXPECT_FALSE(f.g->options()->isOpen());
  EXPECT_FALSE(f.g->paused());
  // The step resumes where it was held. Part of it was done before the panel opened, so one full
  // step length is enough for the remainder.
  ASSERT_TRUE(f.runUntil([&] { return f.g->raceOver(); }, PlaceGame::kStepMs));
  EXPECT_TRUE(f.g->childWon());
  EXPECT_GT(car->x, carX);
}

TEST(PlaceOptions, SettingsApplyAtTheNextStepAndTheNextQuestion) {
  PlaceFixture f;
  ASSERT_TRUE(f.start());
  // Hard from now on, and only the tens.
  f.tapObject(f.g->options()->button());
  ASSERT_TRUE(f.g->options()->isOpen());
  // Row 0 is the difficulty and rows 1 to 4 are the places with the same numbers, so turning off
  // 1, 2 and 4 leaves place 3, the tens.
  EXPECT_EQ(f.g->options()->labels(), (std::vector<std::string>{"Normal", "On", "On", "On", "On"}));
  f.tapObject(f.g->options()->rowButton(0));  // Normal -> Hard
  for (std::size_t row : {1u, 2u, 4u}) f.tapObject(f.g->options()->rowButton(row));
  EXPECT_EQ(f.g->options()->labels(), (std::vector<std::string>{"Hard", "Off", "Off", "On", "Off"}));
  f.tapObject(f.driver->findByName("optionsSave"));
  EXPECT_FALSE(f.g->options()->isOpen());
  EXPECT_EQ(f.g->difficulty(), "hard");
  EXPECT_EQ(f.readFile("places_difficulty1.txt"), "hard");
  EXPECT_EQ(f.readFile("places_type31.txt"), "true");
  EXPECT_EQ(f.readFile("places_type11.txt"), "false");

  ASSERT_TRUE(f.answer(false));
  // Read right after the tap, without waiting for the car: progress is counted when the answer is
  // given, while the end of the race waits for the arrival.
  EXPECT_FLOAT_EQ(f.g->opponentCar()->progress, 2);
  // Two questions in a row make it less likely that the tens come up by chance with the setting
  // ignored.
  for (int q = 0; q < 2; ++q) {
    ASSERT_TRUE(f.waitQuestion());
    EXPECT_EQ(f.g->askedPlace(), 3);
    f.tapObject(f.g->wheels()[f.wheelIndex(true)].button);
  }
}

TEST(PlaceOptions, AnEditedFileWithEveryPlaceOffAsksThemAllAgain) {
  PlaceFixture::Options o;
  o.files = {{"places_type11", "false"}, {"places_type21", "false"}, {"places_type31", "false"},
             {"places_type41", "false"}};
  PlaceFixture f(o);
  f.nextRewardIsABackground();
  ASSERT_TRUE(f.start());
  // By the time the race is running, the four files have been written back as true, so the repair
  // is stored and not just applied in memory.
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(f.readFile("places_type" + std::to_string(k) + "1.txt"), "true") << k;
  std::set<int> asked;
  // The place is drawn at random, so the loop ends once all four have been asked and gives up
  // after 40 questions. Alternating right and wrong answers keeps both cars moving, and a finished
  // race is waited out before the next question.
  for (int q = 0; q < 40 && asked.size() < 4; ++q) {
    ASSERT_TRUE(f.waitQuestion());
    asked.insert(f.g->askedPlace());
    f.tapObject(f.g->wheels()[f.wheelIndex(q % 2 == 0)].button);
    f.stepDone();
    if (f.g->raceOver()) {
      ASSERT_TRUE(f.waitDriving());
    }
  }
  EXPECT_EQ(asked.size(), 4u);
}

TEST(PlaceLessonPlan, ThePickAndEveryRaceEndCountAPlay) {
  PlaceFixture f;
  // Starting from 0, the one win below brings the points only to 3, so no reward screen interrupts
  // the plan.
  f.settings().setValue("exp_1", 0);  // no level-up on the way
  f.lesson().plan = {{"place", 2, 0}, {"time", 1, 0}};
  // idx counts from 1: at 1 the lesson is plan[0], the place game, and the test ends with 2 for
  // the time game.
  f.lesson().idx = 1;
  f.lesson().nextLesson();
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("place"); }, 3000));
  ASSERT_TRUE(f.findGame());
  ASSERT_TRUE(f.driver->tapName("car1"));
  ASSERT_TRUE(f.waitDriving());
  EXPECT_EQ(f.lesson().plan[0].played, 1);
  ASSERT_EQ(f.finishRace(true), 5);
  ASSERT_TRUE(f.waitDriving());
  EXPECT_EQ(f.lesson().plan[0].played, 2);
  // The pick and the first race have used up the two plays planned, so the end of this lost race
  // moves the lesson on instead of starting another race.
  ASSERT_EQ(f.finishRace(false), 5);
  // The pointer is dropped before the wait because the place scene gives way to the next game
  // during it.
  f.g = nullptr;
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("time"); }, 8000));
  EXPECT_EQ(f.lesson().idx, 2);
}

}  // namespace
}  // namespace lumora
