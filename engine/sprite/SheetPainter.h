#pragma once
// Draws stand-in sheet images: for every frame rectangle of a sheet's data, a picture that
// differs visibly from frame to frame (a round body whose colour swings, a hand that turns
// once per animation, the sheet's short name and the frame number), so every animation
// visibly plays before real art exists. Images are drawn at a capped resolution: the longer
// side is at most maxSide pixels, and users scale frame rectangles by image size over
// sheetContentWidth/Height.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sprite/SpriteSheetData.h"

namespace eng {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // R, G, B, A bytes, row after row, no padding

  std::uint32_t at(int x, int y) const;  // 0xRRGGBBAA
};

// The pixel size of a sheet's image once capped: the content size scaled so its longer side
// is at most maxSide (never enlarged, at least 1 x 1).
void cappedImageSize(int contentWidth, int contentHeight, int maxSide, int& width, int& height);

// phase (optional, one entry per frame): where each frame stands in its animation, 0..1;
// without it frame n of N gets (n - 1) / N.
RgbaImage paintSheet(const SpriteSheetData& data, std::string_view label, const std::vector<float>* phase,
                     int maxSide);
// The same at a given pixel size (the image loader picks the size of its stand-ins).
RgbaImage paintSheetSized(const SpriteSheetData& data, std::string_view label,
                          const std::vector<float>* phase, int width, int height);

bool savePng(const RgbaImage& image, const std::string& file, std::string* error);
std::optional<RgbaImage> loadPng(const std::string& file, std::string* error);

}  // namespace eng
