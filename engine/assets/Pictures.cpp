#include "engine/assets/Pictures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <mutex>
#include <numbers>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/Emoji.h"
#include "engine/assets/Paint.h"
#include "engine/core/Log.h"
#include "engine/text/Font.h"

namespace eng {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Text of nothing but blanks comes back empty. Carriage returns go too, which matters because
// loadFile reads in binary mode and keeps them.
std::string trim(std::string_view s) {
  std::size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#rrggbb" or "#rrggbbaa".
std::optional<Color> parseColour(const json& v) {
  if (!v.is_string()) return std::nullopt;
  const std::string s = v.get<std::string>();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
  // Alpha starts opaque and is only overwritten by a fourth pair of digits: "#ff8000" gives 255,
  // 128, 0, 255.
  int bytes[4] = {0, 0, 0, 255};
  for (std::size_t i = 0; i < (s.size() - 1) / 2; ++i) {
    int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[i] = hi * 16 + lo;
  }
  return Color::fromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// Checks one rule; the reason it is bad otherwise.
std::optional<PictureRule> readRule(const json& j, std::string& why) {
  if (!j.is_object()) {
    why = "a rule must be an object";
    return std::nullopt;
  }
  static const std::set<std::string> kFields = {"match", "sheet", "emoji", "flip", "rotate", "tint",
                                                "backing", "backingColor", "scale", "caption"};
  // An unknown key rejects the whole rule, so a misspelt field shows up in the log instead of
  // being silently ignored.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!kFields.count(it.key())) {
      why = "unknown field \"" + it.key() + "\"";
      return std::nullopt;
    }
  }
  PictureRule r;
  // A missing key counts as success and leaves the field empty; only a value of the wrong type
  // fails, with the reason set.
  auto text = [&](const char* key, std::string& out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) {
      why = std::string("\"") + key + "\" must be a string";
      return false;
    }
    out = j[key].get<std::string>();
    return true;
  };
  if (!text("match", r.match) || !text("sheet", r.sheet) || !text("emoji", r.emoji) ||
      !text("caption", r.caption)) {
    return std::nullopt;
  }
  // The two being equal means both are given or neither is. A key given as "" counts as not given.
  if (r.match.empty() == r.sheet.empty()) {
    why = "a rule needs exactly one of \"match\" and \"sheet\"";
    return std::nullopt;
  }
  // The key is required even for a backing alone, which has to say so with an empty string.
  if (!j.contains("emoji")) {
    why = "no \"emoji\"";
    return std::nullopt;
  }
  if (j.contains("flip")) {
    const std::string f = j["flip"].is_string() ? j["flip"].get<std::string>() : "?";
    if (f != "h" && f != "v" && f != "hv" && f != "vh") {
      why = "\"flip\" must be \"h\", \"v\" or \"hv\"";
      return std::nullopt;
    }
    r.flipH = f.find('h') != std::string::npos;
    r.flipV = f.find('v') != std::string::npos;
  }
  if (j.contains("rotate")) {
    if (!j["rotate"].is_number() || !std::isfinite(j["rotate"].get<double>())) {
      why = "\"rotate\" must be a number of degrees";
      return std::nullopt;
    }
    r.rotate = j["rotate"].get<float>();
  }
  if (j.contains("scale")) {
    // A value that is not a number becomes -1 and fails the range test below.
    double s = j["scale"].is_number() ? j["scale"].get<double>() : -1;
    if (!(s >= 0.05 && s <= 2)) {
      why = "\"scale\" must be a number from 0.05 to 2";
      return std::nullopt;
    }
    r.scale = static_cast<float>(s);
  }
  if (j.contains("tint")) {
    r.tint = parseColour(j["tint"]);
    if (!r.tint) {
      why = "\"tint\" must be \"#rrggbb\" or \"#rrggbbaa\"";
      return std::nullopt;
    }
  }
  if (j.contains("backingColor")) {
    r.backingColor = parseColour(j["backingColor"]);
    if (!r.backingColor) {
      why = "\"backingColor\" must be \"#rrggbb\" or \"#rrggbbaa\"";
      return std::nullopt;
    }
  }
  if (j.contains("backing")) {
    const std::string b = j["backing"].is_string() ? j["backing"].get<std::string>() : "?";
    if (b == "circle") r.backing = PictureBacking::Circle;
    else if (b == "tile") r.backing = PictureBacking::Tile;
    else if (b == "none") r.backing = PictureBacking::None;
    else {
      why = "\"backing\" must be \"circle\", \"tile\" or \"none\"";
      return std::nullopt;
    }
  }
  if (r.emoji.empty() && r.backing == PictureBacking::None) {
    why = "nothing to draw: no emoji and no backing";
    return std::nullopt;
  }
  // The glyph check needs an open font. Without one the rule is kept, and paintPictureInto returns
  // false later when no glyph can be rendered.
  if (!r.emoji.empty() && emojiAvailable() && !emojiHasGlyphs(r.emoji)) {
    why = "the emoji font has no picture for \"" + r.emoji + "\"";
    return std::nullopt;
  }
  return r;
}

