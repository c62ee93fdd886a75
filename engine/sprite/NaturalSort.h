#pragma once
// Natural, case-insensitive ordering of frame names: characters compare with upper and lower
// case counted equal, and a run of digits compares by its value, so "frame2" < "frame10".
#include <string_view>

namespace eng {

// Negative when a sorts before b, positive when after, 0 when the names are identical.
// Names that differ only in case or in leading zeros get a stable, deterministic order too.
int naturalCompare(std::string_view a, std::string_view b);

inline bool naturalLess(std::string_view a, std::string_view b) { return naturalCompare(a, b) < 0; }

}  // namespace eng
