// The fruit tree: what each kind of release records, the touch wait, full baskets and the
// hand-over timeline, two-word phrases, long labels and where the basket stands.
#include <gtest/gtest.h>

#include "AlliterationFixture.h"

namespace lumora {
namespace {

// The table drives one release per row and compares the right and wrong counts and whether the
// fruit ended up placed.
TEST(FruitTree, EachKindOfReleaseRecordsWhatItShould) {
  struct Case {
    const char* what;
    long correct, wrong;
    bool placed;
  };
  // Each case is played on a fresh visit; `act` does the release.
  using Act = std::function<bool(AlliterationFixture&, TreeStage&)>;
  // Gives a target in screen coordinates, as dragTo expects, from a spot stored in the stage's own
  // coordinates.
  auto far = [](AlliterationFixture& f, const Fruit& fruit, TreeStage& t) {
    // 150 units straight up from its spot, far from the basket.
    return t.localToContent(fruit.start.x, fruit.start.y - 150);
  };
  const std::vector<std::pair<Case, Act>> cases = {
      {{"an answer on the basket", 1, 0, true},
       [](AlliterationFixture& f, TreeStage& t) {
         // Returns straight after the drop, without waiting for the flight to the slot: isPlaced
         // is already set at the release.
         auto a = f.fruits(t, true)[0];
         f.dragTo(*a, f.dropPoint(t));
         return a->isPlaced;
       }},
      {{"a distractor on the basket", 0, 1, false},
       [](AlliterationFixture& f, TreeStage& t) {
         auto d = f.fruits(t, false)[0];
         f.dragTo(*d, f.dropPoint(t));
         // Gives the fruit time to fly home before its position is compared.
         f.run(400);
         EXPECT_NEAR(d->x, d->start.x, 0.5) << "back on its spot";
         EXPECT_NEAR(d->y, d->start.y, 0.5);
         return d->isPlaced;
       }},
      {{"an answer far from the basket", 0, 1, false},
       [far](AlliterationFixture& f, TreeStage& t) {
         auto a = f.fruits(t, true)[0];
         f.dragTo(*a, far(f, *a, t));
         f.run(400);
         EXPECT_NEAR(a->y, a->start.y, 0.5);
         return a->isPlaced;
       }},
      {{"a short release", 0, 0, false},
       [](AlliterationFixture& f, TreeStage& t) {
         // A distractor this time. It is let go 60 right and 60 down, about 85 units away, which
         // counts as neither right nor wrong, whereas the 150 units of `far` are recorded as
         // wrong.
         auto a = f.fruits(t, false)[0];
         auto p = AlliterationFixture::onScreen(*a);
         f.dragTo(*a, {p.x + 60, p.y + 60});
         f.run(400);
         EXPECT_NEAR(a->x, a->start.x, 0.5);
         return a->isPlaced;
       }},
      {{"a placed fruit dropped again, then dragged away", 1, 0, true},
       [far](AlliterationFixture& f, TreeStage& t) {
         // Three drags of one fruit leave the counts at 1 and 0: once placed, it is neither
         // counted again on the basket nor recorded as wrong when dragged away.
         auto a = f.fruits(t, true)[0];
         f.dragTo(*a, f.dropPoint(t));
         f.run(400);
         f.dragTo(*a, f.dropPoint(t));
         f.run(400);
         f.dragTo(*a, far(f, *a, t));
         f.run(400);
         EXPECT_NEAR(a->x, a->slotPoint.x, 0.5) << "it stays in the basket";
         return a->isPlaced && a->parent() == t.placedLayer();
       }},
  };
  for (const auto& [c, act] : cases) {
    SCOPED_TRACE(c.what);
    AlliterationFixture f;
    ASSERT_TRUE(f.start());
    TreeStage& t = *f.treeStage();
    // Drags made before the stage accepts touches are ignored, so the wait must come before the
    // release. The 7000 ms limit leaves room for the 5700 ms of the intro.
    ASSERT_TRUE(f.runUntil([&] { return t.accepting(); }, 7000));
    bool off = act(f, t);
    f.run(300);
    EXPECT_EQ(f.right(), c.correct);
    EXPECT_EQ(f.wrong(), c.wrong);
    EXPECT_EQ(off, c.placed);
  }
}

TEST(FruitTree, TouchesWaitForTheIntroAndAPlacedAnswerSitsInItsSlot) {
  AlliterationFixture f;
  ASSERT_TRUE(f.start());
  TreeStage& t = *f.treeStage();
  // Within the first 5700 ms a drag moves nothing and records nothing.
  f.run(3000);
  auto a = f.fruits(t, true)[0];
  // The drag takes 300 ms, so with the runs around it about 3700 ms have passed when the checks
  // follow, still inside the 5700 ms wait.
  f.dragTo(*a, f.dropPoint(t));
  f.run(400);
  EXPECT_FALSE(a->isPlaced);
  EXPECT_FLOAT_EQ(a->x, a->start.x);
  EXPECT_EQ(f.right() + f.wrong(), 0);
  EXPECT_FALSE(t.accepting());
  ASSERT_TRUE(f.runUntil([&] { return t.accepting(); }, 3000));

  f.dragTo(*a, f.dropPoint(t));
  f.run(400);
  ASSERT_TRUE(a->isPlaced);
  // The fruit changes its parent when placed, and its x and y are then compared in that layer's
  // coordinates.
  EXPECT_EQ(a->parent(), t.placedLayer()) << "behind the basket's front";
  EXPECT_NEAR(a->x, a->slotPoint.x, 0.5);
  EXPECT_NEAR(a->y, a->slotPoint.y, 0.5);
  EXPECT_NEAR(a->xScale, t.layout().fruit.basketScale, 1e-4);
  // The first answer in the word set takes slot 1, the next slot 2.
  int slot = 0;
  // Only one fruit has been dropped, yet every answer is expected to have its number: slots follow
  // the word set, not the order of the drops.
  for (const auto& fr : t.fruits())
    if (fr->isAnswer) EXPECT_EQ(fr->slot, ++slot);
}

TEST(FruitTree, ThreeBasketsThenTheReadyVoiceAndTheHandOver) {
  AlliterationFixture f;
  // The stage stands alone here, so the test calls startPlay itself and the stage's report lands
  // in `reports` instead of reaching a controller.
  auto t = f.tree();
  t->startPlay({});
  ASSERT_TRUE(f.runUntil([&] { return t->accepting(); }, 6000));
  for (int b = 1; b <= 3; ++b) {
    f.fillBasket(*t);
    // The drop that completes a basket also closes the touch window, so no fruit can be moved
    // while the next basket is due.
    EXPECT_FALSE(t->accepting()) << "basket " << b;
    EXPECT_EQ(t->fullBaskets(), b);
    if (b < 3) {
      // Holding on to the old fruit keeps its address from being reused, so a different pointer at
      // the front proves that new fruits were made.
      auto before = t->fruits().front();
      // fillBasket ran 100 ms past the last drop.
      f.run(600);
      EXPECT_EQ(t->fruits().front(), before) << "the next basket comes 800 ms after";
      // 700 ms have passed since the last drop, so these 200 ms reach to 900 and cover the change
      // at 800.
      ASSERT_TRUE(f.runUntil([&] { return t->accepting(); }, 200));
      EXPECT_NE(t->fruits().front(), before);
      EXPECT_TRUE(t->placedLayer()->numChildren() == 0) << "the placed fruits go with their basket";
    }
  }
  const std::string ready = "voices/alliteration/you_are_ready_to_make_a_pie.mp3";
  auto heard = [&] { return t->voices().played().back() == ready; };
  // Counted from the last drop, with fillBasket's own 100 ms: silent at 1900 ms, the voice heard
  // by 2100, no report yet at 5100, and the report in by 5400.
  f.run(1800);
  EXPECT_FALSE(heard());
  f.run(200);
  EXPECT_TRUE(heard());
  f.run(3000);
  EXPECT_TRUE(f.reports.empty());
  f.run(300);
  ASSERT_EQ(f.reports.size(), 1u);
  EXPECT_TRUE(f.reports[0].is(kLevelCompleted));
  // The report carries the tree's kind as pieName, which the bakery's startPlay takes as the kind
  // of its pie.
  EXPECT_EQ(f.reports[0].pieName.value_or(""), t->kind());
}

TEST(FruitTree, ATwoWordPhraseFillsItsBasketWithTwoOfFiveFruits) {
  AlliterationFixture f;
  // Every group holds only a two-word phrase, so whichever is drawn gives two answers and, with
  // three distractors, five fruits. Four groups are the fewest that can supply an answer and three
  // distractors of different groups.
  auto t = f.tree({{{"zippy", "zebra"}}, {{"big", "bear"}}, {{"tiny", "toad"}}, {{"red", "rat"}}});
  EXPECT_EQ(t->fruits().size(), 5u);
  t->startPlay({});
  ASSERT_TRUE(f.runUntil([&] { return t->accepting(); }, 6000));
  auto answers = f.fruits(*t, true);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1]->slot, 2);
  f.fillBasket(*t);
  // The basket is full after two fruits: what counts is the number of answers in the set, not the
  // three slots of the layout.
  EXPECT_EQ(t->fullBaskets(), 1);
}

