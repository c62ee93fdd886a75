/*
 * Physics and particles are driven here by the engine's own frame loop: the tests call just
 * engine.advance and look at the objects afterwards. Both services are fetched from the engine,
 * and a second fetch must give the same instance.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/particles/ParticleService.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"

namespace {

TEST(EngineHooks, PhysicsWorldStepsWithTheFrameLoop) {
  eng::Engine engine;
  eng::PhysicsWorld& world = eng::physicsOf(engine);
  EXPECT_EQ(&eng::physicsOf(engine), &world);  // one world per engine
  world.setGravity(0, 4);
  auto ball = eng::newCircle(&engine.sceneLayer(), 100, 0, 10);
  world.addBody(ball, eng::BodyType::Dynamic);
  engine.advance(500);
  EXPECT_EQ(ball->y, 0);  // installed stopped
  world.start();
  engine.advance(1000);
  // Half of 4 m/s² over one second is 2 m, or 60 units at 30 units per metre.
  EXPECT_NEAR(ball->y, 60, 3);
  EXPECT_NEAR(static_cast<double>(world.stepCount()), 30, 1);
}

TEST(EngineHooks, EmittersUpdateEachFrameUntilGone) {
  eng::Engine engine;
  auto& particles = eng::ParticleService::of(engine);
  EXPECT_EQ(&eng::ParticleService::of(engine), &particles);
  eng::ParticleParams p;
  p.emissionRate = 30;
  p.lifespan = 5;
  auto smoke = particles.newEmitter(&engine.sceneLayer(), p, 50, 50);
  engine.advance(1000);
  EXPECT_NEAR(static_cast<double>(smoke->particleCount()), 30, 2);
  smoke->removeSelf();  // off the tree: no longer updated
  const auto n = smoke->particleCount();
  engine.advance(500);
  EXPECT_EQ(smoke->particleCount(), n);
  // The test held the last reference, so the next frame must find nothing left to track.
  smoke.reset();
  engine.advance(100);
  EXPECT_EQ(particles.trackedCount(), 0u);
}

}  // namespace
