// The synonyms game's words apart from its scene: the shipped table and how a bad one is read,
// the draw of a prompt and its four ship words, the flight times by wave, and the best wave.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets/Assets.h"
#include "engine/data/Random.h"
#include "games/language/synonyms/synonyms_words.h"

namespace lumora::synonyms {
namespace {

SynonymTable shipped() {
  std::ifstream in(eng::resourceDir() / "language" / "synonyms.json");
  std::stringstream text;
  text << in.rdbuf();
  return SynonymTable::parse(text.str());
}

bool inRow(const SynonymTable& t, int row, const std::string& word) {
  const auto& w = t.group(row)->words;
  return std::find(w.begin(), w.end(), word) != w.end();
}

TEST(SynonymWords, TheShippedTableHasItsRowsPairsAndNearRows) {
  SynonymTable t = shipped();
  ASSERT_EQ(t.groups.size(), 47u);
  for (int n = 1; n <= 47; ++n) ASSERT_NE(t.group(n), nullptr) << n;
  EXPECT_EQ(t.group(1)->words, (std::array<std::string, 3>{"nice", "kind", "friendly"}));
  EXPECT_EQ(t.group(47)->words, (std::array<std::string, 3>{"answer", "reply", "respond"}));
  // Rows 5 and 23 share two words; nothing else in the table does.
  EXPECT_FALSE(t.unrelated(5, 23));
  int sharing = 0;
  for (int a = 1; a <= 47; ++a)
    for (int b = a + 1; b <= 47; ++b)
      for (const auto& w : t.group(a)->words) sharing += inRow(t, b, w);
  EXPECT_EQ(sharing, 2);

  std::vector<std::pair<int, int>> pairs;
  for (const auto& p : t.pairs) pairs.emplace_back(p.first, p.second);
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{
                       {1, 41}, {39, 40}, {42, 38}, {44, 26}, {4, 45}, {19, 20}, {6, 7}, {27, 46}, {18, 47}, {10, 11}}));
  // Rows close in meaning never stand as each other's wrong words; opposites may.
  EXPECT_FALSE(t.unrelated(20, 21));
  EXPECT_FALSE(t.unrelated(36, 29));
  EXPECT_TRUE(t.unrelated(1, 41));
}

TEST(SynonymWords, BadRowsAndPairsAreSkippedAndRowsKeepTheirNumbers) {
  SynonymTable t = SynonymTable::parse(R"({
    "groups": [
      ["big", "huge", "giant"],
      ["little", "small"],
      ["fast", "Quick", "speedy"],
      ["glad", "glad", "jolly"],
      ["tidy", 3, "neat"],
      "mad",
      ["odor", "aroma", "smell"]
    ],
    "antonyms": [[1, 7], [1, 2], [7, 7], [1, 99], ["1", 7], [1], [7, 1]],
    "near": [[1, 7], [3, 1]]
  })");
  ASSERT_EQ(t.groups.size(), 2u);
  EXPECT_EQ(t.groups[0].number, 1);
  EXPECT_EQ(t.groups[1].number, 7);
  EXPECT_EQ(t.group(2), nullptr);
  ASSERT_EQ(t.pairs.size(), 2u);
  EXPECT_EQ(t.pairs[0].first, 1);
  EXPECT_EQ(t.pairs[0].second, 7);
  EXPECT_EQ(t.pairs[1].first, 7);
  EXPECT_EQ(t.near, (std::vector<std::pair<int, int>>{{1, 7}}));

  for (const char* broken : {"", "[]", "{\"groups\": 5}", "{\"groups\": [], \"antonyms\": 3}"}) {
    SynonymTable b = SynonymTable::parse(broken);
    EXPECT_TRUE(b.groups.empty()) << broken;
    EXPECT_TRUE(b.pairs.empty()) << broken;
    eng::Random random(1);
    EXPECT_FALSE(drawPrompt(random, b, Mode::Synonyms, 0, 0)) << broken;
  }
}

// Checks what every prompt must hold: two fitting words of the answer row, two others from
// rows unrelated to the prompt's rows, and four different words none of which is the prompt.
void expectSound(const SynonymTable& t, const Prompt& p) {
  ASSERT_EQ(p.ships.size(), 4u);
  std::vector<int> rows = {p.group};
  if (p.mode == Mode::Antonyms) rows.push_back(p.answerGroup);
  EXPECT_TRUE(inRow(t, p.group, p.word));
  std::set<std::string> words{p.word};
  for (std::size_t i = 0; i < 4; ++i) {
    const ShipWord& s = p.ships[i];
    EXPECT_EQ(s.fits, i < 2);
    words.insert(s.word);
    if (s.fits) {
      EXPECT_TRUE(inRow(t, p.answerGroup, s.word)) << s.word;
      continue;
    }
    // The other word's row (any row holding it) is unrelated to every row of the prompt.
    for (const auto& g : t.groups) {
      if (!inRow(t, g.number, s.word)) continue;
      for (int r : rows) EXPECT_TRUE(t.unrelated(r, g.number)) << s.word << " for row " << r;
    }
  }
  EXPECT_EQ(words.size(), 5u) << p.word;
}

