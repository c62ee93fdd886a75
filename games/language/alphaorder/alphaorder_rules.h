#pragma once
// The alphabetical-order game's rules, apart from the scene: the word count, picking a
// puzzle's words, the rows and the cadence of "wrong" answers.
#include <functional>
#include <string>
#include <vector>

#include "app/fileHandler.h"

namespace lumora::alphaorder {

constexpr int kMinWords = 4, kMaxWords = 8, kDefaultWords = 4;
// A stored word count: 4 to 8; anything else reads as 4.
int readWordCount(const SettingValue& stored);

// n words drawn at random from `list` (draw(a, b) gives a whole number from a to b), all
// different and, unless sharedInitials, with different first letters; upper case when `upper`.
// Fewer when the list cannot give n such words.
std::vector<std::string> pickWords(const std::vector<std::string>& list, int n, bool sharedInitials, bool upper,
                                   const std::function<int(int, int)>& draw);

// The centre height of row i (1 at the top) of n tiles, 92 apart around the screen's middle.
float rowY(int i, int n, float middleY);

// Moves that end more than 6 from where their drag began count; once a puzzle's count passes
// 8 + n, a "wrong" is recorded and the count goes back to 8.
constexpr float kMoveDistance = 6;
struct MoveCount {
  int moves = 0;
  // One counted move; true when it records a "wrong".
  bool count(int n);
};

}  // namespace lumora::alphaorder
