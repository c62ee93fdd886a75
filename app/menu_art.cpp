/*
 * Paints the menu's pictures in code: scenery, title, game tiles, stars, labels, owl, avatars and
 * buttons. installMenuArt registers two functions with the engine: drawsPath tells whether an
 * image path is handled here, and draw paints it at the requested pixel size. Both look at the
 * folder and at the file name without its extension, so a new picture needs an entry in each. The
 * painters work in fractions of the image's width and height and layer shapes from back to front,
 * so the order of their calls decides what stays visible.
 */
#include "app/menu_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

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

// ---- drawing helpers, in pixels, anti-aliased by distance to the edge

std::vector<std::pair<float, float>> starPoints(float cx, float cy, float outer, float inner) {
  // Walks ten points in steps of 36 degrees, starting straight up because y grows downwards. Even
  // points lie on the outer radius and odd ones on the inner, so point 0 is the top tip at cy -
  // outer and point 1 the notch to its right.
  std::vector<std::pair<float, float>> pts;
  for (int i = 0; i < 10; ++i) {
    float a = -kPi / 2 + i * kPi / 5;
    float r = i % 2 ? inner : outer;
    pts.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
  }
  return pts;
}

// Text with a dark rim: eight offset copies, then the face.
void outlinedText(PixelImage& img, std::string_view text, float size, float cx, float cy, float maxW,
                  const Color& face, float rim, const Color& rimColour = Color(0.16f, 0.12f, 0.25f, 1)) {
  // The copies sit 45 degrees apart at the rim's distance, and the face has to come last to cover
  // their middles. A rim of 0 draws the face alone.
  if (rim > 0) {
    for (int i = 0; i < 8; ++i) {
      float a = i * kPi / 4;
      eng::drawTextInto(img, text, size, cx + std::cos(a) * rim, cy + std::sin(a) * rim, maxW, rimColour);
    }
  }
  eng::drawTextInto(img, text, size, cx, cy, maxW, face);
}

// A whole image filled with a vertical gradient.
void verticalGradient(PixelImage& img, const Color& top, const Color& bottom) {
  // Row 0 gets the top colour and the last row the bottom one; in an image 5 high, row 2 is mixed
  // at 2 / 4 = 0.5. An image of a single row takes the top colour, which avoids a division by
  // zero.
  for (int y = 0; y < img.height; ++y) {
    Color c = mix(top, bottom, img.height > 1 ? static_cast<float>(y) / (img.height - 1) : 0);
    for (int x = 0; x < img.width; ++x) img.setPixel(x, y, c);
  }
}

// ---- the summer scenery

void drawSky(PixelImage& img) { verticalGradient(img, rgb(92, 176, 240), rgb(196, 234, 255)); }

void drawRays(PixelImage& img) {
  // The rays fan out from a point in the middle of the width, 12% down from the top.
  const float cx = img.width * 0.5f, cy = img.height * 0.12f;
  const int wedges = 14;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      float a = std::atan2(y + 0.5f - cy, x + 0.5f - cx);
      // The angle is scaled to 0..14, and its fraction t is the place within one wedge. Only t up
      // to 0.5 is painted, so 14 rays of about 13 degrees alternate with gaps of the same width.
      float t = std::fmod((a + kPi) / (2 * kPi) * wedges, 1.f);
      float edge = std::min(t, 1 - t);  // 0 at a wedge's border, 0.5 in its middle
      if (t > 0.5f) continue;
      // Distance is measured in image heights: a ray keeps its full strength up to 0.2 and has
      // faded out at 1.2.
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / img.height;
      // The edge factor ramps up over the first twelfth of a wedge: at t = 0.04 it is 0.48, which
      // gives an alpha of about 0.077 near the centre instead of the full 0.16.
      float alpha = 0.16f * clamp01(edge * 12) * clamp01(1.2f - d);
      if (alpha > 0) img.blendPixel(x, y, Color(1, 1, 0.92f, 1), alpha);
    }
}

void drawSun(PixelImage& img, float cx, float cy, float r) {
  // The glow is six discs at 8% opacity, from 2.08 r down to 1.18 r. They overlap, so it thickens
  // towards the sun's edge.
  for (int i = 6; i >= 1; --i) fillCircle(img, cx, cy, r * (1 + i * 0.18f), rgb(255, 240, 160, 0.08f));
  fillCircle(img, cx, cy, r, rgb(255, 214, 64));
  fillCircle(img, cx - r * 0.15f, cy - r * 0.15f, r * 0.72f, rgb(255, 230, 110));
}

