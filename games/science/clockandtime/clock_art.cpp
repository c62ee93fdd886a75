/*
 * Paints placeholder pictures for the clock game from nothing but a path and a pixel size.
 * installClockArt hands the engine two functions: paintsPath says whether a path is covered, and
 * paint draws it. In both, the path's prefix selects the painter and the number behind it selects
 * the catalogue row or the colours. Dials, hands and digital faces take their geometry from the
 * catalogue, converted to pixels, so separately drawn images fit together on screen. The painters
 * share only constant colour tables, and each returns a new image.
 */
#include "games/science/clockandtime/clock_art.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/Paint.h"
#include "engine/text/Font.h"
#include "games/science/clockandtime/clocks_data.h"

namespace lumora::clockandtime {

namespace {

using eng::Color;
using eng::PixelImage;
using namespace eng::paint;

constexpr float kPi = 3.14159265f;
constexpr std::string_view kAnalogDir = "images/clockandtime/analog_clocks/clock_";
constexpr std::string_view kDigitalDir = "images/clockandtime/digital_clocks/clock_";

// The design number that follows a prefix ("clock_3/..." -> 3), or 0.
int numberAfter(std::string_view path, std::string_view prefix) {
  // The result 0 stands for both a foreign prefix and a missing number, so callers can use it as
  // "not mine"; design numbers therefore have to start at 1.
  if (path.substr(0, prefix.size()) != prefix) return 0;
  int n = 0;
  // The cast matters because std::isdigit is undefined for negative values, which a plain char can
  // hold.
  for (std::size_t i = prefix.size(); i < path.size() && std::isdigit(static_cast<unsigned char>(path[i])); ++i)
    n = n * 10 + (path[i] - '0');
  return n;
}

bool endsWith(std::string_view s, std::string_view tail) {
  // The length test has to come first: the sizes are unsigned, so the subtraction would wrap
  // around for a tail longer than s.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

const AnalogClockDesign* analogDesign(std::string_view path) {
  int n = numberAfter(path, kAnalogDir);
  // Paths count from 1 and rows from 0, so "clock_3/" gives d[2]. A number outside the catalogue,
  // or the 0 of a path that doesn't match, gives nullptr.
  const auto& d = getAnalogClocks();
  return n >= 1 && n <= static_cast<int>(d.size()) ? &d[static_cast<std::size_t>(n - 1)] : nullptr;
}

const DigitalClockDesign* digitalDesign(std::string_view path) {
  int n = numberAfter(path, kDigitalDir);
  const auto& d = getDigitalClocks();
  // Digital designs are single images rather than folders of parts, so the extension is checked
  // here; "clock_2.png" gives d[1].
  return n >= 1 && n <= static_cast<int>(d.size()) && endsWith(path, ".png") ? &d[static_cast<std::size_t>(n - 1)]
                                                                              : nullptr;
}

// Case colours of the analog designs.
Color analogCase(int n) {
  static const Color cases[] = {rgb(70, 140, 220), rgb(230, 90, 80), rgb(150, 95, 60), rgb(80, 170, 110)};
  // The four colours repeat, so design 5 looks like design 1. n must be at least 1, since 0 would
  // give a negative index.
  return cases[(n - 1) % 4];
}

// A dial: the case (a ring, or a tall body for the tall designs), a white face centred on the
// hands' pivot, 60 minute ticks, 12 hour marks and the numbers 1 to 12.
PixelImage paintDial(const AnalogClockDesign& d, int n, int w, int h) {
  PixelImage img(w, h);
  // The height plays no part in this factor, so the image is expected to keep the design's
  // proportions.
  const float k = w / d.clock.width;  // pixels per design unit
  const HandParams& p = d.conveyorPrms;
  // The pivot is stored as an offset from the clock's centre at the display scale. Dividing by
  // p.scale brings it back to design units and k turns it into pixels: an offset of 10 at scale 2
  // with k 0.5 lands 2.5 pixels right of the middle.
  const float cx = w / 2.f + p.minutesPos.x / p.scale * k;
  const float cy = h / 2.f + p.minutesPos.y / p.scale * k;
  const float half = std::min(cx, static_cast<float>(w) - cx);
  // The radius is the distance from the pivot to the nearest edge, so an off-centre dial still
  // fits. With w 200, h 300 and a pivot at (100, 120), r is 100.
  const float r = std::min({half, cy, h - cy});
  Color body = analogCase(n);
  if (h > w * 1.1f) {
    // A tall clock: a rounded body under the round face.
    fillRounded(img, w * 0.06f, 1, w * 0.94f, h - 1.f, w * 0.2f, mix(body, rgb(255, 255, 255), 0.15f), body);
  }
  fillCircle(img, cx, cy, r - 1, body);
  // Painted over the case disc, the smaller white disc leaves about 12% of the radius showing as
  // the coloured ring.
  fillCircle(img, cx, cy, r * 0.88f, rgb(255, 255, 255));
  const Color ink = rgb(40, 40, 60);
  for (int i = 0; i < 60; ++i) {
    // A tick is 6 degrees, pi / 30 in radians. Sine for x and minus cosine for y put 0 at the top
    // and run clockwise, because y grows downward: i = 15 gives pi / 2, the 3 o'clock side.
    float a = i * kPi / 30;
    bool hour = i % 5 == 0;
    float rr = r * (hour ? 0.80f : 0.83f);
    // The lower limit of 0.8 pixels keeps the minute dots from vanishing on small images.
    fillCircle(img, cx + std::sin(a) * rr, cy - std::cos(a) * rr, std::max(0.8f, r * (hour ? 0.035f : 0.014f)), ink);
  }
  for (int hnum = 1; hnum <= 12; ++hnum) {
    // Numbers stand 30 degrees apart, on a circle of 0.64 r that lies inside the ring of ticks.
    float a = hnum * kPi / 6;
    float rr = r * 0.64f;
    eng::drawTextInto(img, std::to_string(hnum), r * 0.2f, cx + std::sin(a) * rr, cy - std::cos(a) * rr, r * 0.3f,
                      ink);
  }
  fillCircle(img, cx, cy, std::max(1.5f, r * 0.05f), ink);
  return img;
}

// A hand pointing up, tapering towards its tip, with a round boss on its pivot.
PixelImage paintHand(const HandPos& pos, bool minutes, int w, int h) {
  PixelImage img(w, h);
  Color c = minutes ? rgb(220, 60, 60) : rgb(30, 40, 90);
  // The anchors are fractions of the image, with 0 at the top and left, so the boss sits on the
  // very point the hand turns around.
  float pivotY = pos.anchorY * h;
  float cx = pos.anchorX * w;
  float half = w / 2.f;
  // The base is as wide as the image and the tip 45% of that. With anchorX at 0.5 the base runs
  // exactly from edge to edge.
  fillPolygon(img, {{cx - half, h - 0.f}, {cx + half, h - 0.f}, {cx + half * 0.45f, 0}, {cx - half * 0.45f, 0}}, c);
  fillCircle(img, cx, pivotY, half, c);
  return img;
}

// A digital face: a rounded case with a screen behind the digits.
PixelImage paintDigital(const DigitalClockDesign& d, int w, int h) {
  PixelImage img(w, h);
  const float k = w / d.width;
  const TextParams& p = d.conveyorPrms;
  Color digits(p.textColor[0], p.textColor[1], p.textColor[2]);
  // The sum of the three channels decides the contrast: digits of 0.2, 0.3 and 0.4 add up to 0.9,
  // count as dark, and get a yellow case with a pale screen.
  bool darkDigits = digits.r + digits.g + digits.b < 1.2f;
  Color body = darkDigits ? rgb(250, 200, 70) : rgb(90, 110, 140);
  fillRounded(img, 1, 1, w - 1.f, h - 1.f, std::min(w, h) * 0.16f, mix(body, rgb(255, 255, 255), 0.25f), body);
  // The same conversion as for a dial's pivot: display offset to design units, then to pixels from
  // the image centre.
  float tx = w / 2.f + p.textPosition.x / p.scale * k;
  float ty = h / 2.f + p.textPosition.y / p.scale * k;
  float size = p.textSize / p.scale * k;
  // Half the screen's width is 1.7 text sizes, cut so that 4% of the image stays free on the
  // nearer side. For w 200, tx 100 and size 60, 102 is cut to 92.
  float sw = std::min(size * 1.7f, std::min(tx, w - tx) - w * 0.04f);
  float sh = std::min(size * 0.75f, std::min(ty, h - ty) - h * 0.04f);
  Color screen = darkDigits ? rgb(215, 235, 200) : rgb(25, 30, 40);
  fillRounded(img, tx - sw, ty - sh, tx + sw, ty + sh, size * 0.15f, screen);
  return img;
}

// A panel of the street: a row of houses standing on a pavement along the bottom, the sky
// left clear (the scenery draws it behind).
PixelImage paintHouses(int n, int w, int h) {
  PixelImage img(w, h);
  static const Color walls[] = {rgb(240, 180, 110), rgb(200, 120, 110), rgb(150, 190, 220), rgb(240, 220, 140),
                                rgb(170, 200, 140)};
  static const Color roofs[] = {rgb(170, 70, 60), rgb(90, 80, 120), rgb(120, 70, 50)};
  const float ground = h * 0.86f;
  fillRounded(img, 0, ground, static_cast<float>(w), static_cast<float>(h), 1, rgb(150, 150, 155), rgb(110, 110, 118));
  fillRounded(img, 0, ground - h * 0.02f, static_cast<float>(w), ground + h * 0.01f, 1, rgb(95, 170, 80));
  const int houses = w > h ? 3 : 2;
  const float slot = static_cast<float>(w) / houses;
  for (int i = 0; i < houses; ++i) {
    // The house number mixes panel and position, so neighbouring panels differ: a wide panel 1
    // uses 3, 4 and 5, and panel 2 goes on with 6, 7 and 8.
    int k = n * 3 + i;
    float x0 = slot * i + slot * 0.1f, x1 = slot * (i + 1) - slot * 0.1f;
    // The remainder is 0, 1 or 2, making walls 30%, 38% or 46% of the panel's height. Even the
    // tallest house, with its 14% roof, ends 26% below the top edge.
    float top = ground - h * (0.30f + 0.08f * ((k * 7) % 3));
    fillRounded(img, x0, top, x1, ground, 4, walls[k % 5]);
    fillPolygon(img, {{x0 - slot * 0.05f, top}, {(x0 + x1) / 2, top - h * 0.14f}, {x1 + slot * 0.05f, top}},
                roofs[k % 3]);
    float door = (x1 - x0) * 0.18f;
    float mid = (x0 + x1) / 2;
    fillRounded(img, mid - door / 2, ground - h * 0.12f, mid + door / 2, ground, 3, rgb(110, 70, 40));
    for (int row = 0; row < 2; ++row)
      for (int col = 0; col < 2; ++col) {
        // The columns cover 12-32% and 68-88% of the wall, which leaves the middle to the door at
        // 41-59%.
        float wx = x0 + (x1 - x0) * (col ? 0.68f : 0.12f);
        float wy = top + (ground - top) * (row ? 0.42f : 0.12f);
        if (row == 1 && std::abs(wx + (x1 - x0) * 0.1f - mid) < door) continue;
        fillRounded(img, wx, wy, wx + (x1 - x0) * 0.2f, wy + (ground - top) * 0.2f, 2, rgb(255, 245, 200));
      }
  }
  return img;
}

// The conveyor belt: a dark band with rollers under it.
PixelImage paintBelt(int w, int h) {
  PixelImage img(w, h);
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  fillRounded(img, 0, fh * 0.02f, fw, fh * 0.2f, fh * 0.09f, rgb(80, 85, 95), rgb(45, 48, 55));
  for (int i = 0; i < 24; ++i) fillRounded(img, fw * i / 24.f, fh * 0.05f, fw * i / 24.f + 3, fh * 0.17f, 1, rgb(110, 115, 125));
  // The frame spans 20% to 60% of the height and must be painted before the rollers, whose discs
  // lie wholly inside it.
  fillRounded(img, fw * 0.02f, fh * 0.2f, fw * 0.98f, fh * 0.6f, 8, rgb(150, 155, 165), rgb(115, 120, 130));
  // The half step centres each roller in its twelfth of the width.
  for (int i = 0; i < 12; ++i) fillCircle(img, fw * (i + 0.5f) / 12.f, fh * 0.4f, fh * 0.1f, rgb(70, 72, 80));
  return img;
}

// A stage's background: a soft gradient with faint wall panels, one colour a stage.
PixelImage paintStageBackground(int n, int w, int h) {
  PixelImage img(w, h);
  static const Color tops[] = {rgb(255, 236, 170), rgb(190, 225, 250), rgb(205, 240, 200)};
  static const Color bottoms[] = {rgb(240, 200, 110), rgb(120, 180, 235), rgb(130, 200, 140)};
  const Color top = tops[(n - 1) % 3], bottom = bottoms[(n - 1) % 3];
  fillRounded(img, 0, 0, static_cast<float>(w), static_cast<float>(h), 1, top, bottom);
  const int panels = 6;
  for (int i = 0; i < panels; ++i) {
    // A panel takes the middle 76% of its sixth of the width, leaving even gaps between panels.
    float x0 = w * (i + 0.12f) / panels, x1 = w * (i + 0.88f) / panels;
    fillRounded(img, x0, h * 0.08f, x1, h * 0.5f, w * 0.01f, rgb(255, 255, 255, 0.12f));
  }
  return img;
}

// Must agree with paint: a path accepted here has to reach a painter there. An analog path counts
// only for its three known parts.
bool paintsPath(std::string_view path) {
  if (numberAfter(path, "images/clockandtime/bg_round_") > 0) return true;
  if (numberAfter(path, "images/clockandtime/house_part_") > 0) return true;
  if (path == "images/clockandtime/conveyor_belt.png") return true;
  if (const auto* d = analogDesign(path); d)
    return endsWith(path, "/clock.png") || endsWith(path, "/hours.png") || endsWith(path, "/minutes.png");
  return digitalDesign(path) != nullptr;
}

PixelImage paint(std::string_view path, int width, int height) {
  // A 0 from numberAfter fails the condition and passes the path on to the next test.
  if (int n = numberAfter(path, "images/clockandtime/bg_round_")) return paintStageBackground(n, width, height);
  if (int n = numberAfter(path, "images/clockandtime/house_part_")) return paintHouses(n, width, height);
  if (path == "images/clockandtime/conveyor_belt.png") return paintBelt(width, height);
  if (const auto* d = analogDesign(path)) {
    int n = numberAfter(path, kAnalogDir);
    if (endsWith(path, "/clock.png")) return paintDial(*d, n, width, height);
    if (endsWith(path, "/hours.png")) return paintHand(d->conveyorPrms.hoursPos, false, width, height);
    // No test for "/minutes.png" is needed, as paintsPath admits no other name at this point.
    return paintHand(d->conveyorPrms.minutesPos, true, width, height);
  }
  if (const auto* d = digitalDesign(path)) return paintDigital(*d, width, height);
  return eng::makeDefaultStandIn(path, width, height);
}

}  // namespace

void installClockArt() {
  static std::once_flag once;
  // Concurrent first callers wait here until the registration is complete, so none returns before
  // the painters are in place.
  std::call_once(once, [] { eng::registerStandInGenerator(paintsPath, paint); });
}

}  // namespace lumora::clockandtime
