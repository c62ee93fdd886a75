/*
 * Paints the pictures of the grown-ups' area in code and hands the asset engine a pair of
 * callbacks: a path test and a function that returns pixels for a path and size. The painter keeps
 * no state between calls and works from its arguments and constant tables. It picks a drawing by
 * full path; paths without a drawing of their own fall through to a coloured tile with a white
 * glyph, both chosen by the file's base name. Shapes are painted back to front, so the order of
 * the fill calls matters.
 */
#include "app/grownups_art.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/assets/Paint.h"
#include "engine/assets/PixelImage.h"
#include "engine/text/Font.h"

namespace lumora {

namespace {

using eng::Color;
using eng::PixelImage;
using namespace eng::paint;

// A ring of the given thickness.
void strokeCircle(PixelImage& img, float cx, float cy, float r, float thick, const Color& c) {
  // The box is clipped to the image, so blendPixel gets only coordinates inside it. It reaches a
  // full thick beyond r, while the ring itself needs half of that.
  int x0 = std::max(0, static_cast<int>(cx - r - thick)),
      x1 = std::min(img.width - 1, static_cast<int>(cx + r + thick));
  int y0 = std::max(0, static_cast<int>(cy - r - thick)),
      y1 = std::min(img.height - 1, static_cast<int>(cy + r + thick));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Signed distance to the edge of the band, negative inside it. With r = 14 and thick = 7, a
      // pixel centre 17 from the middle gives |17 - 14| - 3.5 = -0.5.
      float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - r) - thick / 2;
      // Softens the edge over one pixel: d = -0.5 gives 1, d = 0 gives 0.5, and d = 0.5 or more
      // gives 0.
      float cover = clamp01(0.5f - d);
      if (cover > 0) img.blendPixel(x, y, c, cover);
    }
}

// A filled triangle, 4 samples a pixel.
void fillTriangle(PixelImage& img, float ax, float ay, float bx, float by, float cx, float cy,
                  const Color& c) {
  int x0 = std::max(0, static_cast<int>(std::min({ax, bx, cx}))),
      x1 = std::min(img.width - 1, static_cast<int>(std::max({ax, bx, cx})) + 1);
  int y0 = std::max(0, static_cast<int>(std::min({ay, by, cy}))),
      y1 = std::min(img.height - 1, static_cast<int>(std::max({ay, by, cy})) + 1);
  auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
    // The sign tells on which side of the line p-q the point r lies; 0 means on the line.
    return (qx - px) * (ry - py) - (qy - py) * (rx - px);
  };
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      int hits = 0;
      for (int k = 0; k < 4; ++k) {
        // Samples sit in the middle of the quarter pixels: k = 1 gives offsets (0.75, 0.25), k = 2
        // gives (0.25, 0.75).
        float px = x + 0.25f + 0.5f * (k % 2), py = y + 0.25f + 0.5f * (k / 2);
        float d1 = side(ax, ay, bx, by, px, py), d2 = side(bx, by, cx, cy, px, py),
              d3 = side(cx, cy, ax, ay, px, py);
        // Mixed signs put the sample outside; a sample on an edge counts as inside. Testing both
        // signs makes the corner order irrelevant, which the two "switch" arrows need, as they run
        // in opposite directions.
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        hits += !(neg && pos);
      }
      if (hits) img.blendPixel(x, y, c, hits / 4.f);
    }
}

// A card tile: a darker rim, a gradient face and a soft highlight along the top.
void drawTile(PixelImage& img, const Color& base) {
  float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  // A 200 x 200 tile gets radius 40 and rim 7. The floor of 2 takes over when the shorter side is
  // under about 57.
  float r = std::min(w, h) * 0.2f, rim = std::max(2.f, std::min(w, h) * 0.035f);
  fillRounded(img, 0, 0, w, h, r, mix(base, rgb(0, 0, 0), 0.3f));
  // The face ends 1.6 rims above the bottom but one rim from the other edges, so the dark base
  // shows thicker below.
  fillRounded(img, rim, rim, w - rim, h - rim * 1.6f, r - rim, mix(base, rgb(255, 255, 255), 0.18f), base);
  fillRounded(img, rim * 2.5f, rim * 2, w - rim * 2.5f, h * 0.42f, r * 0.8f, rgb(255, 255, 255, 0.16f));
}

const Color kWhite = rgb(255, 255, 255);

