/*
 * Reads the list of sprite sheets from JSON and generates a frame layout for a listed sheet.
 * SheetManifest::parse checks each row through parseSheet and gives up on the whole list at the
 * first bad one. layoutSheet later takes one checked SheetSpec, expands its families into frame
 * names, sorts them, assigns pictures and rectangles, and passes the result to
 * buildSpriteSheetData. It relies on the limits parseSheet enforces, such as positive sizes.
 * Failures come back as an empty optional, with the reason in the error string when one is given.
 */
#include "engine/sprite/SheetManifest.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>

#include "engine/sprite/NaturalSort.h"

namespace eng {

using nlohmann::json;

int SheetSpec::frameCount() const {
  int n = 0;
  for (const auto& f : families) n += f.count;
  return n;
}

// Empty when the module path cannot be turned into an image path.
std::string SheetSpec::imagePath() const { return modulePathToImagePath(module).value_or(""); }

namespace {

// Always returns false, so a parser can report and leave in one statement; error may be null.
bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// Limits of a sheet list row: no sheet is larger than a texture can be, and none has more
// frames than an animation of ours could use. Anything beyond comes from a damaged file.
constexpr int kMaxSheetSide = 16384;
constexpr int kMaxSheetFrames = 10000;

// A whole number of a JSON value within +-1,000,000 (an unsigned value beyond the 64-bit
// range is refused too, not wrapped).
bool intOf(const json& v, int& out) {
  if (!v.is_number_integer()) return false;
  // Tested while still unsigned, because converting a huge value to signed first could make it
  // look like a small or negative one.
  if (v.is_number_unsigned() && v.get<unsigned long long>() > 1000000ULL) return false;
  long long n = v.get<long long>();
  if (n < -1000000 || n > 1000000) return false;
  out = static_cast<int>(n);
  return true;
}

// On failure out keeps its value, so a missing key leaves the field's default in place.
bool getInt(const json& obj, const char* key, int& out) {
  auto it = obj.find(key);
  return it != obj.end() && intOf(*it, out);
}

bool getPair(const json& obj, const char* key, int& a, int& b) {
  auto it = obj.find(key);
  return it != obj.end() && it->is_array() && it->size() == 2 && intOf((*it)[0], a) && intOf((*it)[1], b);
}

// Fills spec as it goes, so after a failure it is partly filled and must be thrown away, as parse
// does.
bool parseSheet(const json& js, SheetSpec& spec, std::string* error) {
  if (!js.is_object()) return fail(error, "a sheet row is not an object");
  auto mod = js.find("module");
  if (mod == js.end() || !mod->is_string()) return fail(error, "a sheet row has no \"module\"");
  spec.module = mod->get<std::string>();
  const std::string who = "sheet " + spec.module + ": ";
  if (!modulePathToImagePath(spec.module)) return fail(error, who + "unusable module path");
  if (!getInt(js, "width", spec.width) || !getInt(js, "height", spec.height) || spec.width <= 0 ||
      spec.height <= 0) {
    return fail(error, who + "\"width\"/\"height\" missing or not positive");
  }
  if (spec.width > kMaxSheetSide || spec.height > kMaxSheetSide) {
    return fail(error, who + "larger than " + std::to_string(kMaxSheetSide) + " pixels a side");
  }
  // The label is optional, and one of the wrong type is ignored rather than refused.
  if (auto lab = js.find("label"); lab != js.end() && lab->is_string()) {
    spec.label = lab->get<std::string>();
  } else {
    spec.label = spec.module.substr(spec.module.find_last_of('.') + 1);
  }
  // The presence of "untrimmed" picks the layout kind. Such a row needs size ranges, each with 0 <
  // min <= max, and its "frame" is not read; other rows must give "frame".
  if (auto un = js.find("untrimmed"); un != js.end()) {
    spec.trimmed = false;
    if (!un->is_object() || !getPair(*un, "width", spec.rectWidthMin, spec.rectWidthMax) ||
        !getPair(*un, "height", spec.rectHeightMin, spec.rectHeightMax) || spec.rectWidthMin <= 0 ||
        spec.rectHeightMin <= 0 || spec.rectWidthMax < spec.rectWidthMin ||
        spec.rectHeightMax < spec.rectHeightMin || spec.rectWidthMax > kMaxSheetSide ||
        spec.rectHeightMax > kMaxSheetSide) {
      return fail(error, who + "\"untrimmed\" needs width and height ranges");
    }
  } else if (!getPair(js, "frame", spec.frameWidth, spec.frameHeight) || spec.frameWidth <= 0 ||
             spec.frameHeight <= 0 || spec.frameWidth > kMaxSheetSide || spec.frameHeight > kMaxSheetSide) {
    return fail(error, who + "\"frame\" (full frame size) missing");
  }
  auto fams = js.find("families");
  if (fams == js.end() || !fams->is_array() || fams->empty()) return fail(error, who + "no \"families\"");
  for (const auto& jf : *fams) {
    FrameFamily f;
    if (!jf.is_object() || !jf.contains("from") || !jf["from"].is_string() || !jf.contains("to") ||
        !jf["to"].is_string() || !getInt(jf, "count", f.count) || f.count <= 0) {
      return fail(error, who + "a family needs \"from\", \"to\" and \"count\"");
    }
    f.from = jf["from"].get<std::string>();
    f.to = jf["to"].get<std::string>();
    if (jf.contains("numbers") && !getPair(jf, "numbers", f.firstNumber, f.lastNumber)) {
      return fail(error, who + "\"numbers\" must be two whole numbers");
    }
    // Compares with the room left: with 9990 frames so far, a family of 20 exceeds the remaining
    // 10 and is refused.
    if (f.count > kMaxSheetFrames - spec.frameCount()) {
      return fail(error, who + "more than " + std::to_string(kMaxSheetFrames) + " frames");
    }
    spec.families.push_back(std::move(f));
  }
  if (auto holds = js.find("holds"); holds != js.end()) {
    if (!holds->is_array()) return fail(error, who + "\"holds\" must be a list");
    // Only the shape is checked here. Holds that start below 1 or lie beyond the last frame have
    // no effect in layoutSheet.
    for (const auto& h : *holds) {
      int first = 0, last = 0;
      if (!h.is_array() || h.size() != 2 || !intOf(h[0], first) || !intOf(h[1], last)) {
        return fail(error, who + "a hold must be [first, last]");
      }
      spec.holds.emplace_back(first, last);
    }
  }
  if (auto sizes = js.find("frameSizes"); sizes != js.end()) {
    if (!sizes->is_array()) return fail(error, who + "\"frameSizes\" must be a list");
    for (const auto& s : *sizes) {
      int frame = 0, w = 0, h = 0;
      if (!s.is_object() || !getInt(s, "frame", frame) || !getInt(s, "width", w) || !getInt(s, "height", h) ||
          w <= 0 || h <= 0 || w > kMaxSheetSide || h > kMaxSheetSide) {
        return fail(error, who + "a frame size needs \"frame\", \"width\" and \"height\"");
      }
      // When a frame is listed twice, the later size replaces the earlier one.
      spec.frameSizes[frame] = {w, h};
    }
  }
  return true;
}

// Splits "babybear48" into "babybear" and "48".
void splitDigits(const std::string& name, std::string& prefix, std::string& digits) {
  // Only trailing digits are split off. A name without any gives empty digits, which expandFamily
  // refuses; a name of digits alone gives an empty prefix.
  size_t end = name.size();
  while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
  prefix = name.substr(0, end);
  digits = name.substr(end);
}

}  // namespace

std::optional<SheetManifest> SheetManifest::parse(std::string_view text, std::string* error) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    fail(error, "not a JSON object");
    return std::nullopt;
  }
  SheetManifest m;
  if (doc.contains("maxImageSide")) {
    // The key may be left out, which keeps the default; a present but bad value fails the list.
    if (!getInt(doc, "maxImageSide", m.maxImageSide) || m.maxImageSide < 16) {
      fail(error, "\"maxImageSide\" must be a whole number of at least 16");
      return std::nullopt;
    }
  }
  auto sheets = doc.find("sheets");
  if (sheets == doc.end() || !sheets->is_array()) {
    fail(error, "\"sheets\" missing or not a list");
    return std::nullopt;
  }
  for (const auto& js : *sheets) {
    SheetSpec spec;
    if (!parseSheet(js, spec, error)) return std::nullopt;
    // Keeps module names unique, so find has at most one match in a parsed manifest.
    if (m.find(spec.module)) {
      fail(error, "sheet " + spec.module + " is listed twice");
      return std::nullopt;
    }
    m.sheets.push_back(std::move(spec));
  }
  return m;
}

