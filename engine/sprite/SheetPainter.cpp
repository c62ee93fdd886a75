#include "engine/sprite/SheetPainter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "engine/core/Log.h"

namespace eng {

std::uint32_t RgbaImage::at(int x, int y) const {
  // Outside the image reads as transparent black, so callers may probe past the edges.
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Both sides share one factor: 2048 x 1000 under a cap of 1024 gives 0.5 and so 1024 x 500. A cap
// of zero or less means no cap. The floor of 1 matters for thin strips: 3000 x 1 under 1000 would
// round to a height of 0.
void cappedImageSize(int contentWidth, int contentHeight, int maxSide, int& width, int& height) {
  const int longer = std::max(contentWidth, contentHeight);
  const double k = (maxSide > 0 && longer > maxSide) ? static_cast<double>(maxSide) / longer : 1.0;
  width = std::max(1, static_cast<int>(std::lround(contentWidth * k)));
  height = std::max(1, static_cast<int>(std::lround(contentHeight * k)));
}

namespace {

struct Rgb {
  float r, g, b;
};

// Hue is in degrees and may lie outside 0..360, as callers add offsets freely; -30 wraps to 330. c
// is the strongest channel above the grey level m, and x the middle one. For h = 90 with s = v =
// 1, x is 0.5 and the second sector gives (0.5, 1, 0).
Rgb hsv(float h, float s, float v) {
  h = std::fmod(h, 360.f);
  if (h < 0) h += 360.f;
  float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60.f, 2.f) - 1)), m = v - c;
  Rgb o{0, 0, 0};
  if (h < 60)
    o = {c, x, 0};
  else if (h < 120)
    o = {x, c, 0};
  else if (h < 180)
    o = {0, c, x};
  else if (h < 240)
    o = {0, x, c};
  else if (h < 300)
    o = {x, 0, c};
  else
    o = {c, 0, x};
  return {o.r + m, o.g + m, o.b + m};
}

// 32-bit FNV-1a, which relies on unsigned wraparound. It gives the same value on every run, so a
// sheet keeps its hue; std::hash promises no such thing.
std::uint32_t hashName(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// Source-over blend of a colour with coverage a (0..1) into one pixel.
void blend(RgbaImage& img, int x, int y, Rgb c, float a) {
  // Dropping zero coverage here also keeps oa above 0 for the division in mix.
  if (a <= 0 || x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  a = std::min(a, 1.f);
  std::uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
  float da = p[3] / 255.f;
  float oa = a + da * (1 - a);
  // Dividing by oa takes the alpha back out of the colour. Half coverage over an empty pixel
  // stores the source colour unchanged with alpha 128, not a darkened colour.
  auto mix = [&](std::uint8_t dst, float src) {
    float v = (src * a + (dst / 255.f) * da * (1 - a)) / oa;
    return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
  };
  p[0] = mix(p[0], c.r);
  p[1] = mix(p[1], c.g);
  p[2] = mix(p[2], c.b);
  p[3] = static_cast<std::uint8_t>(oa * 255.f + 0.5f);
}

// Projects the point onto the segment and clamps to its ends, giving round caps. For (5, 3) and
// the segment (0, 0)-(4, 0), t is cut from 1.25 to 1 and the distance is about 3.16. A segment of
// no length counts as the point a.
float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
  float len2 = vx * vx + vy * vy;
  float t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.f, 1.f) : 0.f;
  float dx = wx - t * vx, dy = wy - t * vy;
  return std::sqrt(dx * dx + dy * dy);
}

// Text drawing through SDL_ttf with the system's rounded font, DejaVu Sans Bold otherwise.
// Without a font the pictures simply carry no text.
class TextStamp {
 public:
  TextStamp() {
    // TTF_Init and TTF_Quit count their calls, so this nests inside any other user of the font
    // library.
    if (TTF_Init() != 0) {
      logLine(std::string("sprite sheets: no text on stand-in frames: ") + TTF_GetError());
      return;
    }
    initialised_ = true;
  }
  ~TextStamp() {
    // Fonts must be closed while the library is still up, so this comes before TTF_Quit.
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    if (initialised_) TTF_Quit();
  }