TEST(FruitTree, ALongWordIsScaledToTheLabelWidthAndSmallerInTheBasket) {
  AlliterationFixture f;
  auto t = f.tree({{{"knowledgeable", "nice", "nurse"}}, {{"big", "bear"}}, {{"tiny", "toad"}}, {{"red", "rat"}}});
  std::shared_ptr<Fruit> longOne;
  for (const auto& fr : t->fruits())
    if (fr->text == "knowledgeable") longOne = fr;
  ASSERT_TRUE(longOne);
  // The label's width after its own scale, leaving out the scale of the fruit that carries it. The
  // drop from 200 to 150 below is therefore the label's own change, separate from the fruit
  // shrinking to basketScale.
  auto width = [&] { return longOne->labelWidth() * longOne->label()->xScale; };
  EXPECT_NEAR(width(), 200, 0.5);
  t->startPlay({});
  ASSERT_TRUE(f.runUntil([&] { return t->accepting(); }, 6000));
  f.dragTo(*longOne, f.dropPoint(*t));
  f.run(400);
  EXPECT_NEAR(width(), 150, 0.5);
  // A short word keeps its size.
  for (const auto& fr : t->fruits())
    if (fr->text == "nice") EXPECT_FLOAT_EQ(fr->label()->xScale, 1);
}