void drawCloud(PixelImage& img, float cx, float cy, float s) {
  // All offsets and radii are multiples of s, so a single number scales the cloud. Each row of
  // puffs is x, y and radius.
  const Color shade = rgb(214, 232, 248), white = rgb(255, 255, 255);
  const float puffs[][3] = {{-1.0f, 0.15f, 0.42f}, {-0.45f, -0.2f, 0.55f}, {0.2f, -0.3f, 0.62f},
                            {0.8f, -0.05f, 0.48f}, {1.25f, 0.2f, 0.34f}};
  // The shaded puffs lie 0.08 s lower and are all drawn before the white ones, leaving a thin
  // shadow along the underside. In a single loop, a later shade would darken white puffs already
  // drawn.
  for (auto& p : puffs) fillCircle(img, cx + p[0] * s, cy + p[1] * s + s * 0.08f, p[2] * s, shade);
  for (auto& p : puffs) fillCircle(img, cx + p[0] * s, cy + p[1] * s, p[2] * s, white);
  fillRounded(img, cx - 1.2f * s, cy, cx + 1.45f * s, cy + 0.5f * s, 0.25f * s, white);
}

void drawClouds(PixelImage& img) {
  // Positions follow both dimensions but the size follows the height alone, so a wider picture
  // spreads the clouds without stretching them.
  const float h = static_cast<float>(img.height), w = static_cast<float>(img.width);
  drawCloud(img, w * 0.12f, h * 0.14f, h * 0.07f);
  drawCloud(img, w * 0.42f, h * 0.08f, h * 0.05f);
  drawCloud(img, w * 0.66f, h * 0.2f, h * 0.06f);
  drawCloud(img, w * 0.9f, h * 0.1f, h * 0.055f);
  drawCloud(img, w * 0.3f, h * 0.3f, h * 0.04f);
}

// Rolling hills along the bottom: a pale row behind, a greener row in front, a few flowers.
void drawGround(PixelImage& img) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  auto hills = [&](float base, float amp, float phase, const Color& top, const Color& bottom) {
    for (int x = 0; x < img.width; ++x) {
      float fx = x / w;
      // The weights 0.6 and 0.4 add up to 1, so the crest stays within base plus or minus amp. The
      // front row, for instance, lies between 0.765 and 0.835 of the height.
      float top_y = h * (base - amp * (0.6f * std::sin(fx * 5.1f + phase) + 0.4f * std::sin(fx * 11.3f + phase * 2)));
      int y0 = std::max(0, static_cast<int>(top_y));
      for (int y = y0; y < img.height; ++y) {
        // Softens the crest by partial cover of its first pixel: a top_y of 340.3 starts at row
        // 340 with a cover of 0.7.
        float cover = y == y0 ? clamp01(y0 + 1 - top_y) : 1;
        img.blendPixel(x, y, mix(top, bottom, clamp01((y - top_y) / (h - top_y + 1))), cover);
      }
    }
  };
  // The pale row goes first so that the green row overlaps it.
  hills(0.7f, 0.045f, 0.4f, rgb(168, 222, 120), rgb(120, 190, 90));
  hills(0.8f, 0.035f, 2.2f, rgb(110, 196, 84), rgb(64, 150, 60));
  const Color petals[] = {rgb(255, 255, 255), rgb(255, 214, 64), rgb(255, 140, 170)};
  for (int i = 0; i < 40; ++i) {
    // The positions come from the index alone, so each drawing gives the same meadow. Stepping by
    // the golden ratio's fraction spreads the flowers across the width: 0, 0.618, 0.236 and so on.
    // fy runs from 0.86 to below 0.98, under the front hill's lowest crest at 0.835, so no flower
    // floats in the sky.
    float fx = std::fmod(i * 0.6180339f, 1.f), fy = 0.86f + std::fmod(i * 0.37f, 0.12f);
    float r = h * 0.006f;
    for (int k = 0; k < 5; ++k) {
      float a = k * 2 * kPi / 5;
      fillCircle(img, fx * w + std::cos(a) * r * 1.3f, fy * h + std::sin(a) * r * 1.3f, r, petals[i % 3]);
    }
    // The flower's centre is drawn after the five petals, which would otherwise cover it.
    fillCircle(img, fx * w, fy * h, r * 0.8f, rgb(255, 190, 40));
  }
}

// Flattens the scenery into one picture, back to front. The sun's place and size are repeated in
// draw for the separate sun layer, and the two should stay equal so that both versions match.
void drawSummer(PixelImage& img) {
  drawSky(img);
  drawSun(img, img.width * 0.82f, img.height * 0.17f, img.height * 0.075f);
  drawClouds(img);
  drawGround(img);
}

// ---- the title, labels, tiles and stars

