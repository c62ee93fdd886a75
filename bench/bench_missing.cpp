// The missing-numbers game at its busiest moment, a won round: the four remaining bubbles burst
// into dots (13 each), the diver, the shark and the walls in the physics world. One frame's
// update (timers, tweens, sprites, physics, per-frame steps) through the headless driver, and
// the scene's draw in SDL's software renderer beside raw SDL drawing as many images and texts.
#include <benchmark/benchmark.h>

#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/render/RawSdlBaseline.h"
#include "engine/render/Renderer.h"
#include "games/math/missing/missing.h"
#include "tests/games_common/GameFixture.h"

namespace {

using lumora::MissingGame;

struct Sea {
  lumora::test::GameFixture f;
  MissingGame* g = nullptr;
  Sea() {
    f.settings().setValue("exp_1", 0);
    f.enter("missing");
    g = f.game<MissingGame>("missing");
    f.driver->tap(static_cast<float>(f.app->screenMiddleX), static_cast<float>(f.app->screenMiddleY));
    f.driver->advance(200);
  }
  // Bursts of dots where the four bubbles stand, as a won round makes them.
  void burst() {
    for (const auto& b : g->bubbles())
      if (b.group) f.app->qel.createParticles(g->view(), "dots",
                                              lumora::QelLibrary::Rgb{39, 46, 86}, 12, b.group->x, b.group->y);
  }
};

void BM_MissingWonRoundUpdate(benchmark::State& state) {
  Sea sea;
  int frames = 0;
  for (auto _ : state) {
    if (frames++ % 30 == 0) {
      state.PauseTiming();
      sea.burst();
      state.ResumeTiming();
    }
    sea.f.driver->step();
  }
  state.counters["objects"] = static_cast<double>(sea.f.objects());
}
BENCHMARK(BM_MissingWonRoundUpdate)->Unit(benchmark::kMicrosecond);

// Visible images and texts on the stage.
void countDrawn(const eng::DisplayObject& o, int& images, int& texts) {
  if (!o.isVisible || o.alpha <= 0) return;
  if (dynamic_cast<const eng::Image*>(&o)) ++images;
  if (dynamic_cast<const eng::Text*>(&o)) ++texts;
  if (auto* g = dynamic_cast<const eng::Group*>(&o))
    for (const auto& c : g->children()) countDrawn(*c, images, texts);
}

void BM_MissingWonRoundDraw(benchmark::State& state) {
  Sea sea;
  sea.burst();
  sea.f.driver->advance(100);
  auto renderer = eng::Renderer::createOffscreen(1200, 800);
  renderer->render(sea.f.engine().stage());  // warm the textures
  for (auto _ : state) renderer->render(sea.f.engine().stage());
  int images = 0, texts = 0;
  countDrawn(sea.f.engine().stage(), images, texts);
  state.counters["images"] = images;
  state.counters["texts"] = texts;
}
BENCHMARK(BM_MissingWonRoundDraw)->Unit(benchmark::kMillisecond);

// Raw SDL drawing the same number of images and texts as the scene above shows.
void BM_MissingRawSdlDraw(benchmark::State& state) {
  int images = 0, texts = 0;
  {
    Sea sea;
    sea.burst();
    sea.f.driver->advance(100);
    countDrawn(sea.f.engine().stage(), images, texts);
  }
  eng::RawSdlBaseline raw(
      1200, 800, images, texts, [](int i) { return static_cast<float>((i * 97) % 1200); },
      [](int i) { return static_cast<float>((i * 61) % 800); }, [](int) { return "12"; });
  for (auto _ : state) raw.drawFrame();
}
BENCHMARK(BM_MissingRawSdlDraw)->Unit(benchmark::kMillisecond);

}  // namespace
