#pragma once
// The reading game's content and the rules that do not need a scene: the story table
// (assets/reading/stories.json), the story bodies (assets/article<n>.txt), the split of a body
// into paragraphs and the draw of the next story.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Files;
class Random;
}  // namespace eng

namespace lumora::reading {

inline constexpr int kStories = 8;
inline constexpr int kQuestions = 5;
inline constexpr int kAnswers = 4;
inline constexpr const char* kTablePath = "reading/stories.json";

struct Question {
  std::string text;
  // The right answer first.
  std::array<std::string, kAnswers> answers;
};

struct Story {
  std::string title;
  std::string footer;
  std::vector<Question> questions;
  // False for a story whose row is malformed: it shows no title button and is never drawn.
  bool usable = false;
};

// Reads the table from JSON text: always kStories stories, numbered by place. A story without a
// title, or without exactly five questions of four different, non-empty answers, is kept unusable
// and logged; a table that cannot be read leaves all eight unusable.
std::vector<Story> parseStories(std::string_view json);
std::vector<Story> loadStories(eng::Files& files);

// The resource path of a story's body ("article3.txt").
std::string bodyPath(int story);
// The paragraphs of a body: split at blank lines, each trimmed; empty pieces (a blank line at
// the start, runs of blank lines, trailing space) are dropped.
std::vector<std::string> paragraphs(std::string_view body);

// The story to start: `given` when it names a usable story; otherwise a random usable story
// other than `last` (the only usable story may repeat). nullopt when no story is usable.
std::optional<int> chooseStory(eng::Random& random, const std::vector<Story>& stories, std::optional<int> given,
                               std::optional<int> last);

}  // namespace lumora::reading