void drawTitle(PixelImage& img) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  float size = h * 0.62f;
  float rim = std::max(2.f, h * 0.03f);
  // A soft shadow, the rim, then a warm face with a lighter top.
  eng::drawTextInto(img, "Lumora", size, w / 2 + rim * 1.5f, h / 2 + rim * 2, w * 0.7f, Color(0, 0, 0, 0.25f));
  outlinedText(img, "Lumora", size, w / 2, h / 2, w * 0.7f, rgb(255, 176, 32), rim, rgb(120, 50, 20));
  // The lighter text is drawn on an image of its own, and only its upper half is blended over the
  // title. The stored alpha serves as the blend strength, so the letters keep their smooth edges.
  PixelImage face(img.width, img.height);
  eng::drawTextInto(face, "Lumora", size, w / 2, h / 2, w * 0.7f, rgb(255, 226, 90));
  for (int y = 0; y < img.height / 2; ++y)
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = face.at(x, y);
      if (p[3]) img.blendPixel(x, y, rgb(255, 226, 90), p[3] / 255.f);
    }
  // A few sparkles around it.
  for (auto [fx, fy, fr] : {std::tuple{0.14f, 0.22f, 0.06f}, {0.86f, 0.3f, 0.05f}, {0.8f, 0.8f, 0.035f}}) {
    // The third number sizes a sparkle relative to the height: 0.06 gives an outer radius of 0.096
    // h and an inner one of 0.036 h.
    fillPolygon(img, starPoints(fx * w, fy * h, fr * h * 1.6f, fr * h * 0.6f), rgb(255, 240, 120));
  }
}

// The colours of one group of tiles: the card's gradient from top to bottom, and the rim around
// its text.
struct Subject {
  Color top, bottom, edge;
};
// Two lists give blue and orange cards; a key in neither gets green, so a new key needs a list
// entry only when it belongs to one of the first two groups.
Subject subjectOf(std::string_view key) {
  static const std::vector<std::string_view> math = {"numbers", "place", "time", "multiply",
                                                     "missing", "money", "facts", "multiplybaseball"};
  static const std::vector<std::string_view> language = {"synonyms", "alphaorder", "spelling", "verbs",
                                                         "suffixes", "punctuation", "reading", "alliteration"};
  if (std::find(math.begin(), math.end(), key) != math.end())
    return {rgb(90, 170, 250), rgb(40, 110, 215), rgb(20, 70, 160)};
  if (std::find(language.begin(), language.end(), key) != language.end())
    return {rgb(255, 160, 80), rgb(236, 96, 60), rgb(170, 56, 36)};
  return {rgb(120, 214, 110), rgb(50, 160, 80), rgb(28, 110, 52)};
}

// Gives the text lines printed on each game's tile. The keys also decide, through isTileKey, which
// names count as tiles, so removing an entry stops that picture from being drawn here. The
// transparent comparator allows lookups by string_view without building a string.
const std::map<std::string, std::vector<std::string>, std::less<>>& tileTitles() {
  static const std::map<std::string, std::vector<std::string>, std::less<>> titles = {
      {"numbers", {"Numbers"}},          {"place", {"Place", "Value"}},        {"time", {"Telling", "Time"}},
      {"multiply", {"Multiply"}},        {"missing", {"Missing", "Numbers"}},  {"money", {"Money"}},
      {"facts", {"Timed", "Facts"}},     {"multiplybaseball", {"Multiply", "Baseball"}},
      {"synonyms", {"Synonyms"}},        {"alphaorder", {"ABC", "Order"}},     {"spelling", {"Spelling"}},
      {"verbs", {"Verbs, Nouns", "& Adjectives"}}, {"suffixes", {"Suffixes"}}, {"punctuation", {"Punctuation"}},
      {"reading", {"Reading"}},          {"alliteration", {"Alliteration"}},   {"body", {"Human", "Body"}},
      {"directions", {"Directions"}},    {"seasons", {"Seasons"}},             {"oceans", {"Oceans"}},
      {"matter", {"States of", "Matter"}}, {"calendar", {"Calendar"}},         {"density", {"Density"}},
      {"clockandtime", {"Clock", "& Time"}}};
  return titles;
}

void drawTile(PixelImage& img, std::string_view key) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  Subject s = subjectOf(key);
  float r = h * 0.16f, border = std::max(2.f, h * 0.035f);
  // A drop shadow, the white rim, the coloured card with a glossy upper band.
  fillRounded(img, w * 0.03f, h * 0.05f, w * 0.99f, h * 0.97f, r, Color(0, 0, 0, 0.18f));
  fillRounded(img, w * 0.01f, h * 0.01f, w * 0.97f, h * 0.92f, r, rgb(255, 255, 255));
  // The inner corners use r - border, so the white rim keeps an even width around the bends.
  fillRounded(img, w * 0.01f + border, h * 0.01f + border, w * 0.97f - border, h * 0.92f - border, r - border,
              s.top, s.bottom);
  fillRounded(img, w * 0.01f + border * 2, h * 0.01f + border * 2, w * 0.97f - border * 2, h * 0.4f, r - border,
              Color(1, 1, 1, 0.16f));
  auto it = tileTitles().find(key);
  // A key without a title shows the key itself.
  std::vector<std::string> lines = it == tileTitles().end() ? std::vector<std::string>{std::string(key)} : it->second;
  float size = lines.size() == 1 ? h * 0.26f : h * 0.22f;
  // Centres the block of lines on 0.42 h whatever their number. With two lines the size is 0.22 h,
  // so they land at 0.299 h and 0.541 h, whose mean is 0.42 h. The cx of 0.49 w is the middle of
  // the card, which runs from 0.01 w to 0.97 w because of the shadow at its right.
  float cx = w * 0.49f, top = h * 0.42f - (lines.size() - 1) * size * 0.55f;
  for (std::size_t i = 0; i < lines.size(); ++i)
    outlinedText(img, lines[i], size, cx, top + i * size * 1.1f, w * 0.84f, rgb(255, 255, 255),
                 std::max(1.5f, h * 0.014f), s.edge);
}

