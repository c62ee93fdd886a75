#pragma once
// The suffix asteroids' tables and the decisions that need no scene: the root words and the
// suffixes each one takes (read from the resource "language/suffixes.json"), the four lanes
// the asteroids fall along, the explosion colour of each asteroid picture, the fall time of
// each difficulty, and which asteroid gives the next suffix.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
}

namespace lumora::suffixes {

// The seven suffixes the ground can show.
inline constexpr std::array<std::string_view, 7> kSuffixes = {"ly", "able", "ness", "less", "er", "ful", "est"};
bool isSuffix(std::string_view text);

// One root word and the suffixes it takes; each root + suffix is a word with its own voice
// clip, "suffixes/" + root + suffix.
struct SuffixRoot {
  std::string root;
  std::vector<std::string> suffixes;

  bool takes(std::string_view suffix) const;
};

// The table in a JSON text ({"roots": [{"root": "care", "suffixes": ["less", "ful"]}, ...]}).
// A row whose root is not a plain lower-case word, that repeats a root, or whose suffixes are
// missing, empty, repeated or not among the seven is skipped (and logged).
std::vector<SuffixRoot> parseRoots(std::string_view json);
// The table of the app's resource folder (read once per run and kept).
const std::vector<SuffixRoot>& roots(eng::Engine& engine);
// How many root + suffix words the table holds.
std::size_t combinations(const std::vector<SuffixRoot>& table);

// A round makes this many asteroids; the right tap that finds all of them made wins it.
inline constexpr int kRootsPerRound = 12;
inline constexpr int kSlots = 4;

// Where an asteroid of a lane starts (from the screen's centre), where it ends (from the
// ground's centre), and where its root label sits relative to it.
struct Lane {
  float startX, startY, endX, endY, labelDx, labelDy;
};
inline constexpr std::array<Lane, kSlots> kLanes = {{
    {-500, -250, -260, -150, 30, 140},
    {-175, -300, -100, -225, 12, 146},
    {175, -300, 100, -225, -12, 146},
    {500, -250, 260, -150, -30, 140},
}};

// The explosion colour of asteroid picture r (1 to 8), components 0 to 255.
struct Rgb {
  float r, g, b;
};
Rgb asteroidColour(int r);

// The stored difficulty: "easy", "normal" or "hard".
inline constexpr const char* kDifficultyPrefix = "suffixes_difficulty";
inline constexpr const char* kDefaultDifficulty = "normal";
// The fall time of a new asteroid: "easy" 35000 ms, "hard" 15000 ms, anything else 23000 ms.
double fallTimeMs(std::string_view difficulty);

// An asteroid whose centre is nearer than this to the ground's centre is within reach.
inline constexpr float kReach = 450;
// The slot (1 to kSlots) that gives the next suffix: of the slots whose asteroid is within
// reach (distance to the ground's centre; nothing for an empty slot), the highest-numbered
// one; nothing when none is within reach.
std::optional<int> slotWithinReach(const std::array<std::optional<float>, kSlots>& distances);

}  // namespace lumora::suffixes