// Draws over a finished tile. A name without a branch draws nothing and leaves the tile plain.
void drawGlyph(PixelImage& img, std::string_view s) {
  float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  float u = std::min(w, h) / 100;  // glyphs are laid out on a 100 x 100 grid
  auto box = [&](float x0, float y0, float x1, float y1, float r) {
    fillRounded(img, x0 * u, y0 * u, x1 * u, y1 * u, r * u, kWhite);
  };
  auto dot = [&](float x, float y, float r) { fillCircle(img, x * u, y * u, r * u, kWhite); };
  if (s == "progress") {  // a rising bar chart
    box(22, 58, 36, 78, 3);
    box(43, 42, 57, 78, 3);
    box(64, 24, 78, 78, 3);
  } else if (s == "lesson") {  // a list of steps
    for (int i = 0; i < 3; ++i) {
      float y = 30 + i * 20.f;
      dot(28, y, 6);
      box(40, y - 4, 78, y + 4, 4);
    }
  } else if (s == "profile") {  // two children
    dot(38, 38, 11);
    fillRounded(img, 20 * u, 53 * u, 56 * u, 80 * u, 14 * u, kWhite);
    dot(66, 44, 9);
    // The second body overlaps the first between 52 and 56; its lower opacity lets the tile colour
    // tint it and keeps the two apart.
    fillRounded(img, 52 * u, 57 * u, 82 * u, 80 * u, 12 * u, rgb(255, 255, 255, 0.85f));
  } else if (s == "switch") {  // two arrows, one each way
    box(20, 33, 62, 41, 4);
    fillTriangle(img, 60 * u, 25 * u, 60 * u, 49 * u, 80 * u, 37 * u, kWhite);
    box(38, 59, 80, 67, 4);
    fillTriangle(img, 40 * u, 51 * u, 40 * u, 75 * u, 20 * u, 63 * u, kWhite);
  } else if (s == "help") {
    eng::drawTextInto(img, "?", 72 * u, w / 2, h / 2, w, kWhite);
  } else if (s == "pin") {  // a padlock
    // The ring goes first: the body drawn next hides everything below y = 44, and only an arch is
    // left as the shackle.
    strokeCircle(img, 50 * u, 42 * u, 14 * u, 7 * u, kWhite);
    box(28, 44, 72, 78, 6);
    fillCircle(img, 50 * u, 58 * u, 5 * u, rgb(40, 80, 150));
  } else if (s == "music") {  // a pair of notes
    fillCircle(img, 34 * u, 70 * u, 9 * u, kWhite);
    fillCircle(img, 68 * u, 62 * u, 9 * u, kWhite);
    // The stems overlap the right edge of each head (34 + 9 = 43 lies between 39 and 45), and the
    // last box joins their tops.
    box(39, 26, 45, 70, 2);
    box(73, 18, 79, 62, 2);
    box(39, 20, 79, 30, 2);
  } else if (s == "account") {  // a grown-up joined to a cloud: the linked account
    fillCircle(img, 40 * u, 44 * u, 16 * u, kWhite);
    fillCircle(img, 58 * u, 38 * u, 20 * u, kWhite);
    fillCircle(img, 72 * u, 48 * u, 12 * u, kWhite);
    box(26, 46, 82, 60, 7);
    strokeCircle(img, 42 * u, 72 * u, 7 * u, 4 * u, kWhite);
    strokeCircle(img, 58 * u, 72 * u, 7 * u, 4 * u, kWhite);
  } else if (s == "about") {  // "more": three dots
    dot(28, 50, 8);
    dot(50, 50, 8);
    dot(72, 50, 8);
  }
}

bool isOurs(std::string_view path) {
  // Keep this list in step with draw: a path added here without a branch there is drawn as a tile.
  static const char* kPaths[] = {
      "images/parents/progress.png", "images/parents/lesson.png", "images/parents/profile.png",
      "images/parents/switch.png",   "images/parents/help.png",   "images/parents/pin.png",
      "images/parents/music.png",    "images/parents/about.png",  "images/parents/email.png",
      "images/parents/account.png",
      "images/more/dialog.png",      "images/more/circle.png",    "images/ui/threeseconds.png",
      "images/button_blue.png",      "images/core/bg.jpg"};
  for (const char* p : kPaths)
    if (path == p) return true;
  return false;
}