void drawStar(PixelImage& img, std::string_view kind) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  // A star with its tip up reaches further above its centre than below, so the centre sits a
  // little under the middle: in a 100 x 100 image the star spans about 3 to 93.
  float cx = w / 2, cy = h * 0.53f, outer = std::min(w, h) * 0.5f, inner = outer * 0.45f;
  auto edge = starPoints(cx, cy, outer, inner);
  // The same star at 78% lies over the darker one and leaves its border showing.
  auto face = starPoints(cx, cy, outer * 0.78f, inner * 0.78f);
  // The empty star has its own translucent border and face, so it returns before the orange border
  // is painted.
  if (kind == "star_empty") {
    fillPolygon(img, edge, rgb(110, 110, 130, 0.75f));
    fillPolygon(img, face, rgb(225, 225, 235, 0.9f));
    return;
  }
  fillPolygon(img, edge, rgb(200, 110, 10));
  if (kind == "star_full") {
    fillPolygon(img, face, rgb(255, 210, 40));
    return;
  }
  // Half: the left half gold, the right half pale.
  PixelImage gold(img.width, img.height), pale(img.width, img.height);
  fillPolygon(gold, face, rgb(255, 210, 40));
  fillPolygon(pale, face, rgb(230, 225, 215));
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = (x < img.width / 2 ? gold : pale).at(x, y);
      if (p[3]) img.blendPixel(x, y, Color::fromBytes(p[0], p[1], p[2]), p[3] / 255.f);
    }
}

void drawRibbon(PixelImage& img, std::string_view text, const Color& c) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  // The background runs from a lighter shade of c to c itself, and the text rim is c darkened by
  // half, so one colour sets the whole ribbon.
  fillRounded(img, 0, 0, w, h, h * 0.2f, mix(c, Color(1, 1, 1, 1), 0.2f), c);
  outlinedText(img, text, h * 0.72f, w / 2, h / 2, w * 0.8f, rgb(255, 255, 255), std::max(1.f, h * 0.04f),
               mix(c, Color(0, 0, 0, 1), 0.5f));
}

void drawLabel(PixelImage& img, std::string_view word) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  std::string upper(word);
  // toupper is undefined for negative values, hence the unsigned char parameter.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
  // A corner radius of half the height turns the box into a pill.
  fillRounded(img, 0, 0, w, h, h * 0.5f, rgb(255, 255, 255, 0.85f));
  eng::drawTextInto(img, upper, h * 0.72f, w / 2, h / 2, w * 0.86f, rgb(60, 70, 110));
}

// ---- the owl, its wings, the butterflies, the avatars, the buttons

const Color kOwlBrown = rgb(150, 96, 60), kOwlDark = rgb(104, 64, 40), kOwlBelly = rgb(240, 214, 170);

