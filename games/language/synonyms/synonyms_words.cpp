/*
 * Turns the JSON word table into numbered rows of three words and draws from it what a round asks:
 * one word, two ships that fit it and two that don't. Parsing comes first and drops entries that
 * fail its checks, so the drawing code can look up the rows of a kept pair without testing for
 * null. The drawing keeps no state of its own: the caller hands back the last group and pair so
 * that they aren't repeated, and chance comes from the generator passed in. The remaining
 * functions derive the caption, voice clips, flight times and stored best wave.
 */
#include "games/language/synonyms/synonyms_words.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Random.h"
#include "engine/files/Files.h"
#include "games/common/Shooter.h"
#include "games/language/words.h"

namespace lumora::synonyms {

namespace {

constexpr const char* kResource = "language/synonyms.json";

void skip(const std::string& what) { eng::logLine("synonyms: skipping " + what); }

std::optional<SynonymGroup> groupOf(const eng::Json& row, int number) {
  if (!row.is_array() || row.size() != 3) return std::nullopt;
  SynonymGroup g;
  g.number = number;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!row[i].is_string() || !isPlainWord(row[i].get<std::string>())) return std::nullopt;
    g.words[i] = row[i].get<std::string>();
  }
  // A repeated word could end up both as the asked word and on a ship that fits it.
  if (g.words[0] == g.words[1] || g.words[0] == g.words[2] || g.words[1] == g.words[2]) return std::nullopt;
  return g;
}

// A pair of two different existing rows.
std::optional<std::pair<int, int>> rowPairOf(const eng::Json& item, const SynonymTable& table) {
  if (!item.is_array() || item.size() != 2 || !item[0].is_number_integer() || !item[1].is_number_integer()) {
    return std::nullopt;
  }
  int a = item[0].get<int>(), b = item[1].get<int>();
  // The lookup also refuses numbers whose row was skipped, which is why the groups have to be
  // parsed before the pairs.
  if (a == b || !table.group(a) || !table.group(b)) return std::nullopt;
  return std::pair{a, b};
}

template <class T>
const T& pick(eng::Random& random, const std::vector<T>& items) {
  // The draw runs from 1 to the size, hence the minus one; the list must not be empty.
  return items[static_cast<std::size_t>(random.random(1, static_cast<std::int64_t>(items.size())) - 1)];
}

// Fisher-Yates over the app's generator.
void shuffle(eng::Random& random, std::vector<std::string>& items) {
  for (std::size_t i = items.size(); i > 1; --i) {
    // j may equal i - 1, which leaves the item in place; without that choice some orders could not
    // come up.
    auto j = static_cast<std::size_t>(random.random(1, static_cast<std::int64_t>(i)) - 1);
    std::swap(items[i - 1], items[j]);
  }
}

}  // namespace

SynonymTable SynonymTable::parse(std::string_view json) {
  SynonymTable t;
  auto doc = eng::parseJson(json, "synonyms table");
  if (!doc || !doc->is_object()) return t;
  if (doc->contains("groups") && (*doc)["groups"].is_array()) {
    int number = 0;
    for (const auto& row : (*doc)["groups"]) {
      // Counted before the check, so a skipped row still uses up its number: if row 2 is bad, the
      // others stay 1 and 3 and the lists below still point at the right rows.
      ++number;
      if (auto g = groupOf(row, number)) {
        t.groups.push_back(std::move(*g));
      } else {
        skip("row " + std::to_string(number) + ": not three different lower-case words");
      }
    }
  } else {
    eng::logLine("synonyms: the table has no groups");
  }
  for (const char* list : {"antonyms", "near"}) {
    if (!doc->contains(list)) continue;
    if (!(*doc)[list].is_array()) {
      skip(std::string("the ") + list + " list: not a list");
      continue;
    }
    int n = 0;
    for (const auto& item : (*doc)[list]) {
      ++n;
      auto p = rowPairOf(item, t);
      if (!p) {
        skip(std::string(list) + " entry " + std::to_string(n) + ": not two different rows of the table");
      } else if (list[0] == 'a') {
        // Pairs, unlike rows, are numbered by their place among the kept ones: if entry 1 is
        // skipped, entry 2 becomes pair 1.
        t.pairs.push_back({p->first, p->second});
      } else {
        t.near.push_back(*p);
      }
    }
  }
  return t;
}

const SynonymTable& SynonymTable::get(eng::Engine& engine) {
  // The first call settles the table for the whole run; a failed read is cached too and not tried
  // again.
  static std::optional<SynonymTable> cached;
  if (!cached) {
    std::optional<std::string> text;
    if (auto* files = engine.findService<eng::Files>()) text = files->readResource(kResource);
    if (!text) eng::logLine(std::string("synonyms: cannot read ") + kResource);
    cached = parse(text ? *text : std::string());
  }
  return *cached;
}

const SynonymGroup* SynonymTable::group(int number) const {
  // The binary search relies on parse adding rows in rising number order. Indexing by number would
  // go wrong after a skipped row.
  auto it = std::lower_bound(groups.begin(), groups.end(), number,
                             [](const SynonymGroup& g, int n) { return g.number < n; });
  return it != groups.end() && it->number == number ? &*it : nullptr;
}

// A missing row counts as related, so it is not picked. Antonym pairs are not consulted, so a
// synonyms round may show an opposite as a wrong ship.
bool SynonymTable::unrelated(int row, int other) const {
  if (row == other) return false;
  const SynonymGroup* a = group(row);
  const SynonymGroup* b = group(other);
  if (!a || !b) return false;
  for (const auto& w : a->words) {
    if (std::find(b->words.begin(), b->words.end(), w) != b->words.end()) return false;
  }
  for (const auto& [x, y] : near) {
    if ((x == row && y == other) || (x == other && y == row)) return false;
  }
  return true;
}

