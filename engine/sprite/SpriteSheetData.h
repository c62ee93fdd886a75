#pragma once
// A sprite sheet's data: where each frame lies in the sheet image, how trimmed frames sit in
// their full frame, and the frame numbers of the frame names. The data of a sheet is a JSON
// file beside its image ("images/fish/fish1.png" -> "images/fish/fish1.json"):
//
//   { "sheetContentWidth": 904, "sheetContentHeight": 1498,
//     "frames": [ { "name": "fish100", "x": 0, "y": 0, "width": 300, "height": 180,
//                   "sourceX": 170, "sourceY": 90, "sourceWidth": 640, "sourceHeight": 360 },
//                 ... ] }
//
// The order of "frames" in the file does not matter: frame numbers always follow the names in
// natural, case-insensitive order (see NaturalSort.h), so a sheet's numbering is fixed by its
// set of names alone.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// One frame record, in whole pixels of the sheet image (at its declared content size).
struct SheetFrame {
  int x = 0, y = 0, width = 0, height = 0;
  // A trimmed frame carries the four source fields: its rectangle is drawn at
  // (sourceX, sourceY) inside a full frame of sourceWidth x sourceHeight.
  bool trimmed = false;
  int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;

  // The size the frame shows at: the full frame when trimmed, else its own rectangle.
  int displayWidth() const { return trimmed ? sourceWidth : width; }
  int displayHeight() const { return trimmed ? sourceHeight : height; }
  bool operator==(const SheetFrame&) const = default;
};

// The sheet record handed to the image-sheet support.
struct SheetRecord {
  std::vector<SheetFrame> frames;  // frame number n is frames[n - 1]
  int sheetContentWidth = 0;
  int sheetContentHeight = 0;
};

class SpriteSheetData {
 public:
  SheetRecord sheet;
  std::map<std::string, int, std::less<>> frameIndex;  // frame name -> frame number (1-based)

  const SheetRecord& getSheet() const { return sheet; }
  // The frame number of a name, or nothing for a name that is not in the index.
  std::optional<int> getFrameIndex(std::string_view name) const;

  int frameCount() const { return static_cast<int>(sheet.frames.size()); }
  bool empty() const { return sheet.frames.empty(); }
  // Frame names in frame order (names()[n - 1] is frame n).
  std::vector<std::string> names() const;
};

struct NamedFrame {
  std::string name;
  SheetFrame frame;
};

// Numbers the frames by the natural order of their names and checks every rule a sheet must
// satisfy (unique names, rectangles inside the image, trimmed rectangles inside their full
// frame, all frames trimmed or none). On a broken rule returns nothing and says why in *error.
std::optional<SpriteSheetData> buildSpriteSheetData(std::vector<NamedFrame> frames, int sheetWidth,
                                                    int sheetHeight, std::string* error);

// Reads and writes the JSON form above. Parsing never throws.
std::optional<SpriteSheetData> parseSpriteSheetJson(std::string_view text, std::string* error);
std::string spriteSheetToJson(const SpriteSheetData& data);

// "images.babyanimal.bear" -> "images/babyanimal/bear.png". Nothing for a path that could
// leave the resource folder or is malformed (empty parts, separators, "..", odd characters).
std::optional<std::string> modulePathToImagePath(std::string_view modulePath);
// The data file beside an image: same path, ".json" in place of the image's extension.
std::string dataPathForImage(std::string_view imagePath);

}  // namespace eng
