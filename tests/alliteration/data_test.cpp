// The phrase table: the shipped file passes the loader whole, the loader's checks, the words of
// a basket over many draws, and the pour-curve sampler.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "AlliterationFixture.h"
#include "engine/data/Json.h"
#include "games/language/alliteration/alliteration_data.h"
#include "games/language/alliteration/fruit_tree_data.h"
#include "games/language/alliteration/pie_parts.h"

namespace lumora {
namespace {

using namespace alliteration;

// Reads a whole file below LUMORA_ASSETS_DIR into one string. A file that cannot be opened gives
// an empty string rather than an error, so it is the checks in the calling test that fail, not
// this helper.
std::string readAsset(const std::string& rel) {
  std::ifstream in(std::filesystem::path(LUMORA_ASSETS_DIR) / rel);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Pins the shipped table's exact shape. An edit to the file has to be matched here, both in that
// group's entry in `sizes` and in the totals further down.
TEST(PhraseTable, TheShippedTablePassesTheLoaderWhole) {
  auto groups = parsePhrases(readAsset(kPhraseTablePath));
  // Phrases per group in file order, adding up to the 101 checked below. The ASSERT on the group
  // count comes first because the loop indexes this list by group number.
  const std::vector<std::size_t> sizes = {7, 4, 9, 4, 3, 5, 4, 4, 2, 2, 5, 6, 4, 5, 7, 5, 3, 3, 2, 6, 5, 2, 2, 2};
  ASSERT_EQ(groups.size(), sizes.size());
  std::size_t phrases = 0, twoWord = 0, words = 0, longest = 0;
  std::map<std::string, std::size_t> owner;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    EXPECT_EQ(groups[g].size(), sizes[g]) << "group " << g + 1;
    for (const auto& p : groups[g]) {
      ++phrases;
      words += p.size();
      if (p.size() == 2) ++twoWord;
      for (const auto& w : p) {
        longest = std::max(longest, w.size());
        // emplace leaves an existing entry alone, so `it` points at the first group that used the
        // word. A repeat within that group compares equal, while a use in a later group finds the
        // earlier number and fails.
        auto [it, fresh] = owner.emplace(w, g);
        EXPECT_EQ(it->second, g) << w << " stands in two groups";
      }
    }
  }
  EXPECT_EQ(phrases, 101u);
  EXPECT_EQ(twoWord, 3u);
  // With 3 two-word phrases, the other 98 have three words each: 98 * 3 + 3 * 2 = 300.
  EXPECT_EQ(words, 300u);
  // Equality rather than "at most": the limit fits the table exactly, set by "knowledgeable" with
  // its 13 letters. The loader test below shows a word of 14 being refused.
  EXPECT_EQ(longest, kLongestWord);
  EXPECT_TRUE(owner.count("knowledgeable"));
  // The two-word phrases: one in group v (19th), both in group z (22nd).
  EXPECT_EQ(std::count_if(groups[18].begin(), groups[18].end(), [](auto& p) { return p.size() == 2; }), 1);
  EXPECT_EQ(std::count_if(groups[21].begin(), groups[21].end(), [](auto& p) { return p.size() == 2; }), 2);
  // The six samples are among the table's phrases.
  for (const auto& sample : samplePhrases()) {
    bool found = false;
    // Compares the whole phrase, words in order, so a sample whose words were merely rearranged in
    // the table would not be found.
    for (const auto& g : groups) found = found || std::find(g.begin(), g.end(), sample[0]) != g.end();
    EXPECT_TRUE(found) << sample[0][0];
  }
  // No word is also the name of a pie, whose clip says "... pie!".
  for (const auto& kind : getFruitNames()) EXPECT_FALSE(owner.count(kind)) << kind;

  // Every word and every clip of the game has a sentence for its stand-in voice.
  auto texts = eng::parseJson(readAsset("voices/alliteration/standin_texts.json"));
  // Has to stop the test on failure, since the checks below dereference `texts` and look up keys
  // in it.
  ASSERT_TRUE(texts && texts->is_object());
  for (const auto& [w, g] : owner) EXPECT_TRUE(texts->contains(w)) << w;
  for (const char* clip : {"alliteration_intro", "you_are_ready_to_make_a_pie", "pour_the_basket_of_fruit_into_the_pie_machine",
                           "pie_machine_effect", "you_made_an", "your_pie_is_ready_enjoy", "eating"}) {
    EXPECT_TRUE(texts->contains(clip)) << clip;
  }
  for (const auto& kind : getFruitNames()) EXPECT_TRUE(texts->contains(kind)) << kind;
}

TEST(PhraseTable, TheLoaderSkipsBadPhrasesAndFallsBackToTheSamples) {
  // Four good groups around the bad rows, so what is left is exactly the good phrases.
  const std::string good = R"([["big", "brown", "bear"]], [["cute", "cuddly", "kitten"]], [["ten", "tiny", "toes"]])";
  struct Case {
    const char* what;
    std::string badGroup;
    std::size_t groups;          // usable groups after loading
    std::size_t phrasesInFirst;  // phrases kept in the first group
  };
  // In most of the rows with a bad phrase, a good phrase shares its group. The group then survives
  // with one phrase, which shows that the loader drops the single phrase and not the group around
  // it. The 0 in the last two rows is never compared, because those fall back to the samples.
  const Case cases[] = {
      {"a good phrase", R"([["dizzy", "dancing", "dog"]])", 4, 1},
      {"one word", R"([["dizzy"], ["dizzy", "dog"]])", 4, 1},
      {"four words", R"([["dizzy", "dancing", "daring", "dog"], ["dizzy", "dog"]])", 4, 1},
      {"upper case", R"([["Dizzy", "dog"], ["dizzy", "dog"]])", 4, 1},
      {"not text", R"([["dizzy", 4], ["dizzy", "dog"]])", 4, 1},
      {"fourteen letters", R"([["dizzy", "doggydoggydogg"], ["dizzy", "dog"]])", 4, 1},
      {"a word of another group", R"([["dizzy", "bear"], ["dizzy", "dog"]])", 4, 1},
      {"a group left empty", R"([["Dog"]])", 3 /* then the samples */, 0},
      {"not a list", R"("dizzy dog")", 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The tested group goes last, after the three good ones. That order matters for the "bear"
    // row: the first group has already used the word, so it is the later phrase that goes.
    auto groups = parsePhrases(R"({"groups": [)" + good + ", " + c.badGroup + "]}");
    // Three usable groups are too few, because a word set takes its answers from one group and its
    // three distractors from three others. The loader then returns the samples whole instead of
    // the three good groups.
    if (c.groups < kMinGroups) {
      EXPECT_EQ(groups, samplePhrases());
      continue;
    }
    ASSERT_EQ(groups.size(), c.groups);
    // Index 3 is the tested group, behind the three good ones.
    EXPECT_EQ(groups[3].size(), c.phrasesInFirst);
  }
  EXPECT_EQ(parsePhrases("not json"), samplePhrases());
  EXPECT_EQ(parsePhrases(R"({"groups": {}})"), samplePhrases());
  // A word may recur within its own group.
  auto same = parsePhrases(R"({"groups": [)" + good + R"(, [["dizzy", "dog"], ["dizzy", "duck"]]]})");
  // "dizzy" opens both phrases of the fourth group and both are kept; only a word used by another
  // group is refused.
  EXPECT_EQ(same[3].size(), 2u);
}

// Checks the rules of a draw over many seeds: two or three answers forming one phrase, plus three
// distractors, each from a group of its own.
TEST(WordSet, FourDifferentGroupsAndNoDistractorSharesTheAnswersSound) {
  test::GameFixture f;
  auto groups = parsePhrases(readAsset(kPhraseTablePath));
  std::map<std::string, std::size_t> owner;
  // Maps each word back to its group. Plain assignment is enough, because the first test proves
  // that no word stands in two groups.
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (const auto& p : groups[g])
      for (const auto& w : p) owner[w] = g;
  auto& random = f.engine().service<eng::Random>();
  std::set<std::size_t> answerGroupsSeen;
  bool twoAnswers = false;
  // With 24 groups, 600 draws give each about 25 turns as the answer, enough for the closing
  // checks that every group and a two-word phrase came up. Seeding per draw lets a failing set be
  // repeated from the number in the trace.
  for (std::uint64_t seed = 1; seed <= 600; ++seed) {
    random.seed(seed);
    auto set = makeWordSet(groups, f.app->qel, random);
    SCOPED_TRACE(seed);
    std::vector<std::string> answers;
    std::set<std::size_t> distractorGroups;
    for (const auto& w : set) {
      if (w.isAnswer) answers.push_back(w.text);
    }
    ASSERT_TRUE(answers.size() == 2 || answers.size() == 3);
    ASSERT_EQ(set.size(), answers.size() + 3);
    twoAnswers = twoAnswers || answers.size() == 2;
    std::size_t answerGroup = owner.at(answers[0]);
    answerGroupsSeen.insert(answerGroup);
    // The answers are one whole phrase of their group.
    const auto& g = groups[answerGroup];
    // The set need not keep the phrase's word order, hence a permutation. The lengths must agree
    // as well, so two words out of a three-word phrase do not pass as whole.
    bool whole = std::any_of(g.begin(), g.end(), [&](const Phrase& p) {
      return std::is_permutation(p.begin(), p.end(), answers.begin(), answers.end());
    });
    EXPECT_TRUE(whole);
    for (const auto& w : set) {
      if (w.isAnswer) continue;
      std::size_t dg = owner.at(w.text);
      EXPECT_NE(dg, answerGroup) << w.text;
      // insert reports false in `second` when the group is already in the set, which is how a
      // second distractor from the same group shows up.
      EXPECT_TRUE(distractorGroups.insert(dg).second) << "two distractors of one group";
      EXPECT_EQ(std::count(answers.begin(), answers.end(), w.text), 0);
    }
  }
  EXPECT_TRUE(twoAnswers);
  EXPECT_EQ(answerGroupsSeen.size(), groups.size()) << "every group comes up as the answer";
}

TEST(PourPath, ElevenPointsFromTheFirstControlPointToTheLast) {
  // The arguments are the x values and the y values of three control points, (0, 0), (-140, -100)
  // and (-280, 20), then the step of t. Steps of 0.1 from 0 to 1 with both ends included give 11
  // points.
  auto pts = getPoints({{0, -140, -280}, {0, -100, 20}, 0.1f});
  ASSERT_EQ(pts.size(), 11u);
  EXPECT_FLOAT_EQ(pts.front().x, 0);
  EXPECT_FLOAT_EQ(pts.front().y, 0);
  EXPECT_NEAR(pts.back().x, -280, 1e-3);
  EXPECT_NEAR(pts.back().y, 20, 1e-3);
  for (int k = 0; k <= 10; ++k) {
    float t = k / 10.f;
    // The quadratic Bezier formula without its first term, which is zero because the curve starts
    // at (0, 0). At t = 0.5, x = -70 - 70 = -140 and y = -50 + 5 = -45.
    float x = 2 * t * (1 - t) * -140 + t * t * -280, y = 2 * t * (1 - t) * -100 + t * t * 20;
    EXPECT_NEAR(pts[static_cast<std::size_t>(k)].x, x, 1e-3);
    EXPECT_NEAR(pts[static_cast<std::size_t>(k)].y, y, 1e-3);
  }
  // A step of 0 could never advance t, so 0.01 takes its place: 100 steps plus the starting point.
  EXPECT_EQ(getPoints({{0, 1, 2}, {0, 1, 2}, 0}).size(), 101u) << "no step: 0.01";
}

// Six spots hold the largest word set, three answers and three distractors, and the three basket
// slots hold its answers.
TEST(FruitLayouts, EightKindsWithSixSpotsAndThreeSlots) {
  ASSERT_EQ(getFruitNames().size(), 8u);
  for (const auto& kind : getFruitNames()) {
    const auto& l = layoutOf(kind);
    EXPECT_EQ(l.tree.path, "images/alliteration/" + kind + "_tree.png");
    EXPECT_EQ(l.fruit.path, "images/alliteration/" + kind + ".png");
    EXPECT_EQ(l.fruitPositions.size(), 6u);
    ASSERT_EQ(l.fruitBasketPositions.size(), 3u);
    EXPECT_FLOAT_EQ(l.fruitTextPrms.allowedWidth, 200);
    for (const auto& s : l.fruitBasketPositions) EXPECT_FLOAT_EQ(s.y, 50);
  }
  EXPECT_FLOAT_EQ(layoutOf("strawberry").tree.scale, 0.8f);
  EXPECT_FLOAT_EQ(layoutOf("lemon").fruitTextPrms.x, 20);
  // Compares addresses, not contents: an unknown kind gets the very layout object of the apple, by
  // reference.
  EXPECT_EQ(&layoutOf("durian"), &layoutOf("apple"));
}

}  // namespace
}  // namespace lumora
