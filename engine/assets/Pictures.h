#pragma once
// The picture table (assets/pictures.json): which emoji stands in for a missing image.
//
// The table is an ordered list of rules, one JSON object a line; the first rule that matches
// wins. A rule matches by "match" (an asset path such as "images/numbers/ship.png", or a
// pattern where * stands for any run of characters: "images/numbers/ufo*") or by "sheet" (a
// sprite sheet's dotted module name, "images.babyanimal.bear", patterns allowed). Its fields:
//   "emoji"        the glyph sequence drawn (may be "" when a backing alone is wanted)
//   "flip"         "h", "v" or "hv": mirror the glyph
//   "rotate"       degrees clockwise
//   "tint"         "#rrggbb" or "#rrggbbaa": the glyph recoloured in it by brightness (a yellow
//                  star tinted blue is a blue star); the alpha is the strength
//   "backing"      "circle", "tile" (rounded square) or "none" (the default)
//   "backingColor" the backing's colour (default: a light colour derived from the path)
//   "scale"        the glyph's share of the frame's shorter side, 0.05..2 (default 0.9, 0.72 on
//                  a backing)
//   "caption"      a short word written under the glyph (word cards)
// A bad rule (not an object, no "match"/"sheet", an unknown field, a wrong type or value, a
// glyph the font lacks) is skipped with one log line; loading never throws.
//
// Precedence for a missing image is: a real file, then the painters registered in code, then
// this table, then the plain labelled stand-in. Paths that still end as the labelled stand-in
// are recorded (labelledStandIns()), so a test can list what a screen is missing.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Color.h"
#include "engine/assets/PixelImage.h"

namespace eng {

enum class PictureBacking { None, Circle, Tile };

struct PictureRule {
  std::string match;  // asset path or pattern ("" for a sheet rule)
  std::string sheet;  // sheet module name or pattern ("" for a path rule)
  std::string emoji;
  bool flipH = false, flipV = false;
  float rotate = 0;
  std::optional<Color> tint;
  PictureBacking backing = PictureBacking::None;
  std::optional<Color> backingColor;
  std::optional<float> scale;
  std::string caption;
  int line = 0;  // where it stands in its file (for log lines)
};

// "*" matches any run of characters (slashes and dots included); everything else literally.
bool pictureGlobMatch(std::string_view pattern, std::string_view text);

class PictureTable {
 public:
  // Reads a table. `source` names it in log lines. Rules come one per line; a text that is not
  // laid out so is read as one JSON array instead. Unreadable text gives an empty table.
  static PictureTable parse(std::string_view text, std::string_view source);
  static PictureTable loadFile(const std::string& file);

  // The first rule for an image path, or for a sheet (its image path or its module name).
  const PictureRule* findPath(std::string_view path) const;
  const PictureRule* findSheet(std::string_view module, std::string_view imagePath) const;

  std::vector<PictureRule> rules;
  int skipped = 0;  // bad rules left out
};

// The table of the resource folder, read on first use (and again when the resource folder
// changes). setPictureTable replaces it (tests); nothing goes back to the file.
std::shared_ptr<const PictureTable> pictureTable();
void setPictureTable(std::optional<PictureTable> table);

// How a sprite frame's picture is posed, relative to the frame: an offset in fractions of the
// frame, a stretch per axis and a tilt in degrees.
struct PicturePose {
  float dx = 0, dy = 0;
  float sx = 1, sy = 1;
  float tilt = 0;
};

// Draws a rule's picture into the box (x0, y0)-(x1, y1) of an image; false when the glyph
// cannot be drawn (no font), in which case nothing is drawn.
bool paintPictureInto(PixelImage& img, const PictureRule& rule, std::string_view path, float x0,
                      float y0, float x1, float y1, const PicturePose& pose = {});
// The picture for an image path at a pixel size, or nothing when no rule matches or the
// glyph cannot be drawn.
std::optional<PixelImage> paintPicture(std::string_view path, int width, int height);

// Image paths and sheets that fell through to the plain labelled stand-in, in the order first
// asked; clearLabelledStandIns() starts the list again.
std::vector<std::string> labelledStandIns();
void clearLabelledStandIns();
void noteLabelledStandIn(std::string_view what);

}  // namespace eng
