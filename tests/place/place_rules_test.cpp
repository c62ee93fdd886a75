// The place race's rules: the numbers on the wheels, their commas, the draw of a question and
// the opponent's steps.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/data/Random.h"
#include "games/math/place/place_rules.h"

namespace lumora::place {
namespace {

TEST(PlaceNumbers, EveryFormHasTheDigitInItsPlaceAndNoLeadingZero) {
  struct Case {
    int k;
    std::set<int> digitCounts;
    double shortShare;  // the share of the shorter form
  };
  const Case cases[] = {{1, {4, 5}, 2.0 / 3}, {2, {3, 4}, 2.0 / 3}, {3, {2, 3}, 1.0 / 2}, {4, {2, 3}, 2.0 / 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    std::map<int, int> seen;
    int draws = 0;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
      eng::Random random(seed);
      for (int d = 1; d <= 9; ++d) {
        for (int rep = 0; rep < 10; ++rep) {
          long n = buildNumber(random, c.k, d);
          ++draws;
          ASSERT_EQ(digitAt(n, c.k), d) << n;
          int count = digitCount(n);
          ASSERT_TRUE(c.digitCounts.count(count)) << n;
          ++seen[count];
          // The ones place's second form has a lead digit in the tens too.
          if (c.k == 4) {
            EXPECT_NE(digitAt(n, 3), 0) << n;
          }
        }
      }
    }
    ASSERT_EQ(seen.size(), 2u);  // both forms come up
    double shortShare = static_cast<double>(seen.begin()->second) / draws;
    EXPECT_NEAR(shortShare, c.shortShare, 0.05);
  }
}

TEST(PlaceNumbers, CommasGroupThreeDigitsFromTheRight) {
  const std::pair<long, const char*> cases[] = {{0, "0"},          {7, "7"},          {999, "999"},
                                                {1000, "1,000"},   {3456, "3,456"},   {23456, "23,456"},
                                                {100000, "100,000"}, {1234567, "1,234,567"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(withCommas(n), text) << n;
}

TEST(PlaceQuestion, DigitsAreFourDifferentOnesFromOneToNine) {
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    eng::Random random(seed);
    auto d = drawDigits(random);
    std::set<int> distinct(d.begin(), d.end());
    ASSERT_EQ(distinct.size(), 4u);
    EXPECT_GE(*distinct.begin(), 1);
    EXPECT_LE(*distinct.rbegin(), 9);
  }
}

TEST(PlaceQuestion, ThePlaceIsDrawnOnlyAmongThePlacesOn) {
  struct Case {
    Places on;
    std::set<int> expected;
  };
  const Case cases[] = {
      {{false, false, true, false}, {3}},
      {{true, false, false, true}, {1, 4}},
      {{true, true, true, true}, {1, 2, 3, 4}},
      {{false, false, false, false}, {1, 2, 3, 4}},  // an edited file: all of them, no endless draw
  };
  for (const auto& c : cases) {
    eng::Random random(3);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(drawPlace(random, c.on));
    EXPECT_EQ(seen, c.expected);
  }
}

TEST(PlaceSteps, TheOpponentNeedsFiveThreeOrTenWrongAnswersByDifficulty) {
  const std::pair<const char*, int> cases[] = {{"normal", 5}, {"hard", 3}, {"easy", 10}, {"warp", 5}};
  for (const auto& [difficulty, wrongs] : cases) {
    double progress = 0;
    int n = 0;
    while (progress < kStepsToWin) {
      progress += opponentStep(difficulty);
      ++n;
    }
    EXPECT_EQ(n, wrongs) << difficulty;
  }
  // Five steps bring the car's front to the right edge.
  EXPECT_DOUBLE_EQ(140 + 5 * stepLength(1200, 418.5, 140), 1200 - 418.5 / 2);
}

}  // namespace
}  // namespace lumora::place