// The mutex guards all the other fields. loadedFrom is the path the table was last loaded for, and
// overridden stops currentTable from looking at the file. labelled keeps the order of arrival,
// while labelledSeen finds duplicates; the two must change together.
struct TableStore {
  std::mutex mutex;
  std::shared_ptr<const PictureTable> table;
  fs::path loadedFrom;
  bool overridden = false;
  std::vector<std::string> labelled;
  std::set<std::string, std::less<>> labelledSeen;
};

TableStore& tableStore() {
  static TableStore s;
  return s;
}

// Loading happens with the lock held, so callers arriving together wait for one read. The mutex is
// not recursive, so code reached from loadFile must not call back into this store.
std::shared_ptr<const PictureTable> currentTable() {
  TableStore& s = tableStore();
  std::lock_guard lock(s.mutex);
  if (!s.overridden) {
    fs::path file = resourceDir() / "pictures.json";
    // Only a change of path triggers another load; an edit to the same file is not noticed.
    if (!s.table || file != s.loadedFrom) {
      s.loadedFrom = file;
      std::error_code ec;
      // A missing file gives an empty table, which is kept like a loaded one, so the disk is not
      // asked again on every call.
      s.table = std::make_shared<const PictureTable>(
          fs::is_regular_file(file, ec) ? PictureTable::loadFile(file.string()) : PictureTable{});
    }
  }
  if (!s.table) s.table = std::make_shared<const PictureTable>();
  return s.table;
}

// Bilinear sample of a premultiplied-on-the-fly image at a point in its pixels.
void sample(const PixelImage& src, float fx, float fy, float out[4]) {
  // Pixel centres lie at half coordinates. After the shift, fx = 2.5 gives x0 = 2 and tx = 0, so
  // column 2 alone counts.
  fx -= 0.5f;
  fy -= 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  out[0] = out[1] = out[2] = out[3] = 0;
  // Bit 0 of k picks the right column and bit 1 the lower row. Neighbours outside the image add
  // nothing, so the glyph's border fades to transparent.
  for (int k = 0; k < 4; ++k) {
    int x = x0 + (k & 1), y = y0 + (k >> 1);
    if (!src.contains(x, y)) continue;
    float w = ((k & 1) ? tx : 1 - tx) * ((k >> 1) ? ty : 1 - ty);
    const std::uint8_t* p = src.at(x, y);
    // Colours are weighted by alpha so that the hidden colour of transparent pixels cannot bleed
    // in. The caller has to divide by out[3] to get the plain colour back.
    float a = p[3] / 255.f * w;
    out[0] += p[0] / 255.f * a;
    out[1] += p[1] / 255.f * a;
    out[2] += p[2] / 255.f * a;
    out[3] += a;
  }
}

