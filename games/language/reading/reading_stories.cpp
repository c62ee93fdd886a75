/*
 * Turns the story table's JSON into a fixed row of eight places, so story n sits at index n - 1
 * even when other rows are bad or missing. loadStories reads the resource and passes it to
 * parseStories, which checks the rows through parseStory and leaves a default, unusable Story
 * where a check fails. chooseStory later goes by that usable flag alone. The body split works on
 * separate text, and no call keeps state for the next.
 */
#include "games/language/reading/reading_stories.h"

#include <nlohmann/json.hpp>

#include <set>

#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/files/Files.h"
#include "toolkit/qel.h"

namespace lumora::reading {

namespace {

// Blank input gives an empty string, which the callers use as their test for missing text. For "
// a b " the ends are found at 2 and 4, so 3 characters are kept and the inner space stays.
std::string trim(std::string_view s) {
  const char* space = " \t\r\n";
  auto a = s.find_first_not_of(space);
  if (a == std::string_view::npos) return {};
  auto b = s.find_last_not_of(space);
  return std::string(s.substr(a, b - a + 1));
}

// The first failed check ends the row, so a partly filled Story never gets out; usable is set only
// after the last question has passed.
std::optional<Story> parseStory(const nlohmann::json& row, int number) {
  auto bad = [number](const std::string& why) {
    eng::logLine("reading: story " + std::to_string(number) + " is left out: " + why);
    return std::nullopt;
  };
  if (!row.is_object()) return bad("not an object");
  Story story;
  // contains must come first in these chains: on a const JSON object, [] with an absent key is
  // undefined behaviour.
  if (!row.contains("title") || !row["title"].is_string() || trim(row["title"].get<std::string>()).empty())
    return bad("no title");
  story.title = trim(row["title"].get<std::string>());
  if (row.contains("footer") && row["footer"].is_string()) story.footer = row["footer"].get<std::string>();
  if (!row.contains("questions") || !row["questions"].is_array() || row["questions"].size() != kQuestions)
    return bad("it needs five questions");
  for (const auto& q : row["questions"]) {
    if (!q.is_object() || !q.contains("q") || !q["q"].is_string() || trim(q["q"].get<std::string>()).empty())
      return bad("a question has no text");
    if (!q.contains("answers") || !q["answers"].is_array() || q["answers"].size() != kAnswers)
      return bad("a question needs four answers");
    Question question;
    question.text = trim(q["q"].get<std::string>());
    std::set<std::string> seen;
    for (std::size_t i = 0; i < kAnswers; ++i) {
      const auto& a = q["answers"][i];
      if (!a.is_string() || trim(a.get<std::string>()).empty()) return bad("an answer is empty");
      question.answers[i] = trim(a.get<std::string>());
      // Compared after trimming and with case: "cat" and " cat" clash, "cat" and "Cat" do not.
      if (!seen.insert(question.answers[i]).second) return bad("a question repeats an answer");
    }
    story.questions.push_back(std::move(question));
  }
  story.usable = true;
  return story;
}

}  // namespace

std::vector<Story> parseStories(std::string_view json) {
  std::vector<Story> stories(kStories);
  // With exceptions turned off, malformed text comes back as a discarded value, tested on the next
  // line.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("stories") || !doc["stories"].is_array()) {
    eng::logLine("reading: the story table cannot be read");
    return stories;
  }
  const auto& rows = doc["stories"];
  for (int n = 1; n <= kStories; ++n) {
    if (static_cast<std::size_t>(n) > rows.size()) {
      eng::logLine("reading: story " + std::to_string(n) + " is missing from the table");
      continue;
    }
    if (auto story = parseStory(rows[static_cast<std::size_t>(n - 1)], n)) stories[static_cast<std::size_t>(n - 1)] = *story;
  }
  return stories;
}

std::vector<Story> loadStories(eng::Files& files) {
  auto text = files.readResource(kTablePath);
  if (!text) {
    eng::logLine(std::string("reading: no story table at ") + kTablePath);
    return std::vector<Story>(kStories);
  }
  return parseStories(*text);
}

std::string bodyPath(int story) { return "article" + std::to_string(story) + ".txt"; }

std::vector<std::string> paragraphs(std::string_view body) {
  std::string text(body);
  // Files saved with CR LF line ends split the same way.
  std::erase(text, '\r');
  std::vector<std::string> out;
  for (const auto& piece : QelLibrary::split(text, "\n\n")) {
    std::string p = trim(piece);
    if (!p.empty()) out.push_back(std::move(p));
  }
  return out;
}

std::optional<int> chooseStory(eng::Random& random, const std::vector<Story>& stories, std::optional<int> given,
                               std::optional<int> last) {
  auto usable = [&](int n) { return n >= 1 && n <= static_cast<int>(stories.size()) && stories[static_cast<std::size_t>(n - 1)].usable; };
  // A given story is taken even if it equals `last`; the no-repeat rule binds only the random
  // draw.
  if (given && usable(*given)) return given;
  std::vector<int> pool;
  for (int n = 1; n <= static_cast<int>(stories.size()); ++n)
    if (usable(n) && (!last || n != *last)) pool.push_back(n);
  if (pool.empty() && last && usable(*last)) pool.push_back(*last);
  if (pool.empty()) return std::nullopt;
  return pool[static_cast<std::size_t>(random.random(1, static_cast<std::int64_t>(pool.size())) - 1)];
}

}  // namespace lumora::reading
