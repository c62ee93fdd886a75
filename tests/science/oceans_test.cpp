// The oceans game: the boat's and the labels' radii, the fish, the clean-up's kinds and award,
// the label rounds, and many visits left at different moments.
#include <gtest/gtest.h>

#include <set>

#include "ScienceFixture.h"
#include "games/science/oceans/oceans.h"

namespace lumora {
namespace {

using test::ScienceFixture;

struct OceansFixture : ScienceFixture {
  OceansGame* g = nullptr;
  // Into the game and past the intro with Skip: the clean-up round is on.
  bool start() {
    if (!enter("oceans") || !(g = game<OceansGame>("oceans"))) return false;
    if (!driver->tapName("skipButton")) return false;
    settle();
    return g->boat() != nullptr;
  }
  // From the clean-up round on to the round at cycle step `step`.
  void skipTo(int step) {
    do g->nextRound();
    while (g->cycleStep() != step % 6 + 1);
    settle();
  }
  std::shared_ptr<DragItem> label(const std::string& key) {
    for (const auto& l : g->labels())
      if (l->what == key) return l;
    return nullptr;
  }
  std::size_t fish() { return g->fishGroup() ? g->fishGroup()->numChildren() : 0; }
  void cleanAll() {
    for (const auto& p : g->pieces()) {
      auto b = g->boat();
      dragTo(p->object, b->x, b->y);
    }
  }
};

TEST(OceansDrops, RadiiAreStrictAndOnlyTheOwnTargetCounts) {
  struct Case {
    const char* what;
    bool boat;
    float distance;
    bool hit;
  };
  const Case cases[] = {
      {"boat, just inside", true, 164.9f, true}, {"boat, at the radius", true, 165, false},
      {"label, just inside", false, 64.9f, true}, {"label, at the radius", false, 65, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OceansFixture f;
    ASSERT_TRUE(f.start());
    std::shared_ptr<DragItem> item;
    if (c.boat) {
      item = f.g->pieces()[0];
      // The boat rocks but stays put; let go straight below its centre.
      f.dragTo(item->object, f.g->boat()->x, f.g->boat()->y + c.distance);
    } else {
      f.skipTo(3);
      item = f.label("shark");
      ASSERT_NE(item, nullptr);
      f.dropBeside(*item, c.distance);
    }
    EXPECT_EQ(item->placed, c.hit);
    EXPECT_EQ(f.result("oceans"), (std::pair<long, long>{c.hit ? 1 : 0, c.hit ? 0 : 1}));
    f.driver->advance(400);
    if (c.hit) {
      EXPECT_NEAR(item->object->x, item->goal->x, 0.01);
      if (!c.boat) {
        EXPECT_FALSE(item->goal->isVisible);
      }
    } else {
      EXPECT_NEAR(item->object->x, item->origX, 0.5);  // flown home
      EXPECT_NEAR(item->object->y, item->origY, 0.5);
      if (item->word) {
        EXPECT_NEAR(item->word->x, item->origX, 0.5);
      }
    }
  }
}

TEST(OceansDrops, ALabelOnTheNeighboursTargetMissesAndDragsShutAfterAHit) {
  OceansFixture f;
  ASSERT_TRUE(f.start());
  f.skipTo(3);
  auto shark = f.label("shark"), crab = f.label("jellyfish");
  ASSERT_TRUE(shark && crab);
  f.dragTo(shark->object, crab->goal->x, crab->goal->y);
  EXPECT_FALSE(shark->placed);
  EXPECT_EQ(f.result("oceans"), (std::pair<long, long>{0, 1}));
  f.driver->advance(400);

  f.dropBeside(*shark, 0);
  ASSERT_TRUE(shark->placed);
  EXPECT_FALSE(f.g->dragOpen());
  // For 2500 ms no tile can be picked up: the drag moves nothing and counts nothing.
  float x = crab->object->x;
  f.dropBeside(*crab, 0);
  EXPECT_FALSE(crab->placed);
  EXPECT_FLOAT_EQ(crab->object->x, x);
  EXPECT_EQ(f.result("oceans"), (std::pair<long, long>{1, 1}));
  f.driver->advance(2500);
  EXPECT_TRUE(f.g->dragOpen());
  f.dropBeside(*crab, 0);
  EXPECT_TRUE(crab->placed);
}

TEST(OceansLabels, TheFifthLabelEndsTheRoundWithPraiseAndTheNextRoundFollows) {
  OceansFixture f;
  ASSERT_TRUE(f.start());
  f.skipTo(3);
  double exp0 = f.exp();
  ASSERT_EQ(f.g->labels().size(), 5u);
  std::set<std::string> keys;
  for (const auto& l : f.g->labels()) keys.insert(l->what);
  EXPECT_EQ(keys, (std::set<std::string>{"anemone", "shark", "jellyfish", "stingray", "bluetang"}));
  for (const auto& l : f.g->labels()) {
    EXPECT_FALSE(f.g->busy());
    f.dropBeside(*l, 10);
    f.driver->advance(2600);
  }
  EXPECT_EQ(f.result("oceans"), (std::pair<long, long>{5, 0}));
  EXPECT_EQ(f.exp(), exp0 + 1);  // one point for the round, none per label
  EXPECT_TRUE(f.g->busy());
  auto caption = f.driver->findByName("awardCaption");
  ASSERT_NE(caption, nullptr);
  EXPECT_NEAR(caption->y, f.app->screenBottom - 110, 0.5);
  // The award ran at the fifth hit, 2600 ms ago; the next round comes 6200 ms after it.
  f.driver->advance(6200 - 2600 - 100);
  EXPECT_EQ(f.g->cycleStep(), 4);
  f.driver->advance(200);
  EXPECT_EQ(f.g->cycleStep(), 5);
  EXPECT_FALSE(f.g->busy());
  EXPECT_FALSE(f.question().empty());
}

TEST(OceansCleanup, ThreePiecesEndTheRoundWithTheKindsTextAndTheKindsTakeTurns) {
  OceansFixture f;
  ASSERT_TRUE(f.start());
  auto order = f.g->kindOrder();
  EXPECT_EQ(std::set<std::string>(order.begin(), order.end()), (std::set<std::string>{"plastic", "oil", "trash"}));
  EXPECT_EQ(f.g->cleanupKind(), order[0]);
  double exp0 = f.exp();
  f.cleanAll();
  EXPECT_EQ(f.g->piecesCleaned(), 3);
  EXPECT_TRUE(f.g->busy());
  EXPECT_EQ(f.result("oceans"), (std::pair<long, long>{3, 0}));
  f.driver->advance(900);
  EXPECT_EQ(f.driver->findByName("awardCaption"), nullptr);
  f.driver->advance(200);
  auto caption = f.driver->findByName("awardCaption");
  ASSERT_NE(caption, nullptr);
  EXPECT_NE(f.driver->findByText(OceansGame::cleanupAwardText(order[0])), nullptr);
  EXPECT_EQ(f.exp(), exp0 + 1);
  // 11400 ms after the award (which came 1000 ms after the third piece) the quiz starts.
  f.driver->advance(11400 - 100 - 100);
  EXPECT_EQ(f.g->cycleStep(), 2);
  f.driver->advance(200);
  EXPECT_EQ(f.g->cycleStep(), 3);
  EXPECT_FALSE(f.question().empty());

  // The next clean-up rounds take the other kinds, then the first again; oil's three pieces
  // share one picture.
  std::vector<std::string> kinds{order[0]};
  for (int round = 0; round < 3; ++round) {
    f.skipTo(1);
    kinds.push_back(f.g->cleanupKind());
    if (f.g->cleanupKind() == "oil") {
      for (const auto& p : f.g->pieces()) EXPECT_EQ(std::dynamic_pointer_cast<eng::Image>(p->object)->path(), "images/oceans/oil.png");
    }
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{order[0], order[1], order[2], order[0]}));
}

TEST(OceansCleanup, FishStaySevenAndStopOnceTheRoundIsWon) {
  OceansFixture f;
  ASSERT_TRUE(f.start());
  EXPECT_EQ(f.fish(), 3u);
  f.driver->advance(1500 * 4 + 100);
  EXPECT_EQ(f.fish(), 7u);
  for (int s = 0; s < 60; ++s) {
    f.driver->advance(1000);
    ASSERT_EQ(f.fish(), 7u) << "after " << s << " s";
  }
  f.cleanAll();
  ASSERT_TRUE(f.g->busy());
  // Each fish ends the spurt it is in (at most 50 + 2600 ms), then stays.
  f.driver->advance(2700);
  std::vector<float> xs;
  for (const auto& c : f.g->fishGroup()->children()) xs.push_back(c->x);
  f.driver->advance(5000);
  std::vector<float> later;
  for (const auto& c : f.g->fishGroup()->children()) later.push_back(c->x);
  EXPECT_EQ(xs, later);
  EXPECT_EQ(later.size(), 7u);
}

TEST(OceansVisits, AHundredVisitsLeftAtDifferentMomentsLeaveNothingBehind) {
  OceansFixture f;
  auto [before, after] = f.visitMany("oceans", 100, [&](int visit) {
    auto* g = f.g = f.game<OceansGame>("oceans");
    ASSERT_NE(g, nullptr);
    f.setExp(0);  // no reward screen over the exit
    // Mid-slideshow, mid-drag, mid-award, mid-quiz, in a label round, or after a wait.
    if (visit % 2) f.driver->tapName("skipButton");
    if (visit % 4 == 1 && g->boat()) f.cleanAll();
    if (visit % 8 == 3) {
      g->nextRound();
      g->nextRound();
      f.settle();
      if (!g->labels().empty()) {
        auto l = g->labels()[0];
        f.dropBeside(*l, 0);
      }
    }
    if (visit % 8 == 7) f.driver->drag(f.app->screenMiddleX, f.app->screenMiddleY, 100, 100, 300);
    f.driver->advance((visit * 1637) % 14000);
    if (!g->slideshowRunning()) {
      // Two taps on the exit control, as a child leaves.
      f.leaveByExit();
    }
  });
  f.expectNothingLeft("oceans", before, after);
}

}  // namespace
}  // namespace lumora
