#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Canvas.h"
#include "engine/core/Log.h"
#include "engine/display/DrawContext.h"
#include "engine/display/Group.h"

namespace eng {

namespace {

// Frames a prepared texture is kept before its first draw, whatever the budget.
constexpr long kPreparedFrames = 90;

struct TextureEntry {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  long lastUsed = 0;
};

// An image texture in the renderer's table. A free place has serial 0.
struct ImageEntry : TextureEntry {
  std::uint64_t serial = 0;
  std::string key;  // its LoadedImage key
};

// Serials of image textures, unique across every renderer of the process, so a display
// object's note of a texture can only ever match the texture it was made for.
std::uint64_t nextTextureSerial() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

SDL_BlendMode sdlBlend(BlendMode m) {
  switch (m) {
    case BlendMode::Normal: return SDL_BLENDMODE_BLEND;
    case BlendMode::Add: return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply: return SDL_BLENDMODE_MUL;
    case BlendMode::Screen:
      return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR,
                                        SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
  }
  return SDL_BLENDMODE_BLEND;
}

SDL_Texture* makeTexture(SDL_Renderer* r, const PixelImage& img, int access = SDL_TEXTUREACCESS_STATIC) {
  if (img.empty()) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, access, img.width, img.height);
  if (!t) {
    logLine(std::string("render: cannot create a texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

// Text textures are quantised to a few drawn scales so a scale tween does not make one
// texture a frame.
float quantiseTextScale(float s) {
  if (!(s > 0)) return 1;
  return std::clamp(std::round(s * 4) / 4, 0.25f, 4.f);
}

}  // namespace

struct Renderer::Impl : DrawContext {
  bool offscreen = false;
  bool ownsVideo = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  SDL_Surface* surface = nullptr;
  float canvasW = 1200, canvasH = 800;
  float offscreenScale = 1;
  Color clear{0, 0, 0, 1};
  bool fullscreen = false;
  // Letterbox: canvas -> output pixels.
  float scale = 1, offX = 0, offY = 0;
  int outW = 0, outH = 0;
  RenderStats stats;
  long frame = 0;

  // Image textures: a table (places are reused, each texture gets a new serial), found by
  // LoadedImage key, and by path|w|h|2x for a draw that brings no note of its texture.
  struct KeyRef {
    std::uint32_t entry = 0;
    std::uint64_t serial = 0;
  };
  std::vector<ImageEntry> imageEntries;
  std::vector<std::uint32_t> freeImageEntries;
  std::unordered_map<std::string, std::uint32_t> imageTextures;  // by LoadedImage key
  std::unordered_map<std::string, KeyRef> imageKeys;            // by path|w|h|2x
  std::unordered_map<std::string, TextureEntry> textTextures;
  std::size_t imageTextureBytes = 0;

  // Geometry batch: consecutive triangles with the same texture and blend mode.
  std::vector<SDL_Vertex> batch;
  SDL_Texture* batchTexture = nullptr;
  BlendMode batchBlend = BlendMode::Normal;
  // Clip stack in output pixels; empty means no clip.
  std::vector<SDL_Rect> clips;
  // Extra offset while drawing into a mask layer (output pixel -> layer pixel).
  float layerX = 0, layerY = 0;

  ~Impl() override { destroy(); }

  void destroy() {
    clearTextures();
    if (sdl) SDL_DestroyRenderer(sdl);
    sdl = nullptr;
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo = false;
  }

  void clearTextures() {
    for (ImageEntry& e : imageEntries) {
      if (e.texture) SDL_DestroyTexture(e.texture);
    }
    for (auto& [k, e] : textTextures) {
      if (e.texture) SDL_DestroyTexture(e.texture);
    }
    imageEntries.clear();
    freeImageEntries.clear();
    imageTextures.clear();
    imageKeys.clear();
    textTextures.clear();
    imageTextureBytes = 0;
  }

  void updateLetterbox() {
    if (!sdl) return;
    SDL_GetRendererOutputSize(sdl, &outW, &outH);
    if (offscreen) {
      scale = offscreenScale;
      offX = offY = 0;
      return;
    }
    if (canvasW <= 0 || canvasH <= 0 || outW <= 0 || outH <= 0) {
      scale = 1;
      offX = offY = 0;
      return;
    }
    scale = std::min(outW / canvasW, outH / canvasH);
    offX = (outW - canvasW * scale) / 2;
    offY = (outH - canvasH * scale) / 2;
  }

  // --- DrawContext
  float pixelScale() const override {
    return std::sqrt(std::fabs(transform_.determinant()));
  }

  void flush() {
    if (batch.empty()) return;
    SDL_BlendMode bm = sdlBlend(batchBlend);
    if (batchTexture) {
      if (SDL_SetTextureBlendMode(batchTexture, bm) != 0) {
        SDL_SetTextureBlendMode(batchTexture, batchBlend == BlendMode::Screen ? SDL_BLENDMODE_ADD
                                                                               : SDL_BLENDMODE_BLEND);
      }
    } else if (SDL_SetRenderDrawBlendMode(sdl, bm) != 0) {
      SDL_SetRenderDrawBlendMode(sdl, batchBlend == BlendMode::Screen ? SDL_BLENDMODE_ADD
                                                                       : SDL_BLENDMODE_BLEND);
    }
    clipBatchToTarget();
    if (!batch.empty()) {
      SDL_RenderGeometry(sdl, batchTexture, batch.data(), static_cast<int>(batch.size()), nullptr, 0);
      ++stats.drawCalls;
    }
    batch.clear();
    if (batchTexture) SDL_SetTextureBlendMode(batchTexture, SDL_BLENDMODE_BLEND);
  }

  // Cuts the batch's triangles to the current target's rectangle. SDL's software renderer
  // reads outside its buffers when a textured triangle reaches far beyond the target (a large
  // rotated background), so nothing that lies outside is ever handed to it.
  void clipBatchToTarget() {
    int tw = 0, th = 0;
    if (SDL_Texture* target = SDL_GetRenderTarget(sdl)) {
      SDL_QueryTexture(target, nullptr, nullptr, &tw, &th);
    } else {
      SDL_GetRendererOutputSize(sdl, &tw, &th);
    }
    if (tw <= 0 || th <= 0) return;
    const float x0 = 0, y0 = 0, x1 = static_cast<float>(tw), y1 = static_cast<float>(th);
    auto inside = [&](const SDL_Vertex& v) {
      return v.position.x >= x0 && v.position.x <= x1 && v.position.y >= y0 && v.position.y <= y1;
    };
    bool allInside = std::all_of(batch.begin(), batch.end(), inside);
    if (allInside) return;

    auto lerp = [](const SDL_Vertex& a, const SDL_Vertex& b, float t) {
      SDL_Vertex r;
      r.position.x = a.position.x + (b.position.x - a.position.x) * t;
      r.position.y = a.position.y + (b.position.y - a.position.y) * t;
      r.tex_coord.x = a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t;
      r.tex_coord.y = a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t;
      auto mix = [t](Uint8 p, Uint8 q) {
        return static_cast<Uint8>(std::lround(p + (static_cast<float>(q) - p) * t));
      };
      r.color = {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                 mix(a.color.a, b.color.a)};
      return r;
    };
    // One edge of the target at a time (Sutherland-Hodgman): keep what lies on its inner side.
    auto clipEdge = [&](const std::vector<SDL_Vertex>& in, auto dist) {
      std::vector<SDL_Vertex> out;
      for (std::size_t i = 0; i < in.size(); ++i) {
        const SDL_Vertex& a = in[i];
        const SDL_Vertex& b = in[(i + 1) % in.size()];
        float da = dist(a), db = dist(b);
        if (da >= 0) out.push_back(a);
        if ((da >= 0) != (db >= 0)) out.push_back(lerp(a, b, da / (da - db)));
      }
      return out;
    };
    std::vector<SDL_Vertex> clipped;
    clipped.reserve(batch.size());
    for (std::size_t i = 0; i + 2 < batch.size(); i += 3) {
      if (inside(batch[i]) && inside(batch[i + 1]) && inside(batch[i + 2])) {
        clipped.insert(clipped.end(), batch.begin() + static_cast<long>(i), batch.begin() + static_cast<long>(i) + 3);
        continue;
      }
      std::vector<SDL_Vertex> poly{batch[i], batch[i + 1], batch[i + 2]};
      poly = clipEdge(poly, [&](const SDL_Vertex& v) { return v.position.x - x0; });
      if (!poly.empty()) poly = clipEdge(poly, [&](const SDL_Vertex& v) { return x1 - v.position.x; });
      if (!poly.empty()) poly = clipEdge(poly, [&](const SDL_Vertex& v) { return v.position.y - y0; });
      if (!poly.empty()) poly = clipEdge(poly, [&](const SDL_Vertex& v) { return y1 - v.position.y; });
      for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
        clipped.push_back(poly[0]);
        clipped.push_back(poly[k]);
        clipped.push_back(poly[k + 1]);
      }
    }
    batch.swap(clipped);
  }

  // tw x th: the texture's size in pixels (the caches keep it, so SDL is not asked).
  void submit(SDL_Texture* tex, int tw, int th, BlendMode mode, const Vertex* v,
              std::size_t count) {
    if (count < 3) return;
    if (tex != batchTexture || mode != batchBlend) {
      flush();
      batchTexture = tex;
      batchBlend = mode;
    }
    count -= count % 3;
    const Affine& m = transform_;
    // Texture coordinates are kept half a texel inside the texture: SDL's software renderer
    // samples past the last row or column of a rotated quad that reaches exactly to the edge.
    // An upright quad is left as it is: the software renderer copies it as a rectangle, and
    // the inset would make it copy one texel fewer, stretched (slower, and a column doubled).
    float uMin = 0, uMax = 1, vMin = 0, vMax = 1;
    const bool upright = m.b == 0 && m.c == 0 && m.a > 0 && m.d > 0;
    if (tex && !upright && tw > 0 && th > 0) {
      uMin = 0.5f / static_cast<float>(tw);
      uMax = 1 - uMin;
      vMin = 0.5f / static_cast<float>(th);
      vMax = 1 - vMin;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const Vertex& in = v[i];
      SDL_Vertex out;
      out.position.x = m.a * in.x + m.c * in.y + m.tx - layerX;
      out.position.y = m.b * in.x + m.d * in.y + m.ty - layerY;
      out.color.r = in.color.r8();
      out.color.g = in.color.g8();
      out.color.b = in.color.b8();
      out.color.a = Color::toByte(in.color.a * alpha_);
      out.tex_coord.x = std::clamp(in.u, uMin, uMax);
      out.tex_coord.y = std::clamp(in.v, vMin, vMax);
      batch.push_back(out);
    }
  }

  void fillTriangles(const Vertex* v, std::size_t count, BlendMode mode) override {
    submit(nullptr, 0, 0, mode, v, count);
  }

  // The image's texture, made on first use. A source that brings a note (TextureSlot) of a
  // texture this renderer still holds, made for the same path, size and resolution, is
  // answered from the note; otherwise the texture is looked up by key (or made) and noted.
  ImageEntry* imageEntry(const ImageSource& src) {
    const bool twoX = scale >= 1.3f;
    if (TextureSlot* slot = src.slot) {
      if (slot->serial != 0 && slot->entry < imageEntries.size()) {
        ImageEntry& e = imageEntries[slot->entry];
        if (e.serial == slot->serial && slot->twoX == twoX && slot->width == src.width &&
            slot->height == src.height && slot->path == src.path) {
          e.lastUsed = frame;
          return &e;
        }
      }
    }
    const std::string lookup = imageLookup(src);
    ImageEntry* e = findImageTexture(lookup);
    if (!e) e = &adoptImage(lookup, loadImage(src.path, src.width, src.height, scale));
    e->lastUsed = frame;
    noteImage(src, *e);
    return e;
  }

  // Writes the source's note (when it brings one) of the texture e.
  void noteImage(const ImageSource& src, const ImageEntry& e) {
    TextureSlot* slot = src.slot;
    if (!slot) return;
    slot->serial = e.serial;
    slot->entry = static_cast<std::uint32_t>(&e - imageEntries.data());
    slot->path.assign(src.path);
    slot->width = src.width;
    slot->height = src.height;
    slot->twoX = scale >= 1.3f;
  }

  std::string imageLookup(const ImageSource& src) const {
    std::string lookup;
    lookup.reserve(src.path.size() + 32);
    lookup.append(src.path).append("|").append(std::to_string(src.width)).append("|");
    lookup.append(std::to_string(src.height)).append(scale >= 1.3f ? "|2x" : "|1x");
    return lookup;
  }

  ImageEntry* findImageTexture(const std::string& lookup) {
    auto k = imageKeys.find(lookup);
    if (k == imageKeys.end() || k->second.entry >= imageEntries.size()) return nullptr;
    ImageEntry& e = imageEntries[k->second.entry];
    return e.serial == k->second.serial ? &e : nullptr;
  }

  // The texture of a loaded picture, made now (in a free place of the table, with a new
  // serial) unless another path made it already.
  ImageEntry& adoptImage(const std::string& lookup, const LoadedImage& li) {
    std::uint32_t index;
    auto t = imageTextures.find(li.key);
    if (t != imageTextures.end()) {
      index = t->second;
    } else {
      if (freeImageEntries.empty()) {
        index = static_cast<std::uint32_t>(imageEntries.size());
        imageEntries.emplace_back();
      } else {
        index = freeImageEntries.back();
        freeImageEntries.pop_back();
      }
      ImageEntry& e = imageEntries[index];
      e.texture = makeTexture(sdl, *li.pixels);
      e.width = li.pixels->width;
      e.height = li.pixels->height;
      e.lastUsed = frame;
      e.serial = nextTextureSerial();
      e.key = li.key;
      imageTextures[li.key] = index;
      imageTextureBytes += static_cast<std::size_t>(e.width) * e.height * 4;
    }
    imageKeys[lookup] = KeyRef{index, imageEntries[index].serial};
    return imageEntries[index];
  }

  void drawImageTriangles(const ImageSource& image, const Vertex* v, std::size_t count,
                          BlendMode mode) override {
    if (image.path.empty()) return;
    const ImageEntry* e = imageEntry(image);
    if (!e->texture) return;
    submit(e->texture, e->width, e->height, mode, v, count);
  }

  void drawText(std::string_view text, const TextStyle& style, const Color& color,
                const Bounds& box) override {
    if (text.empty() || box.empty()) return;
    float q = quantiseTextScale(pixelScale());
    std::string key;
    key.reserve(text.size() + style.font.size() + 48);
    key.append(style.font).append("|").append(std::to_string(style.size)).append("|");
    key.append(std::to_string(style.width)).append("|");
    key.push_back(static_cast<char>('0' + static_cast<int>(style.align)));
    key.append("|").append(std::to_string(q)).append("|").append(text);
    TextureEntry* e;
    auto it = textTextures.find(key);
    if (it != textTextures.end()) {
      e = &it->second;
    } else {
      PixelImage img = rasterizeText(text, style, Color(1, 1, 1, 1), q);
      TextureEntry ne;
      ne.texture = makeTexture(sdl, img);
      ne.width = img.width;
      ne.height = img.height;
      e = &textTextures.emplace(key, ne).first->second;
      ++stats.textTextures;
    }
    e->lastUsed = frame;
    if (!e->texture) return;
    // The texture holds the text at q pixels a unit, its size rounded up from the box's: the
    // whole of it is drawn from the box's corner at that density (the rounding adds less than
    // a pixel of transparent edge).
    const Affine& m = transform_;
    if (m.b == 0 && m.c == 0 && std::fabs(m.a - q) < 1e-4f && std::fabs(m.d - q) < 1e-4f) {
      // Upright at exactly q pixels a unit: copied texel for texel onto whole pixels (sharp,
      // and far cheaper in the software renderer than textured triangles).
      copyTexture(e->texture,
                  SDL_Rect{static_cast<int>(std::round(m.a * box.xMin + m.tx - layerX)),
                           static_cast<int>(std::round(m.d * box.yMin + m.ty - layerY)),
                           e->width, e->height},
                  color);
      return;
    }
    const float x1 = box.xMin + static_cast<float>(e->width) / q;
    const float y1 = box.yMin + static_cast<float>(e->height) / q;
    Vertex vs[6];
    auto set = [&](Vertex& o, float x, float y, float u, float vv) {
      o = Vertex{x, y, color, u, vv};
    };
    set(vs[0], box.xMin, box.yMin, 0, 0);
    set(vs[1], x1, box.yMin, 1, 0);
    set(vs[2], x1, y1, 1, 1);
    vs[3] = vs[0];
    vs[4] = vs[2];
    set(vs[5], box.xMin, y1, 0, 1);
    submit(e->texture, e->width, e->height, BlendMode::Normal, vs, 6);
  }

  // The whole texture onto dst (output pixels), tinted by color at the current alpha, blended
  // normally, within the current clip.
  void copyTexture(SDL_Texture* tex, const SDL_Rect& dst, const Color& color) {
    flush();
    batchTexture = nullptr;
    SDL_SetTextureColorMod(tex, color.r8(), color.g8(), color.b8());
    SDL_SetTextureAlphaMod(tex, Color::toByte(color.a * alpha_));
    SDL_RenderCopy(sdl, tex, nullptr, &dst);
    ++stats.drawCalls;
    // Textured triangles take their colour from their vertices: leave the texture unmodulated.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }

  void applyClip() {
    if (clips.empty()) {
      SDL_RenderSetClipRect(sdl, nullptr);
    } else {
      SDL_Rect r = clips.back();
      r.x -= static_cast<int>(layerX);
      r.y -= static_cast<int>(layerY);
      SDL_RenderSetClipRect(sdl, &r);
    }
  }

  void pushClip(const Bounds& localRect) override {
    flush();
    Bounds b = transform_.apply(localRect);
    SDL_Rect r;
    r.x = static_cast<int>(std::floor(b.xMin));
    r.y = static_cast<int>(std::floor(b.yMin));
    r.w = std::max(0, static_cast<int>(std::ceil(b.xMax)) - r.x);
    r.h = std::max(0, static_cast<int>(std::ceil(b.yMax)) - r.y);
    if (!clips.empty()) {
      SDL_Rect out;
      if (!SDL_IntersectRect(&clips.back(), &r, &out)) out = {r.x, r.y, 0, 0};
      r = out;
    }
    // SDL treats an empty clip rectangle as "no clip": keep a 1-pixel one off the output instead.
    if (r.w <= 0 || r.h <= 0) r = {-10, -10, 1, 1};
    clips.push_back(r);
    applyClip();
  }

  void popClip() override {
    flush();
    if (!clips.empty()) clips.pop_back();
    applyClip();
  }

  // Draws the group's children into an offscreen layer, its mask into another, and composes
  // them on the CPU (the software renderer has no blend mode for this), then draws the result.
  void drawMaskedGroup(const Group& group) override {
    flush();
    Bounds local = group.localBounds();
    if (group.clipRect()) local = local.intersect(*group.clipRect());
    if (local.empty()) return;
    Bounds dev = transform_.apply(local);
    dev.xMin -= layerX;
    dev.xMax -= layerX;
    dev.yMin -= layerY;
    dev.yMax -= layerY;
    int tw = 0, th = 0;
    SDL_Texture* prevTarget = SDL_GetRenderTarget(sdl);
    if (prevTarget) SDL_QueryTexture(prevTarget, nullptr, nullptr, &tw, &th);
    else SDL_GetRendererOutputSize(sdl, &tw, &th);
    int x0 = std::max(0, static_cast<int>(std::floor(dev.xMin)));
    int y0 = std::max(0, static_cast<int>(std::floor(dev.yMin)));
    int x1 = std::min(tw, static_cast<int>(std::ceil(dev.xMax)));
    int y1 = std::min(th, static_cast<int>(std::ceil(dev.yMax)));
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    SDL_Texture* layer = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!layer) {
      logLine(std::string("render: cannot make a mask layer: ") + SDL_GetError());
      return;
    }
    // Everything drawn now lands in the layer: shift by its corner, no outer clip.
    std::vector<SDL_Rect> savedClips;
    savedClips.swap(clips);
    float savedLX = layerX, savedLY = layerY;
    layerX += static_cast<float>(x0);
    layerY += static_cast<float>(y0);
    PixelImage content(w, h), mask(w, h);
    auto renderLayer = [&](PixelImage& out, auto&& drawFn) {
      SDL_SetRenderTarget(sdl, layer);
      SDL_RenderSetClipRect(sdl, nullptr);
      SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
      SDL_RenderClear(sdl);
      drawFn();
      flush();
      SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4);
    };
    renderLayer(content, [&] {
      if (group.clipRect()) pushClip(*group.clipRect());
      for (const auto& c : group.children()) {
        std::shared_ptr<DisplayObject> keep = c;
        drawChild(*keep);
      }
      clips.clear();
    });
    renderLayer(mask, [&] {
      Affine savedT = transform_;
      float savedA = alpha_;
      transform_ = transform_ * group.maskTransform();
      alpha_ = 1;
      drawChild(*group.mask());
      transform_ = savedT;
      alpha_ = savedA;
    });
    SDL_SetRenderTarget(sdl, prevTarget);
    SDL_DestroyTexture(layer);
    clips.swap(savedClips);
    layerX = savedLX;
    layerY = savedLY;
    applyClip();

    // Layer pixels are premultiplied (drawn onto transparent black): divide back out, and
    // scale alpha by the mask's luminance times its alpha.
    for (int yy = 0; yy < h; ++yy) {
      for (int xx = 0; xx < w; ++xx) {
        std::uint8_t* p = content.at(xx, yy);
        const std::uint8_t* m = mask.at(xx, yy);
        float lum = (0.299f * m[0] + 0.587f * m[1] + 0.114f * m[2]) / 255.f;
        // The mask layer is premultiplied as well: its luminance already carries its alpha.
        float cover = std::clamp(lum, 0.f, 1.f);
        float a = p[3] / 255.f;
        if (a > 0) {
          for (int k = 0; k < 3; ++k) p[k] = Color::toByte((p[k] / 255.f) / a);
        }
        p[3] = Color::toByte(a * cover);
      }
    }
    SDL_Texture* composed = makeTexture(sdl, content);
    if (!composed) return;
    SDL_Vertex v[6];
    auto set = [](SDL_Vertex& o, float x, float y, float u, float vv) {
      o.position = {x, y};
      o.color = {255, 255, 255, 255};
      o.tex_coord = {u, vv};
    };
    float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
    float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
    set(v[0], fx0, fy0, 0, 0);
    set(v[1], fx1, fy0, 1, 0);
    set(v[2], fx1, fy1, 1, 1);
    v[3] = v[0];
    v[4] = v[2];
    set(v[5], fx0, fy1, 0, 1);
    SDL_RenderGeometry(sdl, composed, v, 6, nullptr, 0);
    ++stats.drawCalls;
    SDL_DestroyTexture(composed);
  }

  void renderTree(const DisplayObject& root) {
    if (!sdl) return;
    ++frame;
    stats.drawCalls = 0;
    stats.textTextures = 0;
    updateLetterbox();
    SDL_SetRenderTarget(sdl, nullptr);
    SDL_RenderSetClipRect(sdl, nullptr);
    clips.clear();
    layerX = layerY = 0;
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    if (offscreen) {
      SDL_SetRenderDrawColor(sdl, clear.r8(), clear.g8(), clear.b8(), clear.a8());
      SDL_RenderClear(sdl);
    } else {
      // The canvas area in the clear colour and black bars beside it: the whole output is
      // cleared to the canvas colour and only the bars (often none) are filled, so a frame
      // does not paint the output twice.
      SDL_Rect area{static_cast<int>(std::lround(offX)), static_cast<int>(std::lround(offY)),
                    static_cast<int>(std::lround(canvasW * scale)),
                    static_cast<int>(std::lround(canvasH * scale))};
      SDL_SetRenderDrawColor(sdl, clear.r8(), clear.g8(), clear.b8(), 255);
      SDL_RenderClear(sdl);
      const int areaX1 = area.x + area.w, areaY1 = area.y + area.h;
      SDL_Rect bars[4] = {{0, 0, outW, area.y},                    // above
                          {0, areaY1, outW, outH - areaY1},        // below
                          {0, area.y, area.x, area.h},             // left
                          {areaX1, area.y, outW - areaX1, area.h}};  // right
      SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
      for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(sdl, &bar);
      }
    }
    Affine base = Affine::translate(offX, offY) * Affine::scale(scale, scale);
    // The root's own parents (if any) are not drawn, but their transform applies.
    Affine parents;
    for (const DisplayObject* p = root.parent(); p; p = p->parent()) parents = p->localTransform() * parents;
    transform_ = base * parents;
    alpha_ = root.parent() ? root.parent()->effectiveAlpha() : 1.f;
    drawChild(root);
    flush();
    batchTexture = nullptr;
    evictTexts();
    evictImages();
    stats.cachedTextures = static_cast<int>(imageTextures.size() + textTextures.size());
    stats.imageTextureBytes = imageTextureBytes;
  }

