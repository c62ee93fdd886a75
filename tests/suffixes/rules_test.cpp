// The suffix asteroids' tables and decisions: the root table as shipped and as a damaged file
// reads, the fall times, and which slot gives the next suffix.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/assets/Assets.h"
#include "engine/audio/VoiceTexts.h"
#include "games/language/suffixes/suffixes_rules.h"

namespace lumora::suffixes {
namespace {

// The cast to unsigned char matters: std::tolower is undefined for a negative char, which a byte
// above 127 can be.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A file that can't be opened leaves the text empty, which parses to an empty table, so the size
// check reports it.
std::vector<SuffixRoot> shippedTable() {
  std::ifstream in(eng::resourceDir() / "language" / "suffixes.json");
  std::stringstream text;
  text << in.rdbuf();
  return parseRoots(text.str());
}

TEST(SuffixTable, TheShippedTableHoldsEveryRootAndEveryWordWithItsSentence) {
  auto table = shippedTable();
  EXPECT_EQ(table.size(), 26u);
  // Counts root and suffix pairs, so a new suffix on an existing root changes this number but not
  // the one above.
  EXPECT_EQ(combinations(table), 67u);
  // A few rows as they must read.
  auto row = [&](const std::string& root) -> const SuffixRoot* {
    for (const auto& r : table)
      if (r.root == root) return &r;
    return nullptr;
  };
  // ASSERT rather than EXPECT, because the next line dereferences the pointer.
  ASSERT_NE(row("help"), nullptr);
  EXPECT_EQ(row("help")->suffixes, (std::vector<std::string>{"less", "er", "ful"}));
  ASSERT_NE(row("color"), nullptr);
  EXPECT_EQ(row("color")->suffixes, (std::vector<std::string>{"able", "less", "ful"}));
  ASSERT_NE(row("regular"), nullptr);
  EXPECT_EQ(row("regular")->suffixes, (std::vector<std::string>{"ly"}));
  // Every suffix is used, and every word and prompt is said as a sentence, not as its key.
  std::set<std::string> used;
  const std::string assets = eng::resourceDir().string();
  std::vector<std::string> unsaid;
  for (const auto& r : table) {
    for (const auto& s : r.suffixes) {
      used.insert(s);
      // The clip's name is root and suffix simply joined: "help" and "less" give
      // voices/suffixes/helpless.mp3.
      auto sentence = eng::voiceSentence(assets, "voices/suffixes/" + r.root + s + ".mp3");
      // The missing sentence is tested first, so the optional is never dereferenced empty. Lower
      // case lets a word that opens its sentence with a capital still match.
      if (!sentence || lower(*sentence).find(r.root + s) == std::string::npos) unsaid.push_back(r.root + s);
    }
  }
  for (const char* key : {"instructions", "long_instructions"}) {
    if (!eng::voiceSentence(assets, std::string("voices/suffixes/") + key + ".mp3")) unsaid.push_back(key);
  }
  // Comparing sizes is enough because parseRoots drops rows with a suffix outside the list, so the
  // set can't hold a stranger.
  EXPECT_EQ(used.size(), kSuffixes.size());
  // The message is built only on failure, when the list has an entry; front() on an empty vector
  // would be undefined.
  EXPECT_TRUE(unsaid.empty()) << unsaid.size() << " clips lack their sentence, the first " << unsaid.front();
}

TEST(SuffixTable, BadRowsAreSkippedAndTheGoodOnesKept) {
  struct Case {
    const char* row;
    const char* why;
  };
  // One fault drops the whole row: "ly" beside "ish" isn't kept either.
  const Case bad[] = {
      {R"({"suffixes": ["ly"]})", "no root"},
      {R"({"root": "Quick", "suffixes": ["ly"]})", "capital letter"},
      {R"({"root": "ice cream", "suffixes": ["er"]})", "two words"},
      {R"({"root": "care", "suffixes": ["ful"]})", "a root listed twice"},
      {R"({"root": "kind", "suffixes": []})", "no suffixes"},
      {R"({"root": "kind"})", "suffixes missing"},
      {R"({"root": "kind", "suffixes": ["ly", "ish"]})", "a suffix outside the seven"},
      {R"({"root": "kind", "suffixes": ["ly", "ly"]})", "a suffix twice"},
      {R"({"root": "kind", "suffixes": "ly"})", "suffixes not a list"},
      {R"("kind")", "not an object"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.why);
    // The bad row stands between two good ones, so parsing must carry on past it. "care" comes
    // first to make the duplicate case, where the earlier row wins: 2 + 2 = 4 pairs, while
    // replacing it would give 1 + 2 = 3.
    std::string json = std::string(R"({"roots": [{"root": "care", "suffixes": ["less", "ful"]}, )") + c.row +
                       R"(, {"root": "slow", "suffixes": ["ly", "est"]}]})";
    auto table = parseRoots(json);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].root, "care");
    EXPECT_EQ(table[1].root, "slow");
    EXPECT_EQ(combinations(table), 4u);
  }
  EXPECT_TRUE(parseRoots("not json").empty());
  EXPECT_TRUE(parseRoots(R"({"roots": 3})").empty());
  EXPECT_TRUE(parseRoots("").empty());
}

TEST(SuffixRules, FallTimeByDifficulty) {
  // Names match exactly, capitals included: "Hard" gets the 23000 of "normal", as does an unknown
  // name.
  const std::pair<const char*, double> cases[] = {
      {"easy", 35000}, {"normal", 23000}, {"hard", 15000}, {"Hard", 23000}, {"turbo", 23000}, {"", 23000}};
  for (auto [difficulty, ms] : cases) EXPECT_EQ(fallTimeMs(difficulty), ms) << difficulty;
}

TEST(SuffixRules, TheNextSuffixComesFromTheHighestSlotWithinReach) {
  using D = std::array<std::optional<float>, kSlots>;
  struct Case {
    D distances;
    std::optional<int> slot;
    const char* what;
  };
  // Slots count from 1 while the array counts from 0. In the second case 100 and 440 are below
  // 450, at slots 1 and 3, and 3 wins though slot 1 is nearer.
  const Case cases[] = {
      {{600.f, 700.f, 800.f, 900.f}, std::nullopt, "none within reach"},
      {{100.f, 600.f, 440.f, 700.f}, 3, "the higher of two, not the nearest"},
      {{100.f, 200.f, 300.f, 400.f}, 4, "all within reach"},
      {{449.f, 450.f, 451.f, 900.f}, 1, "450 itself is out of reach"},
      {{300.f, std::nullopt, 200.f, std::nullopt}, 3, "empty slots are passed over"},
      {{std::nullopt, std::nullopt, std::nullopt, std::nullopt}, std::nullopt, "no asteroids"},
  };
  for (const Case& c : cases) EXPECT_EQ(slotWithinReach(c.distances), c.slot) << c.what;
}

}  // namespace
}  // namespace lumora::suffixes
