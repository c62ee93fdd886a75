#pragma once
// The words of the synonyms game, apart from its scene: the table of synonym groups and
// antonym pairs read from the resource "language/synonyms.json", the draw of a prompt and of
// the four ship words, the flight times by speed, and the best wave.
//
// The table: "groups", rows of three lower-case words of one meaning, numbered from 1 in file
// order; "antonyms", pairs of row numbers of opposite meaning; "near", pairs of rows whose
// meanings are too close for a word of one to stand as a wrong answer to the other (quiet and
// calm). A word may stand in two rows ("happy" and "glad" do); rows are told apart by their
// numbers only.
//
// A prompt shows four words: the two fitting ones (the prompt's row's other two words for
// synonyms; two words of the opposite row for antonyms) and two others, drawn from rows that
// are unrelated to the prompt: not its row (nor, for antonyms, either row of the pair), sharing
// no word with it, and not near it. So no wrong ship ever carries a word that would fit.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/fileHandler.h"

namespace eng {
class Engine;
class Random;
}  // namespace eng

namespace lumora::synonyms {

struct SynonymGroup {
  int number = 0;  // the row's place in the file, from 1
  std::array<std::string, 3> words;
};

struct AntonymPair {
  int first = 0, second = 0;  // row numbers
};

struct SynonymTable {
  std::vector<SynonymGroup> groups;  // the good rows, in number order
  std::vector<AntonymPair> pairs;    // the good pairs, in file order
  std::vector<std::pair<int, int>> near;

  // The table in a JSON text. A row that is not three distinct plain lower-case words, a pair
  // that names a missing row (or one row twice) and a near pair likewise are skipped, each
  // with a log line; the rows keep their numbers.
  static SynonymTable parse(std::string_view json);
  // The table of the app's resource folder (read once per run and kept).
  static const SynonymTable& get(eng::Engine& engine);

  const SynonymGroup* group(int number) const;
  // True when a word of row `other` may stand as a wrong answer to a prompt about row `row`.
  bool unrelated(int row, int other) const;
};

enum class Mode { Synonyms = 1, Antonyms = 2 };

// Both families on: either at random; only synonyms: synonyms; otherwise antonyms. With both
// off (an edited settings file) both count as on.
Mode drawMode(eng::Random& random, bool synonymsOn, bool antonymsOn);

struct ShipWord {
  std::string word;
  bool fits = false;
};

struct Prompt {
  Mode mode = Mode::Synonyms;
  int group = 0;        // the prompt's row
  int answerGroup = 0;  // the row of the fitting words (the prompt's own row for synonyms)
  int pair = 0;         // antonyms: the pair's place in the table, from 1
  std::string word;
  std::vector<ShipWord> ships;  // the two fitting words, then the two others
};

// A new prompt. Synonyms: any row but `lastGroup`; antonyms: any pair but `lastPair` (either of
// its rows the prompt's). Antonyms with no pairs in the table fall back to synonyms. Nothing
// when the table cannot make a prompt (fewer than two usable rows).
std::optional<Prompt> drawPrompt(eng::Random& random, const SynonymTable& table, Mode mode, int lastGroup,
                                 int lastPair);

// The caption and the voice keys of a prompt.
std::string promptCaption(const Prompt& prompt);
std::vector<std::string> promptVoices(const Prompt& prompt);

// The base flight time of a speed setting: "slow" 60000 ms, "normal" 20000 ms, any other value
// 12000 ms; each new wave flies 150 x its number faster, down to half the base.
inline constexpr double kSlowMs = 60000, kNormalMs = 20000, kFastMs = 12000, kFasterPerWave = 150;
inline constexpr const char* kDefaultSpeed = "normal";
double baseFlightTimeOf(std::string_view speed);
double flightTimeForWave(double current, int newWave, double base);

// The best wave as stored: a whole number of 1 or more, read as a number ("10" beats 2); any
// other text reads as 1.
int bestWaveOf(const SettingValue& stored);

}  // namespace lumora::synonyms
