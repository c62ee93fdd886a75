// Painted stand-ins of the tank's scenery (see fish_art.h). Everything is drawn from fixed
// shapes, so a path always gives the same picture.
#include "rewards/fish/fish_art.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/assets/Assets.h"

namespace lumora::fishtank {

namespace {

constexpr float kPi = 3.14159265f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Eased step from 0 at edge0 to 1 at edge1, flat at both ends, so the painted borders have no hard
// line. For example smooth(0.2, 1.0, 0.4) gives t = 0.25 and returns 0.0625 * 2.5, about 0.16. The
// edges must differ, since their distance is the divisor.
float smooth(float edge0, float edge1, float v) {
  float t = clamp01((v - edge0) / (edge1 - edge0));
  return t * t * (3 - 2 * t);
}
// Blends alpha along with the colour and does not clamp t, so callers keep it between 0 and 1.
eng::Color mix(const eng::Color& a, const eng::Color& b, float t) {
  return eng::Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                    a.a + (b.a - a.a) * t);
}
eng::Color rgb(int r, int g, int b, float a = 1) { return eng::Color(r / 255.f, g / 255.f, b / 255.f, a); }

// Water from light at the top to deep at the bottom, a few slanted light rays, and a sandy
// floor with a gently waved top edge and darker pebbles.
eng::PixelImage paintWater(int w, int h) {
  eng::PixelImage img(w, h);
  const eng::Color top = rgb(128, 210, 238), deep = rgb(22, 92, 158);
  const eng::Color sand = rgb(226, 204, 150), sandDark = rgb(196, 168, 112);
  for (int y = 0; y < h; ++y) {
    // Sampling at pixel centres in shares of the height ties the picture to proportions, not
    // pixels: with h = 100 the rows run from 0.005 to 0.995.
    const float fy = (y + 0.5f) / h;
    for (int x = 0; x < w; ++x) {
      const float fx = (x + 0.5f) / w;
      eng::Color c = mix(top, deep, std::pow(fy, 0.9f));
      // Light rays from above, fading with depth.
      float ray = std::sin((fx * 5.0f - fy * 1.6f) * kPi);
      // Only the crests of the sine, above 0.55, lighten the water, and by at most a tenth.
      // Subtracting fy inside the sine is what slants the rays: each one shifts by 0.32 of the
      // width from top to bottom.
      c = mix(c, rgb(235, 250, 255), 0.10f * smooth(0.55f, 1.0f, ray) * (1 - fy));
      // The floor.
      float floorTop = 0.86f + 0.02f * std::sin(fx * 9.0f) + 0.01f * std::sin(fx * 23.0f + 1.3f);
      // The two waves keep the sand's edge between 0.83 and 0.89 of the height. The narrow blend
      // around it, 0.012 high, smooths the border between water and sand.
      float f = smooth(floorTop - 0.006f, floorTop + 0.006f, fy);
      if (f > 0) {
        eng::Color s = mix(sand, sandDark, clamp01((fy - floorTop) * 5));
        // The product of two sines passes 0.85 only where both are near a peak or both near a
        // trough, which leaves small separate spots instead of stripes.
        float pebble = std::sin(fx * 97.0f) * std::sin(fy * 131.0f + fx * 13.0f);
        if (pebble > 0.85f) s = mix(s, rgb(160, 132, 90), 0.6f);
        c = mix(c, s, f);
      }
      img.setPixel(x, y, c);
    }
  }
  return img;
}

// A see-through bubble: a faint body, a bright rim and a highlight up and to the left.
eng::PixelImage paintBubble(int w, int h) {
  eng::PixelImage img(w, h);
  // The radius stops one pixel short of the border so the soft rim is not cut off. A 20 x 20
  // bubble gets r = 9 and, as 6% of that is below one pixel, a rim softening of px = 1.
  const float cx = w / 2.0f, cy = h / 2.0f, r = std::min(w, h) / 2.0f - 1;
  const float px = std::max(1.0f, r * 0.06f);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      float inside = 1 - smooth(r - px, r, d);
      if (inside <= 0) continue;
      float rim = smooth(r * 0.72f, r - px, d);
      float a = 0.18f + 0.72f * rim;
      eng::Color c(1, 1, 1, a * inside);
      float hd = std::hypot(x + 0.5f - (cx - r * 0.38f), y + 0.5f - (cy - r * 0.38f));
      float spot = 1 - smooth(r * 0.10f, r * 0.22f, hd);
      // Taking the larger alpha lets the highlight only add to the body, and the factor inside
      // keeps it from spilling over the rim.
      if (spot > 0) c.a = std::max(c.a, 0.95f * spot * inside);
      img.setPixel(x, y, c);
    }
  }
  return img;
}

