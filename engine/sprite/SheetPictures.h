#pragma once
// Sprite sheets drawn from the picture table: when a rule matches a sheet (by its module name
// or its image path), each frame rectangle shows the rule's emoji in a pose that follows the
// frame's place in its animation (a bob, a squash and stretch, a tilt, and a brief squeeze
// like a blink), so every sequence visibly moves. Rectangles, trims and sizes stay exactly as
// the sheet's data gives them.
#include <vector>

#include "engine/assets/PixelImage.h"
#include "engine/assets/Pictures.h"
#include "engine/sprite/SpriteSheetData.h"

namespace eng {

// The pose of a frame at `phase` (0..1 through its animation).
PicturePose sheetFramePose(float phase);

// The sheet image at width x height pixels; phase as the sheet painter takes it (one entry a
// frame, or empty for (n - 1) / N). Empty when the glyph cannot be drawn (no font).
PixelImage paintSheetPictures(const SpriteSheetData& data, const std::vector<float>& phase,
                              const PictureRule& rule, std::string_view imagePath, int width, int height);

}  // namespace eng
