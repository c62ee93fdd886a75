/*
 * Draws the game's pictures in code for a fixed set of image paths. The engine is given two
 * functions: paintsPath, which says whether a path belongs here, and paint, which draws it. Both
 * go through pictureOf, which turns a path into a Picture value and fills in the fruit kind, the
 * finished flag or the quarter number. The painters place their shapes by fractions of the
 * requested width and height, and later shapes cover earlier ones, so the order of the fill calls
 * matters.
 */
#include "games/language/alliteration/alliteration_art.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/assets/Paint.h"
#include "games/language/alliteration/fruit_tree_data.h"

namespace lumora::alliteration {

namespace {

using eng::Color;
using eng::PixelImage;
using namespace eng::paint;

constexpr std::string_view kDir = "images/alliteration/";
constexpr std::string_view kSideDir = "images/alliteration/side_pies/";
constexpr std::string_view kFrontDir = "images/alliteration/front_pies/";

// substr shortens the count to what is there, so a string shorter than the head just compares
// unequal.
bool startsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }
bool endsWith(std::string_view s, std::string_view tail) {
  // The length test must come first: with a shorter string the subtraction would wrap round and
  // substr would throw.
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The kind a pie picture names ("side_pies/plum_pie_empty.png" -> "plum"), or empty.
std::string pieKind(std::string_view rest) {
  auto cut = rest.find("_pie_");
  if (cut == std::string_view::npos) return {};
  std::string kind(rest.substr(0, cut));
  // A name missing from the fruit table gives an empty kind, which pictureOf takes as a path that
  // is not drawn here.
  return getTreeFruitPrms().count(kind) ? kind : std::string{};
}

// The colour of a kind's filling.
Color fillingOf(const std::string& kind) {
  // Kinds are matched by name and the rest fall through to the last line, so a kind added to the
  // fruit table is painted in apple red until it gets a line here.
  if (kind == "banana") return rgb(246, 222, 110);
  if (kind == "cherry") return rgb(165, 20, 45);
  if (kind == "lemon") return rgb(250, 232, 80);
  if (kind == "pear") return rgb(190, 210, 90);
  if (kind == "plum") return rgb(110, 45, 125);
  if (kind == "raspberry") return rgb(205, 35, 95);
  if (kind == "strawberry") return rgb(225, 45, 60);
  return rgb(205, 50, 40);  // apple
}

// A plain rectangle with a vertical gradient (rounded fills need a radius of at least 1).
void fillRect(PixelImage& img, float x0, float y0, float x1, float y1, const Color& top, const Color& bottom) {
  // The start is cut down and the end rounded up, so partly covered rows are painted whole, then
  // both are clipped to the image. With y0 = 10.4 and y1 = 20.2 rows 10 to 20 are filled.
  int iy0 = std::max(0, static_cast<int>(y0)), iy1 = std::min(img.height, static_cast<int>(std::ceil(y1)));
  int ix0 = std::max(0, static_cast<int>(x0)), ix1 = std::min(img.width, static_cast<int>(std::ceil(x1)));
  for (int y = iy0; y < iy1; ++y) {
    // The first row can begin above y0 and give a small negative share, which the clamp turns into
    // the pure top colour. The divisor of at least 1 keeps a flat rectangle from dividing by zero.
    Color c = mix(top, bottom, clamp01((y - y0) / std::max(1.f, y1 - y0)));
    for (int x = ix0; x < ix1; ++x) img.blendPixel(x, y, c);
  }
}
void fillRect(PixelImage& img, float x0, float y0, float x1, float y1, const Color& c) {
  fillRect(img, x0, y0, x1, y1, c, c);
}

// Shared by the side view and the quarters, so that the crust has the same colours when the game
// changes from one view to the other.
const Color kCrust = rgb(226, 168, 84), kCrustDark = rgb(184, 120, 50), kTin = rgb(150, 155, 165);

// ---- Trees ----

PixelImage paintTree(bool bush, int w, int h) {
  PixelImage img(w, h);
  const Color leaf = rgb(70, 150, 60), leafDark = rgb(45, 115, 45), leafLight = rgb(110, 185, 80);
  if (bush) {
    // A low leafy patch for the strawberries.
    fillEllipse(img, w * 0.5f, h * 0.78f, w * 0.48f, h * 0.2f, leafDark);
    for (int i = 0; i < 9; ++i) {
      // Nine clumps run from 0.1 to 0.9 of the width, and the sine lifts or lowers each by up to
      // 0.08 of the height so the top looks uneven.
      float cx = w * (0.1f + 0.1f * i), cy = h * (0.55f + 0.08f * std::sin(i * 1.7f));
      fillEllipse(img, cx, cy, w * 0.09f, h * 0.22f, i % 2 ? leaf : leafLight);
    }
    return img;
  }
  const Color bark = rgb(120, 80, 45);
  fillPolygon(img, {{w * 0.44f, h * 0.5f}, {w * 0.56f, h * 0.5f}, {w * 0.6f, h * 1.f}, {w * 0.4f, h * 1.f}}, bark);
  fillPolygon(img, {{w * 0.47f, h * 0.62f}, {w * 0.5f, h * 0.6f}, {w * 0.3f, h * 0.45f}, {w * 0.27f, h * 0.47f}},
              bark);
  // The dark crown goes over the top of the trunk and the branch, and the lighter blobs go over
  // the crown, leaving dark leaf at the edges.
  fillEllipse(img, w * 0.5f, h * 0.38f, w * 0.49f, h * 0.35f, leafDark);
  const float blobs[][3] = {{0.28f, 0.34f, 0.2f}, {0.5f, 0.2f, 0.22f}, {0.72f, 0.32f, 0.2f},
                            {0.36f, 0.52f, 0.18f}, {0.64f, 0.52f, 0.18f}, {0.5f, 0.4f, 0.2f}};
  int i = 0;
  for (const auto& b : blobs) {
    // The height cancels out in the second radius, which leaves w * b[2], the same as the first.
    // The blobs stay round even when the picture is not square.
    fillEllipse(img, w * b[0], h * b[1], w * b[2], h * b[2] * w / h, (i++ % 2) ? leaf : leafLight);
  }
  return img;
}

// ---- Fruits with no emoji ----

PixelImage paintPlum(int w, int h) {
  PixelImage img(w, h);
  fillEllipse(img, w * 0.5f, h * 0.56f, w * 0.44f, h * 0.4f, rgb(105, 40, 120));
  fillEllipse(img, w * 0.38f, h * 0.45f, w * 0.1f, h * 0.08f, rgb(160, 110, 175));
  fillPolygon(img, {{w * 0.49f, h * 0.18f}, {w * 0.53f, h * 0.18f}, {w * 0.56f, h * 0.04f}, {w * 0.52f, h * 0.03f}},
              rgb(110, 75, 40));
  fillEllipse(img, w * 0.66f, h * 0.1f, w * 0.14f, h * 0.05f, rgb(80, 160, 70));
  return img;
}

PixelImage paintRaspberry(int w, int h) {
  PixelImage img(w, h);
  const Color red = rgb(205, 35, 95), light = rgb(235, 95, 140);
  // Rows of little drupelets, narrowing towards the tip.
  for (int row = 0; row < 6; ++row) {
    float y = h * (0.3f + row * 0.11f);
    // The half width shrinks from 0.42 of the width in row 0 to 0.145 in row 5, which gives the
    // berry its taper.
    float half = w * (0.42f - row * 0.055f);
    // Integer division drops one drupelet every second row: 5, 5, 4, 4, 3, 3.
    int n = std::max(2, 5 - row / 2);
    float r = std::max(2.f, w * 0.1f);
    for (int k = 0; k < n; ++k) {
      // The drupelets divide the row into n - 1 equal gaps, so the first and last lie exactly on
      // its ends. In row 0, with n = 5 and half = 0.42w, they are 0.21w apart.
      float x = w * 0.5f - half + (n == 1 ? half : 2 * half * k / (n - 1));
      fillCircle(img, x, y, r, red);
      fillCircle(img, x - r * 0.3f, y - r * 0.3f, r * 0.35f, light);
    }
  }
  for (int k = 0; k < 5; ++k) {
    // The leaves fan out from -1.1 to 1.1 radians. Only the sine is used, so they spread sideways
    // at one height and crowd together towards the ends.
    float a = -1.1f + 0.55f * k;
    fillEllipse(img, w * 0.5f + std::sin(a) * w * 0.16f, h * 0.18f, w * 0.1f, h * 0.04f, rgb(80, 160, 70));
  }
  return img;
}

// ---- Basket ----

PixelImage paintBasketBack(int w, int h) {
  PixelImage img(w, h);
  const Color wicker = rgb(150, 95, 45), inside = rgb(95, 58, 28);
  // The handle: the upper half of a thick ring.
  const float cx = w * 0.5f, cy = h * 0.66f, ro = w * 0.44f, ri = w * 0.37f;
  // Stopping at the ring's centre line is what leaves only the upper half.
  for (int y = 0; y < static_cast<int>(cy); ++y) {
    for (int x = 0; x < w; ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      // The smaller distance to the two ring edges, plus half a pixel, is the pixel's coverage. A
      // pixel centred on an edge gets 0.5 and one half a pixel further in gets 1, so both edges
      // come out smooth.
      float cover = clamp01(std::min(ro - d, d - ri) + 0.5f);
      if (cover > 0) img.blendPixel(x, y, wicker, cover);
    }
  }
  // Painted after the handle so that the dark opening hides the handle's feet.
  fillEllipse(img, cx, h * 0.68f, w * 0.49f, h * 0.13f, inside);
  fillRounded(img, w * 0.02f, h * 0.68f, w * 0.98f, h * 1.f, w * 0.05f, inside);
  return img;
}

PixelImage paintBasketFront(int w, int h) {
  PixelImage img(w, h);
  const Color a = rgb(190, 130, 65), b = rgb(160, 100, 45), rim = rgb(215, 160, 90);
  fillPolygon(img, {{0, h * 0.08f}, {w * 1.f, h * 0.08f}, {w * 0.86f, h * 1.f}, {w * 0.14f, h * 1.f}}, a);
  // Woven bands: darker stripes across, and short upright strokes offset row by row.
  for (int row = 0; row < 5; ++row) {
    float y0 = h * (0.2f + row * 0.16f), y1 = y0 + h * 0.07f;
    // Follows the slanting sides roughly: the band is drawn in by 0.028w in row 0 and by about
    // 0.118w in row 4.
    float inset = w * 0.14f * (y0 / h);
    fillRounded(img, inset, y0, w - inset, y1, h * 0.03f, b);
    for (int k = 0; k < 9; ++k) {
      // Odd rows move by 0.045w, about half the spacing of 0.095w, which makes the weave
      // alternate.
      float x = w * (0.12f + 0.095f * k) + (row % 2 ? w * 0.045f : 0);
      // Leaves out strokes that would stick out past the band. In row 3 the ninth stroke lands at
      // 0.925w, beyond the limit of about 0.905w.
      if (x > inset && x < w - inset) fillRounded(img, x - w * 0.012f, y0 - h * 0.05f, x + w * 0.012f, y1 + h * 0.05f,
                                                  w * 0.01f, b);
    }
  }
  // The rim comes last to cover the top edge of the weave.
  fillRounded(img, 0, 0, w * 1.f, h * 0.16f, h * 0.08f, rim);
  return img;
}

// ---- The pie machine ----

PixelImage paintConveyor(int w, int h) {
  PixelImage img(w, h);
  const Color metal = rgb(120, 128, 140), dark = rgb(60, 64, 72), belt = rgb(45, 45, 50);
  // Legs under the belt, then the belt with its rollers along the top edge.
  for (int k = 0; k < 5; ++k) {
    float x = w * (0.08f + 0.21f * k);
    fillRounded(img, x - w * 0.012f, h * 0.1f, x + w * 0.012f, h * 0.98f, w * 0.006f, metal);
  }
  // The dark bar across the feet and the belt are painted over the legs, so they hide the legs'
  // ends.
  fillRounded(img, w * 0.02f, h * 0.9f, w * 0.98f, h * 0.98f, h * 0.03f, dark);
  fillRounded(img, 0, h * 0.005f, w * 1.f, h * 0.13f, h * 0.06f, belt);
  // The rollers stand 0.04w apart, from 0.02w to 0.94w, and lie on the belt because they are
  // painted after it.
  for (int k = 0; k < 24; ++k) fillCircle(img, w * (0.02f + 0.04f * k), h * 0.07f, h * 0.035f, metal);
  return img;
}

PixelImage paintMachineFront(int w, int h) {
  PixelImage img(w, h);
  const Color body = rgb(205, 70, 60), bodyDark = rgb(160, 45, 45), steel = rgb(175, 182, 192), ink = rgb(50, 50, 60);
  // The hopper the fruit pours into, on top of the body.
  fillPolygon(img, {{0, h * 0.0f}, {w * 1.f, 0}, {w * 0.7f, h * 0.13f}, {w * 0.3f, h * 0.13f}}, steel);
  fillPolygon(img, {{w * 0.1f, h * 0.01f}, {w * 0.9f, h * 0.01f}, {w * 0.66f, h * 0.11f}, {w * 0.34f, h * 0.11f}},
              rgb(90, 95, 105));
  // The body starts at 0.12h while the hopper reaches down to 0.13h; this small overlap leaves no
  // gap between them.
  fillRounded(img, w * 0.05f, h * 0.12f, w * 0.95f, h * 0.99f, w * 0.12f, body, bodyDark);
  // Dials and a light.
  fillCircle(img, w * 0.32f, h * 0.2f, w * 0.12f, steel);
  fillCircle(img, w * 0.32f, h * 0.2f, w * 0.08f, rgb(255, 255, 255));
  fillPolygon(img, {{w * 0.31f, h * 0.2f}, {w * 0.33f, h * 0.2f}, {w * 0.39f, h * 0.165f}}, ink);
  fillCircle(img, w * 0.7f, h * 0.2f, w * 0.07f, rgb(255, 215, 60));
  // The tunnel the pie rides through, and a grille below it.
  fillRounded(img, w * 0.12f, h * 0.3f, w * 0.88f, h * 0.46f, w * 0.08f, ink);
  for (int k = 0; k < 5; ++k) {
    float y = h * (0.56f + k * 0.07f);
    fillRounded(img, w * 0.2f, y, w * 0.8f, y + h * 0.025f, h * 0.012f, bodyDark);
  }
  return img;
}

// ---- Pies ----

PixelImage paintSidePie(const std::string& kind, bool complete, int w, int h) {
  PixelImage img(w, h);
  // The tin, and the crust's rim over it.
  fillPolygon(img, {{w * 0.04f, h * 0.45f}, {w * 0.96f, h * 0.45f}, {w * 0.86f, h * 0.98f}, {w * 0.14f, h * 0.98f}},
              kTin);
  fillRounded(img, 0, h * 0.36f, w * 1.f, h * 0.56f, h * 0.1f, kCrust);
  // An empty pie stops at the tin and the pale rim. The baked one adds a lid, three slits that
  // show the filling, and a browner rim, so the kind changes the picture only here.
  if (complete) {
    fillEllipse(img, w * 0.5f, h * 0.42f, w * 0.46f, h * 0.38f, kCrust);
    for (int k = 0; k < 3; ++k) {
      float x = w * (0.32f + 0.18f * k);
      fillRounded(img, x - w * 0.025f, h * 0.16f, x + w * 0.025f, h * 0.4f, w * 0.02f, fillingOf(kind));
    }
    fillRounded(img, 0, h * 0.4f, w * 1.f, h * 0.58f, h * 0.1f, kCrustDark);
  }
  return img;
}

// One quarter of the pie seen from above; `piece` 1 top left, 2 top right, 3 bottom left,
// 4 bottom right. The pie's centre is the quarter's inner corner, so the quarters meet.
PixelImage paintPieQuarter(const std::string& kind, int piece, int w, int h) {
  PixelImage img(w, h);
  // Quarters 1 and 3 lie left of the centre, so their centre is at the right edge; quarters 1 and
  // 2 lie above it, so theirs is at the bottom edge. For piece 1 this gives the corner (w, h).
  const float cx = (piece == 1 || piece == 3) ? static_cast<float>(w) : 0.f;
  const float cy = (piece == 1 || piece == 2) ? static_cast<float>(h) : 0.f;
  // The shorter side sets the radius so the arc stays within the quarter. At 100 by 100 the pie
  // reaches 97 pixels from the corner and the filling about 81.
  const float r = std::min(w, h) * 0.97f, inner = r * 0.84f;
  const Color filling = fillingOf(kind);
  const float strip = r * 0.11f, pitch = r * 0.4f;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      float d = std::hypot(dx, dy);
      // Fades the rim over one pixel; pixels fully outside the circle are skipped and stay as they
      // were.
      float cover = clamp01(r - d + 0.5f);
      if (cover <= 0) continue;
      Color c = kCrust;
      if (d < inner) {
        // A lattice over the filling, laid out from the pie's centre so the quarters match.
        float mx = std::fmod(std::abs(dx) + pitch / 2, pitch), my = std::fmod(std::abs(dy) + pitch / 2, pitch);
        bool onStrip = mx < strip || my < strip;
        c = onStrip ? kCrust : filling;
      } else if (d < inner + r * 0.03f) {
        c = kCrustDark;
      }
      img.blendPixel(x, y, c, cover);
    }
  }
  return img;
}

