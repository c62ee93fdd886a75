// One frame's update while the spelling game's letter bursts fly: eight bursts of 101 dots
// (808 physics bodies) in flight, renewed every second so the count stays level.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "games/language/spelling/spelling.h"

namespace {

void BM_FrameUpdateWithEightDotBursts(benchmark::State& state) {
  eng::Engine engine;
  if (!engine.findService<eng::Random>()) engine.emplaceService<eng::Random>();
  eng::physicsOf(engine).setGravity(0, 4);
  eng::physicsOf(engine).start();
  std::shared_ptr<eng::Group> bursts;
  auto renew = [&] {
    if (bursts) bursts->removeSelf();
    bursts = eng::newGroup(&engine.overlayLayer());
    for (int i = 0; i < 8; ++i) lumora::spelling::dotBurst(engine, *bursts, 150.f + 130.f * i, 300);
    engine.step();  // the removed dots' bodies go at this step
  };
  renew();
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 30 == 0) {
      state.PauseTiming();
      renew();
      state.ResumeTiming();
    }
    engine.step();
  }
  state.counters["bodies"] = static_cast<double>(eng::physicsOf(engine).bodyCount());
  // How far the first dot has flown since its burst: the world really steps.
  const auto& first = *bursts->children().front();
  state.counters["first_dot_moved"] = std::hypot(first.x - 150.f, first.y - 300.f);
  state.SetLabel("808 dot bodies in flight; no drawing");
}
BENCHMARK(BM_FrameUpdateWithEightDotBursts)->Unit(benchmark::kMicrosecond);

}  // namespace
