/*
 * Converts sprite sheet descriptions between JSON and numbered frames, and derives image and data
 * paths. Parsing checks types and number ranges, then passes the named frames to
 * buildSpriteSheetData(), which checks the geometry, sorts and assigns the numbers, so frames
 * built in code meet the same rules as those from a file. A failure stops at the first problem,
 * writes its reason through fail() and yields an empty optional. Frame numbers start at 1 while
 * the frame vector starts at 0, so conversions between them shift by one.
 */
#include "engine/sprite/SpriteSheetData.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/sprite/NaturalSort.h"

namespace eng {

std::optional<int> SpriteSheetData::getFrameIndex(std::string_view name) const {
  auto it = frameIndex.find(name);
  if (it == frameIndex.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> SpriteSheetData::names() const {
  std::vector<std::string> out(sheet.frames.size());
  for (const auto& [name, number] : frameIndex) {
    // The index is a public field, so numbers without a matching frame are skipped; a frame
    // missing from it keeps an empty name.
    if (number >= 1 && number <= static_cast<int>(out.size())) out[number - 1] = name;
  }
  return out;
}

namespace {

bool fail(std::string* error, const std::string& why) {
  // The error pointer may be null. The constant false result lets a check report and return in one
  // statement.
  if (error) *error = why;
  return false;
}

bool checkFrame(const NamedFrame& nf, int w, int h, std::string* error) {
  const SheetFrame& f = nf.frame;
  const std::string who = "frame \"" + nf.name + "\": ";
  if (f.width <= 0 || f.height <= 0) return fail(error, who + "empty rectangle");
  // Compared by subtraction, so a large x plus width cannot overflow. In a 904 pixel wide image a
  // 300 pixel wide frame may start at 604 at most.
  if (f.x < 0 || f.y < 0 || f.x > w - f.width || f.y > h - f.height) {
    return fail(error,
                who + "rectangle lies outside the " + std::to_string(w) + "x" + std::to_string(h) + " image");
  }
  if (f.trimmed) {
    // The frame's own width and height are the size of the trimmed part. A part 300 wide in a full
    // frame 640 wide allows sourceX from 0 to 340.
    if (f.sourceX < 0 || f.sourceY < 0 || f.sourceWidth <= 0 || f.sourceHeight <= 0 ||
        f.sourceX > f.sourceWidth - f.width || f.sourceY > f.sourceHeight - f.height) {
      return fail(error, who + "trimmed rectangle does not fit inside its full frame");
    }
  }
  return true;
}

}  // namespace

std::optional<SpriteSheetData> buildSpriteSheetData(std::vector<NamedFrame> frames, int sheetWidth,
                                                    int sheetHeight, std::string* error) {
  if (sheetWidth <= 0 || sheetHeight <= 0) {
    fail(error, "sheet content size must be positive");
    return std::nullopt;
  }
  std::set<std::string, std::less<>> seen;
  // An empty list passes through the loop untouched and gives a sheet with no frames, not an
  // error.
  for (const auto& nf : frames) {
    if (nf.name.empty()) {
      fail(error, "a frame has no name");
      return std::nullopt;
    }
    // Names are compared exactly here, so two that differ only in letter case are not duplicates.
    if (!seen.insert(nf.name).second) {
      fail(error, "frame name \"" + nf.name + "\" appears twice");
      return std::nullopt;
    }
    // Comparing each frame with the first is enough to prove that all of them agree.
    if (nf.frame.trimmed != frames.front().frame.trimmed) {
      fail(error, "some frames are trimmed and others are not");
      return std::nullopt;
    }
    if (!checkFrame(nf, sheetWidth, sheetHeight, error)) return std::nullopt;
  }
  // Sorting has to come before numbering, since the position after the sort becomes the frame
  // number.
  std::stable_sort(frames.begin(), frames.end(),
                   [](const NamedFrame& a, const NamedFrame& b) { return naturalLess(a.name, b.name); });
  SpriteSheetData data;
  data.sheet.sheetContentWidth = sheetWidth;
  data.sheet.sheetContentHeight = sheetHeight;
  data.sheet.frames.reserve(frames.size());
  for (auto& nf : frames) {
    data.sheet.frames.push_back(nf.frame);
    // The frame has just been appended, so the vector's size is its 1-based number. The name is
    // moved last because nothing needs it afterwards.
    data.frameIndex.emplace(std::move(nf.name), static_cast<int>(data.sheet.frames.size()));
  }
  return data;
}

namespace {

bool readInt(const nlohmann::json& obj, const char* key, int& out, std::string* error,
             const std::string& where) {
  auto it = obj.find(key);
  // A number written as 3.0 is refused too, since the JSON library stores it as floating point.
  if (it == obj.end() || !it->is_number_integer()) {
    return fail(error, where + "\"" + key + "\" missing or not a whole number");
  }
  auto v = it->get<long long>();
  // Half the int range is allowed so that the sum or difference of any two accepted values still
  // fits an int, which checkFrame() relies on. The output is left unchanged on failure.
  if (v < std::numeric_limits<int>::min() / 2 || v > std::numeric_limits<int>::max() / 2) {
    return fail(error, where + "\"" + key + "\" out of range");
  }
  out = static_cast<int>(v);
  return true;
}

}  // namespace

std::optional<SpriteSheetData> parseSpriteSheetJson(std::string_view text, std::string* error) {
  // The last argument turns exceptions off; broken text gives a discarded value, tested next.
  nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    fail(error, "not valid JSON");
    return std::nullopt;
  }
  if (!doc.is_object()) {
    fail(error, "top level is not an object");
    return std::nullopt;
  }
  int w = 0, h = 0;
  // The short circuit stops at the first bad field, so its message is not overwritten by a later
  // one.
  if (!readInt(doc, "sheetContentWidth", w, error, "") || !readInt(doc, "sheetContentHeight", h, error, "")) {
    return std::nullopt;
  }
  auto framesIt = doc.find("frames");
  if (framesIt == doc.end() || !framesIt->is_array()) {
    fail(error, "\"frames\" missing or not a list");
    return std::nullopt;
  }
  std::vector<NamedFrame> frames;
  frames.reserve(framesIt->size());
  int i = 0;
  for (const auto& jf : *framesIt) {
    // Messages count records in file order from 1; after sorting, a record's frame number may
    // differ.
    ++i;
    const std::string where = "frame " + std::to_string(i) + " of the file: ";
    if (!jf.is_object()) {
      fail(error, where + "not an object");
      return std::nullopt;
    }
    NamedFrame nf;
    auto nameIt = jf.find("name");
    if (nameIt == jf.end() || !nameIt->is_string()) {
      fail(error, where + "\"name\" missing or not text");
      return std::nullopt;
    }
    nf.name = nameIt->get<std::string>();
    SheetFrame& f = nf.frame;
    if (!readInt(jf, "x", f.x, error, where) || !readInt(jf, "y", f.y, error, where) ||
        !readInt(jf, "width", f.width, error, where) || !readInt(jf, "height", f.height, error, where)) {
      return std::nullopt;
    }
    // Each contains() adds 0 or 1, so the sum tells none, some or all of the four fields.
    int present = jf.contains("sourceX") + jf.contains("sourceY") + jf.contains("sourceWidth") +
                  jf.contains("sourceHeight");
    if (present != 0 && present != 4) {
      fail(error, where + "has only some of sourceX, sourceY, sourceWidth, sourceHeight");
      return std::nullopt;
    }
    // Presence alone marks a frame as trimmed, even if its rectangle fills the whole source frame.
    if (present == 4) {
      f.trimmed = true;
      if (!readInt(jf, "sourceX", f.sourceX, error, where) ||
          !readInt(jf, "sourceY", f.sourceY, error, where) ||
          !readInt(jf, "sourceWidth", f.sourceWidth, error, where) ||
          !readInt(jf, "sourceHeight", f.sourceHeight, error, where)) {
        return std::nullopt;
      }
    }
    frames.push_back(std::move(nf));
  }
  return buildSpriteSheetData(std::move(frames), w, h, error);
}

std::string spriteSheetToJson(const SpriteSheetData& data) {
  // One frame a line keeps the files readable and diffable.
  std::string out = "{\"sheetContentWidth\": " + std::to_string(data.sheet.sheetContentWidth) +
                    ", \"sheetContentHeight\": " + std::to_string(data.sheet.sheetContentHeight) +
                    ",\n \"frames\": [";
  // Fetched once before the loop, because each call rebuilds the list from the index.
  auto names = data.names();
  for (size_t i = 0; i < data.sheet.frames.size(); ++i) {
    const SheetFrame& f = data.sheet.frames[i];
    out += i ? ",\n  " : "\n  ";
    // The JSON library quotes and escapes the name; the replace handler substitutes invalid UTF-8,
    // where the default one would throw.
    out += "{\"name\": " + nlohmann::json(names[i]).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ", \"x\": " + std::to_string(f.x) +
           ", \"y\": " + std::to_string(f.y) + ", \"width\": " + std::to_string(f.width) +
           ", \"height\": " + std::to_string(f.height);
    if (f.trimmed) {
      out += ", \"sourceX\": " + std::to_string(f.sourceX) + ", \"sourceY\": " + std::to_string(f.sourceY) +
             ", \"sourceWidth\": " + std::to_string(f.sourceWidth) +
             ", \"sourceHeight\": " + std::to_string(f.sourceHeight);
    }
    out += "}";
  }
  out += "\n ]}\n";
  return out;
}

std::optional<std::string> modulePathToImagePath(std::string_view modulePath) {
  // The limit counts bytes, not characters.
  if (modulePath.empty() || modulePath.size() > 200) return std::nullopt;
  std::string path;
  size_t partLen = 0;
  for (char c : modulePath) {
    if (c == '.') {
      // Because a dot becomes a slash and an empty part is refused, neither ".." nor a leading
      // slash can reach the result.
      if (partLen == 0) return std::nullopt;  // empty part: "a..b", ".a", "a."
      path += '/';
      partLen = 0;
      continue;
    }
    // Slashes, backslashes, colons and bytes outside ASCII all fail this list.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == ' ' || c == '(' || c == ')';
    if (!ok) return std::nullopt;
    path += c;
    ++partLen;
  }
  // Catches a trailing dot, which the loop has already turned into a slash.
  if (partLen == 0) return std::nullopt;
  return path + ".png";
}

std::string dataPathForImage(std::string_view imagePath) {
  std::string p(imagePath);
  auto slash = p.find_last_of('/');
  auto dot = p.find_last_of('.');
  // Only a dot after the last slash starts an extension: "a/c.png" becomes "a/c.json", while
  // "a.b/c" keeps its folder and becomes "a.b/c.json".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) p.erase(dot);
  return p + ".json";
}

}  // namespace eng
