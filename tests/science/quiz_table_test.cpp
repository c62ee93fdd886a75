// The quiz tables: the check a table passes on load, and the tables the games ship with.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "games/science/common/ScienceScene.h"

namespace lumora {
namespace {

// Feeds JSON text to parseQuizTable and checks which entries come back as rows and which leave a
// message in skipped. The parser is also given the number of answer voices, and a row's voice has
// to lie between 1 and that number. Two tests use text written here, with row() turning a single
// entry into a list. The last reads the asset files through readAsset() and measures their answers
// with words().
std::string row(const std::string& body) { return "[" + body + "]"; }

TEST(QuizTable, RowsThatFailTheCheckAreSkippedAndTheRestKept) {
  struct Case {
    const char* what;
    std::string json;
    bool kept;
  };
  // Each bad entry breaks one rule and is otherwise well formed, so a failure points at the rule
  // that was lost.
  const Case cases[] = {
      {"a good row", R"({"question": "Q?", "answers": ["a", "b", "c", "d"], "voice": 2})", true},
      {"no question", R"({"answers": ["a", "b", "c", "d"], "voice": 1})", false},
      {"a blank question", R"({"question": "  \n", "answers": ["a", "b", "c", "d"], "voice": 1})", false},
      {"three answers", R"({"question": "Q?", "answers": ["a", "b", "c"], "voice": 1})", false},
      {"five answers", R"({"question": "Q?", "answers": ["a", "b", "c", "d", "e"], "voice": 1})", false},
      {"two answers alike", R"({"question": "Q?", "answers": ["a", "b", "a", "d"], "voice": 1})", false},
      {"an empty answer", R"({"question": "Q?", "answers": ["a", "", "c", "d"], "voice": 1})", false},
      {"an answer that is no text", R"({"question": "Q?", "answers": ["a", 3, "c", "d"], "voice": 1})", false},
      {"voice 0", R"({"question": "Q?", "answers": ["a", "b", "c", "d"], "voice": 0})", false},
      {"voice past the waits", R"({"question": "Q?", "answers": ["a", "b", "c", "d"], "voice": 4})", false},
      {"voice as text", R"({"question": "Q?", "answers": ["a", "b", "c", "d"], "voice": "1"})", false},
      {"no voice", R"({"question": "Q?", "answers": ["a", "b", "c", "d"]})", false},
      {"not an object", R"("Q?")", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Three voices are allowed: the good row's 2 fits, while 0 and 4 fall just outside. With one
    // entry per table, a row is either kept or reported, so the two sizes below add up to 1.
    QuizTable t = parseQuizTable(row(c.json), 3);
    EXPECT_EQ(t.rows.size(), c.kept ? 1u : 0u);
    EXPECT_EQ(t.skipped.size(), c.kept ? 0u : 1u);
  }
}

TEST(QuizTable, ARepeatedVoiceKeepsTheFirstRowAndAnythingButAListGivesNoRows) {
  QuizTable t = parseQuizTable(R"([
    {"question": "One?", "answers": ["a", "b", "c", "d"], "voice": 1},
    {"question": "Again?", "answers": ["e", "f", "g", "h"], "voice": 1},
    {"question": "Two?", "answers": ["i", "j", "k", "l"], "voice": 2}
  ])",
                               2);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].question, "One?");
  EXPECT_EQ(t.rows[0].answers[0], "a");  // the right answer stays first
  EXPECT_EQ(t.rows[1].question, "Two?");
  EXPECT_EQ(t.rows[1].voice, 2);
  ASSERT_EQ(t.skipped.size(), 1u);
  // The message counts rows from 1: the repeated voice is in the second entry, index 1.
  EXPECT_NE(t.skipped[0].find("row 2"), std::string::npos);

  // Text that is broken or is not a list gives an empty table instead of an exception. An object
  // that looks like a row is not taken as a list of one.
  for (const char* bad : {"", "{}", "[1, 2", "nonsense", "{\"question\": \"Q?\"}"}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(parseQuizTable(bad, 16).rows.empty());
  }
}

// A file that cannot be opened gives an empty string. That parses to no rows, so the row count
// check in the test below catches a wrong path.
std::string readAsset(const std::string& rel) {
  std::ifstream in(std::string(LUMORA_TEST_DATA) + "/../../assets/" + rel);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Splits at any white space, line breaks included, so a blank text counts 0 and fails the lower
// bound of 1 used below.
int words(const std::string& s) {
  std::istringstream in(s);
  std::string w;
  int n = 0;
  while (in >> w) ++n;
  return n;
}

TEST(QuizContent, TheShippedTablesPassTheCheckWithEveryVoiceOnce) {
  struct Case {
    const char* file;
    // Serves both as the highest voice number the parser accepts and as the number of rows the
    // file must hold.
    int voices;
    int maxLineBreaks;
    int maxAnswerWords;
  };
  const Case cases[] = {{"science/oceans_quiz.json", 16, 2, 2}, {"science/density_quiz.json", 20, 0, 3},
                         {"science/seasons_quiz.json", 18, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QuizTable t = parseQuizTable(readAsset(c.file), c.voices);
    EXPECT_TRUE(t.skipped.empty()) << (t.skipped.empty() ? "" : t.skipped[0]);
    ASSERT_EQ(t.rows.size(), static_cast<std::size_t>(c.voices));
    std::set<int> voices;
    for (const auto& q : t.rows) {
      SCOPED_TRACE(q.question);
      voices.insert(q.voice);
      EXPECT_LE(std::count(q.question.begin(), q.question.end(), '\n'), c.maxLineBreaks);
      for (const auto& a : q.answers) {
        EXPECT_GE(words(a), 1);
        EXPECT_LE(words(a), c.maxAnswerWords) << a;
      }
    }
    // The parser has already held each voice to the range from 1 to c.voices, so that many
    // different numbers leave none out. For oceans, 16 different values within 1 to 16 are all of
    // them.
    EXPECT_EQ(voices.size(), static_cast<std::size_t>(c.voices));
  }
}

}  // namespace
}  // namespace lumora