// A soft patch of algae: overlapping round lumps with a darker speckle, edges fading out.
eng::PixelImage paintAlgae(int w, int h) {
  eng::PixelImage img(w, h);
  struct Lump {
    float x, y, rx, ry;
  };
  static const Lump lumps[] = {{0.30f, 0.55f, 0.26f, 0.36f}, {0.52f, 0.45f, 0.28f, 0.40f},
                               {0.72f, 0.58f, 0.22f, 0.32f}, {0.45f, 0.70f, 0.30f, 0.22f},
                               {0.18f, 0.40f, 0.14f, 0.22f}, {0.85f, 0.42f, 0.12f, 0.20f}};
  const eng::Color light = rgb(118, 176, 74), dark = rgb(58, 120, 52);
  for (int y = 0; y < h; ++y) {
    const float fy = (y + 0.5f) / h;
    for (int x = 0; x < w; ++x) {
      const float fx = (x + 0.5f) / w;
      float field = 0;
      for (const Lump& l : lumps) {
        float dx = (fx - l.x) / l.rx, dy = (fy - l.y) / l.ry;
        // Each lump gives 1 at its centre, 0 on its ellipse and less outside. Keeping the largest
        // value merges overlapping lumps without a seam, and the start value of 0 makes everything
        // outside them clear.
        field = std::max(field, 1 - (dx * dx + dy * dy));
      }
      float a = smooth(0.0f, 0.35f, field);
      if (a <= 0) continue;
      float speckle = 0.5f + 0.5f * std::sin(fx * 23.0f + std::sin(fy * 17.0f) * 2.0f) *
                                 std::cos(fy * 19.0f + std::sin(fx * 13.0f) * 2.0f);
      // Colour darkens with the speckle, which lies between 0 and 1, and towards the edge of the
      // patch, where field falls to 0.
      eng::Color c = mix(light, dark, clamp01(0.35f * speckle + 0.5f * (1 - field)));
      c.a = a * 0.85f;
      img.setPixel(x, y, c);
    }
  }
  return img;
}

// A food flake: a brown, slightly lopsided round flake with a lighter middle.
eng::PixelImage paintFood(int w, int h) {
  eng::PixelImage img(w, h);
  const float cx = w / 2.0f, cy = h / 2.0f, r = std::min(w, h) / 2.0f - 1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float ang = std::atan2(dy, dx);
      // The waves add at most 0.20 either way, so the outline stays between 0.58 and 0.98 of r and
      // inside the picture. For a 50 x 50 flake r is 24 and the edge reaches 23.5 at most.
      float edge = r * (0.78f + 0.14f * std::sin(ang * 5 + 0.7f) + 0.06f * std::sin(ang * 3));
      float d = std::hypot(dx, dy);
      float a = 1 - smooth(edge - 1.5f, edge, d);
      if (a <= 0) continue;
      eng::Color c = mix(rgb(214, 150, 80), rgb(150, 88, 40), clamp01(d / edge));
      c.a = a;
      img.setPixel(x, y, c);
    }
  }
  return img;
}