  // Past the budget, drops the image textures this frame did not draw, least recently drawn
  // first, so a session that visits every screen levels off instead of keeping them all.
  // An evicted place gets serial 0, so no note or key refers to it any more.
  void evictImages() {
    if (imageTextureBytes <= kTextureBudget) return;
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < imageEntries.size(); ++i) {
      const ImageEntry& e = imageEntries[i];
      if (e.serial != 0 && e.lastUsed < frame) order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
      const ImageEntry &ea = imageEntries[a], &eb = imageEntries[b];
      return ea.lastUsed != eb.lastUsed ? ea.lastUsed < eb.lastUsed : ea.key < eb.key;
    });
    for (std::uint32_t i : order) {
      if (imageTextureBytes <= kTextureBudget) break;
      ImageEntry& e = imageEntries[i];
      imageTextureBytes -= static_cast<std::size_t>(e.width) * e.height * 4;
      if (e.texture) SDL_DestroyTexture(e.texture);
      imageTextures.erase(e.key);
      e = ImageEntry{};
      freeImageEntries.push_back(i);
    }
    std::erase_if(imageKeys, [this](const auto& kv) {
      return imageEntries[kv.second.entry].serial != kv.second.serial;
    });
  }

  // Drops text textures unused for a while once there are many.
  void evictTexts() {
    if (textTextures.size() < 256) return;
    for (auto it = textTextures.begin(); it != textTextures.end();) {
      if (frame - it->second.lastUsed > 90) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = textTextures.erase(it);
      } else {
        ++it;
      }
    }
  }

  bool makeOffscreen() {
    int w = std::max(1, static_cast<int>(std::lround(canvasW * offscreenScale)));
    int h = std::max(1, static_cast<int>(std::lround(canvasH * offscreenScale)));
    if (surface && surface->w == w && surface->h == h) return true;
    clearTextures();
    if (sdl) SDL_DestroyRenderer(sdl);
    sdl = nullptr;
    if (surface) SDL_FreeSurface(surface);
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
      logLine(std::string("render: cannot make an offscreen surface: ") + SDL_GetError());
      return false;
    }
    sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
      logLine(std::string("render: cannot make a software renderer: ") + SDL_GetError());
      return false;
    }
    updateLetterbox();
    return true;
  }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::createWindow(const WindowOptions& o) {
  auto impl = std::make_unique<Impl>();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    logLine(std::string("render: cannot start SDL video: ") + SDL_GetError());
    return nullptr;
  }
  impl->ownsVideo = true;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(1, o.width), std::max(1, o.height), flags);
  if (!impl->window) {
    logLine(std::string("render: cannot create the window: ") + SDL_GetError());
    return nullptr;
  }
  Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (o.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
  impl->sdl = SDL_CreateRenderer(impl->window, -1, rflags);
  if (!impl->sdl) impl->sdl = SDL_CreateRenderer(impl->window, -1, 0);
  if (!impl->sdl) {
    logLine(std::string("render: cannot create a renderer: ") + SDL_GetError());
    return nullptr;
  }
  impl->fullscreen = o.fullscreen;
  CanvasSize c = canvasSizeFor(o.width, o.height);
  impl->canvasW = c.width;
  impl->canvasH = c.height;
  impl->updateLetterbox();
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::createOffscreen(float canvasW, float canvasH, float pixelScale) {
  auto impl = std::make_unique<Impl>();
  impl->offscreen = true;
  impl->canvasW = canvasW > 0 ? canvasW : 1;
  impl->canvasH = canvasH > 0 ? canvasH : 1;
  impl->offscreenScale = pixelScale > 0 ? pixelScale : 1;
  if (!impl->makeOffscreen()) return nullptr;
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

bool Renderer::isOffscreen() const { return impl_->offscreen; }

void Renderer::setCanvasSize(float w, float h) {
  if (w <= 0 || h <= 0) return;
  impl_->canvasW = w;
  impl_->canvasH = h;
  if (impl_->offscreen) impl_->makeOffscreen();
  else impl_->updateLetterbox();
}

float Renderer::canvasWidth() const { return impl_->canvasW; }
float Renderer::canvasHeight() const { return impl_->canvasH; }
void Renderer::setClearColor(const Color& c) { impl_->clear = c; }

void Renderer::render(const DisplayObject& root) {
  impl_->renderTree(root);
  if (!impl_->offscreen && impl_->sdl) SDL_RenderPresent(impl_->sdl);
}

Vec2 Renderer::windowToCanvas(float px, float py) const {
  const Impl& m = *impl_;
  float k = 1;
  if (m.window) {
    // Mouse coordinates are in window points; the output may have more pixels (high DPI).
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m.window, &ww, &wh);
    if (ww > 0 && m.outW > 0) k = static_cast<float>(m.outW) / static_cast<float>(ww);
  }
  if (m.scale <= 0) return {px, py};
  return {(px * k - m.offX) / m.scale, (py * k - m.offY) / m.scale};
}

float Renderer::contentScale() const { return impl_->scale; }
void Renderer::handleResize() { impl_->updateLetterbox(); }

void Renderer::toggleFullscreen() {
  if (!impl_->window) return;
  bool want = !impl_->fullscreen;
  if (SDL_SetWindowFullscreen(impl_->window, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    impl_->fullscreen = want;
  } else {
    logLine(std::string("render: cannot change full screen: ") + SDL_GetError());
  }
  impl_->updateLetterbox();
}

bool Renderer::isFullscreen() const { return impl_->fullscreen; }
bool Renderer::isFullscreenToggleKey(int sdlKeycode) { return sdlKeycode == SDLK_F11; }
int Renderer::outputWidth() const { return impl_->outW; }
int Renderer::outputHeight() const { return impl_->outH; }

PixelImage Renderer::readPixels() const {
  const Impl& m = *impl_;
  if (!m.offscreen || !m.sdl) {
    logLine("render: only the offscreen renderer can read its pixels back");
    return {};
  }
  PixelImage img(m.surface->w, m.surface->h);
  if (SDL_RenderReadPixels(m.sdl, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4) != 0) {
    logLine(std::string("render: cannot read pixels: ") + SDL_GetError());
    return {};
  }
  return img;
}

bool Renderer::savePng(const std::string& path) const {
  PixelImage img = readPixels();
  if (img.empty()) return false;
  return savePixelImagePng(img, path);
}

bool Renderer::hasImageTexture(const ImageSource& source) const {
  ImageEntry* e = impl_->findImageTexture(impl_->imageLookup(source));
  if (!e) return false;
  // A screen waiting for its other pictures does not draw this one yet: without this, a texture
  // made for an earlier visit could be dropped by the budget in between and be made again
  // inside the screen's first frame.
  e->lastUsed = std::max(e->lastUsed, impl_->frame + kPreparedFrames);
  return true;
}

void Renderer::makeImageTexture(const ImageSource& source, const LoadedImage& image) {
  if (!impl_->sdl || !image.pixels) return;
  // Counts as drawn for the next few seconds' frames, so the texture budget does not drop it
  // while the rest of its screen is prepared (a drawn texture counts from its last draw).
  impl_->adoptImage(impl_->imageLookup(source), image).lastUsed = impl_->frame + kPreparedFrames;
}

void Renderer::clearTextureCache() { impl_->clearTextures(); }
const RenderStats& Renderer::stats() const { return impl_->stats; }
SDL_Window* Renderer::sdlWindow() const { return impl_->window; }
SDL_Renderer* Renderer::sdlRenderer() const { return impl_->sdl; }

}  // namespace eng