// Serves both the flying owl and the body used for animation, which differ only in the wings. The
// side values -1 and 1 mirror each paired part around cx.
void drawOwlBody(PixelImage& img, bool wings) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  const float cx = w / 2;
  // The wings come first, so the body hides their roots: these start 0.12 w from the middle, while
  // the body reaches 0.34 w.
  if (wings) {
    for (int side : {-1, 1}) {
      std::vector<std::pair<float, float>> wing = {
          {cx + side * w * 0.12f, h * 0.42f}, {cx + side * w * 0.48f, h * 0.16f}, {cx + side * w * 0.44f, h * 0.4f},
          {cx + side * w * 0.4f, h * 0.56f},  {cx + side * w * 0.15f, h * 0.66f}};
      fillPolygon(img, wing, kOwlDark);
    }
  }
  // Ears, body, belly with a few feather marks, feet.
  for (int side : {-1, 1})
    fillPolygon(img, {{cx + side * w * 0.17f, h * 0.22f}, {cx + side * w * 0.33f, h * 0.05f},
                      {cx + side * w * 0.32f, h * 0.3f}},
                kOwlDark);
  fillEllipse(img, cx, h * 0.52f, w * 0.34f, h * 0.42f, kOwlBrown);
  fillEllipse(img, cx, h * 0.64f, w * 0.22f, h * 0.26f, kOwlBelly);
  // Three rows of three marks; the middle row is shifted by 0.045 w, half the spacing, so the
  // marks are staggered like feathers.
  for (int i = 0; i < 3; ++i)
    for (int j = -1; j <= 1; ++j)
      fillEllipse(img, cx + j * w * 0.09f + (i % 2) * w * 0.045f, h * (0.58f + i * 0.09f), w * 0.025f, h * 0.012f,
                  rgb(200, 160, 110));
  // The eye discs (the eyes image lies on them), the beak.
  for (int side : {-1, 1}) fillCircle(img, cx + side * w * 0.15f, h * 0.31f, w * 0.13f, rgb(255, 246, 225));
  // The beak follows the eye discs and overlaps their inner edges.
  fillPolygon(img, {{cx - w * 0.04f, h * 0.36f}, {cx + w * 0.04f, h * 0.36f}, {cx, h * 0.45f}}, rgb(245, 160, 40));
  for (int side : {-1, 1}) fillEllipse(img, cx + side * w * 0.1f, h * 0.95f, w * 0.07f, h * 0.035f, rgb(245, 160, 40));
}

void drawOwlEyes(PixelImage& img) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  for (int side : {-1, 1}) {
    float cx = w / 2 + side * w * 0.27f;
    fillCircle(img, cx, h / 2, h * 0.48f, rgb(40, 30, 30));
    // The highlight is shifted to the left in both eyes and not mirrored, as if one light fell on
    // them.
    fillCircle(img, cx - h * 0.14f, h * 0.34f, h * 0.14f, rgb(255, 255, 255));
  }
}

void drawOwlBlink(PixelImage& img) {
  // Eyelids over the eye discs of the body (the eyes sit 31.5 units above the body's centre).
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  for (int side : {-1, 1}) {
    // Uses the centres of the eye discs in drawOwlBody with a radius of 0.135 w against 0.13 w, so
    // the lids cover the discs completely. Moving the eyes there means moving them here, and both
    // pictures have to be shown at the same size.
    fillCircle(img, w / 2 + side * w * 0.15f, h * 0.31f, w * 0.135f, kOwlBrown);
    fillRounded(img, w / 2 + side * w * 0.15f - w * 0.1f, h * 0.31f, w / 2 + side * w * 0.15f + w * 0.1f,
                h * 0.31f + h * 0.02f, h * 0.01f, kOwlDark);
  }
}

void drawButterfly(PixelImage& img, const Color& c) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  for (int side : {-1, 1}) {
    fillEllipse(img, w / 2 + side * w * 0.24f, h * 0.35f, w * 0.22f, h * 0.28f, c);
    // The lower wings are the same colour mixed with 30% white.
    fillEllipse(img, w / 2 + side * w * 0.2f, h * 0.72f, w * 0.15f, h * 0.2f, mix(c, rgb(255, 255, 255), 0.3f));
    fillCircle(img, w / 2 + side * w * 0.26f, h * 0.33f, h * 0.08f, rgb(255, 255, 255, 0.8f));
  }
  // The body is drawn last: the upper wings stop 0.02 w short of the middle, and its half width of
  // 0.04 w closes that gap.
  fillEllipse(img, w / 2, h * 0.52f, w * 0.04f, h * 0.36f, rgb(60, 40, 40));
}

// The number alone picks the colours, so an avatar looks the same each time. For n = 7 the
// background is entry 1, the skin 3, the hair 2 and the clothes 3. The choices repeat every 12
// numbers, so 1 and 13 look alike. n must not be negative, as it indexes the tables through a
// remainder.
void drawAvatar(PixelImage& img, int n) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  const Color backs[] = {rgb(255, 196, 90), rgb(120, 200, 255), rgb(170, 230, 130), rgb(255, 150, 190),
                         rgb(200, 170, 255), rgb(255, 170, 120)};
  const Color skins[] = {rgb(255, 220, 185), rgb(224, 172, 125), rgb(170, 120, 80), rgb(250, 205, 160)};
  const Color hairs[] = {rgb(90, 60, 40), rgb(30, 25, 25), rgb(200, 150, 60), rgb(160, 70, 40)};
  float cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.48f;
  fillCircle(img, cx, cy, r, rgb(255, 255, 255));
  fillCircle(img, cx, cy, r * 0.92f, backs[n % 6]);
  // The hair is a larger ellipse set higher than the face, which then covers all but a cap around
  // the top.
  fillEllipse(img, cx, cy - r * 0.12f, r * 0.55f, r * 0.5f, hairs[(n / 3) % 4]);
  fillCircle(img, cx, cy + r * 0.05f, r * 0.45f, skins[n % 4]);
  for (int side : {-1, 1}) fillCircle(img, cx + side * r * 0.17f, cy, r * 0.06f, rgb(40, 30, 30));
  // Eleven small dots form the mouth. The cosine is largest in the middle, where y is therefore
  // lowest on the screen, so the ends turn up into a smile.
  for (int i = -5; i <= 5; ++i) {
    float a = i * 0.12f;
    fillCircle(img, cx + std::sin(a) * r * 0.22f, cy + r * 0.16f + std::cos(a) * r * 0.06f, r * 0.03f, rgb(180, 60, 60));
  }
  // The clothes take the background table two entries further on, so they never match the colour
  // behind them.
  fillEllipse(img, cx, cy + r * 0.8f, r * 0.55f, r * 0.25f, backs[(n + 2) % 6]);
}