TEST(FruitTree, TheBasketStandsFurtherInOnAnIPadAndOnANarrowScreen) {
  struct Case {
    const char* what;
    int width;
    const char* model;
    float x;
  };
  // x counts from the middle of the screen, where place() puts the stage, so the left side is
  // negative and going from -525 to -450 moves the basket 75 units inward. Either cause is enough:
  // the iPad row has the same width as the first, and the narrow row the same model.
  const Case cases[] = {
      {"wide screen", 1422, "Desktop x86_64", -525},
      {"wide iPad", 1422, "iPad", -450},
      {"3:2 screen, too narrow for the whole basket", 1200, "Desktop x86_64", -450},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::GameFixture::Options o;
    o.width = c.width;
    AlliterationFixture f(o);
    // Set before either stage is built, so that both find this model whenever they read it.
    f.setModel(c.model);
    auto t = f.tree();
    EXPECT_FLOAT_EQ(t->basketX(), c.x);
    EXPECT_FLOAT_EQ(t->dropPoint().x, c.x);
    // The bakery must put its basket at the same x as the tree, so that it stands in the same
    // place when one stage gives way to the other.
    auto b = f.bakery();
    b->startPlay({});
    EXPECT_FLOAT_EQ(b->basketHome().x, c.x);
  }
}

}  // namespace
}  // namespace lumora