// ---- Backgrounds ----

PixelImage paintGarden(int w, int h) {
  PixelImage img(w, h);
  fillRect(img, 0, 0, w * 1.f, h * 0.7f, rgb(140, 200, 245), rgb(200, 232, 250));
  fillEllipse(img, w * 0.2f, h * 0.72f, w * 0.5f, h * 0.12f, rgb(120, 190, 90));
  fillEllipse(img, w * 0.8f, h * 0.7f, w * 0.45f, h * 0.12f, rgb(110, 180, 85));
  // The grass is painted after the two hills and covers all of them below 0.7h, so only their tops
  // stand out against the sky.
  fillRect(img, 0, h * 0.7f, w * 1.f, h * 1.f, rgb(120, 190, 85), rgb(85, 150, 60));
  fillCircle(img, w * 0.88f, h * 0.14f, h * 0.07f, rgb(255, 225, 90));
  return img;
}

PixelImage paintBakery(int w, int h) {
  PixelImage img(w, h);
  fillRect(img, 0, 0, w * 1.f, h * 0.62f, rgb(252, 236, 205), rgb(245, 220, 180));
  // A tiled lower wall and the floor.
  fillRect(img, 0, h * 0.62f, w * 1.f, h * 0.92f, rgb(215, 215, 220));
  const float tile = h * 0.06f;
  for (int row = 0; row * tile < h * 0.3f; ++row) {
    for (int col = 0; col * tile < w; ++col) {
      float x0 = col * tile, y0 = h * 0.62f + row * tile;
      // Adding row and column alternates the two colours like a chessboard.
      Color c = (row + col) % 2 ? rgb(250, 250, 250) : rgb(170, 210, 230);
      fillRounded(img, x0 + 1, y0 + 1, x0 + tile - 1, y0 + tile - 1, tile * 0.1f, c);
    }
  }
  // Comes after the tiles so that a tile reaching below 0.92h is covered by the floor.
  fillRect(img, 0, h * 0.92f, w * 1.f, h * 1.f, rgb(160, 110, 70));
  // A window with its frame.
  fillRounded(img, w * 0.72f, h * 0.1f, w * 0.92f, h * 0.42f, h * 0.02f, rgb(255, 255, 255));
  fillRounded(img, w * 0.735f, h * 0.125f, w * 0.905f, h * 0.395f, h * 0.015f, rgb(160, 210, 245));
  return img;
}

