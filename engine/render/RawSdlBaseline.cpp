/*
 * Draws textured quads and text labels straight through SDL, without a display tree. The
 * constructors fill one shared state: a renderer, a generated texture, pre-rendered label textures
 * and per-quad arrays. Rasterising labels and making textures happens there, so drawFrame only
 * computes corners and issues draw calls, quads first and labels on top. A separate static
 * function times a window's start-up and shares none of this state.
 */
#include "engine/render/RawSdlBaseline.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/PixelImage.h"
#include "engine/text/Font.h"

namespace eng {

struct RawSdlBaseline::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* r = nullptr;
  SDL_Texture* tex = nullptr;
  TTF_Font* font = nullptr;
  std::vector<SDL_Texture*> texts;
  std::vector<SDL_Rect> textRects;
  // Parallel arrays: index i is one quad, with its rotation in degrees and its centre and half
  // extents in pixels.
  std::vector<float> rot, px, py, halfW, halfH;
  // Scratch space for one quad's two triangles, reused so that drawing allocates no vertex storage
  // per quad.
  std::vector<SDL_Vertex> v = std::vector<SDL_Vertex>(6);
  bool spin = true;  // images turn one degree a frame; given quads stay as they are
  bool ownsRenderer = true;  // false: drawing on a window's renderer, presented each frame

  void build(int images, int texts, const std::function<float(int)>& posX,
             const std::function<float(int)>& posY, const std::function<const char*(int)>& label);
};

RawSdlBaseline::RawSdlBaseline(int width, int height, int images, int texts,
                               std::function<float(int)> posX, std::function<float(int)> posY,
                               std::function<const char*(int)> label)
    : impl_(new Impl) {
  Impl& m = *impl_;
  m.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  m.r = SDL_CreateSoftwareRenderer(m.surface);
  m.build(images, texts, posX, posY, label);
}

RawSdlBaseline::RawSdlBaseline(SDL_Renderer* target, int images, int texts,
                               std::function<float(int)> posX, std::function<float(int)> posY,
                               std::function<const char*(int)> label)
    : impl_(new Impl) {
  Impl& m = *impl_;
  // The borrowed renderer must outlive this object, whose destructor still frees textures made on
  // it.
  m.r = target;
  m.ownsRenderer = false;
  m.build(images, texts, posX, posY, label);
}

