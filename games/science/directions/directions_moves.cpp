/*
 * Draws a random move that fits the grid and turns it into a sentence and a list of voice keys.
 * drawMove fills legs and ends side by side, one end per leg, and both output functions read the
 * legs in that order, so what is shown and what is spoken agree.
 */
#include "games/science/directions/directions_moves.h"

#include <algorithm>

namespace lumora::directions {

namespace {

const char* word(char dir) {
  switch (dir) {
    case 'n': return "north";
    case 's': return "south";
    case 'e': return "east";
    default: return "west";
  }
}

Cell step(Cell c, const Leg& leg) {
  switch (leg.dir) {
    case 'n': c.j -= leg.steps; break;
    case 's': c.j += leg.steps; break;
    case 'e': c.i += leg.steps; break;
    default: c.i -= leg.steps; break;
  }
  return c;
}

bool onGrid(Cell c) { return c.i >= 1 && c.i <= kColumns && c.j >= 1 && c.j <= kRows; }

}  // namespace

// Accepts exactly one character, so "12" and an empty text both give 1.
int maxLegs(const std::string& stored) {
  if (stored.size() == 1 && stored[0] >= '1' && stored[0] <= '4') return stored[0] - '0';
  return 1;
}

Move drawMove(const std::function<int(int, int)>& draw, Cell from, int maxLegsPerMove, bool repeat,
              const std::function<bool(Cell)>& used) {
  const char letters[4] = {'n', 's', 'e', 'w'};
  // There are four letters, so without repeats a fifth leg would keep the inner loop drawing
  // forever.
  maxLegsPerMove = std::clamp(maxLegsPerMove, 1, 4);
  while (true) {
    Move m;
    int legs = draw(1, maxLegsPerMove);
    for (int k = 0; k < legs; ++k) {
      char dir = letters[draw(1, 4) - 1];
      while (!repeat && std::any_of(m.legs.begin(), m.legs.end(), [dir](const Leg& l) { return l.dir == dir; }))
        dir = letters[draw(1, 4) - 1];
      m.legs.push_back({dir, draw(1, 4)});
    }
    Cell at = from;
    bool ok = true;
    for (const auto& leg : m.legs) {
      at = step(at, leg);
      if (!onGrid(at)) ok = false;
      m.ends.push_back(at);
    }
    // Only the last cell must be new; the path may cross used cells. From (1, 1), 1 north gives
    // (1, 0) and the whole move is drawn again, while 2 east, 3 south ends on (3, 4) and passes if
    // that is free. Some free cell must be in reach, or the loop does not end.
    if (ok && !(at == from) && !used(at)) return m;
  }
}

std::string moveText(const Move& move) {
  std::string text = "Move ";
  for (std::size_t k = 0; k < move.legs.size(); ++k) {
    const Leg& l = move.legs[k];
    if (k > 0) text += ", ";
    text += std::to_string(l.steps) + (l.steps == 1 ? " step " : " steps ") + word(l.dir);
  }
  return text + ".";
}

std::vector<std::string> moveVoices(const Move& move) {
  std::vector<std::string> keys = {"directions/move"};
  for (std::size_t k = 0; k < move.legs.size(); ++k) {
    const Leg& l = move.legs[k];
    if (k > 0) keys.push_back("directions/then");
    keys.push_back("directions/" + std::to_string(l.steps));
    keys.push_back(std::string("directions/") + (l.steps == 1 ? "step_" : "steps_") + l.dir);
  }
  return keys;
}

}  // namespace lumora::directions
