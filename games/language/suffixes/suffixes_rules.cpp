/*
 * Loads and checks the table of root words and answers the game's questions that need no scene.
 * The JSON text is parsed row by row; a bad row is logged and left out whole, so the rest of the
 * game can rely on each root having at least one known suffix. The table is read on first use and
 * shared from then on.
 */
#include "games/language/suffixes/suffixes_rules.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/files/Files.h"
#include "games/language/words.h"

namespace lumora::suffixes {

namespace {

constexpr const char* kResource = "language/suffixes.json";

// Rows are logged counting from 1, so index 0 appears as row 1.
void skip(std::size_t row, const std::string& why) {
  eng::logLine("suffixes: skipping root row " + std::to_string(row + 1) + ": " + why);
}

}  // namespace

bool isSuffix(std::string_view text) {
  return std::find(kSuffixes.begin(), kSuffixes.end(), text) != kSuffixes.end();
}

bool SuffixRoot::takes(std::string_view suffix) const {
  return std::find(suffixes.begin(), suffixes.end(), suffix) != suffixes.end();
}

// Returns the good rows in file order. Text that cannot be parsed, or that has no "roots" array,
// gives an empty table.
std::vector<SuffixRoot> parseRoots(std::string_view json) {
  std::vector<SuffixRoot> out;
  auto doc = eng::parseJson(json, "suffix roots");
  if (!doc || !doc->is_object() || !doc->contains("roots") || !(*doc)["roots"].is_array()) {
    eng::logLine("suffixes: no list of roots");
    return out;
  }
  const auto& rows = (*doc)["roots"];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (!row.is_object() || !row.contains("root") || !row["root"].is_string()) {
      skip(i, "no root word");
      continue;
    }
    SuffixRoot r;
    r.root = row["root"].get<std::string>();
    if (!isPlainWord(r.root)) {
      skip(i, "\"" + r.root + "\" is not a plain lower-case word");
      continue;
    }
    // The first row of a root wins; later ones are dropped, not merged.
    if (std::any_of(out.begin(), out.end(), [&](const SuffixRoot& o) { return o.root == r.root; })) {
      skip(i, "\"" + r.root + "\" is listed twice");
      continue;
    }
    if (!row.contains("suffixes") || !row["suffixes"].is_array() || row["suffixes"].empty()) {
      skip(i, "\"" + r.root + "\" has no suffixes");
      continue;
    }
    bool ok = true;
    for (const auto& s : row["suffixes"]) {
      // Testing against the suffixes gathered so far finds repeats: in ["ful", "ful"] the second
      // is already taken, and the whole row goes.
      if (!s.is_string() || !isSuffix(s.get<std::string>()) || r.takes(s.get<std::string>())) {
        ok = false;
        break;
      }
      r.suffixes.push_back(s.get<std::string>());
    }
    if (!ok) {
      skip(i, "\"" + r.root + "\" has a suffix that is unknown or repeated");
      continue;
    }
    out.push_back(std::move(r));
  }
  return out;
}

const std::vector<SuffixRoot>& roots(eng::Engine& engine) {
  // Filled once and shared by all callers, whichever engine they pass. A failed read is kept as an
  // empty table and not tried again.
  static std::optional<std::vector<SuffixRoot>> cached;
  if (!cached) {
    std::optional<std::string> text;
    if (auto* files = engine.findService<eng::Files>()) text = files->readResource(kResource);
    if (!text) eng::logLine(std::string("suffixes: cannot read ") + kResource);
    cached = parseRoots(text ? *text : std::string());
  }
  return *cached;
}

std::size_t combinations(const std::vector<SuffixRoot>& table) {
  std::size_t n = 0;
  for (const auto& r : table) n += r.suffixes.size();
  return n;
}

Rgb asteroidColour(int r) {
  static constexpr std::array<Rgb, 8> kColours = {{{145, 84, 61},
                                                   {255, 203, 145},
                                                   {175, 64, 23},
                                                   {214, 88, 55},
                                                   {230, 212, 84},
                                                   {220, 29, 100},
                                                   {143, 199, 221},
                                                   {190, 198, 22}}};
  // Values outside 1 to 8 are clamped, so 0 gives the first colour and 9 the last.
  return kColours[static_cast<std::size_t>(std::clamp(r, 1, 8) - 1)];
}

// The match is exact and case matters; any unknown text gets the normal time.
double fallTimeMs(std::string_view difficulty) {
  if (difficulty == "easy") return 35000;
  if (difficulty == "hard") return 15000;
  return 23000;
}

std::optional<int> slotWithinReach(const std::array<std::optional<float>, kSlots>& distances) {
  std::optional<int> found;
  for (int i = 0; i < kSlots; ++i) {
    const auto& d = distances[static_cast<std::size_t>(i)];
    // The loop does not stop at the first match, so a later slot replaces an earlier one: 300,
    // none, 449, 450 gives slot 3, as 450 itself is out of reach.
    if (d && *d < kReach) found = i + 1;
  }
  return found;
}

}  // namespace lumora::suffixes
