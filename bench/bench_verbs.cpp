// The train runner at full speed (25 units a frame): three lanes of track pieces, two rows of
// trees, the barriers and coins ahead, the locomotive's smoke. One frame's update (the world's
// scroll, the overlap tests, recycling, the emitter, timers and tweens) through the headless
// driver, with a careful child dodging the barriers so the run goes on; and the scene's draw in
// SDL's software renderer beside raw SDL drawing as many images and texts.
#include <benchmark/benchmark.h>

#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/render/RawSdlBaseline.h"
#include "engine/render/Renderer.h"
#include "tests/verbs/VerbsFixture.h"

namespace {

struct FullSpeed {
  lumora::test::VerbsFixture f;
  bool ready = false;
  FullSpeed() {
    f.settings().setValue("exp_1", 0);
    ready = f.start() && f.toRunner();
    // About 33 s of running bring the speed to 25.
    if (ready) f.runSafely(34000);
    ready = ready && f.g->runner() && f.r().speed > 25;
  }
};

void BM_RunnerFrameUpdate(benchmark::State& state) {
  FullSpeed run;
  if (!run.ready) {
    state.SkipWithError("the runner did not reach full speed");
    return;
  }
  for (auto _ : state) {
    if (!run.f.g->runner()) {
      state.SkipWithError("the runner ended");
      break;
    }
    run.f.dodge();
    run.f.driver->step();
  }
  if (!run.f.g->runner()) return;
  state.counters["objects"] = static_cast<double>(run.f.objects());
  state.counters["trees"] = static_cast<double>(run.f.r().trees[0].size() + run.f.r().trees[1].size());
  state.counters["barriers"] = static_cast<double>(run.f.r().barriers.size());
  state.counters["coins"] = static_cast<double>(run.f.r().coins.size());
  state.counters["hit"] = run.f.g->iconCounter() < 4 ? 1 : 0;
}
// A fixed run of 100 s of play, which the careful child gets through with lives to spare.
BENCHMARK(BM_RunnerFrameUpdate)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void countDrawn(const eng::DisplayObject& o, int& images, int& texts) {
  if (!o.isVisible || o.alpha <= 0) return;
  if (dynamic_cast<const eng::Image*>(&o)) ++images;
  if (dynamic_cast<const eng::Text*>(&o)) ++texts;
  if (auto* g = dynamic_cast<const eng::Group*>(&o))
    for (const auto& c : g->children()) countDrawn(*c, images, texts);
}

void BM_RunnerFrameDraw(benchmark::State& state) {
  FullSpeed run;
  if (!run.ready) {
    state.SkipWithError("the runner did not reach full speed");
    return;
  }
  auto renderer = eng::Renderer::createOffscreen(1200, 800);
  renderer->render(run.f.engine().stage());  // warm the textures
  for (auto _ : state) renderer->render(run.f.engine().stage());
  int images = 0, texts = 0;
  countDrawn(run.f.engine().stage(), images, texts);
  state.counters["images"] = images;
  state.counters["texts"] = texts;
}
BENCHMARK(BM_RunnerFrameDraw)->Unit(benchmark::kMillisecond);

void BM_RunnerRawSdlDraw(benchmark::State& state) {
  int images = 0, texts = 0;
  {
    FullSpeed run;
    countDrawn(run.f.engine().stage(), images, texts);
  }
  eng::RawSdlBaseline raw(
      1200, 800, images, texts, [](int i) { return static_cast<float>((i * 97) % 1200); },
      [](int i) { return static_cast<float>((i * 61) % 800); }, [](int) { return "12"; });
  for (auto _ : state) raw.drawFrame();
}
BENCHMARK(BM_RunnerRawSdlDraw)->Unit(benchmark::kMillisecond);

}  // namespace
