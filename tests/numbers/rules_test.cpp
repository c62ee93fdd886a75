// The rules of the numbers game apart from its scene: flight times, the rule draw and the
// UFO numbers.
#include <gtest/gtest.h>

#include <set>

#include "engine/data/Random.h"
#include "games/math/numbers/numbers_rules.h"

namespace lumora::numbers {
namespace {

// The expected lists step down by 500 more each wave: normal goes 9500 - 1000 = 8500, - 1500 =
// 7000, - 2000 = 5000, and then - 2500 would pass below half of 9500, so it stays at 4750.
TEST(NumbersFlightTime, WavesGetFasterDownToHalfTheBase) {
  struct Case {
    const char* speed;
    std::vector<double> byWave;  // waves 1, 2, 3, ...
  };
  const Case cases[] = {
      {"normal", {9500, 8500, 7000, 5000, 4750, 4750, 4750}},
      {"fast", {6000, 5000, 3500, 3000, 3000}},
      {"slow", {17000, 16000, 14500, 12500, 10000, 8500, 8500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    double base = baseFlightTimeOf(c.speed);
    double t = base;
    for (std::size_t w = 0; w < c.byWave.size(); ++w) {
      // Wave 1 is the base itself. From wave 2 on, each time is worked out from the one before, so
      // t has to be carried through the loop, with the wave number counted from 1.
      if (w > 0) t = flightTimeForWave(t, static_cast<int>(w + 1), base);
      EXPECT_DOUBLE_EQ(t, c.byWave[w]) << "wave " << w + 1;
    }
  }
}

TEST(NumbersFlightTime, SlowAndNormalHaveTheirTimesAndEveryOtherValueIsFast) {
  EXPECT_EQ(baseFlightTimeOf("slow"), 17000);
  EXPECT_EQ(baseFlightTimeOf("normal"), 9500);
  // The match is exact and case-sensitive: "Normal" and the empty string fall through to the fast
  // time.
  for (const char* other : {"fast", "", "warp", "Normal", "0", "nil"}) EXPECT_EQ(baseFlightTimeOf(other), 6000) << other;
}

TEST(NumbersRuleDraw, NeverRepeatsAndKeepsToTheFamiliesOn) {
  eng::Random random(3);
  // Only odd/even: the waves alternate between rules 1 and 2.
  int rule = 0;
  // The starting rule 0 equals no real rule, so the first draw is free. After that a family of two
  // rules leaves one choice.
  for (int i = 0; i < 20; ++i) {
    int next = drawRule(random, rule, {true, false, false});
    EXPECT_TRUE(next == 1 || next == 2);
    EXPECT_NE(next, rule);
    rule = next;
  }
  // Two families: never the third, never the same rule twice in a row.
  for (int i = 0; i < 200; ++i) {
    int next = drawRule(random, rule, {false, true, true});
    EXPECT_GE(next, 3);
    EXPECT_NE(next, rule);
    rule = next;
  }
  // Every family off (an edited settings file): all six rules come back, and the draw ends.
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    // The previous rule goes back in here too, but this loop checks just which rules turn up over
    // 300 draws.
    rule = drawRule(random, rule, {false, false, false});
    seen.insert(rule);
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST(NumbersValues, TwoDistinctFittingAndTwoDistinctOthersFromTheirRanges) {
  eng::Random random(11);
  struct Case {
    int rule, n;
    int fitLo, fitHi, otherLo, otherHi;
  };
  // Rules 1 to 4 are given N = 0. For rules 5 and 6 the two ranges leave out N itself: with N = 5
  // they are 1 to 4 and 6 to 39.
  const Case cases[] = {
      {1, 0, 1, 29, 2, 30},    {2, 0, 2, 30, 1, 29},   {3, 0, 1, 30, -30, -1}, {4, 0, -30, -1, 1, 30},
      {5, 5, 1, 4, 6, 39},     {5, 30, 1, 29, 31, 39}, {6, 30, 31, 39, 1, 29}, {6, 5, 6, 39, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rule " << c.rule << " N " << c.n);
    std::set<int> fitSeen;
    for (int i = 0; i < 300; ++i) {
      auto v = drawValues(random, c.rule, c.n);
      ASSERT_EQ(v.size(), 4u);
      // The order is part of the result: the two fitting values come first, then the two others.
      EXPECT_TRUE(v[0].fits && v[1].fits && !v[2].fits && !v[3].fits);
      EXPECT_NE(v[0].number, v[1].number);
      EXPECT_NE(v[2].number, v[3].number);
      for (int k = 0; k < 4; ++k) {
        int lo = v[k].fits ? c.fitLo : c.otherLo, hi = v[k].fits ? c.fitHi : c.otherHi;
        EXPECT_GE(v[k].number, lo);
        EXPECT_LE(v[k].number, hi);
        // The flag set by the draw must agree with fits(), which judges the bare number.
        EXPECT_EQ(fits(c.rule, c.n, v[k].number), v[k].fits) << v[k].number;
        if (v[k].fits) fitSeen.insert(v[k].number);
      }
      if (c.rule == 1 || c.rule == 2) {
        EXPECT_EQ(std::abs(v[0].number) % 2, c.rule == 1 ? 1 : 0);
        EXPECT_EQ(std::abs(v[2].number) % 2, c.rule == 1 ? 0 : 1);
      }
    }
    // The whole fitting range is reached (rule 5 with N = 5: 1 to 4; rule 6 with N = 30: 31 to 39).
    if (c.fitHi - c.fitLo < 12) {
      EXPECT_EQ(*fitSeen.begin(), c.fitLo);
      EXPECT_EQ(*fitSeen.rbegin(), c.fitHi);
    }
  }
}

TEST(NumbersRuleText, CaptionsAndVoices) {
  EXPECT_EQ(ruleCaption(1, 0), "Shoot all the odd numbers.");
  EXPECT_EQ(ruleCaption(4, 0), "Shoot all the negative numbers.");
  EXPECT_EQ(ruleCaption(5, 12), "Shoot all the numbers less than 12");
  EXPECT_EQ(ruleCaption(6, 30), "Shoot all the numbers greater than 30");
  EXPECT_EQ(ruleVoices(2, 0), (std::vector<std::string>{"numbers/shoot", "numbers/gt2"}));
  // Rule 6 adds a third voice for N, where rule 2 has two and leaves N out.
  EXPECT_EQ(ruleVoices(6, 17), (std::vector<std::string>{"numbers/shoot", "numbers/gt6", "numbers/17"}));
}

}  // namespace
}  // namespace lumora::numbers
