/*
 * Turns simple shapes into blended pixels. The fillers cut the shape's bounding box down to the
 * image, give the pixels in it a coverage from 0 to 1 and pass that to PixelImage::blendPixel,
 * which lays the colour over what is there. Most coverage is half a pixel minus the distance to
 * the edge, so a pixel centred right on the edge gets 0.5. Nothing is kept between calls, so the
 * order of calls is the order of the layers.
 */
#include "engine/assets/Paint.h"

#include <algorithm>
#include <cmath>

namespace eng::paint {

Color rgb(int r, int g, int b, float a) { return Color(r / 255.f, g / 255.f, b / 255.f, a); }

// Alpha is mixed like the other channels. t is not limited here, so a value outside 0 to 1 runs
// past a or b.
Color mix(const Color& a, const Color& b, float t) {
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

void fillEllipse(PixelImage& img, float cx, float cy, float rx, float ry, const Color& c) {
  if (rx <= 0 || ry <= 0) return;
  int x0 = std::max(0, static_cast<int>(cx - rx - 1)), x1 = std::min(img.width - 1, static_cast<int>(cx + rx + 1));
  int y0 = std::max(0, static_cast<int>(cy - ry - 1)), y1 = std::min(img.height - 1, static_cast<int>(cy + ry + 1));
  float r = std::min(rx, ry);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      // The root is 1 on the rim, and the smaller radius turns the excess into pixels. That is
      // exact for a circle but short along an ellipse's longer axis: with radii 20 and 10, a point
      // 2 pixels past the long end gives (1.1 - 1) * 10 = 1.
      float d = (std::sqrt(dx * dx + dy * dy) - 1) * r;  // about the distance in pixels
      float cover = clamp01(0.5f - d);
      if (cover > 0) img.blendPixel(x, y, c, cover);
    }
}

void fillCircle(PixelImage& img, float cx, float cy, float r, const Color& c) { fillEllipse(img, cx, cy, r, r, c); }

float roundedDistance(float px, float py, float x0, float y0, float x1, float y1, float r) {
  // How far the point lies outside the inner box (the rectangle shrunk by r on every side),
  // per axis; negative inside it. Inside the inner box the distance is to its nearest side,
  // so a sharp rectangle (r = 0) is solid all the way to its edge.
  float qx = std::abs(px - (x0 + x1) / 2) - ((x1 - x0) / 2 - r);
  float qy = std::abs(py - (y0 + y1) / 2) - ((y1 - y0) / 2 - r);
  float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
  // For a 10 x 10 box with r = 2, the centre gives 0 - 3 - 2 = -5, and the box's corner gives
  // hypot(3, 3) - 2, about 2.24.
  return outside + std::min(std::max(qx, qy), 0.f) - r;
}

void fillRounded(PixelImage& img, float x0, float y0, float x1, float y1, float r, const Color& top,
                 const Color& bottom) {
  // A radius above half the shorter side would turn the inner box inside out; a 20 x 10 box asked
  // for 8 gets 5.
  r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
  int ix0 = std::max(0, static_cast<int>(x0)), ix1 = std::min(img.width - 1, static_cast<int>(x1));
  int iy0 = std::max(0, static_cast<int>(y0)), iy1 = std::min(img.height - 1, static_cast<int>(y1));
  for (int y = iy0; y <= iy1; ++y) {
    Color c = mix(top, bottom, clamp01((y - y0) / std::max(1.f, y1 - y0)));
    for (int x = ix0; x <= ix1; ++x) {
      float cover = clamp01(0.5f - roundedDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, r));
      if (cover > 0) img.blendPixel(x, y, c, cover);
    }
  }
}

void fillRounded(PixelImage& img, float x0, float y0, float x1, float y1, float r, const Color& c) {
  fillRounded(img, x0, y0, x1, y1, r, c, c);
}

void strokeSegment(PixelImage& img, float x0, float y0, float x1, float y1, float width, const Color& c) {
  float half = width / 2;
  if (half <= 0) return;
  int ix0 = std::max(0, static_cast<int>(std::min(x0, x1) - half - 1));
  int ix1 = std::min(img.width - 1, static_cast<int>(std::max(x0, x1) + half + 1));
  int iy0 = std::max(0, static_cast<int>(std::min(y0, y1) - half - 1));
  int iy1 = std::min(img.height - 1, static_cast<int>(std::max(y0, y1) + half + 1));
  // When both ends coincide len2 is 0, t stays 0 and the stroke becomes a round dot.
  float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int y = iy0; y <= iy1; ++y)
    for (int x = ix0; x <= ix1; ++x) {
      float px = x + 0.5f - x0, py = y + 0.5f - y0;
      // The distance to the nearest point of the segment.
      float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.f, 1.f) : 0.f;
      float ex = px - t * dx, ey = py - t * dy;
      float cover = clamp01(half + 0.5f - std::sqrt(ex * ex + ey * ey));
      if (cover > 0) img.blendPixel(x, y, c, cover);
    }
}

void fillPolygon(PixelImage& img, const std::vector<std::pair<float, float>>& pts, const Color& c) {
  if (pts.size() < 3) return;
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (auto [x, y] : pts) {
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  // Each edge crossed to the right of the point flips the answer. The test on yi and yj skips
  // horizontal edges, so the division is never by zero.
  auto inside = [&](float px, float py) {
    bool in = false;
    // j starts at the last point, which closes the outline without repeating the first one.
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      auto [xi, yi] = pts[i];
      auto [xj, yj] = pts[j];
      if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
  int x0 = std::max(0, static_cast<int>(minX)), x1 = std::min(img.width - 1, static_cast<int>(maxX) + 1);
  int y0 = std::max(0, static_cast<int>(minY)), y1 = std::min(img.height - 1, static_cast<int>(maxY) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      int n = 0;
      for (float sy : {0.25f, 0.75f})
        for (float sx : {0.25f, 0.75f}) n += inside(x + sx, y + sy);
      if (n) img.blendPixel(x, y, c, n / 4.f);
    }
}

}  // namespace eng::paint