// Soft rays from the middle, alternating light and clear, fading towards the rim.
eng::PixelImage paintStarburst(int w, int h) {
  eng::PixelImage img(w, h);
  const float cx = w / 2.0f, cy = h / 2.0f, r = std::min(w, h) / 2.0f;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float d = std::hypot(dx, dy) / r;
      if (d >= 1) continue;
      // Twelve sine periods round the circle make 12 light rays and 12 clear gaps of about 15
      // degrees each; the range from -0.2 to 0.2 softens their sides.
      float ray = smooth(-0.2f, 0.2f, std::sin(std::atan2(dy, dx) * 12));
      float a = ray * (1 - smooth(0.2f, 1.0f, d));
      if (a <= 0) continue;
      img.setPixel(x, y, eng::Color(1, 0.96f, 0.7f, a));
    }
  }
  return img;
}

// Yellow five-pointed stars of a few sizes around the middle.
eng::PixelImage paintStars(int w, int h) {
  eng::PixelImage img(w, h);
  struct Star {
    float x, y, r, turn;
  };
  static const Star stars[] = {{0.18f, 0.22f, 0.07f, 0.1f}, {0.80f, 0.18f, 0.06f, 0.5f},
                               {0.88f, 0.62f, 0.08f, 0.2f}, {0.16f, 0.74f, 0.06f, 0.8f},
                               {0.50f, 0.09f, 0.05f, 0.3f}, {0.52f, 0.90f, 0.06f, 0.6f},
                               {0.30f, 0.46f, 0.04f, 0.4f}, {0.70f, 0.40f, 0.04f, 0.9f}};
  // Radii follow the shorter side while the centres follow width and height, so stars spread over
  // a wide picture without being stretched.
  const float side = static_cast<float>(std::min(w, h));
  for (const Star& s : stars) {
    const float cx = s.x * w, cy = s.y * h, R = s.r * side, inner = R * 0.45f;
    // Visits only the box around the star, with two spare pixels, clipped so that no write falls
    // outside the picture.
    int x0 = std::max(0, static_cast<int>(cx - R - 2)), x1 = std::min(w - 1, static_cast<int>(cx + R + 2));
    int y0 = std::max(0, static_cast<int>(cy - R - 2)), y1 = std::min(h - 1, static_cast<int>(cy + R + 2));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
        float ang = std::atan2(dy, dx) + s.turn * 2 * kPi;
        // The star's outline: between the inner and outer radius, five times round.
        float k = std::fmod(ang / (2 * kPi / 5) + 100.0f, 1.0f);
        // k runs from 0 to 1 across each fifth of the circle; the 100 added above keeps it
        // positive for negative angles. At k = 0 the edge is R, a tip; at 0.5 it is inner, a
        // notch; at 0.25 it is halfway between.
        float edge = inner + (R - inner) * std::abs(1 - 2 * k);
        float a = 1 - smooth(edge - 1.2f, edge, std::hypot(dx, dy));
        if (a > 0) img.blendPixel(x, y, rgb(255, 220, 60), a);
      }
    }
  }
  return img;
}

}  // namespace

bool paintsTankImage(std::string_view path) {
  return path == "images/fishtank/bg.jpg" || path == "images/fishtank/bubble.png" ||
         path == "images/fishtank/algae.png" || path == "images/fishtank/food.png" ||
         path == "images/fishtank/starburst.png" || path == "images/fishtank/stars.png";
}

eng::PixelImage paintTankImage(std::string_view path, int width, int height) {
  // Raising sizes below 1 to 1 keeps the painters' divisions by width and height valid.
  width = std::max(1, width);
  height = std::max(1, height);
  if (path == "images/fishtank/bg.jpg") return paintWater(width, height);
  if (path == "images/fishtank/bubble.png") return paintBubble(width, height);
  if (path == "images/fishtank/algae.png") return paintAlgae(width, height);
  if (path == "images/fishtank/food.png") return paintFood(width, height);
  if (path == "images/fishtank/starburst.png") return paintStarburst(width, height);
  if (path == "images/fishtank/stars.png") return paintStars(width, height);
  return eng::makeDefaultStandIn(path, width, height);
}

// call_once makes this callable from several threads: a caller that arrives during the
// registration waits until it is done.
void installTankStandIns() {
  static std::once_flag once;
  std::call_once(once, [] { eng::registerStandInGenerator(paintsTankImage, paintTankImage); });
}

}  // namespace lumora::fishtank
