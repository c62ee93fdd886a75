#pragma once
// The language games' shared vocabulary, read from the resource "language/words.json": the
// spelling game's three word lists (4 to 5, 6 to 7 and 8 letters, each walked in its fixed
// order) and the alphabetical-order game's list. Every word is lower case, a to z, and has a
// voice clip whose key is the word itself.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Engine;
}

namespace lumora {

struct Vocabulary {
  std::array<std::vector<std::string>, 3> spelling;
  std::vector<std::string> alphaorder;

  // The vocabulary in a JSON text; a list that is missing or malformed comes back empty, and
  // any entry that is not a word of a to z is dropped (both logged).
  static Vocabulary parse(std::string_view json);
  // The vocabulary of the app's resource folder (read once per run and kept).
  static const Vocabulary& get(eng::Engine& engine);
};

// True for a non-empty text of the lower-case letters a to z only.
bool isPlainWord(std::string_view word);

}  // namespace lumora
