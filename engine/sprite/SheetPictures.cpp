#include "engine/sprite/SheetPictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {

PicturePose sheetFramePose(float phase) {
  const float t = 2 * std::numbers::pi_v<float> * phase;
  const float squash = std::sin(2 * t + std::numbers::pi_v<float> / 4);
  PicturePose pose;
  pose.dy = -0.05f * std::sin(t);  // up and down once per animation
  pose.dx = 0.025f * std::cos(t);  // and a little side to side, so no two frames match
  pose.sx = 1 + 0.07f * squash;    // squash and stretch twice
  pose.sy = 1 - 0.07f * squash;
  pose.tilt = 7 * std::sin(t);
  const float p = phase - std::floor(phase);
  if (p >= 0.4f && p < 0.5f) pose.sy *= 0.84f;  // a blink: a short squeeze
  return pose;
}

PixelImage paintSheetPictures(const SpriteSheetData& data, const std::vector<float>& phase,
                              const PictureRule& rule, std::string_view imagePath, int width, int height) {
  const SheetRecord& sheet = data.getSheet();
  if (sheet.sheetContentWidth <= 0 || sheet.sheetContentHeight <= 0 || width <= 0 || height <= 0) return {};
  PixelImage img(width, height);
  const float kx = static_cast<float>(width) / sheet.sheetContentWidth;
  const float ky = static_cast<float>(height) / sheet.sheetContentHeight;
  const int n = static_cast<int>(sheet.frames.size());
  // The glyph shrinks a little so the pose keeps it inside the frame.
  PictureRule posed = rule;
  posed.scale = rule.scale.value_or(rule.backing == PictureBacking::None ? 0.8f : 0.68f);
  std::vector<const SheetFrame*> drawn;  // a rectangle shared by several frames is drawn once
  for (int i = 0; i < n; ++i) {
    const SheetFrame& f = sheet.frames[i];
    bool again = std::any_of(drawn.begin(), drawn.end(), [&](const SheetFrame* d) {
      return d->x == f.x && d->y == f.y && d->width == f.width && d->height == f.height;
    });
    if (again) continue;
    drawn.push_back(&f);
    const float ph = i < static_cast<int>(phase.size()) ? phase[i] : static_cast<float>(i) / std::max(1, n);
    // Drawn apart and laid in, so a pose never spills into the next rectangle.
    const int x0 = std::max(0, static_cast<int>(std::floor(f.x * kx)));
    const int y0 = std::max(0, static_cast<int>(std::floor(f.y * ky)));
    const int x1 = std::min(width, static_cast<int>(std::ceil((f.x + f.width) * kx)));
    const int y1 = std::min(height, static_cast<int>(std::ceil((f.y + f.height) * ky)));
    if (x1 - x0 < 1 || y1 - y0 < 1) continue;
    PixelImage cell(x1 - x0, y1 - y0);
    if (!paintPictureInto(cell, posed, imagePath, 0, 0, static_cast<float>(cell.width),
                          static_cast<float>(cell.height), sheetFramePose(ph))) {
      return {};
    }
    for (int y = 0; y < cell.height; ++y) {
      for (int x = 0; x < cell.width; ++x) {
        const std::uint8_t* p = cell.at(x, y);
        if (p[3]) img.blendPixel(x0 + x, y0 + y, Color::fromBytes(p[0], p[1], p[2], p[3]));
      }
    }
  }
  return img;
}

}  // namespace eng
