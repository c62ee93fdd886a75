// The seasons game: the radii of its three drag rounds, the left-then-right landing, the
// missed Earth, the description tap, the quiz, and many visits left at different moments.
#include <gtest/gtest.h>

#include "ScienceFixture.h"
#include "engine/audio/Audio.h"
#include "games/science/seasons/seasons.h"

namespace lumora {
namespace {

using test::ScienceFixture;

// Plays the seasons game by finger through its cycle of four steps: objects, Earths, descriptions
// and the quiz. A test calls start() first, which finds the scene, sets g and skips the intro so
// that the first round's items are there. skipTo() then moves to a later step by calling
// nextRound() on the game, without playing the rounds between. Drops are aimed relative to an
// item's goal or home, and result() gives the right and wrong counts to compare.
struct SeasonsFixture : ScienceFixture {
  SeasonsGame* g = nullptr;
  // Into the game and past the intro with Skip: the objects round is on.
  bool start() {
    if (!enter("seasons") || !(g = game<SeasonsGame>("seasons"))) return false;
    setExp(0);
    if (!driver->tapName("skipButton")) return false;
    settle();
    return !g->items().empty();
  }
  void skipTo(int step) {
    // cycleStep() is one past the round in play, so the loop ends when it shows the step after the
    // wanted one, with 4 wrapping to 1. From step 1, skipTo(3) makes two calls and stops at 4.
    do g->nextRound();
    while (g->cycleStep() != step % 4 + 1);
    settle();
  }
};

TEST(SeasonsDrops, EveryRadiusIsStrict) {
  struct Case {
    const char* what;
    int step;
    float distance;
    bool hit;
  };
  const Case cases[] = {
      {"object just inside", 1, 124.9f, true}, {"object at the radius", 1, 125, false},
      {"Earth just inside", 2, 89.9f, true},   {"Earth at the radius", 2, 90, false},
      {"description just inside", 3, 159.9f, true}, {"description at the radius", 3, 160, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeasonsFixture f;
    ASSERT_TRUE(f.start());
    // start() has already opened step 1. skipTo() makes at least one call, so skipTo(1) would go
    // round the whole cycle.
    if (c.step > 1) f.skipTo(c.step);
    auto item = f.g->items()[0];
    // The offset is on y alone, so the distance from the goal is exactly c.distance.
    f.dragTo(item->object, item->goal->x, item->goal->y + c.distance);
    EXPECT_EQ(item->placed, c.hit);
    EXPECT_EQ(f.result("seasons"), (std::pair<long, long>{c.hit ? 1 : 0, c.hit ? 0 : 1}));
    // Gives a missed item time to slide home before its position is read.
    f.driver->advance(400);
    if (!c.hit && c.step == 2) {
      // A missed Earth stays where it was let go, and can be dragged on from there.
      EXPECT_NEAR(item->object->y, item->goal->y + c.distance, 0.5);
      f.dragTo(item->object, item->goal->x, item->goal->y);
      EXPECT_TRUE(item->placed);
    } else if (!c.hit) {
      EXPECT_NEAR(item->object->x, item->origX, 0.5);
    }
  }
}

TEST(SeasonsObjects, TwoPerSeasonLandLeftThenRightAndAnotherSeasonMisses) {
  SeasonsFixture f;
  ASSERT_TRUE(f.start());
  ASSERT_EQ(f.g->items().size(), 8u);
  int per[4] = {0, 0, 0, 0};
  for (const auto& i : f.g->items()) ++per[i->idx];
  for (int n : per) EXPECT_EQ(n, 2);
  // Onto another season's target: a miss.
  auto first = f.g->items()[0];
  auto other = f.g->target((first->idx + 1) % 4);
  f.dragTo(first->object, other->x, other->y);
  EXPECT_FALSE(first->placed);
  // The missed object has to be home and still, since the loop below picks it up again.
  f.driver->advance(400);
  // The season's first lands left of its target, the second right.
  for (int s = 0; s < 4; ++s) {
    std::vector<std::shared_ptr<DragItem>> two;
    for (const auto& i : f.g->items())
      if (i->idx == s) two.push_back(i);
    auto t = f.g->target(s);
    // The second of the pair is dropped first, which shows that the side follows the order of
    // landing and not the order in items().
    f.dragTo(two[1]->object, t->x, t->y);
    f.dragTo(two[0]->object, t->x, t->y);
    EXPECT_FLOAT_EQ(two[1]->object->x, t->x - 52);
    EXPECT_FLOAT_EQ(two[0]->object->x, t->x + 52);
    EXPECT_FLOAT_EQ(two[0]->object->y, t->y - 25);
    EXPECT_FLOAT_EQ(two[0]->object->xScale, 0.7f);
  }
  // Eight landings, and the one miss on the other season's target.
  EXPECT_EQ(f.result("seasons"), (std::pair<long, long>{8, 1}));
  // The caption is still absent at 900 ms and there at 1100, which brackets the delay before the
  // award.
  f.driver->advance(900);
  EXPECT_EQ(f.driver->findByName("awardCaption"), nullptr);
  f.driver->advance(200);
  ASSERT_NE(f.driver->findByName("awardCaption"), nullptr);
  f.driver->advance(700);
  EXPECT_NEAR(f.driver->findByName("awardCaption")->y, f.app->screenMiddleY - 100, 0.5);
}

TEST(SeasonsDescriptions, ALetGoUnder12PxIsATapThatCountsNothing) {
  struct Case {
    float moved;
    bool counted;
  };
  // The limit is strict: 11 is a tap and leaves 0 wrong, 12 is a drop that missed and counts 1.
  for (const Case& c : {Case{11, false}, Case{12, true}}) {
    SCOPED_TRACE(c.moved);
    SeasonsFixture f;
    ASSERT_TRUE(f.start());
    f.skipTo(3);
    ASSERT_EQ(f.g->items().size(), 4u);
    auto d = f.g->items()[0];
    f.dragTo(d->object, d->origX + c.moved, d->origY);
    EXPECT_FALSE(d->placed);
    EXPECT_EQ(f.result("seasons"), (std::pair<long, long>{0, c.counted ? 1 : 0}));
  }
}

TEST(SeasonsQuiz, ARightAnswerStopsTheQuestionVoiceAndTheAnswerFollows) {
  SeasonsFixture f;
  ASSERT_TRUE(f.start());
  f.skipTo(4);
  ASSERT_EQ(f.g->quizTable().size(), 18u);
  ASSERT_FALSE(f.question().empty());
  // Kept from before the tap, so that the same channel can be asked about once the answer is
  // given.
  int voice = f.app->voiceChannel;
  ASSERT_NE(voice, 0);
  auto* audio = f.engine().findService<eng::Audio>();
  EXPECT_TRUE(audio->isPlaying(voice));
  f.tapAt(f.g->answerButtons()[0]);
  EXPECT_FALSE(audio->isPlaying(voice));
  // The answer voice starts 250 ms after a right tap, so 300 finds its channel set.
  f.driver->advance(300);
  ASSERT_NE(f.g->definitionChannel(), 0);
  EXPECT_TRUE(audio->isPlaying(f.g->definitionChannel()));
  EXPECT_EQ(f.result("seasons"), (std::pair<long, long>{1, 0}));
}

TEST(SeasonsVisits, AHundredVisitsLeftAtDifferentMomentsLeaveNothingBehind) {
  SeasonsFixture f;
  auto [before, after] = f.visitMany("seasons", 100, [&](int visit) {
    f.g = f.game<SeasonsGame>("seasons");
    // Inside a lambda a failed ASSERT returns from this visit only; the test itself goes on.
    ASSERT_NE(f.g, nullptr);
    f.setExp(0);
    if (visit % 2) {
      f.driver->tapName("skipButton");
      f.settle();
      // Reaches steps 2 to 4: visit 7 gives 2 + 1, the descriptions, and visit 11 gives 2 + 2, the
      // quiz. The check on items() below covers a round that has none to drag.
      if (visit % 4 == 3) f.skipTo(2 + visit % 3);
      if (!f.g->items().empty()) {
        auto i = f.g->items()[0];
        f.dragTo(i->object, i->goal->x, i->goal->y);
      }
    }
    // Spreads the moment of leaving over 0 to 8999 ms without repeating one in a hundred visits;
    // visit 7 waits 9863 - 9000 = 863.
    f.driver->advance((visit * 1409) % 9000);
    if (!f.g->slideshowRunning()) {
      f.leaveByExit();
    }
    // The pointer must not outlive the visit; the next one looks its scene up again.
    f.g = nullptr;
  });
  f.expectNothingLeft("seasons", before, after);
}

}  // namespace
}  // namespace lumora
