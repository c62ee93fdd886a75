#pragma once
// The moves of the treasure hunt: legs of 1 to 4 steps north, south, east or west on a grid
// of 8 columns (west to east) by 7 rows (north to south), their text and their voice keys.
#include <functional>
#include <string>
#include <vector>

namespace lumora::directions {

inline constexpr int kColumns = 8, kRows = 7, kMovesPerHunt = 8;

struct Cell {
  int i = 1, j = 1;
  bool operator==(const Cell&) const = default;
};

struct Leg {
  char dir = 'n';  // n, s, e, w
  int steps = 1;
};

struct Move {
  std::vector<Leg> legs;
  std::vector<Cell> ends;  // the cell at the end of each leg
  Cell target() const { return ends.empty() ? Cell{} : ends.back(); }
};

// "directions_maxsteps" as stored: "1" to "4"; anything else counts as 1, so a damaged file
// cannot ask for more distinct directions than there are.
int maxLegs(const std::string& stored);

// Draws moves from `from` until one is accepted: every leg's end inside the grid, and the
// final cell neither `from` nor used. `draw(a, b)` gives a whole number from a to b.
Move drawMove(const std::function<int(int, int)>& draw, Cell from, int maxLegsPerMove, bool repeat,
              const std::function<bool(Cell)>& used);

// "Move 2 steps north, 1 step east."
std::string moveText(const Move& move);
// "directions/move", then per leg its count and "step_"/"steps_" + letter, "directions/then"
// between legs.
std::vector<std::string> moveVoices(const Move& move);

}  // namespace lumora::directions
