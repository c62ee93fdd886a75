// The alphabetical-order game's rules on their own: the word count, picking words, the rows
// and the cadence of wrong answers.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "games/language/alphaorder/alphaorder_rules.h"

namespace lumora::alphaorder {
namespace {

TEST(AlphaOrderRules, TheWordCountReadsAsFourUnlessFourToEight) {
  struct Case {
    SettingValue stored;
    int count;
  };
  for (const Case& c : std::vector<Case>{{SettingValue(4), 4}, {SettingValue(8), 8}, {SettingValue("6"), 6},
                                         {SettingValue(3), 4}, {SettingValue(9), 4}, {SettingValue(30), 4},
                                         {SettingValue(5.5), 4}, {SettingValue("many"), 4}, {SettingValue(true), 4}}) {
    EXPECT_EQ(readWordCount(c.stored), c.count) << c.stored.text();
  }
}

TEST(AlphaOrderRules, PickedWordsDifferAndMayBeKeptToDifferentInitials) {
  const std::vector<std::string> list = {"bear", "ball", "boat", "cake", "corn", "duck", "moon", "make",
                                         "make", "frog", "fish", "tree", "lady", "star", "song", "zero"};
  std::mt19937 gen(7);
  auto draw = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(gen); };
  for (int round = 0; round < 200; ++round) {
    auto words = pickWords(list, 8, true, false, draw);
    ASSERT_EQ(words.size(), 8u);
    EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), 8u);

    auto apart = pickWords(list, 8, false, true, draw);
    ASSERT_EQ(apart.size(), 8u);
    std::set<char> initials;
    for (const auto& w : apart) {
      initials.insert(w[0]);
      for (char c : w) EXPECT_TRUE(c >= 'A' && c <= 'Z') << w;
    }
    EXPECT_EQ(initials.size(), 8u);
  }
  // More than the list can give ends with what it can (9 initials here), never looping.
  EXPECT_EQ(pickWords(list, 30, false, false, draw).size(), 9u);
  EXPECT_EQ(pickWords(list, 30, true, false, draw).size(), 15u);
}

TEST(AlphaOrderRules, RowsStand92Apart) {
  EXPECT_FLOAT_EQ(rowY(1, 4, 400), 400 - 180 - 55 + 92);
  EXPECT_FLOAT_EQ(rowY(4, 4, 400) - rowY(3, 4, 400), 92);
  // The stack is centred: the middle of 8 rows lies 10 above the screen's middle.
  EXPECT_FLOAT_EQ((rowY(1, 8, 400) + rowY(8, 8, 400)) / 2, 400 - 360 - 55 + 92 * 4.5f);
}

TEST(AlphaOrderRules, WrongComesAtThe13thMoveOfFourWordsThenEveryFifth) {
  MoveCount m;
  std::vector<int> wrongAt;
  for (int move = 1; move <= 30; ++move) {
    if (m.count(4)) wrongAt.push_back(move);
  }
  EXPECT_EQ(wrongAt, (std::vector<int>{13, 18, 23, 28}));
  MoveCount eight;
  int first = 0;
  for (int move = 1; move <= 20 && !first; ++move) {
    if (eight.count(8)) first = move;
  }
  EXPECT_EQ(first, 17);
  EXPECT_EQ(eight.moves, 8);
}

}  // namespace
}  // namespace lumora::alphaorder
