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
  if (path.substr(0, prefix.size()) != prefix) return 0;
  int n = 0;
  for (std::size_t i = prefix.size(); i < path.size() && std::isdigit(static_cast<unsigned char>(path[i])); ++i)
    n = n * 10 + (path[i] - '0');
  return n;
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

const AnalogClockDesign* analogDesign(std::string_view path) {
  int n = numberAfter(path, kAnalogDir);
  const auto& d = getAnalogClocks();
  return n >= 1 && n <= static_cast<int>(d.size()) ? &d[static_cast<std::size_t>(n - 1)] : nullptr;
}

const DigitalClockDesign* digitalDesign(std::string_view path) {
  int n = numberAfter(path, kDigitalDir);
  const auto& d = getDigitalClocks();
  return n >= 1 && n <= static_cast<int>(d.size()) && endsWith(path, ".png") ? &d[static_cast<std::size_t>(n - 1)]
                                                                              : nullptr;
}

// Case colours of the analog designs.
Color analogCase(int n) {
  static const Color cases[] = {rgb(70, 140, 220), rgb(230, 90, 80), rgb(150, 95, 60), rgb(80, 170, 110)};
  return cases[(n - 1) % 4];
}

// A dial: the case (a ring, or a tall body for the tall designs), a white face centred on the
// hands' pivot, 60 minute ticks, 12 hour marks and the numbers 1 to 12.
PixelImage paintDial(const AnalogClockDesign& d, int n, int w, int h) {
  PixelImage img(w, h);
  const float k = w / d.clock.width;  // pixels per design unit
  const HandParams& p = d.conveyorPrms;
  const float cx = w / 2.f + p.minutesPos.x / p.scale * k;
  const float cy = h / 2.f + p.minutesPos.y / p.scale * k;
  const float half = std::min(cx, static_cast<float>(w) - cx);
  const float r = std::min({half, cy, h - cy});
  Color body = analogCase(n);
  if (h > w * 1.1f) {
    // A tall clock: a rounded body under the round face.
    fillRounded(img, w * 0.06f, 1, w * 0.94f, h - 1.f, w * 0.2f, mix(body, rgb(255, 255, 255), 0.15f), body);
  }
  fillCircle(img, cx, cy, r - 1, body);
  fillCircle(img, cx, cy, r * 0.88f, rgb(255, 255, 255));
  const Color ink = rgb(40, 40, 60);
  for (int i = 0; i < 60; ++i) {
    float a = i * kPi / 30;
    bool hour = i % 5 == 0;
    float rr = r * (hour ? 0.80f : 0.83f);
    fillCircle(img, cx + std::sin(a) * rr, cy - std::cos(a) * rr, std::max(0.8f, r * (hour ? 0.035f : 0.014f)), ink);
  }
  for (int hnum = 1; hnum <= 12; ++hnum) {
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
  float pivotY = pos.anchorY * h;
  float cx = pos.anchorX * w;
  float half = w / 2.f;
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
  bool darkDigits = digits.r + digits.g + digits.b < 1.2f;
  Color body = darkDigits ? rgb(250, 200, 70) : rgb(90, 110, 140);
  fillRounded(img, 1, 1, w - 1.f, h - 1.f, std::min(w, h) * 0.16f, mix(body, rgb(255, 255, 255), 0.25f), body);
  float tx = w / 2.f + p.textPosition.x / p.scale * k;
  float ty = h / 2.f + p.textPosition.y / p.scale * k;
  float size = p.textSize / p.scale * k;
  float sw = std::min(size * 1.7f, std::min(tx, w - tx) - w * 0.04f);
  float sh = std::min(size * 0.75f, std::min(ty, h - ty) - h * 0.04f);
  Color screen = darkDigits ? rgb(215, 235, 200) : rgb(25, 30, 40);
  fillRounded(img, tx - sw, ty - sh, tx + sw, ty + sh, size * 0.15f, screen);
  return img;
}

bool paintsPath(std::string_view path) {
  if (const auto* d = analogDesign(path); d)
    return endsWith(path, "/clock.png") || endsWith(path, "/hours.png") || endsWith(path, "/minutes.png");
  return digitalDesign(path) != nullptr;
}

PixelImage paint(std::string_view path, int width, int height) {
  if (const auto* d = analogDesign(path)) {
    int n = numberAfter(path, kAnalogDir);
    if (endsWith(path, "/clock.png")) return paintDial(*d, n, width, height);
    if (endsWith(path, "/hours.png")) return paintHand(d->conveyorPrms.hoursPos, false, width, height);
    return paintHand(d->conveyorPrms.minutesPos, true, width, height);
  }
  if (const auto* d = digitalDesign(path)) return paintDigital(*d, width, height);
  return eng::makeDefaultStandIn(path, width, height);
}

}  // namespace

void installClockArt() {
  static std::once_flag once;
  std::call_once(once, [] { eng::registerStandInGenerator(paintsPath, paint); });
}

}  // namespace lumora::clockandtime
