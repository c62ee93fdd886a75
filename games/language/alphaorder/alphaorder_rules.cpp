/*
 * Holds the puzzle's arithmetic and word choice without touching the display. Random numbers come
 * in through `draw`, so the caller decides the sequence.
 */
#include "games/language/alphaorder/alphaorder_rules.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace lumora::alphaorder {

int readWordCount(const SettingValue& stored) {
  auto n = stored.number();
  // Fractions such as 5.5 are refused, not rounded.
  if (!n || *n != std::floor(*n) || *n < kMinWords || *n > kMaxWords) return kDefaultWords;
  return static_cast<int>(*n);
}

std::vector<std::string> pickWords(const std::vector<std::string>& list, int n, bool sharedInitials, bool upper,
                                   const std::function<int(int, int)>& draw) {
  std::vector<std::string> picked;
  std::set<std::string> distinct(list.begin(), list.end());
  std::set<char> initials;
  for (const auto& w : distinct) {
    if (!w.empty()) initials.insert(w[0]);
  }
  // What the list can give; drawing beyond it would never end.
  std::size_t possible = sharedInitials ? distinct.size() : initials.size();
  std::size_t want = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), possible);
  auto fits = [&](const std::string& w) {
    // Comparing first letters is sound because empty words are never picked.
    for (const auto& p : picked) {
      if (p == w || (!sharedInitials && p[0] == w[0])) return false;
    }
    return !w.empty();
  };
  while (picked.size() < want) {
    // `draw` counts from 1, hence the shift to a list index.
    const std::string& w = list[static_cast<std::size_t>(draw(1, static_cast<int>(list.size())) - 1)];
    if (fits(w)) picked.push_back(w);
  }
  if (upper) {
    for (auto& w : picked) {
      for (char& c : w) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
  }
  return picked;
}

float rowY(int i, int n, float middleY) {
  // With n = 5 the rows lie at -188, -96, -4, 88 and 180 from middleY.
  return middleY - 45.f * static_cast<float>(n) - 55.f + 92.f * static_cast<float>(i);
}

bool MoveCount::count(int n) {
  ++moves;
  if (moves <= 8 + n) return false;
  // With n = 5 the 14th move is the first "wrong"; restarting at 8 makes each further one take 6
  // moves.
  moves = 8;
  return true;
}

}  // namespace lumora::alphaorder
