/*
 * Holds the game's decisions as functions of their arguments; only Streak carries state from call
 * to call. Unusable stored values fall back to a default or are dropped rather than reported as
 * errors. List positions count from 1, and typed and stored custom words meet the same length
 * limits.
 */
#include "games/language/spelling/spelling_rules.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "games/language/words.h"
#include "toolkit/qel.h"

namespace lumora::spelling {

namespace {

constexpr std::size_t kMinWord = 3, kMaxWord = 12;

// A stored whole number, or nothing.
std::optional<int> wholeNumber(const SettingValue& stored) {
  auto n = stored.number();
  // The bound of 1e9 keeps the cast within int; 3.5, infinity and NaN are refused too.
  if (!n || !std::isfinite(*n) || *n != std::floor(*n) || std::abs(*n) > 1e9) return std::nullopt;
  return static_cast<int>(*n);
}

}  // namespace

// Unlike a position, a fraction is rounded down: 23.7 gives 23. Clamping before the cast keeps
// huge numbers from overflowing.
int readLevel(const SettingValue& stored) {
  auto n = stored.number();
  if (!n || !std::isfinite(*n)) return kDefaultLevel;
  return static_cast<int>(std::clamp(std::floor(*n), double(kMinLevel), double(kMaxLevel)));
}

// Each bound belongs to the upper band: 19 gives list 1 alone, 20 adds list 2, and 40 drops list
// 1.
std::vector<int> listsForLevel(int level) {
  if (level < 20) return {1};
  if (level < 30) return {1, 2};
  if (level < 40) return {1, 2, 3};
  return {2, 3};
}

bool hasHint(int level) { return level < 10; }

bool hasDecoys(int level, std::size_t letters) { return level > 50 && letters <= 7; }

Sizes sizesFor(std::size_t letters) {
  static constexpr Sizes kTable[] = {{1, 0},     {0.9f, 0},   {0.75f, 20}, {0.6f, 40},  {0.52f, 50},
                                     {0.46f, 50}, {0.42f, 50}, {0.38f, 50}, {0.34f, 50}, {0.31f, 50}};
  // Keeps the index inside the ten entries. Five letters read entry 2, scale 0.75: cards 180 wide,
  // 225 apart.
  std::size_t n = std::clamp(letters, kMinWord, kMaxWord);
  return kTable[n - kMinWord];
}

bool isTap(float dx, float dy) { return std::hypot(dx, dy) < kTapDistance; }

std::optional<std::size_t> slotFor(const std::vector<SlotSpot>& slots, char letter, float x, float y) {
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const SlotSpot& s = slots[i];
    // No break, so a later match replaces an earlier one. With 12 letters slots stand 93 apart, so
    // a card between two equal letters can be in reach of both.
    if (!s.placed && s.letter == letter && std::hypot(s.x - x, s.y - y) < kSlotReach) found = i;
  }
  return found;
}

int readPosition(const SettingValue& stored, std::size_t length) {
  auto n = wholeNumber(stored);
  if (!n || *n < 1 || static_cast<std::size_t>(*n) > length) return 1;
  return *n;
}

// Differs from readPosition only in keeping 0, from which nextPosition leads to the first word.
int readCustomPosition(const SettingValue& stored, std::size_t length) {
  auto n = wholeNumber(stored);
  if (!n || *n < 0 || static_cast<std::size_t>(*n) > length) return 1;
  return *n;
}

// Position 5 of 5 wraps to 1. An empty list also gives 1, which then names no word.
int nextPosition(int position, std::size_t length) {
  int next = position + 1;
  return next < 1 || static_cast<std::size_t>(next) > length ? 1 : next;
}

// Equalling the record is not a pass. From record 5, the sixth right letter celebrates and the
// seventh only raises the record to 7; after a wrong drop, the eighth in a row celebrates again.
bool Streak::right() {
  ++streak;
  if (streak <= record) return false;
  record = streak;
  bool celebrate = armed;
  armed = false;
  return celebrate;
}

void Streak::wrong() {
  streak = 0;
  armed = true;
}

WordCheck checkCustomWord(std::string_view text) {
  // Length is tested first, so "a1" is reported as too short.
  if (text.size() < kMinWord) return WordCheck::TooShort;
  if (text.size() > kMaxWord) return WordCheck::TooLong;
  return isPlainWord(lowerAscii(text)) ? WordCheck::Ok : WordCheck::NotLetters;
}

const char* refusalText(WordCheck check) {
  switch (check) {
    case WordCheck::TooShort: return "Minimum 3 Letters";
    case WordCheck::TooLong: return "Max 12 Letters";
    case WordCheck::NotLetters: return "Only Letters Allowed";
    case WordCheck::Ok: break;
  }
  return "";
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::vector<std::string> parseCustomList(std::string_view stored) {
  std::vector<std::string> out;
  if (stored.empty()) return out;
  for (const auto& word : QelLibrary::split(stored, ",")) {
    if (word.size() >= kMinWord && word.size() <= kMaxWord && isPlainWord(word)) {
      out.push_back(word);
    } else {
      eng::logLine("spelling: dropping a stored custom word that is not 3 to 12 letters a to z");
    }
  }
  return out;
}

// Words must be non-empty and free of commas for parseCustomList to read the same list back.
std::string joinCustomList(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) {
    if (!out.empty()) out += ',';
    out += w;
  }
  return out;
}

}  // namespace lumora::spelling