std::optional<SheetManifest> SheetManifest::loadFile(const std::string& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    fail(error, "cannot open " + file);
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), error);
}

// The pointer leads into sheets and is valid only while that vector is alive and unchanged.
const SheetSpec* SheetManifest::find(std::string_view module) const {
  for (const auto& s : sheets)
    if (s.module == module) return &s;
  return nullptr;
}

const SheetSpec* SheetManifest::findByImage(std::string_view imagePath) const {
  for (const auto& s : sheets)
    if (s.imagePath() == imagePath) return &s;
  return nullptr;
}

// Builds the names between two numbered ones. "bear01" to "bear10" with count 4 has a = 1 and b =
// 10, so the steps of 3 give bear01, bear04, bear07 and bear10.
std::optional<std::vector<std::string>> expandFamily(const FrameFamily& family, std::string* error) {
  std::string p1, d1, p2, d2;
  splitDigits(family.from, p1, d1);
  splitDigits(family.to, p2, d2);
  const std::string who = "family \"" + family.from + "\" to \"" + family.to + "\": ";
  // At most 9 digits are accepted, so std::stoll cannot overflow.
  if (p1 != p2 || d1.empty() || d2.empty() || d1.size() > 9 || d2.size() > 9) {
    fail(error, who + "the names must share their text and end in a number");
    return std::nullopt;
  }
  long long a = std::stoll(d1), b = std::stoll(d2);
  int n = family.count;
  // A single frame needs equal numbers at both ends; n frames need at least n different numbers,
  // so 1 to 3 can hold 3 frames but not 4.
  if (n <= 0 || (n == 1 && a != b) || (n > 1 && b - a < n - 1)) {
    fail(error, who + "the numbers cannot hold " + std::to_string(n) + " frames");
    return std::nullopt;
  }
  std::vector<std::string> names;
  names.reserve(n);
  long long prev = a - 1;
  for (int i = 0; i < n; ++i) {
    // Spread the numbers evenly from the first to the last; always strictly increasing.
    long long v = n == 1 ? a : a + std::llround(static_cast<double>(i) * (b - a) / (n - 1));
    if (v <= prev) v = prev + 1;
    prev = v;
    std::string digits = std::to_string(v);
    // Pads to the width of the first name's number: after "01", 4 becomes "04" while 10 stays as
    // it is.
    if (digits.size() < d1.size()) digits.insert(0, d1.size() - digits.size(), '0');
    names.push_back(p1 + digits);
  }
  return names;
}

