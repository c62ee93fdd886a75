// The rules of multiplication baseball: dot places of the four kinds, counters, reading a
// swing, outcomes and the runners after a hit.
#include <gtest/gtest.h>

#include "games/math/multiplybaseball/baseball_model.h"

namespace lumora::baseball {
namespace {

// Expected places are taken from the times-tables model for the same picture, so most of this test
// pins the relation between the two: a change to the shared layout moves both sides, and only the
// bats and the fan's shift have numbers of their own.
TEST(BaseballModel, DotsFollowThePictureModelExceptTheBatsAndTheFans) {
  const multiply::Place picture{300, 500, 0.6f};
  // Balls, caps, gloves and fields sit where the times-tables model puts them.
  for (auto [kind, style] : {std::pair{"glove", 1}, std::pair{"field", 1}, std::pair{"player", 1}, std::pair{"player", 3}}) {
    for (int b = 1; b <= 7; ++b) {
      auto got = dotPlaces(kind, style, b, picture);
      auto model = multiply::dotPlaces(b, picture, {});
      // The loop below indexes both lists, so a wrong size has to end the test here.
      ASSERT_EQ(got.size(), static_cast<std::size_t>(b)) << kind;
      for (std::size_t j = 0; j < got.size(); ++j) {
        EXPECT_FLOAT_EQ(got[j].x, model[j].x) << kind << " " << b;
        EXPECT_FLOAT_EQ(got[j].y, model[j].y) << kind << " " << b;
        EXPECT_FLOAT_EQ(got[j].scale, 0.6f);
      }
    }
  }
  // B = 2 on a glove: half a unit (56 x 42, times the scale) up-left and down-right.
  auto two = dotPlaces("glove", 1, 2, picture);
  // The scaled half steps are 16.8 and 12.6: the first dot has x = 283.2, the second y = 512.6.
  EXPECT_FLOAT_EQ(two[0].x, 300 - 0.5f * 56 * 0.6f);
  EXPECT_FLOAT_EQ(two[1].y, 500 + 0.5f * 42 * 0.6f);
  // The player's bats stand in a stack, 15 apart, from 75 below the picture's centre up.
  auto bats = dotPlaces("player", 2, 4, picture);
  ASSERT_EQ(bats.size(), 4u);
  for (std::size_t j = 0; j < bats.size(); ++j) {
    EXPECT_FLOAT_EQ(bats[j].x, 300);
    // The four bats stand at y = 575, 560, 545 and 530; a smaller y is higher on the screen.
    EXPECT_FLOAT_EQ(bats[j].y, 500 + 90 - 15 * static_cast<float>(j + 1));
  }
  // A fan's dots sit 6 further left and 10 higher than the model's.
  auto fan = dotPlaces("fan", 1, 3, picture);
  auto model = multiply::dotPlaces(3, picture, {});
  for (std::size_t j = 0; j < fan.size(); ++j) {
    EXPECT_FLOAT_EQ(fan[j].x, model[j].x - 6);
    EXPECT_FLOAT_EQ(fan[j].y, model[j].y - 10);
  }
}

TEST(BaseballModel, PicturesAndDotsOfEachKind) {
  struct Case {
    const char* kind;
    int style;
    const char* dot;
    float w, h;
  } cases[] = {
      {"player", 1, "images/multiplyBaseball/player_dot1.png", 50, 50},
      {"player", 2, "images/multiplyBaseball/player_dot2.png", 170, 15},
      {"player", 3, "images/multiplyBaseball/player_dot3.png", 60, 48},
      {"glove", 2, "images/multiplyBaseball/glove_dot.png", 50, 50},
      {"fan", 3, "images/multiplyBaseball/fan_dot.png", 50, 50},
      {"field", 1, "images/multiplyBaseball/field_dot.png", 50, 50},
  };
  // For the player the style picks both the file and the size, since bats are long and flat. The
  // glove with style 2 and the fan with style 3 get a file without a number and the common 50 x
  // 50.
  for (const auto& c : cases) {
    EXPECT_EQ(dotPath(c.kind, c.style), c.dot);
    EXPECT_FLOAT_EQ(dotSize(c.kind, c.style).w, c.w) << c.kind << c.style;
    EXPECT_FLOAT_EQ(dotSize(c.kind, c.style).h, c.h) << c.kind << c.style;
  }
  EXPECT_EQ(picturePath("fan"), "images/multiplyBaseball/fan.png");
  EXPECT_FLOAT_EQ(pictureSize("player").h, 300);
  EXPECT_FLOAT_EQ(pictureSize("field").w, 260);
}

TEST(BaseballModel, CountersStayWithinNoneAndThree) {
  struct Case {
    int amount, n;
    const char* how;
    int after;
  } cases[] = {{0, 1, "add", 1}, {3, 1, "add", 3}, {2, 1, "sub", 1}, {0, 1, "sub", 0}, {3, 0, "set", 0}, {1, 2, "", 3}};
  // Results are clamped at both ends: 3 add 1 stays 3, and 0 sub 1 stays 0. With no word for how,
  // the number is added, so 1 and 2 give 3.
  for (const auto& c : cases) EXPECT_EQ(countAfter(c.amount, c.n, c.how), c.after) << c.amount << c.how << c.n;
  // Lives after each right answer of a spell: 0, 1, 1, 2, 2, 3.
  int lives = 0;
  std::vector<int> seen;
  for (int right = 1; right <= kAnswersPerSpell; ++right) {
    // Every second right answer earns a life: the 2nd, 4th and 6th of a spell.
    if (earnsLife(right)) lives = countAfter(lives, 1, "add");
    seen.push_back(lives);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2, 2, 3}));
}