enum class Picture { None, Tree, Bush, Plum, Raspberry, BasketBack, BasketFront, Conveyor, Front, Side, Quarter,
                     Garden, Bakery };

// Decides which picture a path stands for. The out values are written only where they apply, so
// the caller must set complete and piece beforehand; kind may be filled even when the answer is
// None.
Picture pictureOf(std::string_view path, std::string& kind, bool& complete, int& piece) {
  if (path == "images/bg/garden.jpg") return Picture::Garden;
  if (path == "images/bg/bakery.jpg") return Picture::Bakery;
  if (!startsWith(path, kDir)) return Picture::None;
  // The pie folders lie inside the main folder, so they are tested before the plain file names.
  if (startsWith(path, kSideDir)) {
    std::string_view rest = path.substr(kSideDir.size());
    kind = pieKind(rest);
    if (kind.empty()) return Picture::None;
    if (endsWith(rest, "_pie_empty.png")) return Picture::Side;
    if (endsWith(rest, "_pie_complete.png")) {
      complete = true;
      return Picture::Side;
    }
    return Picture::None;
  }
  if (startsWith(path, kFrontDir)) {
    std::string_view rest = path.substr(kFrontDir.size());
    kind = pieKind(rest);
    // An unknown kind skips the loop. Otherwise the ending gives the quarter: "plum_pie_03.png"
    // sets piece to 3, and numbers outside 1 to 4 match nothing.
    for (int p = 1; p <= 4 && !kind.empty(); ++p) {
      if (endsWith(rest, "_pie_0" + std::to_string(p) + ".png")) {
        piece = p;
        return Picture::Quarter;
      }
    }
    return Picture::None;
  }
  std::string_view name = path.substr(kDir.size());
  if (name == "plum.png") return Picture::Plum;
  if (name == "raspberry.png") return Picture::Raspberry;
  if (name == "fruit_basket_back.png") return Picture::BasketBack;
  if (name == "fruit_basket_front.png") return Picture::BasketFront;
  if (name == "pie_machine_conveyor.png") return Picture::Conveyor;
  if (name == "pie_machine_front.png") return Picture::Front;
  if (endsWith(name, "_tree.png")) {
    // The 9 is the length of "_tree.png", so "pear_tree.png" leaves "pear". The kind is then
    // checked against the fruit table.
    kind = std::string(name.substr(0, name.size() - 9));
    if (!getTreeFruitPrms().count(kind)) return Picture::None;
    return kind == "strawberry" ? Picture::Bush : Picture::Tree;
  }
  return Picture::None;
}

