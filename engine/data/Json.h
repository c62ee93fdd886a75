#pragma once
// JSON decoding that never throws to the caller.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

using Json = nlohmann::json;

// The decoded value, or nullopt for text that is not one complete JSON value (empty text,
// garbage, trailing junk, nesting deeper than kMaxJsonDepth). A failure logs one line naming
// `what` (e.g. "students reply") and the parser's reason, never the text itself.
constexpr int kMaxJsonDepth = 256;
std::optional<Json> parseJson(std::string_view text, std::string_view what = "text");

// The JSON text of a value (indent -1: on one line). Bytes of its strings that are not UTF-8
// (a name from a damaged file) come out as U+FFFD instead of making the dump throw.
inline std::string dumpJson(const Json& value, int indent = -1) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace eng
