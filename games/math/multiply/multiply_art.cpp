/*
 * Paints a sunset background in code and registers the painter for a single image path. The
 * painter works in fractions of the requested width and height, so the scene keeps its layout at
 * other sizes.
 */
#include "games/math/multiply/multiply_art.h"

#include <algorithm>
#include <mutex>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/assets/Paint.h"
#include "engine/assets/PixelImage.h"

namespace lumora {

namespace {

using eng::PixelImage;
using namespace eng::paint;

// Sky from violet through orange to gold, a low sun, and two rows of hills.
PixelImage drawSunset(std::string_view, int width, int height) {
  PixelImage img(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  for (int y = 0; y < height; ++y) {
    // The lower bound of 1 avoids a division by zero for an image one row high.
    float t = static_cast<float>(y) / std::max(1.f, h - 1);
    // Each half of the height has its own blend from 0 to 1: t = 0.75 gives 0.5, midway from
    // orange to gold.
    auto c = t < 0.5f ? mix(rgb(120, 80, 160), rgb(245, 140, 90), t * 2) : mix(rgb(245, 140, 90), rgb(255, 205, 110), t * 2 - 1);
    for (int x = 0; x < width; ++x) img.setPixel(x, y, c);
  }
  fillCircle(img, w * 0.72f, h * 0.7f, h * 0.12f, rgb(255, 235, 150, 0.95f));
  // Later shapes cover earlier ones, so these hills hide the sun's lower part and the darker row
  // below stands in front.
  for (int i = 0; i <= 3; ++i) fillEllipse(img, w * (i / 3.f), h * 0.86f, w * 0.26f, h * 0.16f, rgb(150, 70, 90));
  for (int i = 0; i <= 4; ++i) fillEllipse(img, w * (0.12f + i / 4.f), h * 0.97f, w * 0.2f, h * 0.13f, rgb(95, 45, 75));
  return img;
}

}  // namespace

void installMultiplyArt() {
  static std::once_flag once;
  std::call_once(once, [] {
    eng::registerStandInGenerator([](std::string_view path) { return path == "images/bg/sunset.jpg"; }, drawSunset);
  });
}

}  // namespace lumora
