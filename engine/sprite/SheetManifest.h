#pragma once
// The list of every sprite sheet the app draws (assets/sheets.json): per sheet its image size,
// its full frame size (or, for an untrimmed sheet, the range of its rectangle sizes), its
// frame-name families and the frame numbers each family takes. From a row the stand-in layout
// is computed: deterministic frame rectangles that satisfy every sheet rule, so a sheet whose
// art is missing still loads with the right frame count, names, numbers and sizes.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/sprite/SpriteSheetData.h"

namespace eng {

// A run of frame names such as "babybear00" to "babybear48" over 25 frames: the text before
// the final digits is shared and the numbers spread evenly from the first to the last.
struct FrameFamily {
  std::string from, to;
  int count = 0;
  int firstNumber = 0, lastNumber = 0;  // the frame numbers the family takes (0: not stated)
};

struct SheetSpec {
  std::string module;  // dotted module path
  std::string label;   // short name drawn on the stand-in frames
  int width = 0, height = 0;
  bool trimmed = true;
  int frameWidth = 0, frameHeight = 0;  // full frame of a trimmed sheet
  int rectWidthMin = 0, rectWidthMax = 0, rectHeightMin = 0, rectHeightMax = 0;  // untrimmed
  std::vector<FrameFamily> families;
  std::vector<std::pair<int, int>> holds;         // frame ranges that share one picture
  std::map<int, std::pair<int, int>> frameSizes;  // frame number -> its own full frame size

  int frameCount() const;
  std::string imagePath() const;  // by the module path rule; empty when the path is unsafe
};

class SheetManifest {
 public:
  std::vector<SheetSpec> sheets;
  int maxImageSide = 1024;  // stand-in images are drawn at most this many pixels on a side

  static std::optional<SheetManifest> parse(std::string_view text, std::string* error);
  static std::optional<SheetManifest> loadFile(const std::string& file, std::string* error);
  // The sheet list of the resource folder, read once (nullptr when it cannot be read;
  // logged). Defined with the sprites (SpriteSheets.cpp), which know the resource folder.
  static const SheetManifest* builtIn();

  const SheetSpec* find(std::string_view module) const;
  const SheetSpec* findByImage(std::string_view imagePath) const;
};

// The names of one family, in order; nothing (and *error) when the family is malformed.
std::optional<std::vector<std::string>> expandFamily(const FrameFamily& family, std::string* error);

// The stand-in layout of a sheet: its data and, per frame, where the frame stands in its
// animation (0 at the family's first frame, towards 1 at its last) so drawings loop smoothly.
struct SheetLayout {
  SpriteSheetData data;
  std::vector<float> phase;  // phase[n - 1] for frame n
  std::string label;
};
std::optional<SheetLayout> layoutSheet(const SheetSpec& spec, std::string* error);

}  // namespace eng