TEST(BaseballModel, ThePowerComesFromTheMarkersPlace) {
  struct Case {
    float y;
    Power power;
  } cases[] = {{0, Power::Med}, {-128, Power::High}, {1, Power::Low}, {-127.5f, Power::Med},
               {kMarkerTop, Power::High}, {kMarkerBottom, Power::Low}};
  // Negative y is above the centre. High reaches down to -128 itself, while -127.5 is already
  // medium; medium includes 0, and 1 below it is low.
  for (const auto& c : cases) EXPECT_EQ(powerAt(c.y), c.power) << c.y;
}

TEST(BaseballModel, ContactByOverlappingBoxesWithTouchingEdgesCounting) {
  // The green box lies wholly inside the red one, so whatever meets green meets red too.
  const auto red = eng::Bounds::of(0, 0, 70, 70), green = eng::Bounds::of(28.5f, 28.5f, 41.5f, 41.5f);
  EXPECT_TRUE(overlaps(eng::Bounds::of(70, 10, 80, 20), red));     // edge to edge
  EXPECT_TRUE(overlaps(eng::Bounds::of(70, 70, 80, 80), red));     // corner to corner
  // A gap on one axis is enough to miss, even though the boxes overlap on the other; the next line
  // does the same vertically.
  EXPECT_FALSE(overlaps(eng::Bounds::of(70.5f, 10, 80, 20), red));  // half a unit apart
  EXPECT_FALSE(overlaps(eng::Bounds::of(10, -20, 20, -0.5f), red));
  EXPECT_FALSE(overlaps(eng::Bounds{}, red));                       // no box at all
  EXPECT_EQ(contactOf(eng::Bounds::of(100, 100, 110, 110), red, green), Contact::None);
  // This box reaches into red, which ends at 70, but is clear of green, which ends at 41.5.
  EXPECT_EQ(contactOf(eng::Bounds::of(60, 60, 75, 75), red, green), Contact::Shank);
  // Its edge at 30 passes green's start at 28.5. Green has to win over red here, or a hit could
  // never come out.
  EXPECT_EQ(contactOf(eng::Bounds::of(20, 20, 30, 30), red, green), Contact::Hit);  // on both: a hit
}

TEST(BaseballModel, EverySwingHasItsOutcome) {
  struct Case {
    Power power;
    Contact contact;
    Outcome outcome;
  } cases[] = {
      {Power::Low, Contact::None, Outcome::None},     {Power::High, Contact::None, Outcome::None},
      {Power::Low, Contact::Shank, Outcome::Out},     {Power::Med, Contact::Shank, Outcome::Out},
      {Power::High, Contact::Shank, Outcome::Single}, {Power::Low, Contact::Hit, Outcome::Double},
      {Power::Med, Contact::Hit, Outcome::Triple},    {Power::High, Contact::Hit, Outcome::HomeRun},
  };
  // A miss gives nothing whatever the power. A shank is out unless the power is high, which makes
  // it a single; a clean hit goes from double through triple to home run as the power grows.
  for (const auto& c : cases) EXPECT_EQ(outcomeOf(c.power, c.contact), c.outcome) << outcomeName(c.outcome);
  // No swing in the table gives a strike out, so its name is checked apart.
  EXPECT_EQ(outcomeName(Outcome::StrikeOut), "strike out");
  EXPECT_EQ(outcomeName(Outcome::HomeRun), "home run");
  EXPECT_EQ(basesOf(Outcome::Out), 0);
  EXPECT_EQ(basesOf(Outcome::Triple), 3);
}

TEST(BaseballModel, RunnersAdvanceAndScoreAtHome) {
  struct Case {
    const char* what;
    std::vector<int> before;
    Outcome hit;
    std::vector<int> after;
    int runs;
  } cases[] = {
      {"single, runner on first", {1}, Outcome::Single, {2, 1}, 0},
      {"double, runners on second and third", {2, 3}, Outcome::Double, {2}, 2},
      {"home run, bases loaded", {3, 2, 1}, Outcome::HomeRun, {}, 4},
      {"triple, nobody on", {}, Outcome::Triple, {3}, 0},
      {"single, runner on third scores", {3, 1}, Outcome::Single, {2, 1}, 1},
  };
  for (const auto& c : cases) {
    // Each runner moves on by the bases of the hit, and whoever reaches 4 or more scores. For a
    // double with runners on 2 and 3, they get to 4 and 5 for two runs, and the batter stands on
    // 2. With the bases loaded a home run brings in three runners and the batter, so 4.
    auto got = runBases(c.before, basesOf(c.hit));
    // The order counts: runners already on base keep theirs and the batter comes last, so a single
    // with a runner on first gives 2, 1.
    EXPECT_EQ(got.onBase, c.after) << c.what;
    EXPECT_EQ(got.runs, c.runs) << c.what;
  }
}

}  // namespace
}  // namespace lumora::baseball
