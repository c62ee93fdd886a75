#pragma once
// The phrase table of the alliteration game and the rule that builds each basket's words.
//
// The table (assets/alliteration/phrases.json) is a list of sound groups; a group is a list of
// phrases of two or three lower-case words that begin with the same sound. Each group has a
// sound of its own and no word stands in two groups, so a word drawn from another group never
// shares the answer's sound.
//
//   {"groups": [[["beautiful", "blue", "butterfly"], ...], ...]}
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Files;
class Random;
}  // namespace eng

namespace lumora {

class QelLibrary;

namespace alliteration {

using Phrase = std::vector<std::string>;
using SoundGroup = std::vector<Phrase>;

inline constexpr const char* kPhraseTablePath = "alliteration/phrases.json";
inline constexpr std::size_t kLongestWord = 13;
// Fewer usable groups than this cannot give one answer group and three distractor groups.
inline constexpr std::size_t kMinGroups = 4;

// One fruit of a basket: a word of the table, and whether it belongs to the answer phrase.
struct FruitWord {
  std::string text;
  bool isAnswer = false;
};

// Reads the table from JSON text. A phrase that is not a list of two or three words of
// lower-case letters (at most 13), or that holds a word an earlier group holds, is skipped and
// logged; a group left without phrases is dropped. With fewer than kMinGroups groups left
// the six sample groups stand in.
std::vector<SoundGroup> parsePhrases(std::string_view json);
// The table from the resource folder (the samples when it cannot be read).
std::vector<SoundGroup> loadPhrases(eng::Files& files);
// Six groups of one phrase each, the table's own samples.
const std::vector<SoundGroup>& samplePhrases();

// A basket's words: four different groups drawn at random, all words of one phrase of the
// first (answers, in phrase order), one word of one phrase of each of the others
// (distractors), shuffled.
std::vector<FruitWord> makeWordSet(const std::vector<SoundGroup>& groups, QelLibrary& qel, eng::Random& random);

}  // namespace alliteration
}  // namespace lumora