  // Draws text centred on (cx, cy), at most maxW wide.
  void draw(RgbaImage& img, const std::string& text, float cx, float cy, float maxW, float height,
            Rgb colour) {
    // The height serves as the point size, at most 96; below 7 nothing is drawn.
    int size = std::clamp(static_cast<int>(height), 0, 96);
    if (size < 7 || text.empty()) return;
    TTF_Font* font = fontAt(size);
    if (!font) return;
    int tw = 0, th = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &tw, &th) != 0 || tw <= 0) return;
    if (tw > maxW) {
      // Shrinks in proportion to the measured width: size 40 at 200 pixels wide with room for 100
      // becomes 20.
      size = static_cast<int>(size * maxW / tw);
      if (size < 7) return;
      font = fontAt(size);
      if (!font) return;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return;
    // RGBA32 means R, G, B, A in byte order on any machine, so byte 3 below is the alpha. Only
    // that is used, as coverage; the colour comes from the caller.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return;
    const int x0 = static_cast<int>(cx - rgba->w / 2.f), y0 = static_cast<int>(cy - rgba->h / 2.f);
    const auto* bytes = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
      for (int x = 0; x < rgba->w; ++x) {
        float a = bytes[y * rgba->pitch + x * 4 + 3] / 255.f;
        blend(img, x0 + x, y0 + y, colour, a);
      }
    }
    SDL_FreeSurface(rgba);
  }

 private:
  TTF_Font* fontAt(int size) {
    if (!initialised_) return nullptr;
    auto it = fonts_.find(size);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = nullptr;
    for (const char* path : {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
      font = TTF_OpenFont(path, size);
      if (font) break;
    }
    // A failed open is stored too, as null, so a system without these fonts is not searched again
    // for every frame.
    fonts_[size] = font;
    return font;
  }

  bool initialised_ = false;
  std::map<int, TTF_Font*> fonts_;
};

// One picture filling the box (x0, y0)-(x1, y1) in image pixels.
void paintFigure(RgbaImage& img, TextStamp& text, float x0, float y0, float x1, float y1, float baseHue,
                 float phase, int frameNumber, const std::string& label) {
  const float w = x1 - x0, h = y1 - y0;
  // Also keeps rx and ry away from zero, since the loop divides by them.
  if (w < 1 || h < 1) return;
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, rx = w / 2, ry = h / 2;
  const float minR = std::min(rx, ry);
  const double turn = 2 * std::numbers::pi * phase;
  // The hue swings 50 degrees either way: with a base of 20 it is 70 at phase 0.25 and -30 at
  // 0.75, which hsv wraps.
  const Rgb fill = hsv(baseHue + 50.f * static_cast<float>(std::sin(turn)), 0.55f, 0.96f);
  const Rgb edge = hsv(baseHue + 180.f, 0.7f, 0.35f);
  const Rgb white{1, 1, 1};
  const Rgb tip = hsv(baseHue + 180.f, 0.8f, 0.9f);
  const float edgeWidth = std::max(1.f, minR * 0.08f);
  // The hand turns once per animation, clockwise from twelve o'clock.
  const float hx = cx + static_cast<float>(std::sin(turn)) * rx * 0.7f;
  // Image y grows downwards, hence the minus: phase 0 points up, and phase 0.25 points right, to
  // (cx + 0.7 rx, cy).
  const float hy = cy - static_cast<float>(std::cos(turn)) * ry * 0.7f;
  const float handHalf = std::max(0.8f, minR * 0.07f), tipR = std::max(1.f, minR * 0.14f);

  // Rounds outwards so partly covered border pixels are visited: a box from 10.4 to 20.2 visits
  // pixels 10 to 20.
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0))),
            iy0 = std::max(0, static_cast<int>(std::floor(y0)));
  const int ix1 = std::min(img.width, static_cast<int>(std::ceil(x1)));
  const int iy1 = std::min(img.height, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y < iy1; ++y) {
    for (int x = ix0; x < ix1; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      const float nx = (px - cx) / rx, ny = (py - cy) / ry;
      const float d = std::sqrt(nx * nx + ny * ny);  // 1 on the ellipse's rim
      // Coverage fades over about one pixel, which smooths the rim: 0.5 on the rim itself, 1 from
      // half a pixel inside, 0 from half a pixel outside.
      const float inside = std::clamp((1 - d) * minR + 0.5f, 0.f, 1.f);
      // Skips the hand and its tip as well, so neither can show outside the body.
      if (inside <= 0) continue;
      const float depth = (1 - d) * minR;  // roughly pixels from the rim
      // The blend order is the stacking order: body, then hand, then tip.
      blend(img, x, y, depth < edgeWidth ? edge : fill, inside);
      const float hd = segmentDistance(px, py, cx, cy, hx, hy);
      blend(img, x, y, white, std::clamp(handHalf - hd + 0.5f, 0.f, 1.f));
      const float td = std::hypot(px - hx, py - hy);
      blend(img, x, y, tip, std::clamp(tipR - td + 0.5f, 0.f, 1.f));
    }
  }
  // Text follows the pixel loop so that it lies over the hand. A box 100 high asks for sizes 20
  // and 22; one 30 high gets 6 for both and carries no text.
  text.draw(img, label, cx, y0 + h * 0.27f, w * 0.8f, h * 0.2f, edge);
  text.draw(img, std::to_string(frameNumber), cx, y0 + h * 0.76f, w * 0.5f, h * 0.22f, edge);
}

}  // namespace

