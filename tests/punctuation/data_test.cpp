// The punctuation tables as shipped and as the loader checks them, the wrong options offered
// for each right mark, and the tips.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/data/Json.h"
#include "engine/data/Random.h"
#include "games/language/punctuation/punctuation_data.h"

namespace lumora {
namespace {

using namespace punctuation;

// A file that cannot be opened gives an empty string and no failure here, so a missing table shows
// up only in the size checks of the calling tests.
std::string readAsset(const std::string& rel) {
  std::ifstream in(std::filesystem::path(LUMORA_ASSETS_DIR) / rel);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PunctuationTables, TheShippedSentencesAskEveryMarkOftenAndFitTheirLines) {
  auto rows = parseSentences(readAsset(kSentencesPath));
  // The loader drops a bad row without an error, so only an exact count shows that a shipped row
  // was refused.
  ASSERT_EQ(rows.size(), 30u);
  auto texts = eng::parseJson(readAsset("voices/punctuation/standin_texts.json"));
  ASSERT_TRUE(texts && texts->is_object());
  EXPECT_TRUE(texts->contains("build"));
  EXPECT_TRUE(texts->contains("complete"));
  std::map<std::string, int> asked;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& s = rows[i];
    SCOPED_TRACE(s.soundId);
    // Ids run from one while rows run from zero: row 0 must carry "1" and row 29 "30". A row
    // dropped in the middle would shift the rest and fail here.
    EXPECT_EQ(s.soundId, std::to_string(i + 1));
    EXPECT_TRUE(texts->contains(s.soundId)) << "its reading has a stand-in sentence";
    // A line's length as read: its words with a space between, its marks attached.
    int lines = 1, marks = 0;
    std::size_t letters = 0;
    for (const auto& t : s.textData) {
      // A newline entry closes the line before it. The last line has no such entry after it, which
      // is why the same limit is checked again after the loop.
      if (t.text == "newline") {
        EXPECT_LE(letters, 22u);
        letters = 0;
        ++lines;
        continue;
      }
      // The first entry on a line and a mark add no space. "Hi", "," and "Tom" count 2, then 3,
      // then 3 + 3 + 1 = 7.
      letters += t.text.size() + (isMark(t.text) || letters == 0 ? 0 : 1);
      if (isMark(t.text)) {
        ++marks;
        ++asked[t.text];
      }
    }
    EXPECT_LE(letters, 22u);
    EXPECT_EQ(lines, 2);
    EXPECT_GE(marks, 1);
    EXPECT_LE(marks, 4);
  }
  // Indexing the map creates a zero for a mark that was not asked, so such a mark fails instead of
  // being passed over.
  for (const auto& m : markList()) EXPECT_GE(asked[m], 8) << m;
}

TEST(PunctuationTables, TheShippedHousesAreReachableAndTheFirstIsTheBaseAndRoof) {
  auto houses = parseHouses(readAsset(kHousesPath));
  ASSERT_EQ(houses.size(), 4u);
  for (const auto& h : houses) {
    EXPECT_GE(h.size(), 2u);
    EXPECT_LE(h.size(), 3u);
    for (const auto& f : h) {
      EXPECT_EQ(f.partPrms.size(), 4u);
      for (const auto& p : f.partPrms) {
        EXPECT_LE(p.width, 300);
        // The sum must stay above zero for the crane to lower the part onto its floor. The loader
        // leaves out a house that breaks this, as the bad rows in the next test show.
        EXPECT_GT(kDropDepthAtSite + f.positionPoints.y + p.yFactor, 0) << p.path;
      }
    }
  }
  // The indexes are house, floor, then one of the floor's four parts.
  const auto& base = houses[0][0].partPrms[0];
  EXPECT_EQ(base.path, "images/punctuation/house_2/base_1.png");
  EXPECT_FLOAT_EQ(base.width, 210);
  EXPECT_FLOAT_EQ(base.yFactor, -52);
  EXPECT_FLOAT_EQ(base.startScale, 0.7f);
  const auto& roof = houses[0][1];
  EXPECT_FLOAT_EQ(roof.positionPoints.y, -146);
  EXPECT_FLOAT_EQ(roof.partPrms[3].textPoint.y, 6);
  EXPECT_EQ(roof.partPrms[3].path, "images/punctuation/house_2/roof_4.png");
}

TEST(PunctuationTables, TheLoaderSkipsBadRowsAndKeepsOneBuiltInRow) {
  // Five rows go in and two come out. The second has no mark to ask, the third holds a number
  // where text belongs, and the fourth has a path in its sound id.
  auto s = parseSentences(R"({"sentences": [
      {"soundId": "1", "textData": [["Hi"], ["!"]]},
      {"soundId": "2", "textData": [["No"], ["marks"]]},
      {"soundId": "3", "textData": [["Bad"], [4]]},
      {"soundId": "../x", "textData": [["Up"], ["."]]},
      {"textData": [["Yes"], ["."]]}]})");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].soundId, "1");
  EXPECT_EQ(s[1].soundId, "1") << "a row without a sound id reads with \"1\"";
  EXPECT_EQ(parseSentences("garbage").size(), 1u);

  auto h = parseHouses(R"({"houses": [
      [{"partPrms": [{"path": "a.png", "hookPoints": {"yFactor": -10}}], "positionPoints": {"x": 0, "y": -230}}],
      [{"partPrms": []}],
      [{"partPrms": [{"path": "b.png", "hookType": "huge"}]}],
      [{"partPrms": [{"path": "c.png"}]}]]})");
  ASSERT_EQ(h.size(), 1u) << "unreachable, empty and unknown hook rows are skipped";
  // A size of one would also fit the built-in row, so the path is what proves that the fourth row
  // was read.
  EXPECT_EQ(h[0][0].partPrms[0].path, "c.png");
  EXPECT_FLOAT_EQ(h[0][0].partPrms[0].width, 100);
  EXPECT_EQ(h[0][0].partPrms[0].hookType, "large");
  EXPECT_EQ(parseHouses("[]").size(), 1u);
}