PixelImage paint(std::string_view path, int w, int h) {
  std::string kind;
  bool complete = false;
  int piece = 0;
  switch (pictureOf(path, kind, complete, piece)) {
    case Picture::Tree: return paintTree(false, w, h);
    case Picture::Bush: return paintTree(true, w, h);
    case Picture::Plum: return paintPlum(w, h);
    case Picture::Raspberry: return paintRaspberry(w, h);
    case Picture::BasketBack: return paintBasketBack(w, h);
    case Picture::BasketFront: return paintBasketFront(w, h);
    case Picture::Conveyor: return paintConveyor(w, h);
    case Picture::Front: return paintMachineFront(w, h);
    case Picture::Side: return paintSidePie(kind, complete, w, h);
    case Picture::Quarter: return paintPieQuarter(kind, piece, w, h);
    case Picture::Garden: return paintGarden(w, h);
    case Picture::Bakery: return paintBakery(w, h);
    case Picture::None: break;
  }
  return eng::makeDefaultStandIn(path, w, h);
}

}  // namespace

// Asks the same function that paint uses, so the two cannot disagree about a path. The three out
// values are not needed here.
bool paintsPath(std::string_view path) {
  std::string kind;
  bool complete = false;
  int piece = 0;
  return pictureOf(path, kind, complete, piece) != Picture::None;
}

void registerArt() {
  static std::once_flag once;
  // The game's constructor calls this each time a scene is built; the flag keeps the pair from
  // being registered again.
  std::call_once(once, [] { eng::registerStandInGenerator(paintsPath, paint); });
}

}  // namespace lumora::alliteration
