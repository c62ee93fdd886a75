/*
 * Paints the car race's pictures in code from flat colours and simple shapes. installPlaceArt
 * hands the engine a pair of functions: drawsPath says which paths are painted here, and draw
 * makes a picture of the requested size by passing the path to one painter. Sizes within the
 * painters are fractions of the picture's width and height, so they hold at other resolutions. No
 * state is shared between pictures; the only lasting one is the flag that limits the registration
 * to one time.
 */
#include "games/math/place/place_art.h"

#include <cmath>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/assets/Paint.h"
#include "engine/assets/PixelImage.h"

namespace lumora {

namespace {

using eng::Color;
using eng::PixelImage;
using namespace eng::paint;

constexpr float kPi = 3.14159265f;

// The roads' colours: sky top and bottom, verge, asphalt, edge lines, centre dashes.
struct RoadLook {
  Color skyTop, skyBottom, verge, asphalt, edge, dash;
};

// Two roads have looks of their own; the last return serves the remaining road and would also
// serve an unknown path.
RoadLook roadLook(std::string_view path) {
  if (path == "images/bg/highway2.jpg") {
    return {rgb(120, 180, 240), rgb(200, 230, 250), rgb(90, 160, 70), rgb(70, 72, 80), rgb(245, 245, 245),
            rgb(250, 205, 60)};
  }
  if (path == "images/bg/highway3.jpg") {
    return {rgb(250, 170, 110), rgb(255, 225, 170), rgb(215, 175, 110), rgb(110, 100, 95), rgb(250, 240, 225),
            rgb(255, 255, 255)};
  }
  return {rgb(110, 190, 245), rgb(210, 240, 255), rgb(110, 185, 80), rgb(95, 98, 105), rgb(255, 255, 255),
          rgb(255, 255, 255)};
}

void drawRoad(PixelImage& img, std::string_view path) {
  RoadLook look = roadLook(path);
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  // The canvas shows the middle of the picture; the lanes lie where the cars drive.
  const float skyEnd = 0.40f * h, roadTop = 0.47f * h, roadBottom = 0.93f * h, middle = 0.71f * h;
  // Each row has one colour, so it is worked out once per y: the sky blends from top to bottom,
  // then comes the verge, with the asphalt between roadTop and roadBottom.
  for (int y = 0; y < img.height; ++y) {
    Color c = y < skyEnd ? mix(look.skyTop, look.skyBottom, y / skyEnd)
                         : (y < roadTop || y >= roadBottom ? look.verge : look.asphalt);
    for (int x = 0; x < img.width; ++x) img.setPixel(x, y, c);
  }
  // Hills on the horizon, repeating exactly across the width.
  Color hill = mix(look.verge, look.skyBottom, 0.35f);
  // The ellipses at i = 0 and i = 4 are centred on the two side edges, so half of each is cut off
  // and the halves meet when two copies stand side by side.
  for (int i = 0; i <= 4; ++i) fillEllipse(img, w * i / 4.f, skyEnd, w / 6.f, h * 0.07f, hill);
  // The hills reach 0.07 h below skyEnd, which is just where the road begins. Painting this strip
  // again hides their lower halves, so it has to come after them.
  for (int y = static_cast<int>(skyEnd); y < static_cast<int>(roadTop); ++y)
    for (int x = 0; x < img.width; ++x) img.setPixel(x, y, look.verge);
  float line = std::max(2.f, h * 0.012f);
  // The edge lines start and end outside the picture, so no line end shows at the seam between two
  // copies.
  fillRounded(img, -line, roadTop + line, w + line, roadTop + 2 * line, 0, look.edge);
  fillRounded(img, -line, roadBottom - 2 * line, w + line, roadBottom - line, 0, look.edge);
  // Eight dashes a width, so the copy beside it continues the pattern.
  float period = w / 8;
  // With w = 800 the period is 100 and the first dash runs from 20 to 70. The gap across the seam
  // is then 30 + 20 = 50, the same as between two dashes inside the picture.
  for (int i = 0; i < 8; ++i) {
    float x0 = period * i + period * 0.2f;
    fillRounded(img, x0, middle - line, x0 + period * 0.5f, middle + line, line, look.dash);
  }
}

// Each car's colour and where its wheels sit (as fractions of the body's size).
struct CarLook {
  Color body, dark;
  float leftX, rightX, wheelY;
};

// The offsets from the centre are the ones in the scene's kWheelAt, divided by the car's display
// size and moved to a top-left origin. For car 1 the left wheel is at 0.5 - 119 / 418.5, about
// 0.22 of the width. Change both places together, or the wheels leave their arches.
CarLook carLook(int car) {
  constexpr float w = 418.5f, h = 134.5f;
  switch (car) {
    case 2: return {rgb(50, 120, 230), rgb(30, 70, 150), 0.5f - 112 / w, 0.5f + 108 / w, 0.5f + 24 / h};
    case 3: return {rgb(250, 190, 30), rgb(180, 120, 10), 0.5f - 123 / w, 0.5f + 97 / w, 0.5f + 25 / h};
    default: return {rgb(230, 50, 50), rgb(150, 25, 25), 0.5f - 119 / w, 0.5f + 95 / w, 0.5f + 34 / h};
  }
}

void drawCar(PixelImage& img, int car) {
  CarLook look = carLook(car);
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  // At a height of 134.5 this is about 45.7, and the arches at 0.97 of it about 44.4. The wheel
  // image has a half size of 42.25, so a thin dark border stays visible around it.
  const float wheelR = h * 0.34f;
  Color glass = rgb(180, 225, 250), outline = rgb(40, 40, 45);
  // The cabin with its windows, then the body over its lower edge.
  fillRounded(img, w * 0.24f, h * 0.04f, w * 0.72f, h * 0.52f, h * 0.2f, outline);
  fillRounded(img, w * 0.25f, h * 0.07f, w * 0.71f, h * 0.52f, h * 0.18f, look.body);
  fillRounded(img, w * 0.29f, h * 0.13f, w * 0.47f, h * 0.44f, h * 0.08f, glass);
  fillRounded(img, w * 0.50f, h * 0.13f, w * 0.67f, h * 0.44f, h * 0.08f, glass);
  fillRounded(img, w * 0.02f, h * 0.36f, w * 0.98f, h * 0.86f, h * 0.16f, outline);
  fillRounded(img, w * 0.03f, h * 0.39f, w * 0.97f, h * 0.83f, h * 0.14f, look.body, look.dark);
  // A stripe along the side, the lights at both ends.
  fillRounded(img, w * 0.05f, h * 0.52f, w * 0.95f, h * 0.58f, h * 0.03f, rgb(255, 255, 255, 0.8f));
  fillEllipse(img, w * 0.955f, h * 0.47f, w * 0.018f, h * 0.06f, rgb(255, 235, 120));
  fillEllipse(img, w * 0.04f, h * 0.47f, w * 0.014f, h * 0.05f, rgb(255, 90, 70));
  // Dark arches where the wheels turn.
  for (float fx : {look.leftX, look.rightX}) fillCircle(img, w * fx, h * look.wheelY, wheelR * 0.97f, outline);
}

void drawWheel(PixelImage& img) {
  const float s = static_cast<float>(std::min(img.width, img.height)), c = s / 2;
  fillCircle(img, c, c, s * 0.49f, rgb(30, 30, 34));
  fillCircle(img, c, c, s * 0.32f, rgb(190, 195, 205));
  // Sine for x and minus cosine for y make the first spoke point straight up, with the others
  // following clockwise every 72 degrees. The hub is painted last to cover the point where they
  // meet.
  for (int i = 0; i < 5; ++i) {
    float a = i * 2 * kPi / 5;
    strokeSegment(img, c, c, c + std::sin(a) * s * 0.3f, c - std::cos(a) * s * 0.3f, s * 0.07f, rgb(90, 95, 105));
  }
  fillCircle(img, c, c, s * 0.09f, rgb(60, 62, 70));
}

void drawSteeringWheel(PixelImage& img) {
  const float s = static_cast<float>(std::min(img.width, img.height)), c = s / 2;
  Color rim = rgb(45, 45, 52), spoke = rgb(150, 155, 165);
  fillCircle(img, c, c, s * 0.49f, rim);
  // Clear the inside of the rim, then the spokes and the hub.
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // d is the distance from the pixel's centre to the rim's inner edge, negative inside. Alpha
      // falls to 0 at d = -0.5, is halved at 0 and is kept from 0.5 on, which gives a smooth edge
      // one pixel wide.
      float dx = x + 0.5f - c, dy = y + 0.5f - c;
      float d = std::sqrt(dx * dx + dy * dy) - s * 0.40f;
      if (d < 0.5f) {
        Color p = img.pixel(x, y);
        img.setPixel(x, y, p.withAlpha(p.a * clamp01(d + 0.5f)));
      }
    }
  // With y pointing down these angles are straight down, upper left and upper right. The spokes
  // run to 0.42 s, past the rim's inner edge at 0.40 s, so no gap opens between them.
  for (float deg : {90.f, 210.f, 330.f}) {
    float a = deg * kPi / 180;
    strokeSegment(img, c, c, c + std::cos(a) * s * 0.42f, c + std::sin(a) * s * 0.42f, s * 0.09f, spoke);
  }
  fillCircle(img, c, c, s * 0.33f, rim);
  fillCircle(img, c, c, s * 0.30f, rgb(70, 72, 82));
  // A highlight along the top of the rim.
  for (int i = 0; i <= 12; ++i) {
    // The angles run from 207 to 333 degrees, which is the upper arc because y points down. The
    // radius 0.445 s is the middle of the rim, between 0.40 s and 0.49 s.
    float a = kPi * (1.15f + 0.7f * i / 12.f);
    fillCircle(img, c + std::cos(a) * s * 0.445f, c + std::sin(a) * s * 0.445f, s * 0.015f, rgb(120, 120, 130));
  }
}

bool drawsPath(std::string_view path) {
  return path == "images/bg/road.jpg" || path == "images/bg/highway2.jpg" || path == "images/bg/highway3.jpg" ||
         path.starts_with("images/place/");
}

PixelImage draw(std::string_view path, int width, int height) {
  PixelImage img(width, height);
  if (path.starts_with("images/bg/")) {
    drawRoad(img, path);
  } else if (path == "images/place/car1.png" || path == "images/place/car2.png" || path == "images/place/car3.png") {
    // "images/place/car" has 16 characters, so index 16 holds the car's digit. The full comparison
    // just above ensures that it exists and is 1, 2 or 3.
    drawCar(img, path[16] - '0');
  } else if (path == "images/place/wheel.png") {
    drawWheel(img);
  } else if (path == "images/place/steering.png") {
    drawSteeringWheel(img);
  } else {
    return eng::makeDefaultStandIn(path, width, height);
  }
  return img;
}

}  // namespace

void installPlaceArt() {
  static std::once_flag once;
  std::call_once(once, [] { eng::registerStandInGenerator(drawsPath, draw); });
}

}  // namespace lumora
