// Drawing cost of one frame at 1200x800 in SDL's software renderer (the screenshot path):
// 500 rotated images and 200 texts through the display tree and Renderer, beside the same
// primitives submitted with raw SDL calls on the same kind of renderer. The ratio of the two
// is the engine's overhead (tree walk, transforms, batching, caches).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/display/Display.h"
#include "engine/render/Renderer.h"
#include "engine/text/Font.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

constexpr int kImages = 500;
constexpr int kTexts = 200;
constexpr float kW = 1200, kH = 800;

// A resource folder with one 64x64 picture, made once for the process.
const fs::path& benchResources() {
  static fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / "lumora_bench_draw";
    fs::create_directories(d / "images");
    PixelImage img(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        img.setPixel(x, y, Color(x / 63.f, y / 63.f, 0.5f, (x + y) % 9 == 0 ? 0.5f : 1.f));
    savePixelImagePng(img, d / "images" / "tile.png");
    return d;
  }();
  return dir;
}

float posX(int i) { return static_cast<float>((i * 97) % 1200); }
float posY(int i) { return static_cast<float>((i * 61) % 800); }
std::string label(int i) { return "Label number " + std::to_string(i); }

void BM_EngineDraw(benchmark::State& state) {
  setResourceDir(benchResources());
  auto renderer = Renderer::createOffscreen(kW, kH);
  auto root = newGroup();
  std::vector<std::shared_ptr<Image>> images;
  for (int i = 0; i < kImages; ++i) {
    auto img = newImage(root.get(), "images/tile.png", 48, 48);
    img->x = posX(i);
    img->y = posY(i);
    img->rotation = static_cast<float>(i * 7 % 360);
    images.push_back(img);
  }
  for (int i = 0; i < kTexts; ++i) {
    auto t = newText({root.get(), label(i), posX(i * 3 + 1), posY(i * 3 + 1), 0, "", 22});
    t->setFillColor(1, 1, 1);
  }
  renderer->render(*root);  // warm the caches (textures, text rasters)
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (auto& img : images) img->rotation += 1;
    renderer->render(*root);
  }
  state.counters["drawCalls"] = renderer->stats().drawCalls;
  setResourceDir({});
}
BENCHMARK(BM_EngineDraw)->Unit(benchmark::kMillisecond);

void BM_RawSdlDraw(benchmark::State& state) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1200, 800, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  PixelImage px(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      px.setPixel(x, y, Color(x / 63.f, y / 63.f, 0.5f, (x + y) % 9 == 0 ? 0.5f : 1.f));
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 64, 64);
  SDL_UpdateTexture(tex, nullptr, px.rgba.data(), 64 * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);

  TTF_Init();
  TTF_Font* font = TTF_OpenFont(resolveFontFile("").string().c_str(), 22);
  std::vector<SDL_Texture*> texts;
  std::vector<SDL_Rect> textRects;
  for (int i = 0; i < kTexts && font; ++i) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, label(i).c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) continue;
    texts.push_back(SDL_CreateTextureFromSurface(r, s));
    textRects.push_back({static_cast<int>(posX(i * 3 + 1)) - s->w / 2,
                         static_cast<int>(posY(i * 3 + 1)) - s->h / 2, s->w, s->h});
    SDL_FreeSurface(s);
  }
  std::vector<float> rot(kImages);
  for (int i = 0; i < kImages; ++i) rot[i] = static_cast<float>(i * 7 % 360);
  std::vector<SDL_Vertex> v(6);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < kImages; ++i) {
      rot[i] += 1;
      float a = rot[i] * 3.14159265f / 180.f, cs = std::cos(a), sn = std::sin(a);
      float cx = posX(i), cy = posY(i);
      auto corner = [&](float lx, float ly, float u, float w) {
        SDL_Vertex out;
        out.position = {cx + cs * lx - sn * ly, cy + sn * lx + cs * ly};
        out.color = {255, 255, 255, 255};
        out.tex_coord = {u, w};
        return out;
      };
      v[0] = corner(-24, -24, 0, 0);
      v[1] = corner(24, -24, 1, 0);
      v[2] = corner(24, 24, 1, 1);
      v[3] = v[0];
      v[4] = v[2];
      v[5] = corner(-24, 24, 0, 1);
      SDL_RenderGeometry(r, tex, v.data(), 6, nullptr, 0);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) SDL_RenderCopy(r, texts[i], nullptr, &textRects[i]);
    SDL_RenderFlush(r);
    benchmark::ClobberMemory();
  }
  for (SDL_Texture* t : texts) SDL_DestroyTexture(t);
  if (font) TTF_CloseFont(font);
  TTF_Quit();
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_RawSdlDraw)->Unit(benchmark::kMillisecond);

}  // namespace
