/*
 * Looks the world up before making one, so later calls that find it add no second frame hook.
 */
#include "engine/physics/PhysicsService.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace eng {

PhysicsWorld& physicsOf(Engine& engine) {
  if (auto* w = engine.findService<PhysicsWorld>()) return *w;
  auto world = std::make_shared<PhysicsWorld>(&engine.clock());
  // The hook holds the world weakly, so it does not extend the world's life.
  std::weak_ptr<PhysicsWorld> weak = world;
  engine.addFrameHook(FramePhase::Physics, [weak](double nowMs) {
    if (auto w = weak.lock()) w->update(nowMs);
  });
  return engine.setService<PhysicsWorld>(world);
}

}  // namespace eng