// Layers a shifted shadow, a white disc and a coloured disc at 88%, which leaves a white ring. An
// empty text leaves the face free for the caller, as the tick and the rating star use it.
void drawRoundButton(PixelImage& img, const Color& c, std::string_view text) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  float r = std::min(w, h) * 0.47f;
  fillCircle(img, w / 2 + r * 0.05f, h / 2 + r * 0.08f, r, Color(0, 0, 0, 0.2f));
  fillCircle(img, w / 2, h / 2, r, rgb(255, 255, 255));
  fillCircle(img, w / 2, h / 2, r * 0.88f, c);
  if (!text.empty()) outlinedText(img, text, r * 1.1f, w / 2, h / 2, w * 0.7f, rgb(255, 255, 255), 0);
}

void drawParents(PixelImage& img) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  fillRounded(img, w * 0.05f, h * 0.06f, w * 0.97f, h * 0.98f, w * 0.2f, Color(0, 0, 0, 0.2f));
  fillRounded(img, w * 0.02f, h * 0.02f, w * 0.94f, h * 0.94f, w * 0.2f, rgb(255, 255, 255));
  fillRounded(img, w * 0.07f, h * 0.05f, w * 0.89f, h * 0.91f, w * 0.17f, rgb(170, 120, 230), rgb(110, 70, 190));
  // Two figures, a grown-up and a child.
  fillCircle(img, w * 0.38f, h * 0.3f, w * 0.1f, rgb(255, 230, 200));
  // Both bodies end at 0.62 h, so the two figures stand on one line and differ in height only at
  // the top.
  fillRounded(img, w * 0.25f, h * 0.42f, w * 0.51f, h * 0.62f, w * 0.08f, rgb(255, 200, 80));
  fillCircle(img, w * 0.64f, h * 0.4f, w * 0.075f, rgb(255, 230, 200));
  fillRounded(img, w * 0.54f, h * 0.49f, w * 0.74f, h * 0.62f, w * 0.06f, rgb(120, 220, 160));
  outlinedText(img, "Grown-ups", h * 0.13f, w * 0.48f, h * 0.77f, w * 0.74f, rgb(255, 255, 255),
               std::max(1.f, h * 0.008f), rgb(70, 40, 120));
}

void drawXpFrame(PixelImage& img) {
  // The frame around the track: a rounded gold rim with a window where the track shows, and a
  // star badge on its upper edge.
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  // The numbers below are in a 320 x 128 layout, and sx and sy scale them to the actual image.
  const float sx = w / 320.f, sy = h / 128.f;
  // In that layout the window is inset by 6 at each side and runs from 67.5 to 122.5, centred 31
  // below the middle.
  const float wx0 = 6 * sx, wx1 = w - 6 * sx, wy0 = (64 + 31 - 27.5f) * sy, wy1 = (64 + 31 + 27.5f) * sy;
  // The rim is painted on a separate image because the window has to stay transparent in the
  // result; blending it straight into img would leave nothing to cut out.
  PixelImage rim(img.width, img.height);
  fillRounded(rim, 0, wy0 - 8 * sy, w, wy1 + 6 * sy, 18 * sy, rgb(255, 214, 90), rgb(220, 150, 30));
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = rim.at(x, y);
      if (!p[3]) continue;
      // Turns the distance from the window's edge into a cover: half a pixel inside gives 1, on
      // the edge 0.5 and half a pixel outside 0. The rim's alpha is reduced by it, which smooths
      // the inner edge.
      float hole = clamp01(0.5f - roundedDistance(x + 0.5f, y + 0.5f, wx0, wy0, wx1, wy1, 12 * sy));
      float a = p[3] / 255.f * (1 - hole);
      if (a > 0) img.blendPixel(x, y, Color::fromBytes(p[0], p[1], p[2]), a);
    }
  // The badge goes on after the rim, so its lower points overlap the gold. Its centre is 20 layout
  // units above the window's top edge.
  fillPolygon(img, starPoints(w / 2, wy0 - 20 * sy, 34 * sy, 15 * sy), rgb(200, 110, 10));
  fillPolygon(img, starPoints(w / 2, wy0 - 20 * sy, 27 * sy, 12 * sy), rgb(255, 210, 40));
  eng::drawTextInto(img, "XP", 18 * sy, w / 2, wy0 - 16 * sy, 40 * sx, rgb(150, 70, 10));
}

