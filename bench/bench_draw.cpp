// Drawing cost of one frame at 1200x800: 500 rotated images and 200 texts through the display
// tree and Renderer, beside the same primitives submitted with raw SDL calls on the same kind of
// renderer. The ratio of the two is the engine's overhead (tree walk, transforms, batching,
// caches).
//  - BM_EngineDraw / BM_RawSdlDraw: each side alone in SDL's software renderer (the screenshot
//    path);
//  - BM_EngineOverRaw: both in the software renderer, one frame of each in turn, so a machine
//    whose load changes during the run still gives a fair ratio (median frame over median frame);
//  - BM_WindowEngineOverRaw: the same in a 1200x800 window on SDL's accelerated renderer, both
//    sides drawing on the engine's window renderer and presenting each frame, against a
//    baseline that filters its textures as the engine does and one with SDL's default nearest
//    filtering. Skipped without a display (run it under xvfb-run with SDL_VIDEODRIVER=x11).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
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

// The scene through the display tree: images turn one degree a frame, like the raw side's.
struct EngineScene {
  std::shared_ptr<Group> root = newGroup();
  std::vector<std::shared_ptr<Image>> images;

  EngineScene() {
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
  }
  void frame(Renderer& r) {
    for (auto& img : images) img->rotation += 1;
    r.render(*root);
  }
};

struct Labels {
  std::vector<std::string> text;
  Labels() {
    for (int i = 0; i < kTexts; ++i) text.push_back(label(i));
  }
  const char* operator()(int i) const { return text[static_cast<std::size_t>(i)].c_str(); }
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

template <class F>
double timeMs(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// One engine frame and one frame of each raw baseline per iteration (their order turned
// every iteration); counters are the median frame of each and the engine's over each raw one.
// The first baseline gives "ratio"; more give "ratio_<name>".
struct Baseline {
  RawSdlBaseline* raw;
  std::string name;  // empty for the first
};

void interleave(benchmark::State& state, Renderer& renderer, const std::vector<Baseline>& raws) {
  EngineScene scene;
  renderer.render(*scene.root);  // warm the caches (textures, text rasters)
  for (const Baseline& b : raws) b.raw->drawFrame();
  const std::size_t sides = raws.size() + 1;
  std::vector<std::vector<double>> ms(sides);  // [0]: the engine
  std::size_t turn = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < sides; ++k) {
      std::size_t side = (turn + k) % sides;
      ms[side].push_back(timeMs([&] {
        if (side == 0) scene.frame(renderer);
        else raws[side - 1].raw->drawFrame();
      }));
    }
    turn = (turn + 1) % sides;
    benchmark::ClobberMemory();
  }
  const double e = median(ms[0]);
  state.counters["engine_ms"] = e;
  for (std::size_t i = 0; i < raws.size(); ++i) {
    const double r = median(ms[i + 1]);
    const std::string suffix = raws[i].name.empty() ? "" : "_" + raws[i].name;
    state.counters["raw_ms" + suffix] = r;
    state.counters["ratio" + suffix] = r > 0 ? e / r : 0;
  }
  state.counters["drawCalls"] = renderer.stats().drawCalls;
}

void BM_EngineDraw(benchmark::State& state) {
  setResourceDir(benchResources());
  auto renderer = Renderer::createOffscreen(kW, kH);
  EngineScene scene;
  renderer->render(*scene.root);  // warm the caches (textures, text rasters)
  for (auto _ : state) scene.frame(*renderer);
  state.counters["drawCalls"] = renderer->stats().drawCalls;
  setResourceDir({});
}
BENCHMARK(BM_EngineDraw)->Unit(benchmark::kMillisecond);

void BM_RawSdlDraw(benchmark::State& state) {
  Labels labels;
  RawSdlBaseline raw(static_cast<int>(kW), static_cast<int>(kH), kImages, kTexts, posX, posY,
                     [&](int i) { return labels(i); });
  for (auto _ : state) {
    raw.drawFrame();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RawSdlDraw)->Unit(benchmark::kMillisecond);

void BM_EngineOverRaw(benchmark::State& state) {
  setResourceDir(benchResources());
  auto renderer = Renderer::createOffscreen(kW, kH);
  Labels labels;
  RawSdlBaseline raw(static_cast<int>(kW), static_cast<int>(kH), kImages, kTexts, posX, posY,
                     [&](int i) { return labels(i); });
  interleave(state, *renderer, {{&raw, ""}});
  setResourceDir({});
}
BENCHMARK(BM_EngineOverRaw)->Unit(benchmark::kMillisecond)->MinTime(3);

bool displayPresent() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  std::string_view d = driver ? driver : "";
  if (d == "dummy" || d == "offscreen") return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void BM_WindowEngineOverRaw(benchmark::State& state) {
  if (!displayPresent()) {
    state.SkipWithError("no display (run under xvfb-run with SDL_VIDEODRIVER=x11)");
    return;
  }
  setResourceDir(benchResources());
  WindowOptions o;
  o.title = "bench_draw";
  o.width = static_cast<int>(kW);
  o.height = static_cast<int>(kH);
  o.vsync = false;
  auto renderer = Renderer::createWindow(o);
  if (!renderer) {
    state.SkipWithError("cannot open a window");
    setResourceDir({});
    return;
  }
  renderer->setCanvasSize(kW, kH);
  {
    // The engine's textures sample bilinearly (rotated and scaled pictures stay smooth), which
    // costs the accelerated renderer more than SDL's default nearest texel: the baseline
    // drawing the same picture filters the same way ("ratio"); "ratio_nearest" is against
    // SDL's default.
    Labels labels;
    auto label = [&](int i) { return labels(i); };
    RawSdlBaseline same(renderer->sdlRenderer(), kImages, kTexts, posX, posY, label);
    same.setLinearFiltering(true);
    RawSdlBaseline nearest(renderer->sdlRenderer(), kImages, kTexts, posX, posY, label);
    interleave(state, *renderer, {{&same, ""}, {&nearest, "nearest"}});
  }
  renderer.reset();
  setResourceDir({});
}
BENCHMARK(BM_WindowEngineOverRaw)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
