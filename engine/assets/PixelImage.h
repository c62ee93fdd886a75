#pragma once
// A small RGBA image in memory: 4 bytes a pixel (r, g, b, a; straight alpha), rows top to
// bottom with no padding. Decoded files, generated stand-ins and rasterised texts all come as
// one of these; it needs no SDL, so code above the engine can make and inspect them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/assets/Color.h"

namespace eng {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  PixelImage() = default;
  PixelImage(int w, int h) : width(w > 0 ? w : 0), height(h > 0 ? h : 0) {
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  }

  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  std::uint8_t* at(int x, int y) {
    return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
  }
  const std::uint8_t* at(int x, int y) const {
    return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
  }

  Color pixel(int x, int y) const {
    if (!contains(x, y)) return Color(0, 0, 0, 0);
    const std::uint8_t* p = at(x, y);
    return Color::fromBytes(p[0], p[1], p[2], p[3]);
  }
  void setPixel(int x, int y, const Color& c) {
    if (!contains(x, y)) return;
    std::uint8_t* p = at(x, y);
    p[0] = c.r8();
    p[1] = c.g8();
    p[2] = c.b8();
    p[3] = c.a8();
  }
  // Draws colour c over the pixel with coverage `cover` (0..1), source-over.
  void blendPixel(int x, int y, const Color& c, float cover = 1) {
    if (!contains(x, y)) return;
    std::uint8_t* p = at(x, y);
    float sa = std::clamp(c.a * cover, 0.f, 1.f);
    float da = p[3] / 255.f;
    float oa = sa + da * (1 - sa);
    if (oa <= 0) return;
    auto mix = [&](float s, std::uint8_t d) {
      return (s * sa + (d / 255.f) * da * (1 - sa)) / oa;
    };
    p[0] = Color::toByte(mix(c.r, p[0]));
    p[1] = Color::toByte(mix(c.g, p[1]));
    p[2] = Color::toByte(mix(c.b, p[2]));
    p[3] = Color::toByte(oa);
  }
};

}  // namespace eng
