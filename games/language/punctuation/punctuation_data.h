#pragma once
// The tables of the punctuation game and its rules for answer tiles and tips.
//
// Sentences (assets/punctuation/sentences.json): {"sentences": [{"soundId": "1", "textData":
// [["We"], ["packed"], ["apples"], [",", {"x": -6, "y": 0}], ["newline"], ...]}, ...]}. A token
// is its text, then optionally the offset of the text in its place and a spacing correction.
// Houses (assets/punctuation/houses.json): {"houses": [[floor, ...], ...]}, a floor being
// {"partPrms": [part, ...], "positionPoints": {"x", "y"}, "setBack": bool}.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Files;
class Random;
}  // namespace eng

namespace lumora::punctuation {

// The six marks that are asked, in this order; ":" and ";" only ever appear as wrong options.
const std::vector<std::string>& markList();
bool isMark(std::string_view text);

struct Point {
  float x = 0, y = 0;
};

struct SentenceToken {
  std::string text;  // a word, a mark, or "newline"
  Point offset;      // of the text in its place
  float spacingX = 0;
};

struct PunctuationSentence {
  std::vector<SentenceToken> textData;
  std::string soundId = "1";
};

struct HousePart {
  std::string path;
  float width = 100, height = 100;
  float startScale = 1, endScale = 1;
  Point textPoint;
  std::string textColor = "white";
  float yFactor = 0;
  std::string hookType = "large";
};

struct HouseFloor {
  std::vector<HousePart> partPrms;
  Point positionPoints;
  bool setBack = false;
};

using House = std::vector<HouseFloor>;

inline constexpr const char* kSentencesPath = "punctuation/sentences.json";
inline constexpr const char* kHousesPath = "punctuation/houses.json";
// A floor is reachable when the crane's drop depth 234 + its y + its yFactor is above 0.
inline constexpr float kDropDepthAtSite = 234;

// Each reads its table; a bad row is skipped with a log line. Without a usable row the tables
// hold one built-in row, so the game always has something to play.
std::vector<PunctuationSentence> parseSentences(std::string_view json);
std::vector<House> parseHouses(std::string_view json);
std::vector<PunctuationSentence> loadSentences(eng::Files& files);
std::vector<House> loadHouses(eng::Files& files);

// The three wrong options for the right mark: the mark list from its start without it, the
// first three; for "." an "!" becomes ":" or ";", and for "!" a "." does (each at even chance).
std::vector<std::string> wrongOptions(const std::string& right, eng::Random& random);

struct Tip {
  std::string key;
  std::string text;
};
// The tip shown after a wrong tap where `right` was the answer.
const Tip& tipFor(const std::string& right);

}  // namespace lumora::punctuation