// Draws `glyph` centred on (cx, cy), `w` x `h` pixels before the turn, turned `degrees`
// clockwise, mirrored as asked, recoloured by the tint.
void drawTransformed(PixelImage& img, const PixelImage& glyph, float cx, float cy, float w, float h,
                     float degrees, bool flipH, bool flipV, const std::optional<Color>& tint) {
  if (w <= 0 || h <= 0 || glyph.empty()) return;
  const float rad = degrees * std::numbers::pi_v<float> / 180.f;
  const float c = std::cos(rad), s = std::sin(rad);
  const float hw = w / 2, hh = h / 2;
  // Half the diagonal plus a pixel covers the box at any angle: for 30 x 40 it is 25 + 1 = 26.
  const float reach = std::sqrt(hw * hw + hh * hh) + 1;
  const int x0 = std::max(0, static_cast<int>(cx - reach)), x1 = std::min(img.width - 1, static_cast<int>(cx + reach));
  const int y0 = std::max(0, static_cast<int>(cy - reach)), y1 = std::min(img.height - 1, static_cast<int>(cy + reach));
  const float kx = glyph.width / w, ky = glyph.height / h;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // Back from the image into the glyph's unturned box.
      const float px = x + 0.5f - cx, py = y + 0.5f - cy;
      // This is the inverse turn. As y runs downwards, positive degrees turn clockwise: at 90, the
      // pixel below the centre reads from the glyph's right side.
      float u = c * px + s * py, v = -s * px + c * py;
      if (std::fabs(u) > hw + 1 || std::fabs(v) > hh + 1) continue;
      // Mirroring comes after the turn is undone, so the glyph is mirrored in its own upright box
      // and then turned.
      if (flipH) u = -u;
      if (flipV) v = -v;
      float p[4];
      sample(glyph, (u + hw) * kx, (v + hh) * ky, p);
      // Nearly transparent samples are dropped, which also keeps the division below away from
      // zero.
      if (p[3] <= 0.002f) continue;
      Color col(p[0] / p[3], p[1] / p[3], p[2] / p[3], 1);
      if (tint) {
        // Recoloured by brightness: light parts take the tint, dark outlines stay dark.
        const float lum = std::min(1.f, (0.3f * col.r + 0.59f * col.g + 0.11f * col.b) * 1.35f);
        // A grey of 0.5 gets 0.5 * 1.35 = 0.675 of the tint; from a brightness of about 0.74
        // upwards the tint is at full strength.
        Color t(tint->r * lum, tint->g * lum, tint->b * lum, 1);
        col = paint::mix(col, t, tint->a);
      }
      img.blendPixel(x, y, col, std::min(1.f, p[3]));
    }
  }
}

}  // namespace

bool pictureGlobMatch(std::string_view pattern, std::string_view text) {
  // Iterative glob with backtracking to the last star.
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // The star first stands for nothing; mark remembers where its run begins in the text.
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last star takes one more character and the rest of the pattern starts
      // over. With "a*bc" on "abbc", the first try fails at the second b, the star takes one b,
      // and "bc" then matches.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The whole text must match, not just a part, so an empty pattern matches only an empty text.
  return p == pattern.size();
}