PixelImage draw(std::string_view path, int width, int height) {
  PixelImage img(width, height);
  float w = static_cast<float>(width), h = static_cast<float>(height);
  // "images/parents/pin.png" gives file "pin.png" and s "pin". Without a slash, npos + 1 wraps to
  // 0 and the whole path is used.
  std::string_view file = path.substr(path.rfind('/') + 1);
  std::string_view s = file.substr(0, file.find('.'));
  if (path == "images/core/bg.jpg") {
    // A calm sky for the grown-ups' screens, lighter towards the bottom.
    for (int y = 0; y < height; ++y) {
      // The ratio runs from 0 on the top row to 1 on the last; max avoids dividing by zero when
      // the image is one row high.
      Color c = mix(rgb(60, 105, 175), rgb(120, 165, 220), y / std::max(1.f, h - 1));
      for (int x = 0; x < width; ++x) img.setPixel(x, y, c);
    }
  } else if (path == "images/more/dialog.png") {
    float r = w * 0.1f;
    fillRounded(img, 0, 0, w, h, r, rgb(60, 90, 140));
    // The inset comes from the width on all four sides, which keeps the border even on a card that
    // is not square.
    fillRounded(img, w * 0.018f, w * 0.018f, w * 0.982f, h - w * 0.018f, r * 0.9f, rgb(255, 255, 255),
                rgb(232, 240, 250));
  } else if (path == "images/more/circle.png") {
    fillCircle(img, w / 2, h / 2, w / 2 - 1, rgb(30, 80, 160));
    // Smaller and moved up, so the dark disc shows more below. At 100 x 100 the rim is 3 at the
    // top and 7 at the bottom.
    fillCircle(img, w / 2, h / 2 - h * 0.02f, w / 2 - w * 0.06f, rgb(70, 140, 225));
    fillCircle(img, w / 2, h * 0.36f, w * 0.28f, rgb(255, 255, 255, 0.14f));
  } else if (path == "images/ui/threeseconds.png") {
    fillRounded(img, 0, 0, w, h, h / 2, rgb(20, 40, 80, 0.82f));
    strokeCircle(img, h * 0.55f, h / 2, h * 0.28f, h * 0.06f, kWhite);
    // Both hands of the clock meet near its centre at (0.55h, 0.5h): this one points up, the next
    // one right.
    fillRounded(img, h * 0.53f, h * 0.3f, h * 0.57f, h * 0.52f, h * 0.02f, kWhite);
    fillRounded(img, h * 0.53f, h * 0.48f, h * 0.7f, h * 0.52f, h * 0.02f, kWhite);
    eng::drawTextInto(img, "Keep holding for 3 seconds", h * 0.36f, w * 0.55f, h / 2, w * 0.78f, kWhite);
  } else if (path == "images/button_blue.png") {
    fillRounded(img, 0, 0, w, h, h * 0.3f, rgb(25, 70, 150));
    fillRounded(img, h * 0.05f, h * 0.05f, w - h * 0.05f, h * 0.88f, h * 0.26f, rgb(95, 165, 240),
                rgb(45, 110, 205));
  } else if (path == "images/parents/email.png") {
    fillRounded(img, 0, 0, w, h, h * 0.3f, rgb(200, 90, 30));
    fillRounded(img, h * 0.05f, h * 0.05f, w - h * 0.05f, h * 0.9f, h * 0.26f, rgb(255, 190, 90),
                rgb(245, 140, 50));
  } else {
    static const std::pair<const char*, Color> kColours[] = {
        {"progress", rgb(90, 185, 80)}, {"lesson", rgb(240, 150, 40)}, {"profile", rgb(150, 90, 210)},
        {"switch", rgb(40, 170, 170)},  {"help", rgb(60, 140, 230)},   {"pin", rgb(50, 90, 170)},
        {"music", rgb(230, 80, 130)},   {"about", rgb(230, 180, 40)},
        {"account", rgb(70, 160, 120)}};
    // Kept for a name without a row in the table; the tile names in isOurs each have one.
    Color base = rgb(120, 120, 120);
    for (const auto& [name, c] : kColours)
      if (s == name) base = c;
    drawTile(img, base);
    drawGlyph(img, s);
  }
  return img;
}

}  // namespace

void installGrownupsArt() {
  static std::once_flag once;
  // Both callbacks are plain functions without captured state, so they stay valid after this
  // returns. Concurrent callers wait until the first has registered them.
  std::call_once(once, [] { eng::registerStandInGenerator(isOurs, draw); });
}

}  // namespace lumora
