// The shared vocabulary as it ships: the spelling lists and the alphabetical-order list, their
// counts, their first words and the rules every word keeps.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "games/language/words.h"

namespace lumora {
namespace {

// Each test reads the file afresh and passes it through the same parse that the last test feeds by
// hand, so the counts below describe the words left after parsing, not the raw file.
Vocabulary shipped() {
  std::ifstream in(std::string(LUMORA_TEST_DATA) + "/../../assets/language/words.json");
  std::stringstream text;
  text << in.rdbuf();
  return Vocabulary::parse(text.str());
}

// The words of the synonyms game's table; each must be spellable from the list of its length.
const std::vector<std::string>& synonymWords() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::vector<std::string> words = {
      "nice", "kind", "friendly", "bucket", "pail", "container", "mad", "angry", "furious", "fast", "quick",
      "speedy", "glad", "happy", "jolly", "lady", "woman", "female", "man", "guy", "male", "yell", "shout",
      "bellow", "jump", "leap", "hop", "big", "huge", "giant", "little", "small", "tiny", "house", "home",
      "dwelling", "like", "enjoy", "adore", "different", "diverse", "varied", "place", "area", "location",
      "amazing", "incredible", "awesome", "fort", "castle", "citadel", "request", "ask", "appeal", "noisy",
      "loud", "rowdy", "quiet", "hushed", "silent", "calm", "peace", "lull", "complex", "difficult",
      "intricate", "joyful", "sick", "ill", "unhealthy", "buy", "purchase", "acquire", "old", "ancient",
      "aged", "exit", "leave", "depart", "walk", "stroll", "march", "smart", "wise", "intelligent", "laugh",
      "chuckle", "giggle", "odor", "aroma", "smell", "search", "seek", "find", "funny", "amusing", "comical",
      "shut", "slam", "close", "stare", "gaze", "look", "sly", "clever", "crafty", "talk", "speak", "chat",
      "ruin", "destroy", "break", "tidy", "clean", "neat", "dirty", "messy", "muddy", "mean", "cruel",
      "unkind", "build", "create", "make", "cry", "weep", "sob", "fresh", "new", "young", "slow", "sluggish",
      "plodding", "enter", "arrive", "access", "answer", "reply", "respond"};
  return words;
}

// A length that no word has gets no entry, so comparing the whole map also proves that no word of
// another length slipped in.
std::map<std::size_t, int> lengths(const std::vector<std::string>& words) {
  std::map<std::size_t, int> out;
  for (const auto& w : words) ++out[w.size()];
  return out;
}

TEST(Words, TheSpellingListsHoldTheirCountsInTheirOrder) {
  Vocabulary v = shipped();
  // The lists are split by length: 4 and 5 letters, 6 and 7, then 8. A word added to the file or
  // taken from it changes a count here.
  EXPECT_EQ(lengths(v.spelling[0]), (std::map<std::size_t, int>{{4, 86}, {5, 73}}));
  EXPECT_EQ(lengths(v.spelling[1]), (std::map<std::size_t, int>{{6, 59}, {7, 45}}));
  EXPECT_EQ(lengths(v.spelling[2]), (std::map<std::size_t, int>{{8, 36}}));
  auto startsWith = [](const std::vector<std::string>& list, const std::vector<std::string>& head) {
    // The size is compared first because std::equal reads as many words from the list as the head
    // has, and would run past the end of a shorter list.
    return list.size() >= head.size() && std::equal(head.begin(), head.end(), list.begin());
  };
  EXPECT_TRUE(startsWith(v.spelling[0], {"nice", "fast", "glad", "lady", "yell", "jump"}));
  EXPECT_TRUE(startsWith(v.spelling[1], {"bucket", "little", "search", "answer", "castle"}));
  // For the third list only membership is checked, so its order is free.
  std::set<std::string> third(v.spelling[2].begin(), v.spelling[2].end());
  for (const char* w : {"sluggish", "friendly", "dwelling", "location", "plodding"}) EXPECT_TRUE(third.count(w)) << w;

  for (std::size_t i = 0; i < 3; ++i) {
    // A set drops repeats, so equal sizes mean that no word occurs twice in one list.
    std::set<std::string> distinct(v.spelling[i].begin(), v.spelling[i].end());
    EXPECT_EQ(distinct.size(), v.spelling[i].size()) << "list " << i + 1 << " repeats a word";
  }
}

TEST(Words, EverySynonymsWordOfASpellableLengthIsInItsList) {
  Vocabulary v = shipped();
  std::map<std::size_t, int> found;
  for (const auto& w : synonymWords()) {
    // "fast" (4) gives list 0, "bucket" (6) list 1 and "friendly" (8) list 2. Lengths outside 4 to
    // 8 get an index too, but the next line skips them before it is used.
    std::size_t list = w.size() <= 5 ? 0 : w.size() <= 7 ? 1 : 2;
    if (w.size() < 4 || w.size() > 8) continue;
    const auto& words = v.spelling[list];
    bool in = std::find(words.begin(), words.end(), w) != words.end();
    EXPECT_TRUE(in) << w;
    if (in) ++found[list];
  }
  // Pins how many table words were looked up and found, 119 in all, so a word lost from the table
  // shows up as well as one lost from a list.
  EXPECT_EQ(found, (std::map<std::size_t, int>{{0, 77}, {1, 36}, {2, 6}}));
}

TEST(Words, TheAlphabeticalOrderListComesFromTheSpellingLists) {
  Vocabulary v = shipped();
  const auto& a = v.alphaorder;
  EXPECT_EQ(a.size(), 189u);
  EXPECT_EQ(lengths(a), (std::map<std::size_t, int>{{4, 51}, {5, 39}, {6, 38}, {7, 31}, {8, 30}}));
  // Fatal on purpose: the next check steps seven words into the list, which is undefined on a
  // shorter one.
  ASSERT_GE(a.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(a.begin(), a.begin() + 7),
            (std::vector<std::string>{"lady", "soft", "bear", "fire", "song", "port", "ball"}));

  std::set<std::string> spelling;
  for (const auto& list : v.spelling) spelling.insert(list.begin(), list.end());
  std::map<std::string, int> times;
  std::set<char> initials;
  for (const auto& w : a) {
    EXPECT_TRUE(spelling.count(w)) << w << " is not a spelling word";
    ++times[w];
    initials.insert(w[0]);
  }
  // 189 entries but 188 different words: "make" is the one that stands twice. The size is read
  // before times["make"], since operator[] would insert a missing key.
  EXPECT_EQ(times.size(), 188u);
  EXPECT_EQ(times["make"], 2);
  std::set<char> expected;
  for (char c = 'a'; c <= 'z'; ++c) {
    // The sets must match exactly, so the other 24 letters each need a word, and a word starting
    // with u or x fails too.
    if (c != 'u' && c != 'x') expected.insert(c);
  }
  EXPECT_EQ(initials, expected);
}

TEST(Words, ParsingKeepsOnlyPlainLowerCaseWords) {
  // A capital, a digit and a bare number each cost only that entry, and the neighbours keep their
  // order. A string in place of a list, or no list at all, leaves that list empty.
  Vocabulary v = Vocabulary::parse(R"({"spelling": [["cat", "Dog", "b4d", 7, "sun"], "oops"], "alphaorder": ["moon"]})");
  EXPECT_EQ(v.spelling[0], (std::vector<std::string>{"cat", "sun"}));
  EXPECT_TRUE(v.spelling[1].empty());
  EXPECT_TRUE(v.spelling[2].empty());
  EXPECT_EQ(v.alphaorder, std::vector<std::string>{"moon"});
  EXPECT_TRUE(Vocabulary::parse("not json").alphaorder.empty());
}

}  // namespace
}  // namespace lumora
