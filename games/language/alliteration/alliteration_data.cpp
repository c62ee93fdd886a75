/*
 * Turns the phrase table's JSON text into checked sound groups and draws a basket's words from
 * them. Loading leads to parsing, and each failure on the way, from a missing file to too few
 * groups, ends in the built-in samples, so callers get at least kMinGroups groups. Bad entries are
 * logged and left out one by one instead of spoiling the whole table.
 */
#include "games/language/alliteration/alliteration_data.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Random.h"
#include "engine/files/Files.h"
#include "toolkit/qel.h"

namespace lumora::alliteration {

namespace {

// The type test comes first because get_ref throws on a value that is not a string. Capitals,
// digits, spaces and accented letters all fail the range test.
bool isWord(const eng::Json& w) {
  if (!w.is_string()) return false;
  const std::string& s = w.get_ref<const std::string&>();
  return !s.empty() && s.size() <= kLongestWord &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string describe(std::size_t group, std::size_t phrase) {
  return "group " + std::to_string(group + 1) + ", phrase " + std::to_string(phrase + 1);
}

}  // namespace

const std::vector<SoundGroup>& samplePhrases() {
  static const std::vector<SoundGroup> samples = {
      {{"beautiful", "blue", "butterfly"}}, {{"cautious", "calm", "kid"}}, {{"jolly", "gentle", "giant"}},
      {{"fun", "fair", "photo"}},           {{"wrinkly", "rolling", "rat"}}, {{"zippy", "zebra"}},
  };
  return samples;
}

std::vector<SoundGroup> parsePhrases(std::string_view json) {
  auto doc = eng::parseJson(json, "alliteration phrase table");
  if (!doc || !doc->is_object() || !doc->contains("groups") || !(*doc)["groups"].is_array()) {
    eng::logLine("alliteration: the phrase table has no list of groups; using the samples");
    return samplePhrases();
  }
  std::vector<SoundGroup> groups;
  std::map<std::string, std::size_t> owner;  // word -> index of the group that holds it
  const auto& rows = (*doc)["groups"];
  for (std::size_t g = 0; g < rows.size(); ++g) {
    if (!rows[g].is_array()) {
      eng::logLine("alliteration: group " + std::to_string(g + 1) + " is not a list; skipped");
      continue;
    }
    SoundGroup group;
    // The place this group will take in the result, not its row in the file. A dropped group
    // leaves no words in owner, so the next one can reuse the index.
    std::size_t index = groups.size();
    for (std::size_t p = 0; p < rows[g].size(); ++p) {
      const auto& row = rows[g][p];
      if (!row.is_array() || row.size() < 2 || row.size() > 3 || !std::all_of(row.begin(), row.end(), isWord)) {
        eng::logLine("alliteration: " + describe(g, p) + " is not two or three lower-case words; skipped");
        continue;
      }
      Phrase phrase;
      std::string taken;
      for (const auto& w : row) {
        std::string word = w.get<std::string>();
        auto it = owner.find(word);
        // A word may come back within its own group; only one held by another group counts as
        // taken.
        if (it != owner.end() && it->second != index) taken = word;
        phrase.push_back(std::move(word));
      }
      if (!taken.empty()) {
        eng::logLine("alliteration: " + describe(g, p) + " holds \"" + taken + "\" of another group; skipped");
        continue;
      }
      // Words are claimed only once the whole phrase is accepted, so a skipped phrase does not
      // block its words for later groups.
      for (const auto& word : phrase) owner.emplace(word, index);
      group.push_back(std::move(phrase));
    }
    if (group.empty()) {
      eng::logLine("alliteration: group " + std::to_string(g + 1) + " has no usable phrase; dropped");
      continue;
    }
    groups.push_back(std::move(group));
  }
  if (groups.size() < kMinGroups) {
    eng::logLine("alliteration: only " + std::to_string(groups.size()) + " usable groups; using the samples");
    return samplePhrases();
  }
  return groups;
}

std::vector<SoundGroup> loadPhrases(eng::Files& files) {
  auto text = files.readResource(kPhraseTablePath);
  if (!text) {
    eng::logLine(std::string("alliteration: no phrase table at ") + kPhraseTablePath + "; using the samples");
    return samplePhrases();
  }
  return parsePhrases(*text);
}

std::vector<FruitWord> makeWordSet(const std::vector<SoundGroup>& table, QelLibrary& qel, eng::Random& random) {
  // Guards against a short table passed in directly. The samples are static, so the reference
  // stays valid.
  const std::vector<SoundGroup>& groups = table.size() >= kMinGroups ? table : samplePhrases();
  auto picks = qel.getRandomArray(static_cast<int>(kMinGroups), static_cast<int>(groups.size()));
  if (!picks) return {};
  // Gives an index from 0 to n - 1. It needs n of at least 1, which parsing ensures by dropping
  // empty groups and short phrases.
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random.random(1, static_cast<std::int64_t>(n)) - 1); };
  std::vector<FruitWord> set;
  // The picks count from 1, hence the subtraction. The first is the answer group, and a phrase of
  // three words plus three distractors makes six fruits.
  const SoundGroup& answers = groups[static_cast<std::size_t>((*picks)[0] - 1)];
  for (const auto& word : answers[pick(answers.size())]) set.push_back({word, true});
  for (std::size_t i = 1; i < picks->size(); ++i) {
    const SoundGroup& g = groups[static_cast<std::size_t>((*picks)[i] - 1)];
    const Phrase& phrase = g[pick(g.size())];
    set.push_back({phrase[pick(phrase.size())], false});
  }
  qel.shuffle(set);
  return set;
}

}  // namespace lumora::alliteration