// Works in four steps: names, pictures, rectangles, final data. Frames and pictures are counted
// apart, because held frames share one picture and therefore one rectangle. Frame numbers are
// 1-based, as in holds and frameSizes, while picture numbers and vector indexes start at 0.
std::optional<SheetLayout> layoutSheet(const SheetSpec& spec, std::string* error) {
  const std::string who = "sheet " + spec.module + ": ";
  // 1. Names, numbered by their natural order, each knowing its family and place in it.
  struct Entry {
    std::string name;
    float phase;
  };
  std::vector<Entry> entries;
  for (const auto& fam : spec.families) {
    auto names = expandFamily(fam, error);
    if (!names) {
      if (error) *error = who + *error;
      return std::nullopt;
    }
    for (size_t i = 0; i < names->size(); ++i) {
      // The phase is the place within the family, from 0 up to but not including 1: four frames
      // get 0, 0.25, 0.5 and 0.75, so the motion closes into a loop.
      entries.push_back({(*names)[i], static_cast<float>(i) / static_cast<float>(names->size())});
    }
  }
  // Sorting may interleave families, so each entry carries its phase along. Frame numbers mean
  // positions after this sort.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return naturalLess(a.name, b.name); });
  const int n = static_cast<int>(entries.size());

  // 2. Pictures: frames inside a hold show the picture of the hold's first frame.
  std::vector<int> picture(n);
  int pictures = 0;
  for (int f = 1; f <= n; ++f) {
    int owner = f;
    for (auto [a, b] : spec.holds)
      if (f > a && f <= b && a >= 1) owner = std::min(owner, a);
    // The owner comes before f, so its picture is already known. With six frames and a hold [3,
    // 5], the pictures are 0, 1, 2, 2, 2, 3. Where holds overlap, the smallest start wins.
    picture[f - 1] = owner == f ? pictures++ : picture[owner - 1];
  }
  std::vector<int> firstFrameOf(pictures);
  // Runs downwards so that the lowest frame of each picture is written last and stays.
  for (int f = n; f >= 1; --f) firstFrameOf[picture[f - 1]] = f;

  // 3. Rectangles. Cells of a grid over the sheet; each picture takes one cell.
  const int pad = 1;
  std::vector<SheetFrame> rects(pictures);
  if (spec.trimmed) {
    int maxW = spec.frameWidth, maxH = spec.frameHeight;
    // The grid is sized for the largest full frame, so no frame with its own size outgrows its
    // cell.
    for (const auto& [frame, size] : spec.frameSizes) {
      maxW = std::max(maxW, size.first);
      maxH = std::max(maxH, size.second);
    }
    // Pick the column count that lets the drawings be largest.
    int bestCols = 1;
    double bestScale = -1;
    // For a 100x100 sheet, 50x50 frames and 3 pictures, one column gives scale 0.62, two give 0.96
    // and three give 0.62, so two win. On a tie the smaller column count stays.
    for (int cols = 1; cols <= pictures; ++cols) {
      int rows = (pictures + cols - 1) / cols;
      double cw = spec.width / cols - 2 * pad, ch = spec.height / rows - 2 * pad;
      double s = std::min(cw / maxW, ch / maxH);
      if (s > bestScale) {
        bestScale = s;
        bestCols = cols;
      }
    }
    const int cols = bestCols, rows = (pictures + cols - 1) / cols;
    const int cellW = spec.width / cols, cellH = spec.height / rows;
    // Each cell needs at least one pixel inside its padding; this also keeps the upper bounds of
    // the clamps below from dropping under 1.
    if (cellW - 2 * pad < 1 || cellH - 2 * pad < 1) {
      fail(error, who + "too many frames for the sheet size");
      return std::nullopt;
    }
    // The drawing fills at most 80 % of its full frame, so it has room to bob about in it.
    const double scale = std::min(bestScale, 0.8);
    for (int p = 0; p < pictures; ++p) {
      const int f = firstFrameOf[p];
      // A size override counts for a picture only if it names the picture's first frame; one for a
      // later held frame is not used here.
      auto over = spec.frameSizes.find(f);
      const int sw = over != spec.frameSizes.end() ? over->second.first : spec.frameWidth;
      const int sh = over != spec.frameSizes.end() ? over->second.second : spec.frameHeight;
      SheetFrame r;
      r.trimmed = true;
      r.sourceWidth = sw;
      r.sourceHeight = sh;
      // In the example above the scale is capped at 0.8, so a 50-pixel side becomes 40, within the
      // 48 the cell allows.
      r.width = std::clamp(static_cast<int>(sw * scale), 1, std::min(sw, cellW - 2 * pad));
      r.height = std::clamp(static_cast<int>(sh * scale), 1, std::min(sh, cellH - 2 * pad));
      // Pictures fill the grid row by row: with two columns of 50-pixel cells, picture 2 starts at
      // x = 1, y = 51.
      r.x = (p % cols) * cellW + pad;
      r.y = (p / cols) * cellH + pad;
      // Where the drawing sits in its full frame moves along a small loop over the animation.
      const double t = entries[f - 1].phase * 2 * std::numbers::pi;
      // Half the spare space is the centred position. For a 40-pixel drawing in a 50-pixel frame
      // that is 5; phase 0 gives (5, 5) and phase 0.25 gives (8, 5). The vertical part swings
      // twice per loop, and the clamps keep the drawing inside its full frame.
      const double roomX = (sw - r.width) / 2.0, roomY = (sh - r.height) / 2.0;
      r.sourceX =
          std::clamp(static_cast<int>(std::lround(roomX + roomX * 0.5 * std::sin(t))), 0, sw - r.width);
      r.sourceY =
          std::clamp(static_cast<int>(std::lround(roomY - roomY * 0.6 * std::sin(2 * t))), 0, sh - r.height);
      rects[p] = r;
    }
  } else {
    // Cells fit the largest rectangle plus one pixel on the right and below, so smaller rectangles
    // never overlap their neighbours.
    const int cellW = spec.rectWidthMax + pad, cellH = spec.rectHeightMax + pad;
    const int cols = spec.width / cellW, rows = spec.height / cellH;
    if (cols < 1 || rows < 1) {
      fail(error, who + "the frame rectangles do not fit the sheet");
      return std::nullopt;
    }
    const int cells = cols * rows;
    const int wSpan = spec.rectWidthMax - spec.rectWidthMin + 1;
    const int hSpan = spec.rectHeightMax - spec.rectHeightMin + 1;
    for (int p = 0; p < pictures; ++p) {
      // With fewer cells than pictures, neighbouring pictures share a cell (the pose holds).
      const int cell = cells >= pictures ? p : static_cast<int>(static_cast<long long>(p) * cells / pictures);
      SheetFrame r;
      r.x = (cell % cols) * cellW;
      r.y = (cell / cols) * cellH;
      // Sizes cycle through the range by cell, not by picture, so pictures sharing a cell get the
      // same rectangle. A width range of 10 to 12 gives 10, 11, 12, 10 and so on.
      r.width = spec.rectWidthMin + cell % wSpan;
      r.height = spec.rectHeightMin + cell % hSpan;
      rects[p] = r;
    }
  }

  // 4. The data, checked by the same rules as a real file.
  std::vector<NamedFrame> frames;
  frames.reserve(n);
  // Held frames get their own names here but repeat the rectangle of their shared picture.
  for (int f = 1; f <= n; ++f) frames.push_back({entries[f - 1].name, rects[picture[f - 1]]});
  auto data = buildSpriteSheetData(std::move(frames), spec.width, spec.height, error);
  if (!data) {
    if (error) *error = who + *error;
    return std::nullopt;
  }
  SheetLayout layout;
  layout.data = std::move(*data);
  layout.label = spec.label;
  layout.phase.reserve(n);
  // Follows the sorted entries, so phase[0] belongs to frame 1.
  for (const auto& e : entries) layout.phase.push_back(e.phase);
  return layout;
}

}  // namespace eng
