#pragma once
// The app's one physics world, hung on the engine: a PhysicsWorld service on the engine's
// clock, stepped from the frame loop's Physics phase. The world is installed stopped; the app
// starts it (PhysicsWorld::start) when it wants bodies to move.
namespace eng {

class Engine;
class PhysicsWorld;

// The engine's world, installed with its frame hook on first use.
PhysicsWorld& physicsOf(Engine& engine);

}  // namespace eng
