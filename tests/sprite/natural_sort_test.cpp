#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/sprite/NaturalSort.h"

namespace {

struct Case {
  const char* a;
  const char* b;
  int expected;  // sign of naturalCompare(a, b)
};

int sign(int v) { return (v > 0) - (v < 0); }

TEST(NaturalSort, OrdersPairsByCaseFreeTextAndDigitValue) {
  const Case cases[] = {
      {"frame2", "frame10", -1},
      {"frame10", "frame2", 1},
      {"Frame2", "frame10", -1},              // case does not matter ...
      {"FRAME10", "frame9", 1},               // ... in either direction
      {"swim9", "swim10", -1},                // numbers of different lengths by value
      {"babybear48", "babybear_Idle00", -1},  // a family's digits sort before "_Idle"
      {"baby Cheetah63", "baby Cheetah_idle00", -1},
      {"baby Rhino_Idle10", "BabyRhino_PNGs00", -1},  // space sorts before a letter
      {"item1_4098", "item1_40100", -1},
      {"professor2(waving)18", "professor2(waving)32", -1},
      {"a", "a0", -1},  // a prefix sorts first
      {"fish1446", "fish1446", 0},
      {"idle_000", "idle_018", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(eng::naturalCompare(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
  }
}

TEST(NaturalSort, NamesEqualButForCaseOrZerosStillOrderOneWay) {
  // Distinct names never compare equal, and the order is antisymmetric.
  for (auto [a, b] : {std::pair{"a01", "a1"}, std::pair{"Abc", "abc"}}) {
    int ab = eng::naturalCompare(a, b), ba = eng::naturalCompare(b, a);
    EXPECT_NE(ab, 0);
    EXPECT_EQ(sign(ab), -sign(ba));
  }
}

TEST(NaturalSort, TwentyFiveNamesNumberedByValue) {
  std::vector<std::string> names;
  for (int i = 0; i < 25; ++i) names.push_back("frame" + std::to_string(i));
  std::mt19937 rng(7);
  std::shuffle(names.begin(), names.end(), rng);
  std::sort(names.begin(), names.end(), eng::naturalLess);
  // Frame numbers count from 1: "frame9" is frame 10 and "frame10" is frame 11.
  EXPECT_EQ(names[9], "frame9");
  EXPECT_EQ(names[10], "frame10");
  EXPECT_EQ(names.front(), "frame0");
  EXPECT_EQ(names.back(), "frame24");
}

}  // namespace
