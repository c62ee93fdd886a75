// The density game: the pairs and their taps, the more-or-less and sink-or-float rounds, the
// quiz's look, and many visits left at different moments.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ScienceFixture.h"
#include "games/science/density/density.h"
#include "toolkit/qel.h"

namespace lumora {
namespace {

using test::ScienceFixture;

// Plays the density game and checks its pairs, animations, quiz and clean-up. Rounds run in a
// cycle of four: a more-or-less pair, a quiz, a sink-or-float pair, a quiz. cycleStep() already
// names the step that comes next, so it reads 2 during the first round and 1 during the fourth.
// Tests call start() first, since it sets g, then skipTo() for a later step, and they find the
// right or wrong object through pick(). Times are checked by stopping the clock shortly before and
// after a change.
struct DensityFixture : ScienceFixture {
  DensityFixture() = default;
  explicit DensityFixture(const Options& o) : ScienceFixture(o) {}
  DensityGame* g = nullptr;
  bool start() {
    if (!enter("density") || !(g = game<DensityGame>("density"))) return false;
    setExp(0);
    settle();
    return !g->picks().empty();
  }
  // Returns 0 when nothing matches, so picks() must hold a pair before the result is used as an
  // index.
  std::size_t pick(bool right) {
    for (std::size_t i = 0; i < g->picks().size(); ++i)
      if (g->picks()[i].correct == right) return i;
    return 0;
  }
  void tapPick(bool right) { tapAt(g->picks()[pick(right)].group); }
  std::string prompt() { return g->prompt() ? g->prompt()->face()->text() : std::string(); }
  // On to the round at cycle step `step`.
  void skipTo(int step) {
    // Moves on at least once, so asking for the step already on goes round the whole cycle. For
    // step 4 the loop ends at cycleStep() 4 % 4 + 1 = 1.
    do g->nextRound();
    while (g->cycleStep() != step % 4 + 1);
    settle();
  }
};

// The table rows name the image without its folder, while the shown image's path includes it.
bool inTable(const std::vector<DensityGame::DensityObject>& table, const std::string& image) {
  return std::any_of(table.begin(), table.end(), [&](const auto& r) { return "images/" + std::string(r.image) == image; });
}

TEST(DensityPairs, EachPairHasOneDenseAndOneLightObjectAndExactlyOneIsRight) {
  DensityFixture f;
  ASSERT_TRUE(f.start());
  std::set<int> modes;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const auto& p = f.g->picks();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NE(p[0].dense, p[1].dense);
    EXPECT_NE(p[0].correct, p[1].correct);
    for (const auto& k : p) {
      auto image = std::dynamic_pointer_cast<eng::Image>(k.group->child(0));
      ASSERT_NE(image, nullptr);
      EXPECT_TRUE(inTable(k.dense ? DensityGame::denseObjects() : DensityGame::lightObjects(), image->path()));
      // The dense one is right when asked for more dense (or sinking), the light one else.
      EXPECT_EQ(k.correct, k.dense == (f.g->mode() == 1));
      // The absolute value leaves the side open. Both objects are 260 px from the middle, so the
      // later check that their x differ proves one is on the left and one on the right.
      EXPECT_NEAR(std::abs(k.group->x - f.app->screenMiddleX), 260, 0.5);
      EXPECT_NEAR(k.group->y, f.app->screenMiddleY - 100, 0.5);
    }
    EXPECT_NE(p[0].group->x, p[1].group->x);
    modes.insert(f.g->mode());
    // Alternates between the two pair rounds and passes over the quizzes: round 0 leads to step 3,
    // round 1 back to step 1.
    f.skipTo(round % 2 ? 1 : 3);
  }
  EXPECT_EQ(modes, (std::set<int>{1, 2}));
}

TEST(DensityPairs, WrongTapsShakeAndCountAndTheRightTapEndsTheMoreOrLessRound) {
  DensityFixture f;
  ASSERT_TRUE(f.start());
  ASSERT_FALSE(f.g->sinkFloat());
  bool more = f.g->mode() == 1;
  EXPECT_EQ(f.prompt(), more ? "Which item is more dense?" : "Which item is less dense?");
  // Holds the object itself, so it can still be checked once the right tap has hidden it.
  auto wrong = f.g->picks()[f.pick(false)].group;
  f.tapPick(false);
  f.driver->advance(100);
  EXPECT_NE(wrong->rotation, 0);  // shaking
  // The second wrong tap comes 2 seconds later and counts again, while the points stay at 0.
  f.driver->advance(2000);
  f.tapPick(false);
  EXPECT_EQ(f.result("density"), (std::pair<long, long>{0, 2}));
  EXPECT_EQ(f.exp(), 0);

  f.tapPick(true);
  EXPECT_EQ(f.result("density"), (std::pair<long, long>{1, 2}));
  EXPECT_EQ(f.exp(), 1);
  EXPECT_TRUE(f.g->busy());
  EXPECT_FALSE(wrong->isVisible);
  EXPECT_EQ(f.prompt(), more ? "Yes, that is more dense!" : "Right, that is less dense!");
  // Further taps, also on the chosen one while it rises, do nothing.
  f.tapPick(true);
  f.driver->advance(500);
  f.tapPick(true);
  EXPECT_EQ(f.result("density"), (std::pair<long, long>{1, 2}));
  // By now the chosen object has moved 260 px sideways to the middle and 100 px up from its
  // starting height.
  EXPECT_NEAR(f.g->picks()[f.pick(true)].group->x, f.app->screenMiddleX, 0.5);
  EXPECT_NEAR(f.g->picks()[f.pick(true)].group->y, f.app->screenMiddleY - 200, 0.5);
  // The quiz comes 2500 ms after the tap.
  f.driver->advance(2500 - 500 - 300);
  // This is 2200 ms after the right tap, so the pair round is still on; the next check comes at
  // 2600 ms.
  EXPECT_EQ(f.g->cycleStep(), 2);
  f.driver->advance(400);
  EXPECT_EQ(f.g->cycleStep(), 3);
  EXPECT_FALSE(f.question().empty());
}

TEST(DensityPairs, TheRightSinkOrFloatPickGoesIntoTheWater) {
  bool seen[2] = {false, false};
  // Whether the round asks for sinking or floating depends on the seed, so seeds 1 to 16 are tried
  // until both have come. A kind already seen is skipped.
  for (int attempt = 0; attempt < 16 && !(seen[0] && seen[1]); ++attempt) {
    SCOPED_TRACE(attempt);
    DensityFixture::Options o;
    o.seed = static_cast<std::uint64_t>(attempt + 1);
    DensityFixture f(o);
    ASSERT_TRUE(f.start());
    f.skipTo(3);
    ASSERT_TRUE(f.g->sinkFloat());
    bool sinks = f.g->mode() == 1;
    if (seen[sinks ? 0 : 1]) continue;
    seen[sinks ? 0 : 1] = true;
    EXPECT_EQ(f.prompt(), sinks ? "Which item would sink in water?" : "Which item would float in water?");
    auto water = f.g->frontWater();
    ASSERT_NE(water, nullptr);
    // y is the centre of the water, so taking off half the height gives its top edge, which is the
    // surface.
    EXPECT_NEAR(water->y - water->height() / 2, f.app->screenBottom - 120, 0.5);
    const auto& right = f.g->picks()[f.pick(true)];
    f.tapPick(true);
    EXPECT_EQ(f.result("density"), (std::pair<long, long>{1, 0}));
    EXPECT_FALSE(right.txt->isVisible);
    EXPECT_FALSE(f.g->prompt()->isVisible);
    f.driver->advance(500);
    EXPECT_NEAR(water->y - water->height() / 2, f.app->screenMiddleY - 75, 0.5);
    EXPECT_NEAR(right.group->y, f.app->screenTop + 150, 0.5);
    if (sinks) {
      // 600 + 1000 ms to the surface, then 4000 ms to the bottom: before the round ends.
      f.driver->advance(1100 + 4000 + 100);
      // 500 + 5200 = 5700 ms have passed since the tap, 100 ms more than the 5600 ms of lift, fall
      // and sinking.
      EXPECT_NEAR(right.group->y, f.app->screenBottom, 0.5);
      EXPECT_EQ(f.g->cycleStep(), 4);
    } else {
      // It floats at the surface and bobs no more than 10 px.
      f.driver->advance(1200);
      float surface = f.app->screenMiddleY - 75;
      // Sampling starts 1700 ms after the tap, once the object has reached the surface, and covers
      // 4 seconds. y grows downwards, so the bob goes up from the surface, with half a pixel
      // allowed either way.
      for (int s = 0; s < 40; ++s) {
        f.driver->advance(100);
        ASSERT_GE(right.group->y, surface - 10.5f);
        ASSERT_LE(right.group->y, surface + 0.5f);
      }
    }
    f.driver->advance(6000);
    EXPECT_EQ(f.g->cycleStep(), 1);  // the quiz of step 4 has started
    EXPECT_FALSE(f.question().empty());
  }
  // Fails if one of the two kinds never came, since its checks would then not have run.
  EXPECT_TRUE(seen[0] && seen[1]);
}

TEST(DensityQuiz, TheQuestionIsWrappedWhiteTextWithAShadowOverAVeil) {
  DensityFixture f;
  ASSERT_TRUE(f.start());
  f.skipTo(2);
  auto text = std::dynamic_pointer_cast<eng::Text>(f.driver->findByName("quizQuestion"));
  ASSERT_NE(text, nullptr);
  // The first quiz of a visit takes the first row of the table.
  EXPECT_EQ(text->text(), f.g->quizTable()[0].question);
  EXPECT_FLOAT_EQ(text->fontSize(), 52);
  EXPECT_LE(text->width(), f.app->screenWidth - 100);
  EXPECT_NEAR(text->y, f.app->screenMiddleY - 100, 0.5);
  // The shadow lies right under it, 2 px right and down; the veil under both.
  auto* parent = text->parent();
  // Children are drawn in order, so a lower index lies further back: the shadow is one place
  // before the text and the veil two. The text must therefore be at index 2 or higher.
  long at = parent->indexOf(text.get());
  auto shadow = std::dynamic_pointer_cast<eng::Text>(parent->child(static_cast<std::size_t>(at - 1)));
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(shadow->text(), text->text());
  EXPECT_FLOAT_EQ(shadow->x - text->x, 2);
  EXPECT_FLOAT_EQ(shadow->y - text->y, 2);
  auto veil = parent->child(static_cast<std::size_t>(at - 2));
  EXPECT_FLOAT_EQ(veil->alpha, 0.2f);
  EXPECT_EQ(f.g->answerButtons().size(), 4u);
}

TEST(DensityVisits, AHundredVisitsLeftAtDifferentMomentsLeaveNothingBehind) {
  DensityFixture f;
  auto [before, after] = f.visitMany("density", 100, [&](int visit) {
    f.g = f.game<DensityGame>("density");
    ASSERT_NE(f.g, nullptr);
    f.setExp(0);
    f.settle(visit % 3 * 200);
    // Visits divisible by 5 tap nothing; the others leave after a wrong pick, a right pick, a
    // sink-or-float pick or a jump to the quiz.
    if (visit % 5 == 1) f.tapPick(false);
    if (visit % 5 == 2) f.tapPick(true);
    if (visit % 5 == 3) {
      f.skipTo(3);
      f.tapPick(true);
    }
    if (visit % 5 == 4) f.skipTo(2);
    // Spreads the exits over 7 seconds. Visit 2 leaves 1954 ms after its right tap, before the
    // quiz is due at 2500 ms, and visit 7 leaves at 6839 ms, well after it.
    f.driver->advance((visit * 977) % 7000);
    f.leaveByExit();
    f.g = nullptr;
  });
  f.expectNothingLeft("density", before, after);
}

}  // namespace
}  // namespace lumora
