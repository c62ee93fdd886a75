// The spelling game's rules on their own: the level's lists, hint and decoys, where a dropped
// card lands, stored positions and levels, the record's celebration and the editor's checks.
#include <gtest/gtest.h>

#include "games/language/spelling/spelling_rules.h"

namespace lumora::spelling {
namespace {

TEST(SpellingRules, LevelPicksTheLists) {
  struct Case {
    int level;
    std::vector<int> lists;
  };
  for (const Case& c : std::vector<Case>{{0, {1}}, {10, {1}}, {19, {1}}, {20, {1, 2}}, {29, {1, 2}},
                                         {30, {1, 2, 3}}, {39, {1, 2, 3}}, {40, {2, 3}}, {60, {2, 3}}}) {
    EXPECT_EQ(listsForLevel(c.level), c.lists) << "level " << c.level;
  }
}

TEST(SpellingRules, HintBelowTenAndDecoysAboveFiftyForShortWords) {
  struct Case {
    int level;
    std::size_t letters;
    bool hint, decoys;
  };
  for (const Case& c : std::vector<Case>{{9, 4, true, false},
                                         {10, 4, false, false},
                                         {50, 7, false, false},
                                         {51, 7, false, true},
                                         {51, 8, false, false},
                                         {60, 4, false, true}}) {
    EXPECT_EQ(hasHint(c.level), c.hint) << c.level;
    EXPECT_EQ(hasDecoys(c.level, c.letters), c.decoys) << c.level << " with " << c.letters << " letters";
  }
}

TEST(SpellingRules, SizesFollowTheLetterCount) {
  EXPECT_FLOAT_EQ(sizesFor(3).s, 1);
  EXPECT_FLOAT_EQ(sizesFor(5).s, 0.75f);
  EXPECT_FLOAT_EQ(sizesFor(5).d, 20);
  EXPECT_FLOAT_EQ(sizesFor(12).s, 0.31f);
  // Out of the table's range: its nearest row.
  EXPECT_FLOAT_EQ(sizesFor(1).s, 1);
  EXPECT_FLOAT_EQ(sizesFor(20).s, 0.31f);
}

TEST(SpellingRules, TapIsAReleaseUnderTwelveFromHome) {
  EXPECT_TRUE(isTap(0, 0));
  EXPECT_TRUE(isTap(11.9f, 0));
  EXPECT_TRUE(isTap(8, -8));  // 11.3 away
  EXPECT_FALSE(isTap(0, 12));
  EXPECT_FALSE(isTap(9, 9));  // 12.7 away
}

TEST(SpellingRules, ADropLandsOnTheLastFreeSlotOfItsLetterWithinReach) {
  // "letter" at 7 letters: slots 156 apart, so both t's (and both e's) can be in reach at once.
  const float gap = 156;
  std::vector<SlotSpot> slots;
  std::string word = "letters";
  for (std::size_t i = 0; i < word.size(); ++i) slots.push_back({word[i], false, gap * static_cast<float>(i), 0});
  // Between the two t's (slots 3 and 4, indices 2 and 3): the later one takes it.
  EXPECT_EQ(slotFor(slots, 't', gap * 2.5f, 0), 3u);
  // Nearer the first t but the second still in reach: the later one all the same.
  EXPECT_EQ(slotFor(slots, 't', gap * 2 + 70, 0), 3u);
  // Only the first t in reach.
  EXPECT_EQ(slotFor(slots, 't', gap * 2 - 20, 0), 2u);
  // The later t taken: the first one.
  slots[3].placed = true;
  EXPECT_EQ(slotFor(slots, 't', gap * 2.5f, 0), 2u);
  // Both taken, a slot of another letter under the card, or nothing within 90: no slot.
  slots[2].placed = true;
  EXPECT_EQ(slotFor(slots, 't', gap * 2.5f, 0), std::nullopt);
  EXPECT_EQ(slotFor(slots, 'l', gap, 0), std::nullopt);
  EXPECT_EQ(slotFor(slots, 'l', 0, 90), std::nullopt);
  EXPECT_EQ(slotFor(slots, 'l', 0, 89), 0u);
}

TEST(SpellingRules, StoredPositionsAndLevelsAreMended) {
  struct Case {
    SettingValue stored;
    int builtIn, custom;
  };
  // A list of 10 words.
  for (const Case& c : std::vector<Case>{{SettingValue(4), 4, 4},
                                         {SettingValue("7"), 7, 7},
                                         {SettingValue(10), 10, 10},
                                         {SettingValue(11), 1, 1},   // past the end
                                         {SettingValue(0), 1, 0},    // a new custom list
                                         {SettingValue(-3), 1, 1},
                                         {SettingValue("two"), 1, 1},
                                         {SettingValue(2.5), 1, 1},
                                         {SettingValue(true), 1, 1}}) {
    EXPECT_EQ(readPosition(c.stored, 10), c.builtIn) << c.stored.text();
    EXPECT_EQ(readCustomPosition(c.stored, 10), c.custom) << c.stored.text();
  }
  EXPECT_EQ(nextPosition(9, 10), 10);
  EXPECT_EQ(nextPosition(10, 10), 1);
  EXPECT_EQ(nextPosition(0, 1), 1);
  EXPECT_EQ(nextPosition(1, 1), 1);

  EXPECT_EQ(readLevel(SettingValue(25)), 25);
  EXPECT_EQ(readLevel(SettingValue(99)), 60);
  EXPECT_EQ(readLevel(SettingValue(-4)), 0);
  EXPECT_EQ(readLevel(SettingValue("high")), kDefaultLevel);
}

TEST(SpellingRules, TheRecordIsCelebratedOncePerRunOfRightLetters) {
  Streak s;  // a new child: streak 0, record 5, armed
  std::vector<bool> celebrated;
  for (int i = 0; i < 8; ++i) celebrated.push_back(s.right());
  EXPECT_EQ(celebrated, (std::vector<bool>{false, false, false, false, false, true, false, false}));
  EXPECT_EQ(s.record, 8);  // raised silently past the sixth
  s.wrong();
  EXPECT_EQ(s.streak, 0);
  celebrated.clear();
  for (int i = 0; i < 9; ++i) celebrated.push_back(s.right());
  EXPECT_EQ(celebrated, (std::vector<bool>{false, false, false, false, false, false, false, false, true}));

  // Loaded with streak equal to record: not armed, so going on past it is silent.
  Streak equal{7, 7, false};
  EXPECT_FALSE(equal.right());
  EXPECT_EQ(equal.record, 8);
}

TEST(SpellingRules, TheEditorChecksTypedWordsInBytes) {
  struct Case {
    std::string text;
    WordCheck check;
  };
  for (const Case& c : std::vector<Case>{{"ab", WordCheck::TooShort},
                                         {"", WordCheck::TooShort},
                                         {"cat", WordCheck::Ok},
                                         {"CAT", WordCheck::Ok},
                                         {"abcdefghijkl", WordCheck::Ok},
                                         {"abcdefghijklm", WordCheck::TooLong},
                                         {"c4t", WordCheck::NotLetters},
                                         {"ice cream", WordCheck::NotLetters},
                                         {"x-ray", WordCheck::NotLetters},
                                         {"caf\xc3\xa9", WordCheck::NotLetters},  // five bytes
                                         {"\xc3\xa9t", WordCheck::NotLetters}}) {
    EXPECT_EQ(checkCustomWord(c.text), c.check) << c.text;
  }
  EXPECT_STREQ(refusalText(WordCheck::TooShort), "Minimum 3 Letters");
  EXPECT_STREQ(refusalText(WordCheck::TooLong), "Max 12 Letters");
  EXPECT_STREQ(refusalText(WordCheck::NotLetters), "Only Letters Allowed");
  EXPECT_EQ(lowerAscii("CaT"), "cat");
}

TEST(SpellingRules, StoredCustomListsDropWordsThatCannotBePlayed) {
  EXPECT_EQ(parseCustomList(""), std::vector<std::string>{});
  EXPECT_EQ(parseCustomList("cat,dog,cat"), (std::vector<std::string>{"cat", "dog", "cat"}));
  // Too short, too long, capitals, digits, an empty piece: dropped; the rest keep their order.
  EXPECT_EQ(parseCustomList("ox,frog,abcdefghijklm,Moon,c4t,,sun"), (std::vector<std::string>{"frog", "sun"}));
  EXPECT_EQ(joinCustomList({"frog", "sun"}), "frog,sun");
  EXPECT_EQ(joinCustomList({}), "");
}

}  // namespace
}  // namespace lumora::spelling
