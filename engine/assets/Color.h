/*
 * Holds a colour as four floats that arithmetic may take outside 0..1; the range is enforced only
 * when a component is turned into a byte.
 */
#pragma once
// An RGBA colour with components 0..1 (straight, not premultiplied alpha).
#include <algorithm>
#include <cstdint>

namespace eng {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  // 0..255 components, as an image stores them.
  static constexpr Color fromBytes(int r, int g, int b, int a = 255) {
    return Color(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
  }
  // Clamping comes first because converting an out-of-range float to an 8-bit integer is
  // undefined. Adding 0.5 rounds to nearest: 0.5 becomes 127.5, then 128.
  static std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
  }
  std::uint8_t r8() const { return toByte(r); }
  std::uint8_t g8() const { return toByte(g); }
  std::uint8_t b8() const { return toByte(b); }
  std::uint8_t a8() const { return toByte(a); }

  Color withAlpha(float alpha) const { return Color(r, g, b, alpha); }
  Color operator*(const Color& o) const { return Color(r * o.r, g * o.g, b * o.b, a * o.a); }
  bool operator==(const Color&) const = default;
};

}  // namespace eng