void drawLoading(PixelImage& img) {
  // The gradient fills the picture before the text, which would otherwise be painted over.
  verticalGradient(img, rgb(120, 196, 250), rgb(70, 140, 220));
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  outlinedText(img, "Loading...", h * 0.1f, w / 2, h / 2, w * 0.6f, rgb(255, 255, 255), std::max(2.f, h * 0.005f));
}

void drawLetter(PixelImage& img, std::string_view letter) {
  const float w = static_cast<float>(img.width), h = static_cast<float>(img.height);
  // This name is a whole word and not a letter, so it is handled first: a ring with an R inside.
  if (letter == "restricted") {
    fillCircle(img, w / 2, h / 2, std::min(w, h) * 0.46f, rgb(80, 80, 100));
    fillCircle(img, w / 2, h / 2, std::min(w, h) * 0.38f, rgb(255, 255, 255));
    eng::drawTextInto(img, "R", h * 0.6f, w / 2, h / 2, w * 0.6f, rgb(80, 80, 100));
    return;
  }
  // Each letter in its own bright colour, bottom-heavy so the word sits on one line.
  static const Color colours[] = {rgb(240, 80, 70), rgb(255, 170, 40), rgb(70, 170, 240), rgb(100, 200, 90),
                                  rgb(170, 100, 230)};
  // The colour comes from the character's code modulo 5, so a letter keeps its colour wherever it
  // appears: l is 108 and takes entry 3. Upper and lower case may differ, as L is 76 and takes
  // entry 1. The cast keeps the index from going negative, and an empty name counts as a.
  std::size_t k = static_cast<unsigned char>(letter.empty() ? 'a' : letter[0]) % 5;
  outlinedText(img, letter, h * 0.9f, w / 2, h * 0.56f, w * 0.95f, colours[k], std::max(1.5f, h * 0.02f),
               rgb(40, 30, 60));
}

// ---- which path is drawn how

