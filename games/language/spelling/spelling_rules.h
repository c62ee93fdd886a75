#pragma once
// The spelling game's rules, apart from the scene: the size table, the level's word lists,
// hint and decoys, where a dropped card lands, the stored positions, the streak and record,
// and the custom word list's checks.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/fileHandler.h"

namespace lumora::spelling {

// ---- Level ----
constexpr int kMinLevel = 0, kMaxLevel = 60, kDefaultLevel = 10;
// A stored level: a number clamped to 0..60, anything else the default.
int readLevel(const SettingValue& stored);
// The built-in lists (1 to 3) a word may come from at a level, each as likely.
std::vector<int> listsForLevel(int level);
// One card glides to its slot by itself below level 10.
bool hasHint(int level);
// Two letters that are not in the word join the cards above level 50, for words of up to 7.
bool hasDecoys(int level, std::size_t letters);

// ---- Sizes by letter count ----
struct Sizes {
  float s;  // scale: card side 240 s, spacing 300 s, letter size 140 s
  float d;  // how much higher the card row stands
};
// The row of the table for 3 to 12 letters (fewer read as 3, more as 12).
Sizes sizesFor(std::size_t letters);
constexpr float kCardSide = 240, kSpacing = 300, kLetterSize = 140;

// ---- Drops ----
// A release nearer than this to the card's home is a tap.
constexpr float kTapDistance = 12;
// A slot takes a card of its letter whose centre lies nearer than this.
constexpr float kSlotReach = 90;
bool isTap(float dx, float dy);
struct SlotSpot {
  char letter;
  bool placed;
  float x, y;
};
// The slot a card of `letter` released at (x, y) lands on: of the free slots of that letter
// within reach, the last in word order. None: a wrong drop.
std::optional<std::size_t> slotFor(const std::vector<SlotSpot>& slots, char letter, float x, float y);

// ---- Positions in the lists ----
// A stored position of a list of `length` words: a whole number from 1 to length; anything
// else (past the end, below 1, not a number) reads as 1.
int readPosition(const SettingValue& stored, std::size_t length);
// A stored custom-list position: 0 (nothing asked yet) to length; anything else reads as 1.
int readCustomPosition(const SettingValue& stored, std::size_t length);
// The position after `position`, back to 1 past the end.
int nextPosition(int position, std::size_t length);

// ---- Streak and record ----
struct Streak {
  int streak = 0;
  int record = 5;
  bool armed = true;  // the next pass of the record is celebrated

  // A right letter; true when this pass of the record is to be celebrated (which disarms).
  // The record follows the streak up whenever it is passed.
  bool right();
  // A wrong drop: the streak goes back to 0 and the next pass is celebrated again.
  void wrong();
};

// ---- Custom words ----
enum class WordCheck { Ok, TooShort, TooLong, NotLetters };
// The editor's test of a typed text, counted in bytes: fewer than 3, more than 12, or any
// character that is not a to z once lower-cased.
WordCheck checkCustomWord(std::string_view text);
// The toast of a refused text ("Minimum 3 Letters", "Max 12 Letters", "Only Letters Allowed").
const char* refusalText(WordCheck check);
std::string lowerAscii(std::string_view text);
// The stored custom list: the words between commas; a word that is not 3 to 12 letters a to z
// is dropped (logged).
std::vector<std::string> parseCustomList(std::string_view stored);
std::string joinCustomList(const std::vector<std::string>& words);

}  // namespace lumora::spelling
