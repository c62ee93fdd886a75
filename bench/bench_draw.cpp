// Drawing cost of one frame at 1200x800 in SDL's software renderer (the screenshot path):
// 500 rotated images and 200 texts through the display tree and Renderer, beside the same
// primitives submitted with raw SDL calls on the same kind of renderer. The ratio of the two
// is the engine's overhead (tree walk, transforms, batching, caches).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/display/Display.h"
#include "engine/render/RawSdlBaseline.h"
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
  std::vector<std::string> labels;
  for (int i = 0; i < kTexts; ++i) labels.push_back(label(i));
  RawSdlBaseline raw(static_cast<int>(kW), static_cast<int>(kH), kImages, kTexts, posX, posY,
                     [&](int i) { return labels[static_cast<std::size_t>(i)].c_str(); });
  for (auto _ : state) {
    raw.drawFrame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RawSdlDraw)->Unit(benchmark::kMillisecond);

}  // namespace
