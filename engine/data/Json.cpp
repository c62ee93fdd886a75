#include "engine/data/Json.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Deepest nesting of arrays and objects, brackets inside strings not counted. Parsing and
// freeing very deep values recurse, so absurd nesting from outside is refused beforehand.
int nestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text, std::string_view what) {
  if (nestingDepth(text) > kMaxJsonDepth) {
    logLine("json: " + std::string(what) + " is nested too deeply");
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    // The parser's message ends with the last bytes it read; those stay out of the log.
    std::string reason = e.what();
    size_t cut = reason.find("; last read");
    if (cut != std::string::npos) reason.resize(cut);
    logLine("json: " + std::string(what) + " is not valid JSON (" + std::to_string(text.size()) +
            " bytes): " + reason);
  }
  return std::nullopt;
}

}  // namespace eng