RgbaImage paintSheet(const SpriteSheetData& data, std::string_view label, const std::vector<float>* phase,
                     int maxSide) {
  const SheetRecord& sheet = data.getSheet();
  // Without this check cappedImageSize would turn an empty sheet into a 1 x 1 image. The empty
  // result is one that savePng refuses.
  if (sheet.sheetContentWidth <= 0 || sheet.sheetContentHeight <= 0) return {};
  int w = 0, h = 0;
  cappedImageSize(sheet.sheetContentWidth, sheet.sheetContentHeight, maxSide, w, h);
  return paintSheetSized(data, label, phase, w, h);
}

RgbaImage paintSheetSized(const SpriteSheetData& data, std::string_view label,
                          const std::vector<float>* phase, int width, int height) {
  RgbaImage img;
  const SheetRecord& sheet = data.getSheet();
  if (sheet.sheetContentWidth <= 0 || sheet.sheetContentHeight <= 0 || width <= 0 || height <= 0) return img;
  img.width = width;
  img.height = height;
  img.pixels.assign(static_cast<size_t>(img.width) * img.height * 4, 0);
  // The axes scale separately, because rounding or a caller's own size can change the proportions.
  const float kx = static_cast<float>(img.width) / sheet.sheetContentWidth;
  const float ky = static_cast<float>(img.height) / sheet.sheetContentHeight;
  const float baseHue = static_cast<float>(hashName(label) % 360);
  const std::string text(label);
  const int n = static_cast<int>(sheet.frames.size());
  TextStamp stamp;
  std::vector<const SheetFrame*> drawn;  // a rectangle shared by several frames is drawn once
  for (int i = 0; i < n; ++i) {
    // The first frame to use a rectangle supplies its number and phase; if frames 3 and 7 share
    // one, it shows 3. Painting again would blend a second figure over the first.
    const SheetFrame& f = sheet.frames[i];
    bool again = false;
    for (const SheetFrame* d : drawn)
      again = again || (d->x == f.x && d->y == f.y && d->width == f.width && d->height == f.height);
    if (again) continue;
    drawn.push_back(&f);
    // A phase list that is too short falls back frame by frame, not for the whole sheet.
    const float ph = (phase && i < static_cast<int>(phase->size())) ? (*phase)[i] : static_cast<float>(i) / n;
    float x0 = f.x * kx, y0 = f.y * ky, x1 = (f.x + f.width) * kx, y1 = (f.y + f.height) * ky;
    if (!f.trimmed) {
      // An untrimmed frame has no offset to move the picture about, so it bobs inside the
      // rectangle instead.
      const float w = (x1 - x0) * 0.82f, h = (y1 - y0) * 0.82f;
      const double t = 2 * std::numbers::pi * ph;
      // The figure takes 82% of the rectangle, and the offset runs from 0.2 to 1.8 times half the
      // slack. In a rectangle 100 wide that is 1.8 to 16.2 out of 18, so the figure stays inside.
      // The vertical bob runs at twice the rate.
      const float ox = (x1 - x0 - w) / 2 * static_cast<float>(1 + 0.8 * std::sin(t));
      const float oy = (y1 - y0 - h) / 2 * static_cast<float>(1 - 0.8 * std::sin(2 * t));
      x0 += ox;
      y0 += oy;
      x1 = x0 + w;
      y1 = y0 + h;
    }
    paintFigure(img, stamp, x0, y0, x1, y1, baseHue, ph, i + 1, text);
  }
  return img;
}

bool savePng(const RgbaImage& image, const std::string& file, std::string* error) {
  if (image.width <= 0 || image.height <= 0) {
    if (error) *error = "empty image";
    return false;
  }
  // The surface borrows the pixels instead of copying them, so the image must outlive it, and
  // freeing the surface leaves them alone. The const_cast only satisfies SDL's signature; saving
  // just reads.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.pixels.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  int rc = IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    if (error) *error = IMG_GetError();
    return false;
  }
  return true;
}

std::optional<RgbaImage> loadPng(const std::string& file, std::string* error) {
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) {
    if (error) *error = IMG_GetError();
    return std::nullopt;
  }
  // Whatever pixel format the file had, the rest sees only four-byte RGBA.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) {
    if (error) *error = SDL_GetError();
    return std::nullopt;
  }
  RgbaImage img;
  img.width = rgba->w;
  img.height = rgba->h;
  img.pixels.resize(static_cast<size_t>(img.width) * img.height * 4);
  for (int y = 0; y < img.height; ++y) {
    // Copied row by row because a surface's pitch may include padding, which RgbaImage does not
    // have.
    std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(img.width) * 4,
                img.pixels.data() + static_cast<size_t>(y) * img.width * 4);
  }
  SDL_FreeSurface(rgba);
  return img;
}

}  // namespace eng
