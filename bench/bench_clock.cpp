// The clock game's conveyor belt at its busiest: the belt full at 6.5 px a frame, a sparkle
// burst alive and a clock fading. One frame's update (belt work, tweens, particles), and its
// draw in SDL's software renderer beside raw SDL drawing as many images and texts, as a ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/render/RawSdlBaseline.h"
#include "engine/render/Renderer.h"
#include "games/science/clockandtime/clock_and_time_play.h"
#include "games/science/clockandtime/clock_round_one.h"
#include "games/science/clockandtime/clockandtime.h"
#include "tests/games_common/GameFixture.h"
#include "toolkit/qel.h"

namespace {

using namespace lumora;
using namespace lumora::clockandtime;

struct Belt {
  test::GameFixture f;
  ClockRoundOne* stage = nullptr;

  Belt() {
    f.enter(ClockAndTimeGame::kKey);
    auto* play = f.game<ClockAndTimeGame>(ClockAndTimeGame::kKey)->clockPlay();
    stage = dynamic_cast<ClockRoundOne*>(play->stage(1));
    f.runUntil([&] { return stage->running(); }, 30000);
    // Five right taps: the belt at 6.5 px a frame.
    f.runUntil(
        [&] {
          if (stage->answered().size() >= 5) return true;
          for (const auto& b : stage->belt()) {
            auto box = b.clock->contentBounds();
            if (!b.correctAndPressed && sameTime(b.clockTime, *stage->target()) && box.xMin > 0 && box.xMax < 1200) {
              auto c = box.center();
              f.driver->tap(c.x, c.y);
              break;
            }
          }
          return false;
        },
        120000);
    f.runUntil([] { return false; }, 8000);  // the belt fills
  }
  // Keeps one clock fading and a sparkle alive.
  void keepBusy(int frame) {
    bool fading = false;
    for (const auto& b : stage->belt()) fading = fading || (b.clock->alpha > 0 && b.clock->alpha < 1);
    if (!fading) {
      for (const auto& b : stage->belt())
        if (b.clock->alpha == 1) {
          b.clock->hide();
          break;
        }
    }
    if (frame % 60 == 0) f.app->qel.createParticles(stage, "stars", {}, 6, 0, 0);
  }
};

Belt& belt() {
  static Belt b;
  return b;
}

void countDrawn(const eng::DisplayObject& o, int& images, int& texts) {
  if (!o.isVisible || o.alpha <= 0) return;
  if (dynamic_cast<const eng::Text*>(&o)) ++texts;
  else if (dynamic_cast<const eng::Image*>(&o)) ++images;
  if (auto* g = dynamic_cast<const eng::Group*>(&o))
    for (const auto& c : g->children()) countDrawn(*c, images, texts);
}

void BM_ConveyorUpdate(benchmark::State& state) {
  Belt& b = belt();
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.keepBusy(++frame);
    state.ResumeTiming();
    b.f.driver->step();
  }
  state.counters["clocks"] = static_cast<double>(b.stage->belt().size());
  state.counters["speed"] = b.stage->speed();
}
BENCHMARK(BM_ConveyorUpdate)->Unit(benchmark::kMicrosecond);

void BM_ConveyorDraw(benchmark::State& state) {
  Belt& b = belt();
  auto& engine = b.f.engine();
  auto renderer = eng::Renderer::createOffscreen(engine.contentWidth(), engine.contentHeight());
  if (!renderer) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  b.keepBusy(0);
  renderer->render(engine.stage());  // textures and text made once, as in a running app
  int images = 0, texts = 0;
  countDrawn(engine.stage(), images, texts);
  // Raw SDL drawing the same number of images and texts, timed over a few frames.
  std::vector<std::string> labels(static_cast<std::size_t>(texts), "12:45");
  eng::RawSdlBaseline raw(static_cast<int>(engine.contentWidth()), static_cast<int>(engine.contentHeight()), images,
                          texts, [](int i) { return static_cast<float>((i * 97) % 1200); },
                          [](int i) { return static_cast<float>((i * 61) % 800); },
                          [&](int i) { return labels[static_cast<std::size_t>(i)].c_str(); });
  raw.drawFrame();
  auto t0 = std::chrono::steady_clock::now();
  constexpr int kRawFrames = 20;
  for (int i = 0; i < kRawFrames; ++i) raw.drawFrame();
  double rawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kRawFrames;

  double drawMs = 0;
  for (auto _ : state) {
    auto s0 = std::chrono::steady_clock::now();
    renderer->render(engine.stage());
    drawMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count();
  }
  state.counters["images"] = images;
  state.counters["texts"] = texts;
  state.counters["raw_ms"] = rawMs;
  state.counters["ratio_to_raw"] = drawMs / static_cast<double>(state.iterations()) / rawMs;
}
BENCHMARK(BM_ConveyorDraw)->Unit(benchmark::kMillisecond);

}  // namespace
