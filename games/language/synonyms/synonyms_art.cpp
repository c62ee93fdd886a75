// Drawn stand-ins for the synonyms game's sea while its art is missing: the water (a deep
// gradient with soft swell lines), the wave foregrounds (crests along the bottom, clear above)
// and the boat's shadow. Every pattern repeats a whole number of times across the picture, so
// two copies laid side by side join without a seam.
#include "games/language/synonyms/synonyms_art.h"

#include <cmath>
#include <mutex>
#include <numbers>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/assets/Paint.h"

namespace lumora::synonyms {

namespace {

using eng::PixelImage;
using eng::paint::rgb;

constexpr std::string_view kWater = "images/vowels/water.png";
constexpr std::string_view kForeground = "images/vowels/wave_foreground";
constexpr std::string_view kShadow = "images/vowels/boat_shadow.png";

bool drawsPath(std::string_view path) {
  return path == kWater || path == kShadow || (path.starts_with(kForeground) && path.ends_with(".png"));
}

// The height of a swell line at x: `cycles` whole waves across the width.
float swell(float x, int width, int cycles, float phase) {
  return std::sin(2 * std::numbers::pi_v<float> * (x / static_cast<float>(width) * cycles + phase));
}

void drawWater(PixelImage& img) {
  for (int y = 0; y < img.height; ++y) {
    float t = static_cast<float>(y) / static_cast<float>(std::max(1, img.height - 1));
    eng::Color c = eng::paint::mix(rgb(92, 182, 230), rgb(22, 92, 168), t);
    for (int x = 0; x < img.width; ++x) img.setPixel(x, y, c);
  }
  // Pale swell lines, a little wider apart towards the bottom.
  const float step = static_cast<float>(img.height) / 9;
  for (int row = 1; row < 9; ++row) {
    float base = step * static_cast<float>(row);
    float amp = step * 0.12f;
    for (int x = 0; x < img.width; ++x) {
      float y = base + amp * swell(static_cast<float>(x), img.width, 3 + row % 3, row * 0.37f);
      for (int dy = -1; dy <= 1; ++dy) {
        img.blendPixel(x, static_cast<int>(std::lround(y)) + dy, rgb(255, 255, 255), dy == 0 ? 0.22f : 0.1f);
      }
    }
  }
}

void drawForeground(PixelImage& img) {
  // Two bands of crests along the bottom fifth; clear water above.
  const struct {
    float top, amp;
    int cycles;
    eng::Color colour;
  } bands[] = {
      {0.82f, 0.025f, 5, rgb(40, 130, 205, 0.75f)},
      {0.9f, 0.02f, 7, rgb(24, 104, 182, 0.9f)},
  };
  for (const auto& band : bands) {
    for (int x = 0; x < img.width; ++x) {
      float crest = img.height * (band.top + band.amp * swell(static_cast<float>(x), img.width, band.cycles, 0));
      for (int y = static_cast<int>(crest); y < img.height; ++y) {
        float cover = std::min(1.f, static_cast<float>(y) + 1 - crest);
        img.blendPixel(x, y, band.colour, cover);
      }
      // The foam on the crest.
      img.blendPixel(x, static_cast<int>(crest), rgb(235, 248, 255), 0.8f);
      img.blendPixel(x, static_cast<int>(crest) + 1, rgb(235, 248, 255), 0.35f);
    }
  }
}

PixelImage draw(std::string_view path, int width, int height) {
  PixelImage img(width, height);
  if (path == kWater) {
    drawWater(img);
  } else if (path == kShadow) {
    eng::paint::fillEllipse(img, width / 2.f, height / 2.f, width / 2.f - 1, height / 2.f - 1, rgb(10, 30, 50));
  } else {
    drawForeground(img);
  }
  return img;
}

}  // namespace

void installSeaArt() {
  static std::once_flag once;
  std::call_once(once, [] { eng::registerStandInGenerator(drawsPath, draw); });
}

}  // namespace lumora::synonyms