TEST(SynonymPrompts, SynonymsTakeTheRowsOwnWordsAndNeverShowAWordThatWouldFit) {
  SynonymTable t = shipped();
  std::set<int> rows;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE(seed);
    eng::Random random(seed);
    int last = static_cast<int>(seed % 47) + 1;
    auto p = drawPrompt(random, t, Mode::Synonyms, last, 0);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mode, Mode::Synonyms);
    EXPECT_NE(p->group, last);
    EXPECT_EQ(p->answerGroup, p->group);
    expectSound(t, *p);
    rows.insert(p->group);
    // The rows that share "happy" and "glad" never lend each other a wrong word.
    if (p->group == 5 || p->group == 23) {
      for (std::size_t i = 2; i < 4; ++i) {
        EXPECT_FALSE(inRow(t, 5, p->ships[i].word) || inRow(t, 23, p->ships[i].word)) << p->ships[i].word;
      }
    }
  }
  EXPECT_EQ(rows.size(), 47u);  // every row comes up
}

TEST(SynonymPrompts, AntonymsTakeTheOppositeRowAndOthersFromNeitherRow) {
  SynonymTable t = shipped();
  int fromRowOne = 0;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE(seed);
    eng::Random random(seed);
    auto p = drawPrompt(random, t, Mode::Antonyms, 0, 1);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->mode, Mode::Antonyms);
    EXPECT_NE(p->pair, 1);  // not the last pair
    const AntonymPair& pair = t.pairs[static_cast<std::size_t>(p->pair - 1)];
    EXPECT_TRUE((p->group == pair.first && p->answerGroup == pair.second) ||
                (p->group == pair.second && p->answerGroup == pair.first));
    expectSound(t, *p);

    auto q = drawPrompt(random, t, Mode::Antonyms, 0, 0);
    ASSERT_TRUE(q);
    if (q->group != 1) continue;
    // The pair (1, 41) asked from row 1: the fitting words from row 41, the others from
    // neither row.
    ++fromRowOne;
    EXPECT_EQ(q->answerGroup, 41);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(inRow(t, 41, q->ships[i].word), i < 2) << q->ships[i].word;
      EXPECT_FALSE(inRow(t, 1, q->ships[i].word)) << q->ships[i].word;
    }
  }
  EXPECT_GT(fromRowOne, 5);
}

TEST(SynonymPrompts, TheTogglesChooseTheKindOfPrompt) {
  struct Case {
    bool syn, ant;
    std::set<Mode> modes;
  };
  const Case cases[] = {
      {true, true, {Mode::Synonyms, Mode::Antonyms}},
      {true, false, {Mode::Synonyms}},
      {false, true, {Mode::Antonyms}},
      {false, false, {Mode::Synonyms, Mode::Antonyms}},  // an edited file: both count as on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.syn) + std::to_string(c.ant));
    eng::Random random(3);
    std::set<Mode> seen;
    for (int i = 0; i < 60; ++i) seen.insert(drawMode(random, c.syn, c.ant));
    EXPECT_EQ(seen, c.modes);
  }
  // A table without pairs asks for synonyms.
  SynonymTable t = SynonymTable::parse(R"({"groups": [["big", "huge", "giant"], ["little", "small", "tiny"]]})");
  eng::Random random(2);
  auto p = drawPrompt(random, t, Mode::Antonyms, 0, 0);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->mode, Mode::Synonyms);
}

TEST(SynonymWaves, FlightTimesFallEachWaveToHalfTheBase) {
  struct Case {
    const char* speed;
    double base;
    int floorWave;
  };
  const Case cases[] = {{"normal", 20000, 12}, {"fast", 12000, 9}, {"slow", 60000, 20}, {"warp", 12000, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    double base = baseFlightTimeOf(c.speed);
    ASSERT_EQ(base, c.base);
    std::vector<double> times = {base};
    for (int wave = 2; wave <= 30; ++wave) times.push_back(flightTimeForWave(times.back(), wave, base));
    auto first = std::find(times.begin(), times.end(), base / 2);
    EXPECT_EQ(first - times.begin() + 1, c.floorWave);
    EXPECT_EQ(times.back(), base / 2);
  }
  // Normal speed: 300 ms off the second wave, then 450 more off the third.
  EXPECT_EQ(flightTimeForWave(20000, 2, 20000), 19700);
  EXPECT_EQ(flightTimeForWave(19700, 3, 20000), 19250);
}

TEST(SynonymWaves, TheBestWaveReadsAsAWholeNumber) {
  const std::pair<SettingValue, int> cases[] = {
      {SettingValue("10"), 10}, {SettingValue(7), 7},   {SettingValue("1"), 1},    {SettingValue("2.5"), 1},
      {SettingValue("0"), 1},   {SettingValue("-4"), 1}, {SettingValue("wave"), 1}, {SettingValue(""), 1},
      {SettingValue(true), 1},  {SettingValue(), 1},
  };
  for (const auto& [stored, best] : cases) EXPECT_EQ(bestWaveOf(stored), best) << stored.text();
}

}  // namespace
}  // namespace lumora::synonyms
