// The sentence table and the plain rules of the train game: the shape every sentence keeps,
// the totals of the shipped table, the draw of the asked class, the runner's swipes and lanes,
// the overlap test and the score line.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets/Assets.h"
#include "engine/data/Random.h"
#include "games/language/verbs/verbs_rules.h"

namespace lumora {
namespace {

using namespace verbs;

// "word/tag" items with "|" for the line break, as a sentence.
Sentence S(const std::vector<std::string>& items) {
  // Turns the short notation into the same text and tag pairs that parseSentences yields, so the
  // tables below can hold whole sentences on one line.
  Sentence s;
  for (const auto& it : items) {
    // The line break is always pushed with an empty tag. A tagged break therefore can't be written
    // in this notation, which is why the last row of the shape table spells out its Sentence by
    // hand.
    if (it == "|") {
      s.push_back({kNewline, ""});
      continue;
    }
    // Splitting at the last slash gives "dog/n" the text "dog" and the tag "n", and "./n" a tagged
    // full stop. An item without a slash keeps its whole text and gets an empty tag.
    auto slash = it.rfind('/');
    if (slash == std::string::npos || it == "./") s.push_back({it, ""});
    else s.push_back({it.substr(0, slash), it.substr(slash + 1)});
  }
  return s;
}

TEST(VerbsSentences, TheShapeOfASentenceIsChecked) {
  struct Case {
    const char* why;
    Sentence sentence;
    bool ok;
  };
  // The full stop counts towards the second line: "to play with the red ball ." is seven items and
  // passes, while "to the park and the big pond ." is eight and fails.
  const Case cases[] = {
      {"the first example", S({"The", "brown/a", "dog/n", "loves/v", "|", "to", "play/v", "with", "the", "red/a", "ball/n", "."}), true},
      {"no adjective", S({"The", "squirrel/n", "grabbed/v", "|", "a", "nut/n", "."}), true},
      {"no line break", S({"The", "dog/n", "ran/v", "to", "the", "park/n", "."}), false},
      {"two line breaks", S({"The", "dog/n", "ran/v", "|", "to", "|", "the", "park/n", "."}), false},
      {"two words on the first line", S({"Dogs/n", "ran/v", "|", "to", "the", "park/n", "."}), false},
      {"six words on the first line", S({"The", "big/a", "brown/a", "dog/n", "ran/v", "fast", "|", "to", "it", "."}), false},
      {"eight words on the second line", S({"The", "dog/n", "ran/v", "|", "to", "the", "park/n", "and", "the", "big/a", "pond/n", "."}), false},
      {"no full stop", S({"The", "dog/n", "ran/v", "|", "to", "the", "park/n"}), false},
      {"a tagged full stop", S({"The", "dog/n", "ran/v", "|", "to", "the", "./n"}), false},
      {"no noun", S({"We", "ran/v", "fast", "|", "and", "jumped/v", "."}), false},
      {"no verb", S({"The", "red/a", "dog/n", "|", "and", "the", "cat/n", "."}), false},
      {"four verbs", S({"We", "ran/v", "hopped/v", "|", "jumped/v", "and", "sang/v", "Leo/n", "."}), false},
      {"four adjectives", S({"The", "big/a", "red/a", "dog/n", "|", "ran/v", "tiny/a", "happy/a", "."}), false},
      {"an unknown tag", S({"The", "dog/n", "ran/x", "|", "to", "the", "park/n", "."}), false},
      {"a tagged line break", Sentence{{"The", ""}, {"dog", "n"}, {"ran", "v"}, {kNewline, "n"}, {"to", ""}, {"it", ""}, {".", ""}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // sentenceFault gives a reason for a bad sentence and nothing for a good one, hence the
    // negation. value_or keeps the failure message printable when a bad row was wrongly accepted.
    EXPECT_EQ(!sentenceFault(c.sentence).has_value(), c.ok) << sentenceFault(c.sentence).value_or("");
  }
}

TEST(VerbsSentences, BadRowsAreLeftOutAndTheRestKeepTheirOrder) {
  // Row two has no line break, row three isn't an array and row four has a number for a word. The
  // first and fifth rows survive and become indexes 0 and 1.
  const char* json = R"({"sentences": [
    [["The",""],["dog","n"],["ran","v"],["newline",""],["to",""],["the",""],["park","n"],[".",""]],
    [["The",""],["dog","n"],["ran","v"],[".",""]],
    "not a sentence",
    [["The",""],["dog","n"],["ran","v"],["newline",""],["to",""],["the",""],[5,"n"],[".",""]],
    [["A",""],["cat","n"],["slept","v"],["newline",""],["in",""],["the",""],["sun","n"],[".",""]]
  ]})";
  auto table = parseSentences(json);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0][1].text, "dog");
  EXPECT_EQ(table[1][1].text, "cat");
  // Text that isn't JSON and an object without the "sentences" key both give an empty table.
  EXPECT_TRUE(parseSentences("not json").empty());
  EXPECT_TRUE(parseSentences(R"({"rows": []})").empty());
}

