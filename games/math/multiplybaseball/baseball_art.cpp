#include "games/math/multiplybaseball/baseball_art.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/assets/Paint.h"
#include "engine/assets/PixelImage.h"
#include "games/math/multiplybaseball/baseball_model.h"

namespace lumora {

namespace {

using eng::PixelImage;
using namespace eng::paint;

void fillRect(PixelImage& img, float x0, float y0, float x1, float y1, const eng::Color& c) {
  fillPolygon(img, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c);
}

// A ball park seen from behind home plate: sky, the stands with their crowd, striped
// outfield grass and the dirt diamond with the pitcher's mound in the middle.
PixelImage drawPark(std::string_view, int width, int height) {
  PixelImage img(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  for (int y = 0; y < height; ++y) {
    float t = static_cast<float>(y) / std::max(1.f, h - 1);
    auto c = mix(rgb(110, 175, 235), rgb(185, 220, 245), std::min(1.f, t / 0.3f));
    for (int x = 0; x < width; ++x) img.setPixel(x, y, c);
  }
  // The stands and the crowd in them.
  fillRect(img, 0, h * 0.2f, w, h * 0.36f, rgb(52, 66, 110));
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i < 40; ++i) {
      float x = w * (i + 0.5f * (row % 2)) / 40.f, y = h * (0.225f + row * 0.035f);
      static const int kShirts[5][3] = {{230, 80, 70}, {250, 210, 90}, {240, 240, 240}, {90, 160, 230}, {120, 200, 120}};
      const int* s = kShirts[(i * 7 + row * 3) % 5];
      fillCircle(img, x, y, h * 0.011f, rgb(s[0], s[1], s[2]));
    }
  }
  fillRect(img, 0, h * 0.355f, w, h * 0.375f, rgb(40, 90, 60));
  // Outfield grass in mown stripes.
  for (int i = 0; i < 8; ++i) {
    float y0 = h * (0.375f + i * 0.08f), y1 = h * (0.375f + (i + 1) * 0.08f);
    fillRect(img, 0, y0, w, y1, i % 2 ? rgb(78, 160, 72) : rgb(90, 175, 82));
  }
  // The infield dirt and the diamond of grass inside it, second base beyond the pitcher's
  // mound in the middle.
  const float cx = w * 0.5f, cy = h * 0.72f;
  fillPolygon(img, {{cx, h * 0.38f}, {w * 0.92f, cy}, {cx, h * 1.06f}, {w * 0.08f, cy}}, rgb(196, 146, 98));
  fillPolygon(img, {{cx, h * 0.44f}, {w * 0.78f, cy}, {cx, h * 1.0f}, {w * 0.22f, cy}}, rgb(84, 168, 76));
  fillEllipse(img, cx, h * 0.57f, w * 0.07f, h * 0.04f, rgb(200, 150, 100));
  for (auto [bx, by] : {std::pair{w * 0.78f, cy}, std::pair{cx, h * 0.415f}, std::pair{w * 0.22f, cy}}) {
    fillRect(img, bx - w * 0.012f, by - h * 0.012f, bx + w * 0.012f, by + h * 0.012f, rgb(250, 250, 250));
  }
  return img;
}

// One leather fielder's mitt: four fingers, the thumb, the web between them, the pocket and
// the laced cuff.
PixelImage drawMitt(std::string_view, int width, int height) {
  PixelImage img(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const auto leather = rgb(176, 102, 48), dark = rgb(120, 64, 28), lace = rgb(92, 48, 20);
  for (int i = 0; i < 4; ++i) {
    float x0 = w * (0.34f + 0.125f * static_cast<float>(i)), top = h * (0.1f + (i == 0 || i == 3 ? 0.06f : 0.f));
    fillRounded(img, x0, top, x0 + w * 0.12f, h * 0.62f, w * 0.06f, leather);
    strokeSegment(img, x0 + w * 0.12f, top + h * 0.08f, x0 + w * 0.12f, h * 0.5f, std::max(1.f, w * 0.008f), dark);
  }
  fillEllipse(img, w * 0.2f, h * 0.5f, w * 0.1f, h * 0.24f, leather);
  fillPolygon(img, {{w * 0.22f, h * 0.3f}, {w * 0.36f, h * 0.22f}, {w * 0.38f, h * 0.5f}, {w * 0.26f, h * 0.56f}}, dark);
  for (int i = 0; i < 3; ++i) {
    float y = h * (0.3f + 0.09f * static_cast<float>(i));
    strokeSegment(img, w * 0.24f, y, w * 0.37f, y - h * 0.04f, std::max(1.f, w * 0.012f), rgb(230, 200, 150));
  }
  fillEllipse(img, w * 0.58f, h * 0.64f, w * 0.28f, h * 0.22f, leather);
  fillEllipse(img, w * 0.56f, h * 0.6f, w * 0.16f, h * 0.12f, rgb(206, 140, 80));
  fillRounded(img, w * 0.36f, h * 0.8f, w * 0.82f, h * 0.94f, w * 0.05f, dark);
  for (int i = 0; i < 5; ++i) {
    float x = w * (0.42f + 0.08f * static_cast<float>(i));
    strokeSegment(img, x, h * 0.83f, x + w * 0.03f, h * 0.91f, std::max(1.f, w * 0.01f), lace);
  }
  return img;
}

// A slate of dark green chalkboard in a wooden frame, with faint chalk dust.
PixelImage drawChalkboard(std::string_view, int width, int height) {
  PixelImage img(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float frame = std::min(w, h) * 0.045f;
  fillRounded(img, 0, 0, w, h, frame, rgb(150, 98, 52), rgb(112, 70, 34));
  fillRounded(img, frame, frame, w - frame, h - frame, frame * 0.4f, rgb(46, 88, 62), rgb(34, 70, 50));
  for (int i = 0; i < 14; ++i) {
    float x = w * (0.1f + 0.8f * static_cast<float>((i * 37) % 100) / 100.f);
    float y = h * (0.12f + 0.76f * static_cast<float>((i * 61) % 100) / 100.f);
    fillEllipse(img, x, y, w * 0.06f, h * 0.02f, rgb(255, 255, 255, 0.035f));
  }
  // The chalk ledge along the bottom.
  fillRect(img, frame, h - frame * 1.35f, w - frame, h - frame, rgb(130, 84, 44));
  return img;
}

// The diamond drawn in chalk: the base paths between the four bases, the foul lines and
// the outfield's arc, on a clear ground so the board shows through.
PixelImage drawChalkField(std::string_view, int width, int height) {
  PixelImage img(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The bases are given in board units around the picture's centre; the picture is 650 wide.
  auto at = [&](eng::Vec2 p) { return std::pair{w / 2 + p.x * w / 650.f, h / 2 + p.y * h / 650.f}; };
  const auto chalk = rgb(240, 240, 232, 0.9f);
  const float line = std::max(2.f, w * 0.008f);
  auto [hx, hy] = at(baseball::basePlace(0));
  auto [fx, fy] = at(baseball::basePlace(1));
  auto [sx, sy] = at(baseball::basePlace(2));
  auto [tx, ty] = at(baseball::basePlace(3));
  // Foul lines out past first and third, and the arc that joins them.
  float ex = (fx - hx) * 1.3f, ey = (fy - hy) * 1.3f;
  strokeSegment(img, hx, hy, hx + ex, hy + ey, line, chalk);
  strokeSegment(img, hx, hy, hx - ex, hy + ey, line, chalk);
  const float r = std::hypot(ex, ey);
  float prevX = hx + ex, prevY = hy + ey;
  float a0 = std::atan2(ey, ex), a1 = std::atan2(ey, -ex);
  for (int i = 1; i <= 24; ++i) {
    float a = a0 + (a1 - a0) * static_cast<float>(i) / 24.f;
    float x = hx + r * std::cos(a), y = hy + r * std::sin(a);
    strokeSegment(img, prevX, prevY, x, y, line, chalk);
    prevX = x;
    prevY = y;
  }
  strokeSegment(img, fx, fy, sx, sy, line, chalk);
  strokeSegment(img, sx, sy, tx, ty, line, chalk);
  // The pitcher's circle and the bases.
  const float cx = (hx + sx) / 2, cy = (hy + sy) / 2;
  for (int i = 0; i < 16; ++i) {
    float a = static_cast<float>(i) * 6.2832f / 16, b = static_cast<float>(i + 1) * 6.2832f / 16;
    strokeSegment(img, cx + w * 0.04f * std::cos(a), cy + w * 0.04f * std::sin(a), cx + w * 0.04f * std::cos(b),
                  cy + w * 0.04f * std::sin(b), line * 0.8f, chalk);
  }
  const float base = w * 0.022f;
  for (auto [bx, by] : {std::pair{fx, fy}, std::pair{sx, sy}, std::pair{tx, ty}}) {
    fillPolygon(img, {{bx, by - base}, {bx + base, by}, {bx, by + base}, {bx - base, by}}, chalk);
  }
  fillPolygon(img, {{hx - base, hy - base * 0.6f}, {hx + base, hy - base * 0.6f}, {hx + base, hy + base * 0.3f},
                    {hx, hy + base}, {hx - base, hy + base * 0.3f}},
              chalk);
  return img;
}

// The power meter's frame: a dark case round a column that runs from green at the bottom
// through yellow to red at the top.
PixelImage drawPowerBar(std::string_view, int width, int height) {
  PixelImage img(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  fillRounded(img, 0, 0, w, h, w * 0.3f, rgb(60, 60, 70), rgb(40, 40, 48));
  const float in = w * 0.14f;
  for (int y = static_cast<int>(in); y < static_cast<int>(h - in); ++y) {
    float t = (static_cast<float>(y) - in) / std::max(1.f, h - 2 * in);
    auto c = t < 0.5f ? mix(rgb(235, 60, 50), rgb(250, 215, 70), t * 2) : mix(rgb(250, 215, 70), rgb(80, 190, 80), t * 2 - 1);
    for (int x = static_cast<int>(in); x < static_cast<int>(w - in); ++x) img.setPixel(x, y, c);
  }
  return img;
}

// A wooden bat lying flat, the knob at the left and the barrel at the right.
PixelImage drawBat(std::string_view, int width, int height) {
  PixelImage img(width, height);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float mid = h / 2;
  fillPolygon(img,
              {{w * 0.05f, mid - h * 0.18f}, {w * 0.45f, mid - h * 0.2f}, {w * 0.97f, mid - h * 0.48f},
               {w * 0.97f, mid + h * 0.48f}, {w * 0.45f, mid + h * 0.2f}, {w * 0.05f, mid + h * 0.18f}},
              rgb(196, 140, 80));
  fillEllipse(img, w * 0.96f, mid, w * 0.03f, h * 0.48f, rgb(176, 120, 64));
  fillEllipse(img, w * 0.04f, mid, w * 0.035f, h * 0.4f, rgb(120, 76, 40));
  fillRect(img, w * 0.08f, mid - h * 0.19f, w * 0.3f, mid + h * 0.19f, rgb(60, 60, 70));
  return img;
}

}  // namespace

void installBaseballArt() {
  static std::once_flag once;
  std::call_once(once, [] {
    eng::registerStandInGenerator([](std::string_view path) { return path == "images/bg/baseball.jpg"; }, drawPark);
    eng::registerStandInGenerator([](std::string_view path) { return path == "images/multiplyBaseball/glove.png"; },
                                  drawMitt);
    eng::registerStandInGenerator([](std::string_view path) { return path == "images/multiplyBaseball/chalkboard.png"; },
                                  drawChalkboard);
    eng::registerStandInGenerator(
        [](std::string_view path) { return path == "images/multiplyBaseball/baseballChalk.png"; }, drawChalkField);
    eng::registerStandInGenerator([](std::string_view path) { return path == "images/multiplyBaseball/powerbar.png"; },
                                  drawPowerBar);
    eng::registerStandInGenerator(
        [](std::string_view path) { return path == "images/multiplyBaseball/player_dot2.png"; }, drawBat);
  });
}

}  // namespace lumora
