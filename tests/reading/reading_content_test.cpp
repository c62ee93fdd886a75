// The reading game's content and its scene-free rules: the shipped stories and questions, the
// table loader, the paragraph split and the draw of the next story.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/data/Random.h"
#include "games/language/reading/reading_stories.h"

namespace lumora {
namespace {

using namespace reading;

std::string readAsset(const std::string& path) {
  std::ifstream in(std::filesystem::path(LUMORA_ASSETS_DIR) / path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int words(const std::string& text) {
  std::istringstream in(text);
  std::string w;
  int n = 0;
  while (in >> w) ++n;
  return n;
}

TEST(ReadingContent, EightStoriesOfFiveQuestionsWithinTheirLimits) {
  auto stories = parseStories(readAsset(kTablePath));
  ASSERT_EQ(stories.size(), 8u);
  std::set<std::string> titles;
  for (int n = 1; n <= kStories; ++n) {
    SCOPED_TRACE(n);
    const Story& s = stories[static_cast<std::size_t>(n - 1)];
    ASSERT_TRUE(s.usable);
    EXPECT_TRUE(titles.insert(s.title).second);
    EXPECT_LE(words(s.title), 3);
    EXPECT_LE(s.title.size(), 14u);  // fits its picker button at size 38
    EXPECT_TRUE(s.footer.empty());
    ASSERT_EQ(s.questions.size(), 5u);
    for (const auto& q : s.questions) {
      SCOPED_TRACE(q.text);
      EXPECT_LE(q.text.size(), 100u);
      EXPECT_EQ(q.text.find('\n'), std::string::npos);
      for (const auto& a : q.answers) {
        EXPECT_GE(words(a), 1);
        EXPECT_LE(words(a), 3);
        EXPECT_LE(a.size(), 18u);
      }
    }
    // The body: UTF-8 text with LF line ends, no blank line at the start, 4 to 6 paragraphs,
    // 150 to 250 words.
    std::string body = readAsset(bodyPath(n));
    ASSERT_FALSE(body.empty());
    EXPECT_EQ(body.find('\r'), std::string::npos);
    EXPECT_NE(body.front(), '\n');
    auto paras = paragraphs(body);
    EXPECT_GE(paras.size(), 4u);
    EXPECT_LE(paras.size(), 6u);
    EXPECT_GE(words(body), 150);
    EXPECT_LE(words(body), 250);
  }
}

TEST(ReadingContent, TheLoaderLeavesOutMalformedStories) {
  // Story 1 is good; 2 has four questions; 3 repeats an answer; 4 has a question of three
  // answers; 5 has no title; 6 to 8 are missing.
  std::string q = R"({"q": "Where?", "answers": ["Here", "There", "Up", "Down"]})";
  std::string five = q + "," + q + "," + q + "," + q + "," + q;
  std::string four = q + "," + q + "," + q + "," + q;
  std::string json = R"({"stories": [)"
                     R"({"title": "One", "footer": "", "questions": [)" + five + "]},"
                     R"({"title": "Two", "questions": [)" + four + "]},"
                     R"({"title": "Three", "questions": [)" + four +
                     R"(, {"q": "Who?", "answers": ["Sam", "Ava", "Sam", "Leo"]}]},)"
                     R"({"title": "Four", "questions": [)" + four +
                     R"(, {"q": "Who?", "answers": ["Sam", "Ava", "Leo"]}]},)"
                     R"({"questions": [)" + five + "]}"
                     "]}";
  auto stories = parseStories(json);
  ASSERT_EQ(stories.size(), 8u);
  std::vector<bool> usable;
  for (const auto& s : stories) usable.push_back(s.usable);
  EXPECT_EQ(usable, (std::vector<bool>{true, false, false, false, false, false, false, false}));
  EXPECT_EQ(stories[0].questions[0].answers[0], "Here");

  for (const char* broken : {"", "not json", "[]", R"({"stories": 3})"}) {
    auto none = parseStories(broken);
    ASSERT_EQ(none.size(), 8u);
    for (const auto& s : none) EXPECT_FALSE(s.usable);
  }
}

TEST(ReadingContent, ParagraphsSplitAtBlankLines) {
  struct Case {
    const char* body;
    std::vector<std::string> paragraphs;
  };
  const Case cases[] = {
      {"One paragraph only.\n", {"One paragraph only."}},
      {"\n\nStarts with a blank line.\n\nSecond.", {"Starts with a blank line.", "Second."}},
      {"First line\nsame paragraph.\n\nNext.", {"First line\nsame paragraph.", "Next."}},
      {"Windows\r\n\r\nline ends.\r\n", {"Windows", "line ends."}},
      {"Gap\n\n\n\nafter.", {"Gap", "after."}},
      {"", {}},  // a missing body: the title shows alone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(paragraphs(c.body), c.paragraphs);
  }
}

TEST(ReadingContent, TheDrawAvoidsTheLastStory) {
  std::vector<Story> stories(8);
  for (auto& s : stories) s.usable = true;
  std::set<int> firsts;
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    eng::Random random(seed);
    auto first = chooseStory(random, stories, std::nullopt, std::nullopt);
    ASSERT_TRUE(first);
    firsts.insert(*first);
    std::optional<int> last = first;
    for (int i = 0; i < 20; ++i) {
      auto next = chooseStory(random, stories, std::nullopt, last);
      ASSERT_TRUE(next);
      ASSERT_NE(*next, *last);
      last = next;
    }
    // A given story is taken as it is, even the one just shown.
    EXPECT_EQ(chooseStory(random, stories, *last, last), last);
  }
  EXPECT_EQ(firsts.size(), 8u);  // the first of a visit may be any of the eight

  // Unusable stories are never drawn nor picked; the only usable one may repeat.
  for (auto& s : stories) s.usable = false;
  stories[4].usable = true;
  eng::Random random(3);
  EXPECT_EQ(chooseStory(random, stories, 2, 5), 5);
  EXPECT_EQ(chooseStory(random, stories, std::nullopt, 5), 5);
  stories[4].usable = false;
  EXPECT_EQ(chooseStory(random, stories, std::nullopt, std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace lumora
