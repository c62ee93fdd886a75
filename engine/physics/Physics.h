#pragma once
// The physics world: one Box2D world whose bodies are bound to display objects.
//
// Units. Everything a caller passes or reads is in canvas units (y grows downward) and degrees
// (positive clockwise), except gravity, which is in metres per second squared: the world runs
// at 30 canvas units per metre, so setGravity(0, 4) pulls 4 m/s^2 = 120 units/s^2 downward.
// Forces are in newtons and impulses in newton-seconds (mass in kilograms follows from the
// density in kg/m^2 and the shape's area in square metres).
//
// Binding. A body stands at its display object's (x, y) and turns with its rotation; these are
// the object's coordinates in its parent group, and every body of the world shares one space,
// so bodies that should meet belong in groups that stand still (or move together). Shapes are
// given relative to the object's centre (the middle of its box; a group's origin) and ignore
// the object's scale and mirroring. Each step writes
// the body's place and angle back into the object; when a caller changes the object's x, y or
// rotation between steps (a drag, a tween), the body is moved there before the next step.
//
// Stepping. A fixed step of 1/30 s, driven by the engine's clock through update(nowMs); the
// world steps once for every 1000/30 ms that passed while it ran (at most kMaxStepsPerUpdate
// at once, so a stall does not snowball). Collision events are collected during a step and
// delivered after it, never from inside Box2D, so a listener may add and remove bodies, change
// types or remove display objects freely.
//
// Lifetimes. The world holds its display objects weakly: a body whose object was destroyed, or
// removed from the display tree, goes away at the next step. removeBody() takes it away at
// once. A PhysicsBody handle outlives its body harmlessly: its setters then do nothing and its
// getters return neutral values.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class b2World;
class b2Body;

namespace eng {

class Clock;
class DisplayObject;
class PhysicsWorld;
class PhysicsBody;

enum class BodyType { Static, Dynamic, Kinematic };
const char* bodyTypeName(BodyType type);  // "static", "dynamic", "kinematic"
bool parseBodyType(std::string_view name, BodyType& out);

// One fixture of a body. With Kind::Automatic the shape follows the display object: a circle
// of its radius for a Circle, else a box of its width and height.
struct ShapeDef {
  enum class Kind { Automatic, Circle, Box };
  Kind kind = Kind::Automatic;
  float radius = 0;                 // circle
  float width = 0, height = 0;      // box
  float offsetX = 0, offsetY = 0;   // box centre relative to the object's centre (units)
  float angle = 0;                  // box rotation, degrees clockwise
  float density = 1.0f;             // kg per square metre
  float friction = 0.3f;
  float bounce = 0.2f;              // restitution
  bool isSensor = false;            // reports overlaps, pushes nothing
  uint16_t categoryBits = 0x0001;
  uint16_t maskBits = 0xFFFF;

  static ShapeDef automatic() { return {}; }
  static ShapeDef circle(float radius);
  static ShapeDef box(float width, float height, float offsetX = 0, float offsetY = 0,
                      float angleDeg = 0);
  ShapeDef& material(float densityV, float frictionV, float bounceV);
  ShapeDef& filter(uint16_t category, uint16_t mask);
  ShapeDef& sensor(bool on = true);
};

enum class CollisionPhase { Began, Ended };

// Delivered after a step. target is the object whose listener runs (for the world's global
// listener, the first object of the pair) and other the object it met. The shared pointers keep
// both objects alive for the length of the call; store weak pointers to keep them longer.
struct CollisionEvent {
  CollisionPhase phase = CollisionPhase::Began;
  std::shared_ptr<DisplayObject> target;
  std::shared_ptr<DisplayObject> other;
  std::shared_ptr<PhysicsBody> body;
  std::shared_ptr<PhysicsBody> otherBody;
  int shapeIndex = 0;        // which ShapeDef of target's body
  int otherShapeIndex = 0;
  const char* phaseName() const { return phase == CollisionPhase::Began ? "began" : "ended"; }
};
using CollisionListener = std::function<void(const CollisionEvent&)>;

class PhysicsBody : public std::enable_shared_from_this<PhysicsBody> {
 public:
  ~PhysicsBody();
  PhysicsBody(const PhysicsBody&) = delete;
  PhysicsBody& operator=(const PhysicsBody&) = delete;

  // False once the body was removed (explicitly, with its object, or by PhysicsWorld::stop).
  bool isAlive() const { return body_ != nullptr; }
  std::shared_ptr<DisplayObject> object() const { return object_.lock(); }
  uint64_t id() const { return id_; }

  BodyType type() const;
  void setType(BodyType type);  // static <-> dynamic <-> kinematic while the body lives

