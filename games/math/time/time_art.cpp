#include "games/math/time/time_art.h"

#include <cmath>
#include <mutex>
#include <utility>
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

constexpr float kPi = 3.14159265f;

void drawFace(PixelImage& img) {
  const float s = static_cast<float>(std::min(img.width, img.height)), c = s / 2;
  const Color ink = rgb(35, 45, 80);
  // A wooden rim, a cream face, then the ticks: every minute small, every fifth long.
  fillCircle(img, c, c, s * 0.495f, rgb(150, 95, 55));
  fillCircle(img, c, c, s * 0.46f, rgb(190, 130, 80));
  fillCircle(img, c, c, s * 0.43f, rgb(255, 250, 235));
  for (int i = 0; i < 60; ++i) {
    float a = i * kPi / 30, sa = std::sin(a), ca = std::cos(a);
    bool five = i % 5 == 0;
    float outer = s * 0.41f, inner = s * (five ? 0.36f : 0.39f);
    strokeSegment(img, c + sa * inner, c - ca * inner, c + sa * outer, c - ca * outer, s * (five ? 0.014f : 0.006f), ink);
  }
  for (int h = 1; h <= 12; ++h) {
    float a = h * kPi / 6, r = s * 0.29f;
    eng::drawTextInto(img, std::to_string(h), s * 0.11f, c + std::sin(a) * r, c - std::cos(a) * r, s * 0.16f, ink);
  }
  fillCircle(img, c, c, s * 0.03f, ink);
}

// A hand pointing up: a tapered bar from the pivot at the bottom centre to a rounded tip, with a
// round boss on the pivot.
void drawHand(PixelImage& img, const Color& colour) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height), cx = w / 2;
  float base = w * 0.42f, tip = w * 0.2f;
  int steps = std::max(8, img.height / 3);
  for (int i = 0; i < steps; ++i) {
    // Short strokes along the hand, narrowing towards the tip.
    float t0 = static_cast<float>(i) / steps, t1 = static_cast<float>(i + 1) / steps;
    float y0 = h - t0 * (h - tip), y1 = h - t1 * (h - tip);
    strokeSegment(img, cx, y0, cx, y1, base + (tip - base) * t0, colour);
  }
  fillCircle(img, cx, h - w * 0.02f, w * 0.45f, colour);
}

// The branch the owl stands on: a bark-brown bough across the picture, thinning to the right,
// with a twig and a few leaves.
void drawBranch(PixelImage& img) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  const Color bark = rgb(120, 80, 45), dark = rgb(85, 55, 30), leaf = rgb(80, 170, 70);
  strokeSegment(img, w * 0.82f, h * 0.52f, w * 0.93f, h * 0.2f, h * 0.12f, bark);
  for (int i = 0; i < 24; ++i) {
    float t0 = i / 24.f, t1 = (i + 1) / 24.f;
    float thick = h * (0.42f - 0.22f * t0);
    strokeSegment(img, w * (0.02f + 0.94f * t0), h * 0.6f, w * (0.02f + 0.94f * t1), h * 0.6f, thick, bark);
  }
  for (float fx : {0.15f, 0.4f, 0.62f}) strokeSegment(img, w * fx, h * 0.62f, w * (fx + 0.08f), h * 0.64f, h * 0.05f, dark);
  for (auto [fx, fy] : {std::pair{0.95f, 0.18f}, std::pair{0.88f, 0.12f}, std::pair{0.98f, 0.5f}})
    fillEllipse(img, w * fx, h * fy, h * 0.16f, h * 0.09f, leaf);
}

bool drawsPath(std::string_view path) {
  return path == "images/time/clock.png" || path == "images/time/minutehand.png" ||
         path == "images/time/hourhand.png" || path == "images/branch.png";
}

PixelImage draw(std::string_view path, int width, int height) {
  PixelImage img(width, height);
  if (path == "images/time/clock.png") {
    drawFace(img);
  } else if (path == "images/branch.png") {
    drawBranch(img);
  } else if (path == "images/time/minutehand.png") {
    drawHand(img, rgb(40, 110, 220));
  } else {
    drawHand(img, rgb(220, 50, 50));
  }
  return img;
}

}  // namespace

void installTimeArt() {
  static std::once_flag once;
  std::call_once(once, [] { eng::registerStandInGenerator(drawsPath, draw); });
}

}  // namespace lumora
