#pragma once
// The data and the plain rules of the parts-of-speech train (scene "verbs"): the sentence
// table read from the resource "language/verbs.json", the board's texts for each class of
// word, the draw of the class a sentence asks for, and the runner's swipe, lane and overlap
// rules. Nothing here touches the display, so the rules can be tested on their own.
//
// The sentence table is a JSON object {"sentences": [sentence, ...]}; a sentence is a list of
// [word, tag] pairs, the tag "n" (noun), "v" (verb), "a" (adjective) or "" (none). The pair
// ["newline", ""] is no word: it marks where the sentence breaks onto its second line.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Files;
class Random;
}  // namespace eng

namespace lumora::verbs {

inline constexpr const char* kTablePath = "language/verbs.json";
inline constexpr const char* kNewline = "newline";
inline constexpr const char* kTags[] = {"n", "v", "a"};

struct SentenceWord {
  std::string text;
  std::string tag;  // "n", "v", "a" or ""
  bool isNewline() const { return text == kNewline; }
};
using Sentence = std::vector<SentenceWord>;

// Words per tag of a sentence (untagged words count nowhere).
struct TagCounts {
  int n = 0, v = 0, a = 0;
  int of(std::string_view tag) const;
  void add(std::string_view tag);
};
TagCounts countTags(const Sentence& sentence);

// The shape every sentence keeps: one line break; 3 to 5 words on the first line and 3 to 7
// on the second; the last word "." untagged; 1 to 4 nouns, 1 to 3 verbs, at most 3
// adjectives; no tag other than the four. Returns why a sentence breaks it, or nothing.
std::optional<std::string> sentenceFault(const Sentence& sentence);

// The sentences of a JSON text in their order; a row that breaks the shape is left out and
// logged, and an unreadable text gives an empty table (logged).
std::vector<Sentence> parseSentences(std::string_view json);
// The table of the resource folder (read on every call: each visit shuffles its own copy).
std::vector<Sentence> loadSentences(eng::Files& files);

// The board's texts of a class.
struct ClassText {
  const char* tag;
  const char* heading;
  const char* definition;
  const char* examples;
};
// The text of "n", "v" or "a"; null for any other tag.
const ClassText* classText(std::string_view tag);

// Draws one of "n", "v", "a" with equal chance until the sentence holds a word of it; ""
// when it holds none of the three (a table that was checked never gives one).
std::string drawTag(eng::Random& random, const TagCounts& counts);

// ---- The runner ----

inline constexpr int kLanes = 3;
inline constexpr float kLaneGap = 150;
inline constexpr float kSwipeMin = 20;

enum class Swipe { None, Up, Down };
// The swipe of a touch that began at yStart and ended at yEnd: more than 20 units down or up;
// anything shorter (or sideways) is none.
Swipe swipeOf(float yStart, float yEnd);
// The lane a swipe leads to from lane (1 top to 3 bottom); a swipe off the tracks keeps it.
int laneAfter(int lane, Swipe swipe);
// The height of a lane's centre.
float laneY(int lane, float middleY);

// Whether two boxes overlap; boxes that only touch count.
bool boxesMeet(float ax0, float ay0, float ax1, float ay1, float bx0, float by0, float bx1, float by1);

// The score after an addition: unchanged once it is 99999 or more.
double addToScore(double score, double amount);
// The score as the status line shows it: "Score:" and the rounded number, no blank.
std::string scoreText(double score);

}  // namespace lumora::verbs