TEST(PunctuationTiles, EachRightMarkComesWithItsThreeWrongOptions) {
  eng::Random random(1);
  const std::map<std::string, std::set<std::string>> fixed = {
      {",", {"?", "!", "."}}, {"?", {",", "!", "."}}, {"\"", {",", "?", "!"}}, {"'", {",", "?", "!"}}};
  for (const auto& [right, others] : fixed) {
    auto w = wrongOptions(right, random);
    // Comparing as sets leaves the order of the options free.
    EXPECT_EQ(std::set<std::string>(w.begin(), w.end()), others) << right;
  }
  for (const std::string right : {".", "!"}) {
    std::set<std::string> third;
    // The third option is drawn at random, so many seeds are tried to meet both outcomes. Fixed
    // seeds make the result the same on every run.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
      random.seed(seed);
      auto w = wrongOptions(right, random);
      ASSERT_EQ(w.size(), 3u);
      EXPECT_EQ(w[0], ",");
      EXPECT_EQ(w[1], "?");
      EXPECT_TRUE(w[2] == ":" || w[2] == ";") << right << " never offers \".\" or \"!\"";
      third.insert(w[2]);
    }
    EXPECT_EQ(third.size(), 2u) << "both ':' and ';' come up";
  }
}

TEST(PunctuationTips, TheFullStopHasATipOfItsOwn) {
  EXPECT_EQ(tipFor(".").text, "Tip: Tap the punctuation mark used at the end of a statement.");
  EXPECT_EQ(tipFor("?").text, "Tip: Tap the punctuation mark used at the end of a question.");
  // Keys are matched letter by letter, so the spelling here has to change together with the one
  // tipFor returns.
  EXPECT_EQ(tipFor(",").key, "seprate_words_from_scentence");
  for (const char* m : {"!", "\"", "'"}) EXPECT_EQ(tipFor(m).key, "missing_punctuation_from_scentence");
}

}  // namespace
}  // namespace lumora