std::string_view stem(std::string_view path) {
  // Drops the folders and the last extension: "images/ui/star_full.png" gives "star_full". Without
  // a slash or a dot the respective part is left uncut. The result is a view into path and is
  // valid only as long as its characters are.
  auto slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = name.rfind('.');
  return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// substr clips at the end of s, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool isTileKey(std::string_view k) { return tileTitles().count(k) > 0; }

// Decides which paths reach draw, so a picture added there has to be accepted here too. The summer
// and owl folders are accepted whole, and draw falls back to the engine's default picture for
// names it does not know.
bool drawsPath(std::string_view path) {
  std::string_view s = stem(path);
  if (startsWith(path, "images/bg/summer/")) return true;
  if (path == "images/bg/summer.jpg" || path == "images/splash.png" || path == "images/loading.png") return true;
  if (path == "images/fly.png" || path == "images/feather.png" || path == "images/exit.png") return true;
  if (path == "images/check_green.png" || path == "images/check_red.png") return true;
  if (startsWith(path, "images/animations/owl/")) return true;
  if (startsWith(path, "images/core/avatar/")) {
    // The numbered avatars, and the tick marks of the switches and pickers.
    bool numbered = !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
    // The emptiness test is needed because all_of is true for an empty range.
    return numbered || s == "check" || s == "check_off";
  }
  if (startsWith(path, "images/parents/rate")) return true;
  // Names beginning with "head" are left out, so only the other PNG files of the folder are drawn
  // as letters.
  if (startsWith(path, "logo/") && path.ends_with(".png") && !startsWith(s, "head")) return true;
  if (startsWith(path, "images/ui/")) {
    return isTileKey(s) || startsWith(s, "star_") || startsWith(s, "label_") || s == "updated" || s == "new" ||
           s == "parents" || s == "xpbar";
  }
  return false;
}

// Tests run from exact paths to folders to bare names, and the first match wins. The order matters
// for the avatars: check.png and check_off.png must come before their folder's prefix, or they
// would be painted as avatar 0.
PixelImage draw(std::string_view path, int width, int height) {
  PixelImage img(width, height);
  std::string_view s = stem(path);
  if (path == "images/bg/summer.jpg") {
    drawSummer(img);
  } else if (startsWith(path, "images/bg/summer/")) {
    // The layers are drawn one per image at full picture coordinates, so laying them over each
    // other at the same size rebuilds the scene.
    if (s == "bg") drawSky(img);
    else if (s == "rays") drawRays(img);
    else if (s == "sun") drawSun(img, width * 0.82f, height * 0.17f, height * 0.075f);
    else if (s == "clouds") drawClouds(img);
    else if (s == "ground") drawGround(img);
    else if (s == "butterfly1") drawButterfly(img, rgb(255, 150, 60));
    else if (s == "butterfly2") drawButterfly(img, rgb(190, 110, 240));
    else return eng::makeDefaultStandIn(path, width, height);
  } else if (path == "images/splash.png") {
    drawTitle(img);
  } else if (path == "images/loading.png") {
    drawLoading(img);
  } else if (path == "images/fly.png") {
    drawOwlBody(img, true);
  } else if (path == "images/feather.png") {
    fillEllipse(img, width / 2.f, height / 2.f, width * 0.48f, height * 0.3f, kOwlBrown);
    // A thin pale ellipse over the brown one makes the feather's shaft.
    fillEllipse(img, width / 2.f, height / 2.f, width * 0.45f, height * 0.05f, kOwlBelly);
  } else if (path == "images/exit.png") {
    drawRoundButton(img, rgb(230, 80, 70), "X");
  } else if (path == "images/check_green.png") {
    drawRoundButton(img, rgb(80, 190, 90), "Yes");
  } else if (path == "images/check_red.png") {
    drawRoundButton(img, rgb(230, 80, 70), "No");
  } else if (startsWith(path, "images/animations/owl/")) {
    if (s == "body") drawOwlBody(img, false);
    else if (s == "eyes") drawOwlEyes(img);
    else if (s == "blink") drawOwlBlink(img);
    else return eng::makeDefaultStandIn(path, width, height);
  } else if (path == "images/core/avatar/check.png") {
    drawRoundButton(img, rgb(80, 190, 90), "");
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The six points trace the tick clockwise from the outer end of its short arm, over the button
    // painted before.
    fillPolygon(img, {{w * 0.27f, h * 0.52f}, {w * 0.37f, h * 0.42f}, {w * 0.45f, h * 0.52f},
                      {w * 0.66f, h * 0.29f}, {w * 0.76f, h * 0.39f}, {w * 0.45f, h * 0.71f}},
                rgb(255, 255, 255));
  } else if (path == "images/core/avatar/check_off.png") {
    drawRoundButton(img, rgb(190, 190, 190), "");
  } else if (startsWith(path, "images/core/avatar/")) {
    int n = 0;
    // Reads the number digit by digit: "12" gives 1, then 1 * 10 + 2 = 12.
    for (char ch : s) n = std::isdigit(static_cast<unsigned char>(ch)) ? n * 10 + (ch - '0') : n;
    drawAvatar(img, n);
  } else if (path == "images/parents/rate.png") {
    drawRoundButton(img, rgb(255, 190, 40), "");
    fillPolygon(img, starPoints(width / 2.f, height * 0.53f, width * 0.3f, width * 0.13f), rgb(255, 255, 255));
  } else if (path == "images/parents/rate_txt.png") {
    outlinedText(img, "Rate us!", height * 0.62f, width / 2.f, height / 2.f, width * 0.95f, rgb(255, 230, 90),
                 std::max(1.f, height * 0.04f));
  } else if (startsWith(path, "logo/")) {
    drawLetter(img, s);
  } else if (isTileKey(s)) {
    drawTile(img, s);
  } else if (startsWith(s, "star_")) {
    drawStar(img, s);
  } else if (startsWith(s, "label_")) {
    // Cuts off the six characters of "label_", so the rest of the name becomes the printed word.
    drawLabel(img, s.substr(6));
  } else if (s == "updated") {
    drawRibbon(img, "UPDATED", rgb(60, 150, 235));
  } else if (s == "new") {
    drawRibbon(img, "NEW", rgb(235, 60, 80));
  } else if (s == "parents") {
    drawParents(img);
  } else if (s == "xpbar") {
    drawXpFrame(img);
  } else {
    return eng::makeDefaultStandIn(path, width, height);
  }
  return img;
}

}  // namespace

// May be called repeatedly, also from several threads: the once flag lets a single registration
// through.
void installMenuArt() {
  static std::once_flag once;
  std::call_once(once, [] { eng::registerStandInGenerator(drawsPath, draw); });
}

// Gives the width and height in pixels for a piece of the logo. The letters share a height of 216
// and differ in width, so they line up in a row. The comparison is case-sensitive: l gets 72,
// while L falls through to 138.
std::pair<float, float> logoStandInPixels(const std::string& path) {
  if (path == "logo/restricted.png") return {54, 54};
  std::string_view s = stem(path);
  // Narrow letters take less room in the word mark.
  if (s == "l" || s == "i") return {72, 216};
  if (s == "T") return {156, 216};
  return {138, 216};
}

}  // namespace lumora