TEST(VerbsSentences, TheShippedTableHoldsItsTwentySevenSentencesAndTotals) {
  std::ifstream in(eng::resourceDir() / kTablePath);
  std::stringstream text;
  text << in.rdbuf();
  auto table = parseSentences(text.str());
  // A file that can't be opened leaves the text empty, so a missing table shows up here as a wrong
  // count.
  ASSERT_EQ(table.size(), 27u);
  TagCounts total;
  int untagged = 0, withoutAdjectives = 0;
  std::set<std::string> firsts;
  for (const auto& s : table) {
    EXPECT_FALSE(sentenceFault(s).has_value());
    TagCounts c = countTags(s);
    total.n += c.n;
    total.v += c.v;
    total.a += c.a;
    withoutAdjectives += c.a == 0;
    // Full stops are untagged words too, so the 27 closing stops are part of the 107. Line breaks
    // are not counted.
    for (const auto& w : s) untagged += !w.isNewline() && w.tag.empty();
    // Helping words are never asked for as verbs.
    for (const auto& w : s) {
      if (w.tag == "v") {
        EXPECT_TRUE(w.text != "is" && w.text != "has" && w.text != "can") << w.text;
      }
    }
    // The key joins every item with a space after it and keeps the break as the word "newline", so
    // the examples below end in a space after the stop.
    std::string line;
    for (const auto& w : s) line += w.text + " ";
    firsts.insert(line);
  }
  EXPECT_EQ(total.n, 68);
  EXPECT_EQ(total.v, 40);
  EXPECT_EQ(total.a, 35);
  EXPECT_EQ(untagged, 107);
  EXPECT_EQ(withoutAdjectives, 9);
  EXPECT_EQ(firsts.size(), 27u);  // no sentence twice
  // The three example rows are among them.
  for (const char* example : {"The brown dog loves newline to play with the red ball . ",
                              "The green apple tasted newline crisp and juicy . ",
                              "The squirrel grabbed a nut newline and climbed the tree . "}) {
    EXPECT_EQ(firsts.count(example), 1u) << example;
  }
}

TEST(VerbsSentences, TheBoardTextsOfEachClass) {
  ASSERT_NE(classText("n"), nullptr);
  EXPECT_STREQ(classText("n")->heading, "NOUN");
  EXPECT_STREQ(classText("n")->definition, "A person, place, or thing");
  // rfind from position 0 compares only the start of the text; what follows "or " is left open.
  EXPECT_EQ(std::string(classText("n")->examples).rfind("Examples: House, dog, or ", 0), 0u);
  EXPECT_STREQ(classText("v")->heading, "VERB");
  EXPECT_STREQ(classText("v")->examples, "Examples: Run, walk, stopped");
  EXPECT_STREQ(classText("a")->heading, "ADJECTIVE");
  EXPECT_STREQ(classText("a")->definition, "A word that describes something");
  // An empty or unknown tag gives a null pointer, so callers must check before reading a heading.
  EXPECT_EQ(classText(""), nullptr);
  EXPECT_EQ(classText("x"), nullptr);
}