Mode drawMode(eng::Random& random, bool synonymsOn, bool antonymsOn) {
  // Both settings on and both off mean the same: a toss between the modes.
  if (synonymsOn == antonymsOn) return random.random(1, 2) == 1 ? Mode::Synonyms : Mode::Antonyms;
  return synonymsOn ? Mode::Synonyms : Mode::Antonyms;
}

std::optional<Prompt> drawPrompt(eng::Random& random, const SynonymTable& table, Mode mode, int lastGroup,
                                 int lastPair) {
  // Two rows are the least that leave a choice once the last group is excluded, and another row
  // for the wrong words.
  if (table.groups.size() < 2) return std::nullopt;
  if (mode == Mode::Antonyms && table.pairs.empty()) mode = Mode::Synonyms;
  Prompt p;
  p.mode = mode;
  std::vector<int> rows;  // the prompt's rows: the others come from none of them
  if (mode == Mode::Synonyms) {
    std::vector<int> choices;
    for (const auto& g : table.groups) {
      if (g.number != lastGroup) choices.push_back(g.number);
    }
    p.group = p.answerGroup = pick(random, choices);
    rows = {p.group};
  } else {
    std::vector<int> choices;
    for (int i = 1; i <= static_cast<int>(table.pairs.size()); ++i) {
      // A lone pair may repeat, since excluding it would leave pick an empty list.
      if (i != lastPair || table.pairs.size() == 1) choices.push_back(i);
    }
    p.pair = pick(random, choices);
    const AntonymPair& pair = table.pairs[static_cast<std::size_t>(p.pair - 1)];
    // Either side may ask: pair 4 and 9 gives a word of row 4 with answers from 9, or the reverse.
    bool firstAsks = random.random(1, 2) == 1;
    p.group = firstAsks ? pair.first : pair.second;
    p.answerGroup = firstAsks ? pair.second : pair.first;
    rows = {pair.first, pair.second};
  }
  std::vector<std::string> asked(table.group(p.group)->words.begin(), table.group(p.group)->words.end());
  std::vector<std::string> answers(table.group(p.answerGroup)->words.begin(), table.group(p.answerGroup)->words.end());
  shuffle(random, asked);
  shuffle(random, answers);
  p.word = asked[0];
  std::set<std::string> taken{p.word};
  if (mode == Mode::Synonyms) {
    // Both ships come from the same shuffle as the asked word: order b, c, a asks b and sends c
    // and a. The separately shuffled answers could contain b again.
    p.ships = {{asked[1], true}, {asked[2], true}};
  } else {
    p.ships = {{answers[0], true}, {answers[1], true}};
  }
  for (const auto& s : p.ships) taken.insert(s.word);

  // The two other words: a random word of a random unrelated row, the second not the first.
  std::vector<const SynonymGroup*> others;
  for (const auto& g : table.groups) {
    if (std::all_of(rows.begin(), rows.end(), [&](int r) { return table.unrelated(r, g.number); })) {
      others.push_back(&g);
    }
  }
  if (others.empty()) {
    // A table too small to keep the rows apart: any other row.
    for (const auto& g : table.groups) {
      // This drops the shared-word and near checks; the taken set still keeps the four ships'
      // words and the asked word apart.
      if (std::find(rows.begin(), rows.end(), g.number) == rows.end()) others.push_back(&g);
    }
  }
  if (others.empty()) return std::nullopt;
  for (int n = 0; n < 2; ++n) {
    std::string word;
    // The limit stops an endless loop when the other rows have few or no free words left.
    for (int tries = 0; tries < 100 && (word.empty() || taken.count(word)); ++tries) {
      const SynonymGroup* g = pick(random, others);
      word = g->words[static_cast<std::size_t>(random.random(0, 2))];
    }
    if (taken.count(word)) {
      // Nothing drawn after many tries: the first free word in table order.
      word.clear();
      for (const auto* g : others) {
        for (const auto& w : g->words) {
          if (word.empty() && !taken.count(w)) word = w;
        }
      }
      // With no free word at all the whole prompt is given up, not sent out a ship short.
      if (word.empty()) return std::nullopt;
    }
    taken.insert(word);
    // The ships stay in this order, the two fitting ones first; nothing here mixes them.
    p.ships.push_back({word, false});
  }
  return p;
}

std::string promptCaption(const Prompt& prompt) {
  return std::string(prompt.mode == Mode::Synonyms ? "Shoot the synonyms of " : "Shoot the antonyms of ") +
         prompt.word;
}

std::vector<std::string> promptVoices(const Prompt& prompt) {
  return {prompt.mode == Mode::Synonyms ? "synonyms/gt1" : "synonyms/gt2", prompt.word};
}

double baseFlightTimeOf(std::string_view speed) { return FlightSpeeds{kSlowMs, kNormalMs, kFastMs}.of(speed); }

double flightTimeForWave(double current, int newWave, double base) {
  // The qualifier is needed: in this namespace the plain name finds the three-argument function,
  // which hides the outer one.
  return lumora::flightTimeForWave(current, newWave, base, kFasterPerWave);
}

int bestWaveOf(const SettingValue& stored) {
  auto n = stored.number();
  // The range is checked before the cast, so the value fits an int. 7 stays 7, while 0, 2.5 and
  // 2000000 all give wave 1.
  if (!n || !std::isfinite(*n) || *n < 1 || *n > 1e6 || std::floor(*n) != *n) return 1;
  return static_cast<int>(*n);
}

}  // namespace lumora::synonyms
