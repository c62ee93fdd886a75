#include "games/language/verbs/verbs_art.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "engine/assets/Assets.h"
#include "engine/assets/Paint.h"
#include "engine/assets/PixelImage.h"

namespace lumora {

namespace {

using eng::Color;
using eng::PixelImage;
using namespace eng::paint;

// A stable noise value from 0 to 1 for a pixel.
float noise(int x, int y) {
  // The products are taken unsigned so that overflow wraps instead of being undefined. Only the
  // low 16 bits of the mixed value are kept, so both 0 and 1 can come out; the pixel (0, 0) gives
  // 0.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.f;
}

void drawGround(PixelImage& img) {
  const float h = static_cast<float>(img.height);
  const Color grass = rgb(112, 178, 84), grassDark = rgb(92, 156, 70), gravel = rgb(150, 146, 140),
              gravelDark = rgb(118, 114, 110), edge = rgb(176, 160, 120);
  // The canvas shows the middle five sixths; the verges hold the rows of trees.
  const float grassTop = 0.25f * h, grassBottom = 0.75f * h;
  // At a height of 400 the rows 0 to 96 are grass, 97 to 99 edge, 100 to 300 gravel, 301 to 303
  // edge and the rest grass. The colour bands depend on the row alone, which is what lets copies
  // meet side by side.
  for (int y = 0; y < img.height; ++y) {
    float fy = static_cast<float>(y);
    for (int x = 0; x < img.width; ++x) {
      float n = noise(x, y);
      Color c;
      if (fy < grassTop - 3 || fy > grassBottom + 3) {
        c = mix(grass, grassDark, n * 0.6f);
      } else if (fy < grassTop || fy > grassBottom) {
        c = edge;
      } else {
        // Squaring the noise favours low values: 0.5 becomes 0.25, so dark specks are rarer than
        // light ones.
        c = mix(gravel, gravelDark, n * n);
      }
      img.setPixel(x, y, c);
    }
  }
}

void drawTrack(PixelImage& img) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  const Color wood = rgb(126, 84, 50), woodDark = rgb(96, 62, 36), steel = rgb(190, 194, 204), shade = rgb(90, 92, 100);
  // Sleepers a constant share of the width apart, so every copy repeats the pattern.
  const int sleepers = std::max(4, static_cast<int>(std::lround(w / (h * 0.42f))));
  // A whole number of periods fills the width. For 400 by 100, 400 / 42 rounds to 10 sleepers 40
  // apart; the first spans 8 to 30 and the last ends at 390, so the gap across the seam is 18, as
  // between neighbours.
  const float period = w / static_cast<float>(sleepers);
  for (int i = 0; i < sleepers; ++i) {
    float x0 = period * static_cast<float>(i) + period * 0.2f;
    fillRounded(img, x0, h * 0.08f, x0 + period * 0.55f, h * 0.92f, h * 0.03f, wood, woodDark);
  }
  // The rails run 2 pixels past both sides so that no edge shows at a seam. The steel covers all
  // of the shade but a strip below: at a height of 100 the first rail is steel from 24 to 33 and
  // shade from 33 to 36.
  for (float at : {0.3f, 0.7f}) {
    fillRounded(img, -2, h * (at - 0.05f), w + 2, h * (at + 0.06f), 0, shade);
    fillRounded(img, -2, h * (at - 0.06f), w + 2, h * (at + 0.03f), 0, steel);
  }
}

void drawWheel(PixelImage& img, float cx, float cy, float r) {
  // Largest disc first: each smaller one leaves a ring of the one before it.
  fillCircle(img, cx, cy, r, rgb(35, 35, 40));
  fillCircle(img, cx, cy, r * 0.72f, rgb(200, 40, 40));
  fillCircle(img, cx, cy, r * 0.25f, rgb(240, 210, 80));
}

void drawLocomotive(PixelImage& img) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  const Color red = rgb(210, 45, 45), redDark = rgb(150, 25, 25), black = rgb(40, 40, 46), gold = rgb(245, 200, 70),
              glass = rgb(180, 225, 250);
  // The cab at the back, the boiler towards the front, the chimney and the dome on top.
  fillRounded(img, w * 0.03f, h * 0.08f, w * 0.34f, h * 0.72f, h * 0.06f, black);
  // The red lies a little inside the black shape drawn before it, which leaves a dark outline
  // round the cab.
  fillRounded(img, w * 0.05f, h * 0.14f, w * 0.32f, h * 0.72f, h * 0.05f, red, redDark);
  fillRounded(img, w * 0.11f, h * 0.22f, w * 0.26f, h * 0.45f, h * 0.04f, glass);
  fillRounded(img, w * 0.01f, h * 0.04f, w * 0.36f, h * 0.14f, h * 0.04f, black);
  // The boiler starts at 0.30 of the width, inside the cab's right edge at 0.34, so no gap opens
  // between them.
  fillRounded(img, w * 0.30f, h * 0.30f, w * 0.93f, h * 0.72f, h * 0.2f, red, redDark);
  for (float fx : {0.45f, 0.6f, 0.75f}) fillRounded(img, w * fx, h * 0.30f, w * (fx + 0.02f), h * 0.72f, 0, gold);
  fillRounded(img, w * 0.76f, h * 0.0f, w * 0.85f, h * 0.34f, h * 0.03f, black);
  fillRounded(img, w * 0.74f, h * 0.0f, w * 0.87f, h * 0.08f, h * 0.03f, black);
  fillEllipse(img, w * 0.56f, h * 0.30f, w * 0.05f, h * 0.1f, gold);
  fillCircle(img, w * 0.93f, h * 0.48f, h * 0.07f, rgb(255, 240, 150));
  // The frame, the cow-catcher and the wheels.
  fillRounded(img, w * 0.02f, h * 0.68f, w * 0.95f, h * 0.78f, h * 0.03f, black);
  fillPolygon(img, {{w * 0.93f, h * 0.66f}, {w * 1.0f, h * 0.96f}, {w * 0.88f, h * 0.96f}}, black);
  // Big and small wheels end at the same height, 0.8 + 0.18 and 0.84 + 0.14 both being 0.98 of the
  // image, so they stand on one rail. The wagon's wheels use the same line.
  drawWheel(img, w * 0.17f, h * 0.8f, h * 0.18f);
  for (float fx : {0.45f, 0.62f, 0.79f}) drawWheel(img, w * fx, h * 0.84f, h * 0.14f);
}

