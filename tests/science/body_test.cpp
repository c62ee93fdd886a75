// The human-body game: round kinds never repeat, the which rounds and their waits, the label
// rounds' radius, decoys and closed drags, and many visits left at different moments.
#include <gtest/gtest.h>

#include <set>

#include "ScienceFixture.h"
#include "games/science/body/body.h"

namespace lumora {
namespace {

using test::ScienceFixture;

// Drives the human-body game with taps, drags and a clock moved by hand, then checks its rounds,
// waits, drop radius and clean-up. Most tests call start(), which sets g, and then roundOf(),
// which draws rounds until the wanted kind is on. They aim at that round's pictures or labels,
// advance the clock to just before and just after a timed step, and read results back as a pair of
// right and wrong counts. The plan test and the visits enter the game without start(), because
// they need their own set-up.
struct BodyFixture : ScienceFixture {
  BodyFixture() = default;
  explicit BodyFixture(const Options& o) : ScienceFixture(o) {}
  BodyGame* g = nullptr;
  bool start() {
    if (!enter("body") || !(g = game<BodyGame>("body"))) return false;
    // From zero points, a later exp() of 1 shows that exactly one point was given.
    setExp(0);
    settle();
    return g->kind() != 0;
  }
  // Starts rounds until one of `kind` is on.
  void roundOf(int kind) {
    while (g->kind() != kind) g->nextRound();
    // Runs even if the kind was already on, so that the drop-in tweens are over before a test aims
    // at anything.
    settle();
  }
  // Gives the first match, so picture(false) is the first wrong picture. It falls back to 0, so
  // the list must not be empty when the result is used as an index.
  std::size_t picture(bool right) {
    for (std::size_t i = 0; i < g->pictures().size(); ++i)
      if (g->pictures()[i].correct == right) return i;
    return 0;
  }
};

TEST(BodyRounds, TwoHundredDrawsNeverRepeatAKindAndEveryKindComes) {
  BodyFixture f;
  ASSERT_TRUE(f.start());
  // The round that start() left on counts too, so 201 rounds are compared.
  std::set<int> kinds{f.g->kind()};
  int last = f.g->kind();
  for (int i = 0; i < 200; ++i) {
    f.g->nextRound();
    ASSERT_NE(f.g->kind(), last) << "draw " << i;
    last = f.g->kind();
    kinds.insert(last);
  }
  EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4}));
}

TEST(BodyRounds, WhichRoundsShowThreeDifferentItemsAndWaitByItem) {
  for (int kind : {BodyGame::WhichPart, BodyGame::WhichSystem}) {
    SCOPED_TRACE(kind);
    BodyFixture f;
    ASSERT_TRUE(f.start());
    for (int round = 0; round < 6; ++round) {
      // From the second pass on, the game has already moved to another kind by itself, and this
      // draws on until the wanted one returns.
      f.roundOf(kind);
      const auto& p = f.g->pictures();
      ASSERT_EQ(p.size(), 3u);
      std::set<std::string> items{p[0].what, p[1].what, p[2].what};
      EXPECT_EQ(items.size(), 3u);
      ASSERT_EQ(f.g->others().size(), 2u);  // both which rounds know the others
      std::string asked = p[f.picture(true)].what;
      std::string question = f.g->caption()->face()->text();
      if (kind == BodyGame::WhichPart) {
        EXPECT_EQ(question, BodyGame::partQuestion(asked));
      } else {
        // The 7 characters cut are " System" with its space; the same cut makes the key for the
        // wait below.
        EXPECT_EQ(question, "Which diagram represents the " + asked.substr(0, asked.size() - 7) + " system?");
        EXPECT_TRUE(asked.ends_with(" System"));
      }
      // A wrong tap must leave the round open for the right one that follows.
      f.tapAt(p[f.picture(false)].image);
      f.tapAt(p[f.picture(true)].image);
      EXPECT_TRUE(f.g->busy());
      EXPECT_FLOAT_EQ(f.g->caption()->alpha, 0);
      for (const auto& o : f.g->others()) EXPECT_FLOAT_EQ(o->alpha, 0);
      f.driver->advance(700);
      auto award = f.driver->findByName("awardCaption");
      ASSERT_NE(award, nullptr);
      EXPECT_EQ(std::dynamic_pointer_cast<CustomText>(award)->face()->text(), QelLibrary::firstToUpper(asked));
      EXPECT_NEAR(award->y, f.app->screenTop + 72, 0.5);
      EXPECT_NE(f.g->definitionChannel(), 0);
      // The next round after the item's wait.
      std::string key = kind == BodyGame::WhichPart ? asked : asked.substr(0, asked.size() - 7);
      // The wait runs from the right tap, and 700 ms of it are spent. For 3500 the next step stops
      // at 3300 ms, still busy, and the one after at 3600 ms, when the next round is on.
      double wait = BodyGame::awardWait(key);
      f.driver->advance(wait - 700 - 200);
      EXPECT_TRUE(f.g->busy());
      f.driver->advance(300);
      EXPECT_FALSE(f.g->busy());
    }
  }
  EXPECT_EQ(BodyGame::awardWait("tooth"), 3500);
  EXPECT_EQ(BodyGame::awardWait("kidneys"), 4500);
  EXPECT_EQ(BodyGame::awardWait("heart"), 6200);
  EXPECT_EQ(BodyGame::awardWait(""), 6200);
}

