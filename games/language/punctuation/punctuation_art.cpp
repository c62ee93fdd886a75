#include "games/language/punctuation/punctuation_art.h"

#include <cmath>
#include <mutex>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/assets/Paint.h"

namespace lumora::punctuation {

namespace {

using eng::Color;
using eng::PixelImage;
using namespace eng::paint;

constexpr std::string_view kDir = "images/punctuation/";

// substr stops at the end of the text, so a text shorter than h simply compares unequal.
bool startsWith(std::string_view s, std::string_view h) { return s.substr(0, h.size()) == h; }
// The size test must come first: without it the subtraction would wrap around for a short text and
// substr would throw.
bool endsWith(std::string_view s, std::string_view t) { return s.size() >= t.size() && s.substr(s.size() - t.size()) == t; }

// A line of a given thickness from (x0, y0) to (x1, y1).
void stroke(PixelImage& img, float x0, float y0, float x1, float y1, float width, const Color& c) {
  // The lower bound on the length keeps the division below from being by zero when both ends are
  // the same point.
  float dx = x1 - x0, dy = y1 - y0, len = std::max(1e-3f, std::hypot(dx, dy));
  // (nx, ny) is half the width at right angles to the line. From (0, 0) to (10, 0) with width 4 it
  // is (0, 2), so the corners lie 2 above and 2 below the line.
  float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  fillPolygon(img, {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

// Later shapes cover earlier ones, so the boom comes first and the cab hides its foot. The tip at
// 0.97 of the width has to agree with kHookX in the crane: 0.97 * 563 - 563 / 2 is about 265,
// measured from the middle of the picture. Move one and the rope no longer hangs from the tip.
PixelImage paintCrane(int w, int h) {
  PixelImage img(w, h);
  const Color yellow = rgb(245, 190, 40), dark = rgb(60, 60, 70), glass = rgb(170, 215, 240);
  // The boom from the cab up and out to the right, where the rope hangs (about 97% across).
  stroke(img, w * 0.3f, h * 0.62f, w * 0.97f, h * 0.2f, h * 0.05f, yellow);
  stroke(img, w * 0.36f, h * 0.66f, w * 0.97f, h * 0.24f, h * 0.02f, rgb(200, 150, 30));
  fillCircle(img, w * 0.97f, h * 0.22f, h * 0.03f, dark);
  // The truck: body, cab with its window, and the arches over the tyres.
  fillRounded(img, w * 0.04f, h * 0.68f, w * 0.8f, h * 0.92f, h * 0.03f, yellow);
  fillRounded(img, w * 0.06f, h * 0.5f, w * 0.3f, h * 0.72f, h * 0.03f, yellow);
  fillRounded(img, w * 0.09f, h * 0.53f, w * 0.27f, h * 0.63f, h * 0.02f, glass);
  fillRounded(img, w * 0.04f, h * 0.86f, w * 0.8f, h * 0.9f, h * 0.01f, dark);
  return img;
}

PixelImage paintTyre(int w, int h) {
  PixelImage img(w, h);
  float r = std::min(w, h) / 2.f;
  // One pixel less than the half size keeps the soft edge of the circle inside the image.
  fillCircle(img, w / 2.f, h / 2.f, r - 1, rgb(40, 40, 45));
  fillCircle(img, w / 2.f, h / 2.f, r * 0.5f, rgb(170, 175, 185));
  // A spoke, so the turning shows.
  stroke(img, w / 2.f, h / 2.f - r * 0.45f, w / 2.f, h / 2.f + r * 0.45f, r * 0.15f, rgb(90, 95, 105));
  return img;
}

PixelImage paintHook(int w, int h) {
  PixelImage img(w, h);
  const Color steel = rgb(120, 125, 135);
  fillRounded(img, w * 0.3f, 0, w * 0.7f, h * 0.45f, w * 0.1f, steel);
  // The lower part is a ring around (0.5 w, 0.7 h), painted pixel by pixel. The smaller of the
  // distances to the outer edge (0.45 w) and the inner edge (0.25 w) gives the cover, and the
  // added 0.5 softens both edges over one pixel.
  for (int y = static_cast<int>(h * 0.45f); y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float d = std::hypot(x + 0.5f - w * 0.5f, y + 0.5f - h * 0.7f);
      float cover = clamp01(std::min(w * 0.45f - d, d - w * 0.25f) + 0.5f);
      // Leaving out the upper right quarter of the ring opens it into a hook.
      if (cover > 0 && !(x > w * 0.5f && y < h * 0.72f)) img.blendPixel(x, y, steel, cover);
    }
  }
  return img;
}

PixelImage paintRope(int w, int h) {
  PixelImage img(w, h);
  fillRounded(img, w * 0.35f, 0, w * 0.65f, static_cast<float>(h), w * 0.1f, rgb(70, 60, 50));
  return img;
}

// The rope's mask: white (shown) below the boom's tip, fading in over its first rows.
PixelImage paintRopeMask(int w, int h) {
  PixelImage img(w, h);
  // At a height of 900 the fade takes 18 rows, with alpha 1/18 in the first and 1 from the 18th
  // on. The lower bound of 1 avoids a division by zero in images under 50 rows.
  const int fade = std::max(1, h / 50);
  for (int y = 0; y < h; ++y) {
    const float a = std::min(1.f, static_cast<float>(y + 1) / static_cast<float>(fade));
    for (int x = 0; x < w; ++x) img.setPixel(x, y, Color(1, 1, 1, a));
  }
  return img;
}

PixelImage paintCarrier(bool small, int w, int h) {
  PixelImage img(w, h);
  const Color rope = rgb(70, 60, 50);
  float spread = small ? 0.3f : 0.48f;
  stroke(img, w * 0.5f, 0, w * (0.5f - spread), h * 1.f, w * 0.05f, rope);
  stroke(img, w * 0.5f, 0, w * (0.5f + spread), h * 1.f, w * 0.05f, rope);
  return img;
}

PixelImage paintBox(int w, int h) {
  PixelImage img(w, h);
  // The frame is a tenth of the shorter side but at least 2 pixels, so it does not vanish in small
  // boxes. A box of 100 by 100 gets a frame of 10 and a corner radius of 15.
  float r = std::min(w, h) * 0.15f, t = std::max(2.f, std::min(w, h) * 0.1f);
  fillRounded(img, 0, 0, w * 1.f, h * 1.f, r, rgb(255, 255, 255));
  fillRounded(img, t, t, w - t, h - t, std::max(1.f, r - t), rgb(255, 255, 255, 0.25f));
  // Punch the middle out again: a frame with a faint inside.
  for (int y = static_cast<int>(t); y < h - t; ++y)
    for (int x = static_cast<int>(t); x < w - t; ++x) img.at(x, y)[3] = 60;
  return img;
}

PixelImage paintHintBox(int w, int h) {
  PixelImage img(w, h);
  fillRounded(img, 0, 0, w * 1.f, h * 1.f, h * 0.2f, rgb(60, 90, 160));
  // The border is measured from the height on all four sides, so it stays equally thick however
  // wide the panel is.
  fillRounded(img, h * 0.06f, h * 0.06f, w - h * 0.06f, h * 0.94f, h * 0.16f, rgb(90, 130, 210), rgb(70, 105, 185));
  return img;
}

Color variantColour(int house, int v) {
  static const Color walls[] = {rgb(235, 110, 90), rgb(110, 170, 235), rgb(140, 200, 110), rgb(245, 200, 90),
                                rgb(200, 140, 220), rgb(240, 150, 70), rgb(100, 200, 190), rgb(230, 120, 160)};
  // Neighbouring variants of a house get different walls: house 2 takes entries 7, 0, 1 and 2 for
  // variants 1 to 4. Both numbers must not be negative, which partOf ensures by accepting only
  // values above 0.
  return walls[(house * 3 + v) % 8];
}

// A floor of a house: a wall with windows (and a door on the base), or a roof.
PixelImage paintPart(int house, std::string_view name, int v, int w, int h) {
  PixelImage img(w, h);
  Color wall = variantColour(house, v);
  const Color window = rgb(200, 230, 250), frame = rgb(255, 255, 255), door = rgb(130, 80, 50);
  if (name == "roof") {
    fillPolygon(img, {{0, h * 1.f}, {w * 0.5f, h * 0.05f}, {w * 1.f, h * 1.f}}, mix(wall, rgb(90, 40, 30), 0.45f));
    fillPolygon(img, {{w * 0.12f, h * 0.92f}, {w * 0.5f, h * 0.2f}, {w * 0.88f, h * 0.92f}}, mix(wall, rgb(120, 60, 40), 0.3f));
    return img;
  }
  fillRounded(img, w * 0.04f, 0, w * 0.96f, h * 1.f, std::max(1.f, w * 0.02f), wall, mix(wall, rgb(0, 0, 0), 0.15f));
  // The base has windows at 0.25 and 0.75 of the width, which leaves the middle free for the door.
  // Other floors have three, at 0.2, 0.5 and 0.8.
  int windows = name == "base" ? 2 : 3;
  for (int k = 0; k < windows; ++k) {
    float cx = w * (windows == 2 ? (k == 0 ? 0.25f : 0.75f) : 0.2f + 0.3f * k), cy = h * 0.35f;
    fillRounded(img, cx - w * 0.1f, cy - h * 0.15f, cx + w * 0.1f, cy + h * 0.15f, std::max(1.f, w * 0.02f), frame);
    fillRounded(img, cx - w * 0.08f, cy - h * 0.12f, cx + w * 0.08f, cy + h * 0.12f, std::max(1.f, w * 0.015f), window);
  }
  if (name == "base") fillRounded(img, w * 0.42f, h * 0.5f, w * 0.58f, h * 1.f, std::max(1.f, w * 0.03f), door);
  return img;
}

struct Part {
  int house = 0, variant = 0;
  std::string name;
};

// "images/punctuation/house_2/roof_3.png" -> house 2, "roof", variant 3.
bool partOf(std::string_view path, Part& p) {
  // The path must be at least as long as kDir, or substr throws; drawn checks the prefix before it
  // calls this.
  std::string_view rest = path.substr(kDir.size());
  if (!startsWith(rest, "house_") || !endsWith(rest, ".png")) return false;
  auto slash = rest.find('/');
  if (slash == std::string_view::npos) return false;
  p.house = std::atoi(std::string(rest.substr(6, slash - 6)).c_str());
  // The 5 stands for the slash and the four characters of ".png". In "house_2/roof_3.png" the
  // slash is at 7 and the size is 18, so 6 characters remain: "roof_3".
  std::string_view file = rest.substr(slash + 1, rest.size() - slash - 5);
  auto us = file.rfind('_');
  if (us == std::string_view::npos) return false;
  p.name = std::string(file.substr(0, us));
  p.variant = std::atoi(std::string(file.substr(us + 1)).c_str());
  // atoi gives 0 for text without a leading number, so "house_x" or "roof_a" is refused here.
  return p.house > 0 && p.variant > 0 && (p.name == "base" || p.name == "middle" || p.name == "roof");
}

bool drawn(std::string_view path) {
  if (!startsWith(path, kDir)) return false;
  std::string_view n = path.substr(kDir.size());
  Part p;
  return n == "crane.png" || n == "crane_tyre.png" || n == "crane_hook.png" || n == "crane_long_roop.png" || n == "crane_mask.png" ||
         n == "crane_triangle_roop.png" || n == "crane_triangle_roop_2.png" || n == "empty_box.png" ||
         n == "hint_box.png" || partOf(path, p);
}

PixelImage paint(std::string_view path, int w, int h) {
  std::string_view n = path.substr(std::min(path.size(), kDir.size()));
  Part p;
  if (n == "crane.png") return paintCrane(w, h);
  if (n == "crane_tyre.png") return paintTyre(w, h);
  if (n == "crane_hook.png") return paintHook(w, h);
  if (n == "crane_long_roop.png") return paintRope(w, h);
  if (n == "crane_mask.png") return paintRopeMask(w, h);
  if (n == "crane_triangle_roop.png") return paintCarrier(false, w, h);
  if (n == "crane_triangle_roop_2.png") return paintCarrier(true, w, h);
  if (n == "empty_box.png") return paintBox(w, h);
  if (n == "hint_box.png") return paintHintBox(w, h);
  if (partOf(path, p)) return paintPart(p.house, p.name, p.variant, w, h);
  return eng::makeDefaultStandIn(path, w, h);
}

}  // namespace

bool paintsPath(std::string_view path) { return drawn(path); }

void registerArt() {
  // The flag makes repeated calls harmless: the pair of functions is registered once per process.
  static std::once_flag once;
  std::call_once(once, [] { eng::registerStandInGenerator(drawn, paint); });
}

}  // namespace lumora::punctuation
