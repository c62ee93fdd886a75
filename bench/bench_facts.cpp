// The timed-facts shoot-out in mid-kick: one frame's update (the ball's flight, the keeper's
// dive, the zoom toward the predicted point) and its offscreen draw, beside raw SDL drawing the
// same number of primitives with the same software renderer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/display/Group.h"
#include "engine/render/RawSdlBaseline.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "games/math/facts/soccer/ball.h"
#include "games/math/facts/soccer/goal.h"
#include "games/math/facts/soccer/goalkeeper.h"
#include "games/math/facts/soccer/world3d.h"

namespace {

using namespace lumora::soccer;

constexpr float kW = 1200, kH = 800;
// Frames of one kick measured before the next kick starts: the flight up to the goal line
// (about 820 ms for this swipe) with the keeper diving and the zoom running.
constexpr int kFramesPerKick = 24;

// The shoot-out's field as the game lays it: ground, sky, the perspective world with the goal,
// the keeper and the ball, and the per-frame step of ball and keeper.
struct Shootout {
  explicit Shootout(eng::Engine& e) : engine(e) {
    if (!engine.findService<eng::Random>()) engine.emplaceService<eng::Random>();
    field = eng::newGroup(&engine.overlayLayer());
    auto ground = eng::newImage(field.get(), "images/soccer/ground.png", 1.5f * kW, 0.35f * kH);
    ground->x = kW / 2;
    ground->y = kH - ground->height() / 2;
    auto sky = eng::newImage(field.get(), "images/soccer/sky.jpg", 2 * kW, 2 * kW * 665 / 1280);
    sky->x = kW / 2;
    sky->y = ground->y - ground->height() / 2 - sky->height() / 2;
    world = std::make_unique<World3D>(field.get(), kW / 2, kH - 60);
    goal = std::make_shared<Member>();
    goal->object = makeGoal(1400);
    world->insert(goal, 0, 0, 1400);
    keeper = std::make_unique<Goalkeeper>(
        *world,
        [this](const std::shared_ptr<eng::DisplayObject>& o, const eng::TweenProps& p, eng::TweenOptions opt) {
          return engine.tweens().to(o, p, std::move(opt));
        },
        [this](int a, int b) { return static_cast<int>(engine.service<eng::Random>().random(a, b)); }, 0, 0, 1200);
    ball = std::make_unique<Ball>(engine, *world, engine.nowMs());
    ball->onBallHit = [this](float x, float y, double time) {
      const auto p = goal->object->localToContent(x, y);
      engine.tweens().to(field, {{"xScale", 1.2f}, {"yScale", 1.2f}, {"x", kW / 2 - 1.2f * p.x},
                                 {"y", kH / 2 - 1.2f * p.y}},
                         {.time = 2000, .easing = eng::Easing::inOutQuad});
      keeper->intercept(x, y, time);
    };
    hook = engine.addFrameHook(eng::FramePhase::EnterFrame, [this](double now) {
      ball->update(now);
      keeper->update();
    });
  }
  ~Shootout() { engine.removeFrameHook(hook); }

  // Back on the spot, then a swipe to the right that the keeper has to dive for.
  void kick() {
    engine.tweens().cancelAll();
    field->x = field->y = 0;
    field->xScale = field->yScale = 1;
    ball->reset();
    keeper->idle();
    world->setPosition(*keeper->member(), 0);
    ball->update(engine.nowMs());
    const float dx = 45;
    ball->hit(std::atan2(dx, Ball::kSwipeRise), 1, std::sqrt(dx * dx / 3 + 350.f * 350.f) / 350.f);
    ++kicks;
    dives += keeper->lastPlan().dive ? 1 : 0;
  }

  eng::Engine& engine;
  std::shared_ptr<eng::Group> field;
  std::unique_ptr<World3D> world;
  std::shared_ptr<Member> goal;
  std::unique_ptr<Goalkeeper> keeper;
  std::unique_ptr<Ball> ball;
  eng::HookId hook = 0;
  int kicks = 0, dives = 0;
};

// The objects the renderer draws (shapes, images, texts; groups only hold them), as quads of
// their place and size on the canvas.
void collectQuads(const eng::DisplayObject& o, std::vector<eng::RawSdlBaseline::Quad>& out) {
  if (!o.isVisible || o.alpha <= 0) return;
  if (auto* g = dynamic_cast<const eng::Group*>(&o)) {
    for (const auto& c : g->children()) collectQuads(*c, out);
    return;
  }
  const auto b = o.contentBounds();
  if (!(b.xMax > b.xMin) || !(b.yMax > b.yMin)) return;
  out.push_back({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, b.xMax - b.xMin, b.yMax - b.yMin, 0});
}
int drawnPrimitives(const eng::DisplayObject& o) {
  std::vector<eng::RawSdlBaseline::Quad> quads;
  collectQuads(o, quads);
  return static_cast<int>(quads.size());
}

void runKicks(benchmark::State& state, Shootout& s, const std::function<void()>& perFrame) {
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % kFramesPerKick == 0) {
      state.PauseTiming();
      s.kick();
      state.ResumeTiming();
    }
    s.engine.step();
    perFrame();
  }
  state.counters["kicks"] = s.kicks;
  state.counters["keeper_dives"] = s.dives;
  state.counters["primitives"] = drawnPrimitives(s.engine.stage());
}

void BM_FactsKickFrameUpdate(benchmark::State& state) {
  eng::Engine engine;
  Shootout s(engine);
  runKicks(state, s, [] {});
  // The ball really flies: its depth at the end of the last measured frame.
  state.counters["ball_z"] = s.ball->z();
  state.SetLabel("ball flight, keeper dive, zoom tween; no drawing");
}
BENCHMARK(BM_FactsKickFrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_FactsKickFrameDraw(benchmark::State& state) {
  eng::Engine engine;
  Shootout s(engine);
  auto renderer = eng::Renderer::createOffscreen(kW, kH);
  if (!renderer) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  s.kick();
  renderer->render(engine.stage());  // textures made once, as in a running app
  runKicks(state, s, [&] { renderer->render(engine.stage()); });
  state.counters["drawCalls"] = renderer->stats().drawCalls;
  state.SetLabel("update + software draw at 1200x800");
}
BENCHMARK(BM_FactsKickFrameDraw)->Unit(benchmark::kMillisecond);

// The primitives of a shoot-out frame in mid-kick, at their places and sizes, as textured
// quads drawn with plain SDL calls on the software renderer.
void BM_FactsKickFrameRawSdl(benchmark::State& state) {
  std::vector<eng::RawSdlBaseline::Quad> quads;
  {
    eng::Engine engine;
    Shootout s(engine);
    s.kick();
    for (int i = 0; i < kFramesPerKick / 2; ++i) engine.step();
    collectQuads(engine.stage(), quads);
  }
  eng::RawSdlBaseline raw(static_cast<int>(kW), static_cast<int>(kH), quads);
  for (auto _ : state) {
    raw.drawFrame();
    benchmark::ClobberMemory();
  }
  state.counters["primitives"] = static_cast<double>(quads.size());
  state.SetLabel("raw SDL, the frame's primitives as quads");
}
BENCHMARK(BM_FactsKickFrameRawSdl)->Unit(benchmark::kMillisecond);

}  // namespace