// The line layout is tried first because there a syntax error costs one rule and can be logged
// with its line number. In the array reading, one syntax error loses the whole table.
PictureTable PictureTable::parse(std::string_view text, std::string_view source) {
  PictureTable table;
  const std::string where(source);
  auto add = [&](const json& j, int line) {
    std::string why;
    if (auto rule = readRule(j, why)) {
      rule->line = line;
      table.rules.push_back(std::move(*rule));
    } else {
      ++table.skipped;
      logLine("pictures: " + where + (line > 0 ? " line " + std::to_string(line) : "") +
              ": rule skipped: " + why);
    }
  };

  // One rule a line: each line between "[" and "]" is an object, with or without its comma.
  std::vector<std::pair<int, std::string>> lines;
  {
    std::istringstream in{std::string(text)};
    std::string l;
    int n = 0;
    while (std::getline(in, l)) {
      // Blank lines are counted though not stored, so the numbers agree with the file.
      ++n;
      std::string t = trim(l);
      if (!t.empty()) lines.emplace_back(n, t);
    }
  }
  bool lineLayout = lines.size() >= 2 && lines.front().second == "[" && lines.back().second == "]";
  // Every rule line opens an object; one that does not close it is a broken rule, not a sign
  // of another layout.
  for (std::size_t i = 1; lineLayout && i + 1 < lines.size(); ++i) lineLayout = lines[i].second.front() == '{';
  if (lineLayout) {
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
      std::string body = lines[i].second;
      // The comma is cut off here, so even the last rule may end with one, which plain JSON would
      // refuse.
      if (body.back() == ',') body.pop_back();
      // The false argument turns exceptions off; bad text gives a discarded value instead.
      json j = json::parse(body, nullptr, false);
      if (j.is_discarded()) {
        ++table.skipped;
        logLine("pictures: " + where + " line " + std::to_string(lines[i].first) +
                ": rule skipped: not valid JSON");
        continue;
      }
      add(j, lines[i].first);
    }
    return table;
  }
  json all = json::parse(text, nullptr, false);
  if (all.is_discarded() || !all.is_array()) {
    logLine("pictures: " + where + " is not a JSON array of rules; no pictures from it");
    return table;
  }
  for (const json& j : all) add(j, 0);
  return table;
}

PictureTable PictureTable::loadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    logLine("pictures: cannot read " + file);
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str(), file);
}

// The pointer leads into the rules vector, so it holds only while the table lives and its rules
// are not changed.
const PictureRule* PictureTable::findPath(std::string_view path) const {
  for (const PictureRule& r : rules) {
    if (!r.match.empty() && pictureGlobMatch(r.match, path)) return &r;
  }
  return nullptr;
}

// Both kinds of rule are tried in one pass, so the order in the table decides: an earlier path
// rule beats a later sheet rule. The check for an empty imagePath keeps a path rule of "*" from
// catching sheets that come without one.
const PictureRule* PictureTable::findSheet(std::string_view module, std::string_view imagePath) const {
  for (const PictureRule& r : rules) {
    if (!r.sheet.empty() && pictureGlobMatch(r.sheet, module)) return &r;
    if (!r.match.empty() && !imagePath.empty() && pictureGlobMatch(r.match, imagePath)) return &r;
  }
  return nullptr;
}

std::shared_ptr<const PictureTable> pictureTable() { return currentTable(); }

// Passing nothing ends the override and drops the table, so the next lookup loads the file again.
// Anyone still holding the former table keeps it alive through the shared pointer.
void setPictureTable(std::optional<PictureTable> table) {
  TableStore& s = tableStore();
  std::lock_guard lock(s.mutex);
  s.overridden = table.has_value();
  s.table = table ? std::make_shared<const PictureTable>(std::move(*table)) : nullptr;
  s.loadedFrom.clear();
}