TEST(BodyLabels, TheRadiusIsStrictDecoysAlwaysMissAndDragsShutAfterAHit) {
  struct Case {
    const char* what;
    float distance;
    bool hit;
  };
  // A hit needs a distance below 45, so 45 itself misses. The -1 marks a tap without a drag, which
  // counts as a miss.
  const Case cases[] = {{"just inside", 44.9f, true}, {"at the radius", 45, false}, {"a plain tap", -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BodyFixture f;
    ASSERT_TRUE(f.start());
    f.roundOf(BodyGame::LabelParts);
    auto l = f.g->labels()[0];
    if (c.distance < 0) {
      f.tapAt(l->object);
    } else {
      f.dropBeside(*l, c.distance);
    }
    EXPECT_EQ(l->placed, c.hit);
    EXPECT_EQ(f.result("body"), (std::pair<long, long>{c.hit ? 1 : 0, c.hit ? 0 : 1}));
    if (c.hit) {
      EXPECT_TRUE(l->goal->isVisible);  // the outline stays
      // For 2500 ms no label moves or counts.
      auto other = f.g->labels()[1];
      f.dropBeside(*other, 0);
      EXPECT_FALSE(other->placed);
      EXPECT_EQ(f.result("body"), (std::pair<long, long>{1, 0}));
      f.driver->advance(2500);
      f.dropBeside(*other, 0);
      EXPECT_TRUE(other->placed);
    }
  }

  BodyFixture f;
  ASSERT_TRUE(f.start());
  f.roundOf(BodyGame::LabelSystems);
  ASSERT_EQ(f.g->labels().size(), 6u);
  // A decoy is known by its null goal. dropBeside() reads the goal, so decoys must be moved with
  // dragTo().
  std::vector<std::shared_ptr<DragItem>> real, decoys;
  for (const auto& l : f.g->labels()) (l->goal ? real : decoys).push_back(l);
  ASSERT_EQ(decoys.size(), 2u);
  // A decoy misses wherever it lands, even on a target.
  f.dragTo(decoys[0]->object, real[0]->goal->x, real[0]->goal->y);
  f.driver->advance(400);
  f.dragTo(decoys[1]->object, f.app->screenMiddleX, f.app->screenMiddleY);
  EXPECT_EQ(f.result("body"), (std::pair<long, long>{0, 2}));
  for (const auto& l : real) {
    f.driver->advance(400);
    f.dropBeside(*l, 0);
    ASSERT_TRUE(l->placed);
    // A hit shuts the drags for 2500 ms, so without this wait the next label would not move.
    f.driver->advance(2500);
  }
  // The fourth ends the round: the decoys go, and no caption shows.
  for (const auto& d : decoys) {
    EXPECT_FALSE(d->object->isVisible);
    EXPECT_FALSE(d->word->isVisible);
  }
  // The point is for the whole round; the four labels earn none of their own.
  EXPECT_EQ(f.exp(), 1);
  EXPECT_EQ(f.driver->findByName("awardCaption"), nullptr);
}

TEST(BodyRounds, TheFirstRoundCountsAPlanPlayAndAnEntryOfOneGivesOneRound) {
  BodyFixture f;
  // The plan has to be in place before enter(), because entering is what raises played from 0 to
  // 1.
  f.lesson().plan = {{"body", 1, 0}, {"numbers", 1, 0}};
  f.lesson().idx = 1;
  ASSERT_TRUE(f.enter("body"));
  auto* g = f.game<BodyGame>("body");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(f.lesson().plan[0].played, 1);
  int kind = g->kind();
  ASSERT_NE(kind, 0);
  // Gives the award without a tap. The wait for "tooth" is 3500 ms, so at 3400 ms the round is
  // unchanged, and then the plan moves on to "numbers".
  g->awardItem("tooth");
  f.driver->advance(3400);
  EXPECT_EQ(g->kind(), kind);
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("numbers"); }, 3000));
}

TEST(BodyVisits, AHundredVisitsLeftAtDifferentMomentsLeaveNothingBehind) {
  BodyFixture f;
  auto [before, after] = f.visitMany("body", 100, [&](int visit) {
    f.g = f.game<BodyGame>("body");
    ASSERT_NE(f.g, nullptr);
    f.setExp(0);
    // Settles for 0, 300 or 600 ms, so some visits act while the pieces are still dropping in.
    f.settle(visit % 3 * 300);
    // Of the odd visits, 1, 5, 9 tap the right picture and 3, 7, 11 a wrong one. Among the even
    // ones below, multiples of 4 drop a label on its goal and the rest 100 px beside it.
    if (!f.g->pictures().empty() && visit % 2) f.tapAt(f.g->pictures()[f.picture(visit % 4 == 1)].image);
    if (!f.g->labels().empty() && visit % 2 == 0) f.dropBeside(*f.g->labels()[0], visit % 4 ? 0.f : 100.f);
    f.driver->advance((visit * 1301) % 8000);
    f.leaveByExit();
    f.g = nullptr;
  });
  f.expectNothingLeft("body", before, after);
}

}  // namespace
}  // namespace lumora