void RawSdlBaseline::Impl::build(int images, int texts, const std::function<float(int)>& posX,
                                 const std::function<float(int)>& posY,
                                 const std::function<const char*(int)>& label) {
  Impl& m = *this;
  PixelImage px(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      px.setPixel(x, y, Color(x / 63.f, y / 63.f, 0.5f, (x + y) % 9 == 0 ? 0.5f : 1.f));
  m.tex = SDL_CreateTexture(m.r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
  SDL_UpdateTexture(m.tex, nullptr, px.rgba.data(), 64 * 4);
  SDL_SetTextureBlendMode(m.tex, SDL_BLENDMODE_BLEND);
  TTF_Init();
  m.font = TTF_OpenFont(resolveFontFile("").string().c_str(), 22);
  // Without a font the loop is skipped and the frame has quads only.
  for (int i = 0; i < texts && m.font; ++i) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(m.font, label(i), SDL_Color{255, 255, 255, 255});
    // A failed label is left out of both lists, keeping texts and textRects matched by index for
    // drawFrame.
    if (!s) continue;
    m.texts.push_back(SDL_CreateTextureFromSurface(m.r, s));
    // Labels sample the caller's positions at 3i + 1, so label 2 uses index 7. Subtracting half
    // the size centres it: 80 pixels wide at x 200 starts at 160.
    m.textRects.push_back({static_cast<int>(posX(i * 3 + 1)) - s->w / 2,
                           static_cast<int>(posY(i * 3 + 1)) - s->h / 2, s->w, s->h});
    SDL_FreeSurface(s);
  }
  for (int i = 0; i < images; ++i) {
    // Start angles step by 7 degrees and wrap: image 52 gets 364 % 360 = 4.
    m.rot.push_back(static_cast<float>(i * 7 % 360));
    m.px.push_back(posX(i));
    m.py.push_back(posY(i));
    m.halfW.push_back(24);
    m.halfH.push_back(24);
  }
}

// Delegating with zero counts sets up the surface, renderer and texture; the quads are then
// appended to the empty arrays.
RawSdlBaseline::RawSdlBaseline(int width, int height, const std::vector<Quad>& quads)
    : RawSdlBaseline(width, height, 0, 0, [](int) { return 0.f; }, [](int) { return 0.f; },
                     [](int) { return ""; }) {
  Impl& m = *impl_;
  m.spin = false;
  for (const Quad& q : quads) {
    m.rot.push_back(q.rotation);
    m.px.push_back(q.x);
    m.py.push_back(q.y);
    m.halfW.push_back(q.w / 2);
    m.halfH.push_back(q.h / 2);
  }
}

RawSdlBaseline::~RawSdlBaseline() {
  Impl& m = *impl_;
  // Textures go before their renderer, and the renderer before the surface it draws on.
  for (SDL_Texture* t : m.texts) SDL_DestroyTexture(t);
  if (m.font) TTF_CloseFont(m.font);
  TTF_Quit();
  SDL_DestroyTexture(m.tex);
  if (m.ownsRenderer) SDL_DestroyRenderer(m.r);
  if (m.surface) SDL_FreeSurface(m.surface);
  delete impl_;
}

void RawSdlBaseline::drawFrame() {
  Impl& m = *impl_;
  SDL_SetRenderDrawColor(m.r, 0, 0, 0, 255);
  SDL_RenderClear(m.r);
  for (std::size_t i = 0; i < m.rot.size(); ++i) {
    // The turn comes before drawing, so image 0 first appears at 1 degree.
    if (m.spin) m.rot[i] += 1;
    float a = m.rot[i] * 3.14159265f / 180.f, cs = std::cos(a), sn = std::sin(a);
    float cx = m.px[i], cy = m.py[i];
    auto corner = [&](float lx, float ly, float u, float w) {
      SDL_Vertex out;
      // Rotates the offset about the centre. At 90 degrees, (-24, -24) becomes (24, -24),
      // clockwise on screen because y points down.
      out.position = {cx + cs * lx - sn * ly, cy + sn * lx + cs * ly};
      out.color = {255, 255, 255, 255};
      out.tex_coord = {u, w};
      return out;
    };
    const float hw = m.halfW[i], hh = m.halfH[i];
    m.v[0] = corner(-hw, -hh, 0, 0);
    m.v[1] = corner(hw, -hh, 1, 0);
    m.v[2] = corner(hw, hh, 1, 1);
    // The second triangle reuses the diagonal's two corners.
    m.v[3] = m.v[0];
    m.v[4] = m.v[2];
    m.v[5] = corner(-hw, hh, 0, 1);
    SDL_RenderGeometry(m.r, m.tex, m.v.data(), 6, nullptr, 0);
  }
  for (std::size_t i = 0; i < m.texts.size(); ++i) SDL_RenderCopy(m.r, m.texts[i], nullptr, &m.textRects[i]);
  // SDL may queue draw commands; flushing makes the software renderer finish them inside this
  // call.
  if (m.ownsRenderer) SDL_RenderFlush(m.r);
  else SDL_RenderPresent(m.r);
}

void RawSdlBaseline::setLinearFiltering(bool linear) {
  const SDL_ScaleMode mode = linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
  // Build has already made the textures, so one call covers them all and lasts for later frames.
  SDL_SetTextureScaleMode(impl_->tex, mode);
  for (SDL_Texture* t : impl_->texts) SDL_SetTextureScaleMode(t, mode);
}

double RawSdlBaseline::emptyWindowFirstPresentMs(int width, int height) {
  const auto t0 = std::chrono::steady_clock::now();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return -1;
  // Stays negative if the window or its renderer cannot be created.
  double ms = -1;
  SDL_Window* w = SDL_CreateWindow("baseline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_SHOWN);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (r) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    // Read before teardown, so destroying the window is not counted.
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    SDL_DestroyRenderer(r);
  }
  if (w) SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return ms;
}

}  // namespace eng
