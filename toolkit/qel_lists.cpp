// Small list and number helpers of the games: splitting texts, drawing distinct numbers,
// distances and capitalised option names.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "engine/core/Log.h"
#include "toolkit/qel.h"

namespace lumora {

// With "," as separator, "a,,b," gives "a", "", "b": the gap in the middle counts, but nothing is
// added after a trailing separator. ",a" gives just "a".
std::vector<std::string> QelLibrary::split(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  // An empty separator is found at every position without moving start forward, so the loop below
  // would never end.
  if (separator.empty()) {
    if (!text.empty()) pieces.emplace_back(text);
    return pieces;
  }
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) break;
    // An empty piece counts, except one at the very start of the text.
    if (!(at == 0 && start == 0)) pieces.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  if (start < text.size()) pieces.emplace_back(text.substr(start));
  return pieces;
}

// An empty list means nothing was asked for (n of 0 or less). No value means the range cannot
// supply n distinct numbers.
std::optional<std::vector<int>> QelLibrary::getUniqueNumbers(int min, int max, int n,
                                                             const std::vector<int>& excluded) {
  std::vector<int> result;
  if (n <= 0) return result;
  // How many numbers the range holds outside `excluded`: drawing more could never end.
  std::set<int> barred;
  // The set drops duplicates and values outside the range, which would make the count too low. For
  // 1 to 5 with 2, 2 and 9 excluded, one is barred and four remain.
  for (int e : excluded)
    if (e >= min && e <= max) barred.insert(e);
  // Worked out in 64 bits because the width of a very wide int range does not fit an int. A
  // reversed range counts as empty.
  std::int64_t span = max >= min ? static_cast<std::int64_t>(max) - min + 1 : 0;
  std::int64_t available = span - static_cast<std::int64_t>(barred.size());
  if (n > available) {
    eng::logLine("qel: getUniqueNumbers cannot draw " + std::to_string(n) + " numbers from " +
                 std::to_string(min) + " to " + std::to_string(max) + " with " +
                 std::to_string(barred.size()) + " excluded");
    return std::nullopt;
  }
  std::set<int> taken;
  result.reserve(static_cast<std::size_t>(n));
  // Draws again until a value is neither barred nor taken, which the check above makes possible.
  // The result keeps the order of drawing and is not sorted.
  while (static_cast<int>(result.size()) < n) {
    int v = randomInt(min, max);
    while (barred.count(v) || taken.count(v)) v = randomInt(min, max);
    taken.insert(v);
    result.push_back(v);
  }
  return result;
}

// Draws from 1 to max. An avoided number outside that range has no effect.
std::optional<std::vector<int>> QelLibrary::getRandomArray(int n, int max, std::optional<int> avoid) {
  std::vector<int> excluded;
  if (avoid) excluded.push_back(*avoid);
  return getUniqueNumbers(1, max, n, excluded);
}

double QelLibrary::distanceBetween(double x1, double y1, double x2, double y2) {
  return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

std::string QelLibrary::firstToUpper(std::string_view text) {
  std::string out(text);
  // Changes only the letters a to z, so a digit or the first byte of an accented UTF-8 letter
  // stays as it is.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

}  // namespace lumora