bool paintPictureInto(PixelImage& img, const PictureRule& rule, std::string_view path, float x0,
                      float y0, float x1, float y1, const PicturePose& pose) {
  const float w = x1 - x0, h = y1 - y0;
  if (w < 1 || h < 1) return false;
  std::shared_ptr<const PixelImage> glyph;
  const bool captioned = !rule.caption.empty();
  // The glyph's area: the box, or its upper part when a caption sits below.
  const float gh = captioned ? h * 0.74f : h;
  const float side = std::min(w, gh);
  const float share = rule.scale.value_or(rule.backing == PictureBacking::None ? 0.9f : 0.72f);
  // A 100 x 100 box with a tile gives 72; with a caption the side is 74 and the size 53. The floor
  // of 1 is needed because renderEmoji returns null for smaller sizes.
  const int size = std::max(1, static_cast<int>(std::lround(side * share)));
  if (!rule.emoji.empty()) {
    // The glyph is fetched before anything is painted, so a failure leaves the image untouched.
    glyph = renderEmoji(rule.emoji, size);
    if (!glyph) return false;
  }
  const Color back = rule.backingColor.value_or(paint::mix(standInColor(path), Color(1, 1, 1, 1), 0.6f));
  if (rule.backing == PictureBacking::Tile) {
    if (isBackgroundPath(path)) {
      // Edge to edge, a light tint of the colour at the top fading into it below.
      const Color top = paint::mix(back, Color(1, 1, 1, back.a), 0.45f);
      // The end bounds are rounded up and exclusive, so a pixel the box only partly covers is
      // painted in full and no soft edge appears.
      const int iy0 = std::max(0, static_cast<int>(y0)), iy1 = std::min(img.height, static_cast<int>(std::ceil(y1)));
      const int ix0 = std::max(0, static_cast<int>(x0)), ix1 = std::min(img.width, static_cast<int>(std::ceil(x1)));
      for (int y = iy0; y < iy1; ++y) {
        const Color c = paint::mix(top, back, paint::clamp01((y + 0.5f - y0) / h));
        for (int x = ix0; x < ix1; ++x) img.blendPixel(x, y, c);
      }
    } else {
      paint::fillRounded(img, x0, y0, x1, y1, std::max(1.f, std::min(w, h) * 0.18f), back);
    }
  } else if (rule.backing == PictureBacking::Circle) {
    // The circle is centred on the whole box, not on the glyph's area, so with a caption the glyph
    // sits above its middle.
    paint::fillCircle(img, (x0 + x1) / 2, (y0 + y1) / 2, std::min(w, h) * 0.48f, back);
  }
  if (glyph) {
    // The glyph keeps its aspect inside a size x size square; the pose moves and stretches it.
    const float k = static_cast<float>(size) / std::max(glyph->width, glyph->height);
    const float gw = glyph->width * k * pose.sx, ghh = glyph->height * k * pose.sy;
    const float cx = (x0 + x1) / 2 + pose.dx * w;
    // At size 50 and sy = 0.8 the centre moves down by 50 * 0.2 / 2 = 5, which keeps the lower
    // edge of a full-height glyph in place.
    const float cy = y0 + gh / 2 + pose.dy * h + (size * (1 - pose.sy)) / 2;  // squash sits on its base
    drawTransformed(img, *glyph, cx, cy, gw, ghh, rule.rotate + pose.tilt, rule.flipH, rule.flipV, rule.tint);
  }
  if (captioned) {
    drawTextInto(img, rule.caption, h * 0.18f, (x0 + x1) / 2, y0 + h * 0.86f, w * 0.9f,
                 Color(0.18f, 0.2f, 0.28f, 1));
  }
  return true;
}

std::optional<PixelImage> paintPicture(std::string_view path, int width, int height) {
  if (width < 1 || height < 1) return std::nullopt;
  // This shared pointer must outlive rule, which points into the table; another thread may replace
  // the stored table meanwhile.
  auto table = currentTable();
  const PictureRule* rule = table->findPath(path);
  if (!rule) return std::nullopt;
  PixelImage img(width, height);
  if (!paintPictureInto(img, *rule, path, 0, 0, static_cast<float>(width), static_cast<float>(height))) {
    return std::nullopt;
  }
  return img;
}

std::vector<std::string> labelledStandIns() {
  TableStore& s = tableStore();
  std::lock_guard lock(s.mutex);
  return s.labelled;
}

void clearLabelledStandIns() {
  TableStore& s = tableStore();
  std::lock_guard lock(s.mutex);
  // Both containers are emptied together; a name left in labelledSeen would never be listed again.
  s.labelled.clear();
  s.labelledSeen.clear();
}

void noteLabelledStandIn(std::string_view what) {
  TableStore& s = tableStore();
  std::lock_guard lock(s.mutex);
  // insert reports true only for a new name, so repeats keep their first place in the list.
  if (s.labelledSeen.insert(std::string(what)).second) s.labelled.emplace_back(what);
}

}  // namespace eng
