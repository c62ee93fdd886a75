/*
 * Turns the sentence table into checked sentences and holds the small calculations of the runner.
 * loadSentences reads the text and parseSentences takes it row by row: readRow checks the JSON
 * form, sentenceFault the language shape, and just the rows that pass both are kept. The tag
 * counts from countTags serve that check and also feed drawTag. The runner's functions depend on
 * their arguments and constants alone.
 */
#include "games/language/verbs/verbs_rules.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/files/Files.h"

namespace lumora::verbs {

namespace {

// sentenceFault spells these limits out in its messages, so change both together.
constexpr int kFirstLineMin = 3, kFirstLineMax = 5, kSecondLineMin = 3, kSecondLineMax = 7;
constexpr int kNounsMin = 1, kNounsMax = 4, kVerbsMin = 1, kVerbsMax = 3, kAdjectivesMax = 3;
constexpr double kScoreCap = 99999;

// The girl's name that ends the nouns' examples.
const ClassText kClassTexts[] = {
    {"n", "NOUN", "A person, place, or thing", "Examples: House, dog, or Maya"},
    {"v", "VERB", "An action word", "Examples: Run, walk, stopped"},
    {"a", "ADJECTIVE", "A word that describes something", "Examples: Red, cold, or beautiful"},
};

bool knownTag(std::string_view tag) { return tag.empty() || tag == "n" || tag == "v" || tag == "a"; }

// Checks each type before get, which would throw on a wrong one. On failure why holds the reason;
// an empty list passes here and fails later for want of a line break.
std::optional<Sentence> readRow(const nlohmann::json& row, std::string& why) {
  if (!row.is_array()) {
    why = "not a list of words";
    return std::nullopt;
  }
  Sentence sentence;
  for (const auto& pair : row) {
    if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
      why = "a word is not a [word, tag] pair";
      return std::nullopt;
    }
    sentence.push_back({pair[0].get<std::string>(), pair[1].get<std::string>()});
  }
  return sentence;
}

}  // namespace

int TagCounts::of(std::string_view tag) const {
  if (tag == "n") return n;
  if (tag == "v") return v;
  if (tag == "a") return a;
  return 0;
}

void TagCounts::add(std::string_view tag) {
  if (tag == "n") ++n;
  else if (tag == "v") ++v;
  else if (tag == "a") ++a;
}

TagCounts countTags(const Sentence& sentence) {
  TagCounts c;
  for (const auto& w : sentence)
    if (!w.isNewline()) c.add(w.tag);
  return c;
}

// The order of the checks matters: an empty sentence fails on the line break before back() is
// reached. The final "." counts as a word, so a second line of "very fast ." just reaches the
// minimum of 3.
std::optional<std::string> sentenceFault(const Sentence& sentence) {
  int breaks = 0, first = 0, second = 0;
  for (const auto& w : sentence) {
    if (w.isNewline()) {
      if (!w.tag.empty()) return "the line break has a tag";
      ++breaks;
      continue;
    }
    if (w.text.empty() || w.text.find_first_of(" \t\r\n") != std::string::npos) return "a word is empty or has blanks";
    if (!knownTag(w.tag)) return "the word \"" + w.text + "\" has the unknown tag \"" + w.tag + "\"";
    (breaks == 0 ? first : second) += 1;
  }
  if (breaks != 1) return "it needs exactly one line break";
  if (first < kFirstLineMin || first > kFirstLineMax) return "its first line needs 3 to 5 words";
  if (second < kSecondLineMin || second > kSecondLineMax) return "its second line needs 3 to 7 words";
  const auto& last = sentence.back();
  if (last.text != "." || !last.tag.empty()) return "it must end with an untagged \".\"";
  TagCounts c = countTags(sentence);
  if (c.n < kNounsMin || c.n > kNounsMax) return "it needs 1 to 4 nouns";
  if (c.v < kVerbsMin || c.v > kVerbsMax) return "it needs 1 to 3 verbs";
  if (c.a > kAdjectivesMax) return "it has more than 3 adjectives";
  return std::nullopt;
}

std::vector<Sentence> parseSentences(std::string_view json) {
  std::vector<Sentence> out;
  // With exceptions switched off, bad JSON gives a discarded value. The test below asks for an
  // object and the key before it uses [].
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("sentences") || !doc["sentences"].is_array()) {
    eng::logLine("verbs: the sentence table cannot be read");
    return out;
  }
  int number = 0;
  for (const auto& row : doc["sentences"]) {
    // Counts rejected rows too, so the log gives the row's place in the table.
    ++number;
    std::string why;
    auto sentence = readRow(row, why);
    if (sentence) {
      if (auto fault = sentenceFault(*sentence)) why = *fault;
    }
    // readRow sets why whenever it returns nothing, so an empty why means that the sentence exists
    // and may be moved out below.
    if (!why.empty()) {
      eng::logLine("verbs: sentence " + std::to_string(number) + " is left out: " + why);
      continue;
    }
    out.push_back(std::move(*sentence));
  }
  return out;
}

std::vector<Sentence> loadSentences(eng::Files& files) {
  auto text = files.readResource(kTablePath);
  if (!text) {
    eng::logLine(std::string("verbs: no sentence table at ") + kTablePath);
    return {};
  }
  return parseSentences(*text);
}

// The pointer leads into a static table, so it stays valid and must not be freed.
const ClassText* classText(std::string_view tag) {
  for (const auto& t : kClassTexts)
    if (tag == t.tag) return &t;
  return nullptr;
}

std::string drawTag(eng::Random& random, const TagCounts& counts) {
  // Without this test the loop below would not end for a sentence with no tagged words.
  if (counts.n + counts.v + counts.a <= 0) return {};
  for (;;) {
    // Counts do not weigh: with 3 nouns, 1 verb and no adjectives, a drawn "a" is thrown back, and
    // "n" and "v" come out equally often.
    std::string tag = kTags[random.random(1, 3) - 1];
    if (counts.of(tag) > 0) return tag;
  }
}

// Heights grow downwards. From 300 to 325 is Down, while a move of exactly 20 is None.
Swipe swipeOf(float yStart, float yEnd) {
  float dy = yEnd - yStart;
  if (dy > kSwipeMin) return Swipe::Down;
  if (dy < -kSwipeMin) return Swipe::Up;
  return Swipe::None;
}

int laneAfter(int lane, Swipe swipe) {
  if (swipe == Swipe::Up && lane > 1) return lane - 1;
  if (swipe == Swipe::Down && lane < kLanes) return lane + 1;
  return lane;
}

// Lane 2 is the middle: for middleY 400 the lanes lie at 250, 400 and 550.
float laneY(int lane, float middleY) { return middleY + kLaneGap * static_cast<float>(lane - 2); }

bool boxesMeet(float ax0, float ay0, float ax1, float ay1, float bx0, float by0, float bx1, float by1) {
  return ax0 <= bx1 && bx0 <= ax1 && ay0 <= by1 && by0 <= ay1;
}

// The cap is tested before adding, so a score may pass it once: 99998 plus 100 gives 100098, which
// then stays.
double addToScore(double score, double amount) { return score >= kScoreCap ? score : score + amount; }

std::string scoreText(double score) { return "Score:" + std::to_string(std::llround(score)); }

}  // namespace lumora::verbs