TEST(VerbsSentences, OnlyAClassTheSentenceHoldsIsAsked) {
  // The fixed seed makes the draws repeatable.
  eng::Random random(7);
  struct Case {
    TagCounts counts;
    std::set<std::string> allowed;
  };
  // Counts are in the order nouns, verbs, adjectives.
  const Case cases[] = {
      {{2, 1, 0}, {"n", "v"}},
      {{1, 1, 3}, {"n", "v", "a"}},
      {{0, 0, 2}, {"a"}},
      {{1, 0, 0}, {"n"}},
  };
  for (const Case& c : cases) {
    std::set<std::string> seen;
    // Even a class drawn one time in five would be missed by 300 draws with a chance of about
    // 0.8^300, practically zero.
    for (int i = 0; i < 300; ++i) seen.insert(drawTag(random, c.counts));
    EXPECT_EQ(seen, c.allowed);  // every class it holds comes up, no other
  }
  // With no class to ask for, the draw returns an empty tag.
  EXPECT_EQ(drawTag(random, TagCounts{}), "");
}

TEST(VerbsRunnerRules, SwipesAndLanes) {
  struct Case {
    float dy;
    Swipe swipe;
  };
  // The distance must be more than 20 units: 400 to 420 is no swipe, 400 to 421 is one down. Y
  // grows downwards.
  const Case swipes[] = {{21, Swipe::Down}, {20, Swipe::None}, {0, Swipe::None}, {-20, Swipe::None}, {-21, Swipe::Up},
                         {300, Swipe::Down}};
  for (const Case& c : swipes) EXPECT_EQ(swipeOf(400, 400 + c.dy), c.swipe) << c.dy;

  struct LaneCase {
    int lane;
    Swipe swipe;
    int after;
  };
  // Lanes run from 1 at the top to 3 at the bottom, and a swipe past either end leaves the lane as
  // it was.
  const LaneCase lanes[] = {{2, Swipe::Up, 1},   {1, Swipe::Up, 1},     {2, Swipe::Down, 3},
                            {3, Swipe::Down, 3}, {3, Swipe::Up, 2},     {2, Swipe::None, 2}};
  for (const LaneCase& c : lanes) EXPECT_EQ(laneAfter(c.lane, c.swipe), c.after) << c.lane;
  // The second argument is the middle lane's y; the others lie 150 above and below it.
  EXPECT_FLOAT_EQ(laneY(1, 400), 250);
  EXPECT_FLOAT_EQ(laneY(2, 400), 400);
  EXPECT_FLOAT_EQ(laneY(3, 400), 550);
}

TEST(VerbsRunnerRules, BoxesThatTouchMeet) {
  // Each box is given as its smallest x and y, then its largest x and y.
  EXPECT_TRUE(boxesMeet(0, 0, 10, 10, 5, 5, 20, 20));
  EXPECT_TRUE(boxesMeet(0, 0, 10, 10, 10, 0, 20, 10));  // edge to edge
  EXPECT_TRUE(boxesMeet(0, 0, 10, 10, 10, 10, 20, 20));  // corner to corner
  EXPECT_FALSE(boxesMeet(0, 0, 10, 10, 10.5f, 0, 20, 10));
  // The boxes share their whole x range but are 1 apart in y, so overlap on one axis is not
  // enough.
  EXPECT_FALSE(boxesMeet(0, 0, 10, 10, 0, 11, 10, 20));
  EXPECT_TRUE(boxesMeet(0, 0, 100, 100, 40, 40, 60, 60));  // one inside the other
}

TEST(VerbsScore, AdditionsStopAt99999AndTheLineHasNoBlank) {
  EXPECT_DOUBLE_EQ(addToScore(0, 50), 50);
  // The limit is tested against the old score, not the sum: 99998.9 is still below 99999, so the
  // full 100 is added.
  EXPECT_DOUBLE_EQ(addToScore(99998.9, 100), 100098.9);  // the last addition may pass it
  EXPECT_DOUBLE_EQ(addToScore(99999, 100), 99999);
  // A score already past the limit stays put; it isn't pulled back to 99999.
  EXPECT_DOUBLE_EQ(addToScore(100098.9, 0.15), 100098.9);
  EXPECT_EQ(scoreText(0), "Score:0");
  EXPECT_EQ(scoreText(12.4), "Score:12");
  // An exact half rounds up. Rounding halves to the even number would give 12 here.
  EXPECT_EQ(scoreText(12.5), "Score:13");
  EXPECT_EQ(scoreText(150.15), "Score:150");
}

}  // namespace
}  // namespace lumora
