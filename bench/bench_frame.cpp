// Frame cost of the engine loop: the update (timers, tweens, input, hooks) of a busy stage and
// its offscreen draw, reported apart; and how fast virtual time runs headless.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/demo/DemoScenes.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/headless/TestDriver.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"

namespace {

// 500 images, 200 texts and 300 endless tweens on the overlay layer.
void buildBusyStage(eng::Engine& engine) {
  auto& layer = engine.overlayLayer();
  std::vector<std::shared_ptr<eng::Image>> images;
  for (int i = 0; i < 500; ++i) {
    auto im = eng::newImage(&layer, "images/bench/tile" + std::to_string(i % 20) + ".png", 64, 64);
    im->x = float(40 + (i * 53) % 1120);
    im->y = float(40 + (i * 31) % 720);
    im->rotation = float(i % 360);
    images.push_back(im);
  }
  for (int i = 0; i < 200; ++i) {
    eng::TextOptions to;
    to.parent = &layer;
    to.text = "Word " + std::to_string(i);
    to.x = float(60 + (i * 97) % 1080);
    to.y = float(30 + (i * 41) % 740);
    to.fontSize = 28;
    eng::newText(to);
  }
  for (int i = 0; i < 300; ++i) {
    engine.tweens().to(images[i], {{"rotation", images[i]->rotation + 360}, {"x", images[i]->x + 30}},
                       {.time = 2000.0 + i, .easing = eng::Easing::continuousLoop, .iterations = -1});
  }
}

void BM_FrameUpdate(benchmark::State& state) {
  eng::Engine engine;
  buildBusyStage(engine);
  for (auto _ : state) engine.step();
  state.SetLabel("500 images, 200 texts, 300 tweens; no drawing");
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_FrameDrawOffscreen(benchmark::State& state) {
  eng::Engine engine;
  buildBusyStage(engine);
  auto renderer = eng::Renderer::createOffscreen(engine.contentWidth(), engine.contentHeight());
  if (!renderer) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  renderer->render(engine.stage());  // textures and text made once, as in a running app
  for (auto _ : state) {
    engine.step();
    renderer->render(engine.stage());
  }
  state.SetLabel("update + software draw at 1200x800");
}
BENCHMARK(BM_FrameDrawOffscreen)->Unit(benchmark::kMillisecond);

// Simulated seconds per wall-clock second: each iteration plays 10 s of virtual time.
void runVirtualTime(benchmark::State& state, eng::TestDriver::Setup setup) {
  eng::TestDriver driver(std::move(setup));
  constexpr double kSimMs = 10000;
  for (auto _ : state) driver.advance(kSimMs);
  state.counters["sim_s_per_wall_s"] =
      benchmark::Counter(double(state.iterations()) * kSimMs / 1000, benchmark::Counter::kIsRate);
}

void BM_VirtualTimeIdleScene(benchmark::State& state) {
  runVirtualTime(state, [](eng::Engine& e) {
    e.scenes().registerScene("idle", [] { return std::make_shared<eng::Scene>(); });
    e.scenes().gotoScene("idle");
  });
}
BENCHMARK(BM_VirtualTimeIdleScene)->Unit(benchmark::kMillisecond);

void BM_VirtualTimeDemo(benchmark::State& state) {
  runVirtualTime(state, [](eng::Engine& e) { demo::setup(e); });
}
BENCHMARK(BM_VirtualTimeDemo)->Unit(benchmark::kMillisecond);

}  // namespace