void drawWagon(PixelImage& img) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  const Color blue = rgb(60, 120, 210), blueDark = rgb(35, 75, 150), black = rgb(40, 40, 46), glass = rgb(200, 235, 255),
              roof = rgb(230, 230, 235);
  fillRounded(img, w * 0.04f, h * 0.06f, w * 0.96f, h * 0.18f, h * 0.05f, roof);
  fillRounded(img, w * 0.05f, h * 0.14f, w * 0.95f, h * 0.74f, h * 0.06f, blue, blueDark);
  for (int i = 0; i < 4; ++i) {
    // The windows start at 0.1, 0.315, 0.53 and 0.745 of the width; the last ends at 0.895, within
    // the body's edge at 0.95.
    float x0 = w * (0.1f + 0.215f * static_cast<float>(i));
    fillRounded(img, x0, h * 0.26f, x0 + w * 0.15f, h * 0.5f, h * 0.04f, glass);
  }
  fillRounded(img, w * 0.05f, h * 0.58f, w * 0.95f, h * 0.63f, 0, rgb(250, 210, 80));
  fillRounded(img, 0, h * 0.7f, w, h * 0.78f, h * 0.03f, black);
  for (float fx : {0.16f, 0.3f, 0.7f, 0.84f}) drawWheel(img, w * fx, h * 0.84f, h * 0.14f);
}

void drawBarrier(PixelImage& img) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  fillRounded(img, 0, 0, w, h, w * 0.3f, rgb(40, 40, 46));
  const int bands = 6;
  for (int i = 0; i < bands; ++i) {
    // Each band gives up a pixel at both ends, so the dark post shows as a 2 pixel line between
    // bands. The even bands are red, which puts red at the top and white at the bottom.
    float y0 = h * static_cast<float>(i) / bands, y1 = h * static_cast<float>(i + 1) / bands;
    fillRounded(img, w * 0.12f, y0 + 1, w * 0.88f, y1 - 1, 0, i % 2 == 0 ? rgb(225, 40, 40) : rgb(250, 250, 250));
  }
}

bool drawsPath(std::string_view path) {
  return path == "images/bg/asphalt.jpg" || path == "images/train/track.png" || path == "images/train/train1.png" ||
         path == "images/train/train2.png" || path == "images/train/barrier.png";
}

// Relies on drawsPath having accepted the path, since whatever matches no other name is painted as
// the barrier. A new picture needs its path in both functions.
PixelImage draw(std::string_view path, int width, int height) {
  PixelImage img(width, height);
  if (path == "images/bg/asphalt.jpg") drawGround(img);
  else if (path == "images/train/track.png") drawTrack(img);
  else if (path == "images/train/train1.png") drawLocomotive(img);
  else if (path == "images/train/train2.png") drawWagon(img);
  else drawBarrier(img);
  return img;
}

}  // namespace

void installVerbsArt() {
  static std::once_flag once;
  // Callers on other threads wait until the registration is done; if it throws, the next call
  // tries again.
  std::call_once(once, [] { eng::registerStandInGenerator(drawsPath, draw); });
}

}  // namespace lumora