  float linearDamping() const;
  void setLinearDamping(float v);
  float angularDamping() const;
  void setAngularDamping(float v);
  float gravityScale() const;
  void setGravityScale(float v);
  bool isFixedRotation() const;
  void setFixedRotation(bool on);
  bool isBullet() const;
  void setBullet(bool on);
  bool isAwake() const;
  void setAwake(bool on);
  bool isBodyActive() const;          // an inactive body takes part in nothing
  void setBodyActive(bool on);
  bool isSensor() const;              // true when every shape is a sensor
  void setSensor(bool on);            // all shapes

  std::pair<float, float> linearVelocity() const;  // units per second
  void setLinearVelocity(float vx, float vy);
  float angularVelocity() const;                   // degrees per second, clockwise
  void setAngularVelocity(float degPerSec);
  float mass() const;                              // kilograms

  // Force (N) or impulse (N*s) at a point given in the same coordinates as the object's x, y.
  void applyForce(float fx, float fy, float px, float py);
  void applyLinearImpulse(float ix, float iy, float px, float py);

  // Collision events of this body (with this object as target). Returns an id for removal.
  int addCollisionListener(CollisionListener fn);
  void removeCollisionListener(int id);

  // Same as PhysicsWorld::removeBody(*this).
  void removeSelf();

 private:
  friend class PhysicsWorld;
  PhysicsBody() = default;

  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  std::weak_ptr<DisplayObject> object_;
  const DisplayObject* objectKey_ = nullptr;  // map key; never dereferenced
  uint64_t id_ = 0;
  // What the last step wrote into the object, to notice moves made by others.
  float lastX_ = 0, lastY_ = 0, lastRotation_ = 0;
  int nextListenerId_ = 1;
  std::vector<std::pair<int, CollisionListener>> listeners_;
};

class PhysicsWorld {
 public:
  static constexpr float kUnitsPerMetre = 30.0f;
  static constexpr double kStepMs = 1000.0 / 30.0;
  static constexpr int kMaxStepsPerUpdate = 4;

  // clock (optional, not owned) fixes the time origin at start(); without one the first
  // update() after start() does.
  explicit PhysicsWorld(const Clock* clock = nullptr);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // start() begins (or resumes) stepping; pause() holds every body where it is; stop() ends
  // stepping and removes every body.
  void start();
  void pause();
  void stop();
  bool isRunning() const { return running_ && !paused_; }

  void setGravity(float gx, float gy);  // metres per second squared, y downward
  std::pair<float, float> gravity() const;

  // Makes obj a body. shapes empty means one automatic shape. A second call for the same
  // object replaces its body. Returns null (and logs) when obj is null.
  std::shared_ptr<PhysicsBody> addBody(const std::shared_ptr<DisplayObject>& obj, BodyType type,
                                       std::vector<ShapeDef> shapes = {});
  std::shared_ptr<PhysicsBody> bodyOf(const DisplayObject* obj) const;
  bool removeBody(const DisplayObject* obj);
  bool removeBody(PhysicsBody& body);
  std::size_t bodyCount() const { return bodies_.size(); }

  // Every collision of the world, once per pair (target = first object, other = second).
  int addCollisionListener(CollisionListener fn);
  void removeCollisionListener(int id);

  // Frame entry: steps for the time that passed since the previous call (see top).
  void update(double nowMs);
  // One fixed step right now, running or not: takes moves made to objects, steps, writes
  // back, then delivers the collision events of the step.
  void step();
  uint64_t stepCount() const { return stepCount_; }

 private:
  friend class PhysicsBody;
  class ContactRecorder;
  struct PendingContact {
    CollisionPhase phase;
    uint64_t idA, idB;
    int shapeA, shapeB;
  };

  void destroyBody(PhysicsBody& body);
  void syncFromObjects();
  void writeBack();
  void dispatch();

  const Clock* clock_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<ContactRecorder> recorder_;
  bool running_ = false, paused_ = false;
  bool haveLastTime_ = false;
  double lastMs_ = 0, accumulatorMs_ = 0;
  bool inStep_ = false;
  bool destroying_ = false;  // contact end callbacks raised by DestroyBody are not events
  uint64_t nextBodyId_ = 1;
  uint64_t stepCount_ = 0;
  // Owned by id, so every walk over the bodies runs in the order they were made.
  std::map<uint64_t, std::shared_ptr<PhysicsBody>> bodies_;
  std::unordered_map<const DisplayObject*, uint64_t> byObject_;
  std::vector<PendingContact> pending_;
  int nextListenerId_ = 1;
  std::vector<std::pair<int, CollisionListener>> listeners_;
};

}  // namespace eng
