// The states-of-matter game: the beaker and transition picks, the label round's radius, taps
// and voices, and many visits left at different moments.
#include <gtest/gtest.h>

#include <set>

#include "ScienceFixture.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "games/science/matter/matter.h"

namespace lumora {
namespace {

using test::ScienceFixture;

// Plays the states-of-matter game and checks its picks, label drags, voices and clean-up. The game
// opens with slides, so start() has to tap Skip before there are choices to read; after that
// skipTo() reaches the label round at step 2 and the transitions at step 3. As cycleStep() names
// the coming step, it reads 2 while the beakers are on. Picks are found by choice() and tiles by
// label(), and sound is followed through channel numbers, where 0 means that none is held.
struct MatterFixture : ScienceFixture {
  MatterGame* g = nullptr;
  // Into the game and past the intro with Skip: the beaker round is on.
  bool start() {
    if (!enter("matter") || !(g = game<MatterGame>("matter"))) return false;
    setExp(0);
    if (!driver->tapName("skipButton")) return false;
    settle();
    return !g->choices().empty();
  }
  void skipTo(int step) {
    // Starts at least one new round, even when the wanted step is already on.
    do g->nextRound();
    while (g->cycleStep() != step % 4 + 1);
    settle();
  }
  // The fallback is 0, so choices() must not be empty when the result is used as an index.
  std::size_t choice(bool right) {
    for (std::size_t i = 0; i < g->choices().size(); ++i)
      if (g->choices()[i].correct == right) return i;
    return 0;
  }
  // Gives null when the round has no label with this key, so it is of use only while the label
  // round is on.
  std::shared_ptr<DragItem> label(const std::string& key) {
    for (const auto& l : g->labels())
      if (l->what == key) return l;
    return nullptr;
  }
  eng::Audio& audio() { return *engine().findService<eng::Audio>(); }
};

TEST(MatterPicks, WrongPicksShakeAndRightOnesSpeakTheDefinitionAndAward) {
  for (int round : {1, 3}) {
    SCOPED_TRACE(round == 1 ? "beakers" : "transitions");
    MatterFixture f;
    ASSERT_TRUE(f.start());
    // start() already leaves the beaker round on, so only the transitions need a jump.
    if (round == 3) f.skipTo(3);
    const auto& choices = f.g->choices();
    ASSERT_EQ(choices.size(), round == 1 ? 3u : 6u);
    EXPECT_EQ(std::count_if(choices.begin(), choices.end(), [](const auto& c) { return c.correct; }), 1);
    std::string expected = round == 1 ? "Which beaker contains a " + f.g->asked() + "?"
                                      : "Which phase transition does this show?";
    EXPECT_EQ(f.g->prompt()->face()->text(), expected);

    // Keeps the object for the later checks of its rotation and transparency, and for another tap
    // after the round is won.
    auto wrong = choices[f.choice(false)].object;
    f.tapAt(wrong);
    f.driver->advance(100);
    EXPECT_NE(wrong->rotation, 0);
    f.driver->advance(2000);
    f.tapAt(wrong);  // each wrong tap counts
    EXPECT_EQ(f.result("matter"), (std::pair<long, long>{0, 2}));

    const auto& right = choices[f.choice(true)];
    f.tapAt(right.object);
    EXPECT_EQ(f.result("matter"), (std::pair<long, long>{1, 2}));
    EXPECT_EQ(f.exp(), 1);
    EXPECT_TRUE(f.g->busy());
    ASSERT_NE(f.g->definitionChannel(), 0);
    EXPECT_FLOAT_EQ(wrong->alpha, 0);
    if (round == 1) {
      // The question gives way to the bare name of the state, which stands as the answer.
      EXPECT_EQ(f.g->prompt()->face()->text(), f.g->asked());
    }
    EXPECT_EQ(f.driver->findByName("awardCaption"), nullptr);  // no praise for a pick
    // Taps after the right one, also on the transparent answers, do nothing.
    f.tapAt(right.object);
    // The wrong answer is transparent but still in its place, so this tap lands on it and must not
    // add to the count.
    f.tapAt(wrong);
    EXPECT_EQ(f.result("matter"), (std::pair<long, long>{1, 2}));
    int step = f.g->cycleStep();
    // The wait after a right pick is 6350 ms. At 6050 ms the step is unchanged and at 6450 ms the
    // next round is on; after the transitions the step wraps from 4 to 1.
    f.driver->advance(6350 - 300);
    EXPECT_EQ(f.g->cycleStep(), step);
    f.driver->advance(400);
    EXPECT_EQ(f.g->cycleStep(), step % 4 + 1);
  }
}

TEST(MatterLabels, TheRadiusIsStrictAndOnlyTheOwnTargetCounts) {
  struct Case {
    const char* what;
    float distance;  // from its own target; negative: onto another term's target
    bool hit;
  };
  const Case cases[] = {{"just inside", 44.9f, true}, {"at the radius", 45, false},
                        {"a plain tap at home", 0, false}, {"on another target", -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MatterFixture f;
    ASSERT_TRUE(f.start());
    f.skipTo(2);
    auto gas = f.label("gas");
    ASSERT_NE(gas, nullptr);
    // Told apart by name, because its distance of 0 would otherwise mean a drop right on the
    // target.
    if (std::string(c.what) == "a plain tap at home") {
      f.tapAt(gas->object);
    } else if (c.distance < 0) {
      // Another term's target is a miss even at its exact centre.
      auto solid = f.label("solid");
      f.dragTo(gas->object, solid->goal->x, solid->goal->y);
    } else {
      f.dropBeside(*gas, c.distance);
    }
    EXPECT_EQ(gas->placed, c.hit);
    EXPECT_EQ(f.result("matter"), (std::pair<long, long>{c.hit ? 1 : 0, c.hit ? 0 : 1}));
    // Gives the tile time to fly home after a miss, or the word to shrink to 0.9 after a hit.
    f.driver->advance(400);
    if (c.hit) {
      EXPECT_FALSE(gas->object->isVisible);  // the word alone stays on the diagram
      EXPECT_FALSE(gas->goal->isVisible);
      EXPECT_NEAR(gas->word->xScale, 0.9, 0.01);
    } else {
      EXPECT_NEAR(gas->object->x, gas->origX, 0.5);
      EXPECT_NEAR(gas->word->y, gas->origY, 0.5);
    }
  }
}

TEST(MatterLabels, PickingUpLeavesTheDefinitionAndPlacingStopsWordAndDefinition) {
  MatterFixture f;
  ASSERT_TRUE(f.start());
  f.skipTo(2);
  auto solid = f.label("solid"), liquid = f.label("liquid"), gas = f.label("gas");
  // Unlike in the body game, a hit here does not shut the drags, so the next tile can be picked up
  // at once.
  f.dropBeside(*solid, 0);
  int definition = f.g->definitionChannel();
  ASSERT_NE(definition, 0);
  ASSERT_TRUE(f.audio().isPlaying(definition));
  // Picking up a tile plays its word and leaves the definition playing.
  f.engine().input().injectTouch(eng::TouchPhase::Began, eng::Input::kMouseTouchId, liquid->object->x,
                                 liquid->object->y);
  // The touch is injected phase by phase, with a frame after each, because drag() would run from
  // press to release and leave no moment to listen while the tile is held.
  f.driver->step();
  int word = f.g->wordChannel();
  ASSERT_NE(word, 0);
  EXPECT_NE(word, definition);
  EXPECT_TRUE(f.audio().isPlaying(definition));
  EXPECT_TRUE(f.audio().isPlaying(word));
  f.engine().input().injectTouch(eng::TouchPhase::Moved, eng::Input::kMouseTouchId, liquid->goal->x,
                                 liquid->goal->y);
  f.driver->step();
  f.engine().input().injectTouch(eng::TouchPhase::Ended, eng::Input::kMouseTouchId, liquid->goal->x,
                                 liquid->goal->y);
  f.driver->step();
  // Placing it stopped both; its own definition now plays.
  ASSERT_TRUE(liquid->placed);
  EXPECT_EQ(f.g->wordChannel(), 0);
  // The number is not compared with the earlier one, since what matters is that a definition is
  // playing now.
  ASSERT_NE(f.g->definitionChannel(), 0);
  EXPECT_TRUE(f.audio().isPlaying(f.g->definitionChannel()));

  // Fifty more pick-ups load each word once.
  for (int i = 0; i < 50; ++i) f.dropBeside(*gas, 200);
  // Three different tiles have been picked up so far, so at most three clips may be loaded,
  // however often the gas tile is lifted.
  EXPECT_LE(f.g->wordClipCount(), 3u);
  // The two hits are solid and liquid; the gas tile, dropped 200 px off its target, misses 50
  // times.
  EXPECT_EQ(f.result("matter"), (std::pair<long, long>{2, 50}));
}

TEST(MatterLabels, NineLabelsEndTheRoundWithOneOfTheFivePraises) {
  MatterFixture f;
  ASSERT_TRUE(f.start());
  f.skipTo(2);
  ASSERT_EQ(f.g->labels().size(), 9u);
  // Each drop lands on the exact centre of its target, so all nine must count although they follow
  // one another directly.
  for (const auto& l : f.g->labels()) f.dropBeside(*l, 0);  // no pause between drags
  EXPECT_EQ(f.result("matter"), (std::pair<long, long>{9, 0}));
  // Nine hits give one point, for the round as a whole.
  EXPECT_EQ(f.exp(), 1);
  f.driver->advance(700);
  auto caption = f.driver->findByName("awardCaption");
  ASSERT_NE(caption, nullptr);
  std::string text = std::dynamic_pointer_cast<CustomText>(caption)->face()->text();
  const auto& praise = MatterGame::praise();
  EXPECT_NE(std::find(praise.begin(), praise.end(), text), praise.end()) << text;
  // Placed words turned to their angles.
  for (const auto& l : f.g->labels()) EXPECT_NEAR(l->word->rotation, l->goalAngle, 0.01) << l->what;
}

TEST(MatterVisits, AHundredVisitsLeftAtDifferentMomentsLeaveNothingBehind) {
  MatterFixture f;
  auto [before, after] = f.visitMany("matter", 100, [&](int visit) {
    f.g = f.game<MatterGame>("matter");
    ASSERT_NE(f.g, nullptr);
    f.setExp(0);
    // Every third visit stays in the slides. The branches below use remainders 1, 2 and 4 of 6,
    // none of them a multiple of 3, so Skip has been tapped before they need choices or labels.
    if (visit % 3) f.driver->tapName("skipButton");
    if (visit % 6 == 1) f.tapAt(f.g->choices()[f.choice(true)].object);
    if (visit % 6 == 2) {
      f.skipTo(2);
      auto l = f.g->labels()[0];
      // One label is placed and the next one missed straight after, so the visit can end with a
      // voice playing or a tile on its way home.
      f.dropBeside(*l, 0);
      f.dropBeside(*f.g->labels()[1], 100);
    }
    if (visit % 6 == 4) {
      f.skipTo(3);
      f.tapAt(f.g->choices()[f.choice(false)].object);
    }
    // Visit 1 leaves 1213 ms after its right pick, during the 6350 ms wait, and visit 7 leaves at
    // 8491 ms, when the next round has begun.
    f.driver->advance((visit * 1213) % 9000);
    // The exit control lies above the slides: two taps leave at any moment.
    f.leaveByExit();
    f.g = nullptr;
  });
  f.expectNothingLeft("matter", before, after);
}

}  // namespace
}  // namespace lumora
