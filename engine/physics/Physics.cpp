/*
 * Binds display objects to Box2D bodies and keeps the two in agreement around a fixed time step.
 * Time given to update() gathers in an accumulator that pays for whole steps; each step takes
 * outside moves into Box2D, simulates, writes positions back and only then delivers contacts.
 * Contacts are queued with body ids instead of pointers, so one whose body has gone by delivery is
 * simply skipped. Bodies are owned by the id map, and destroyBody is the one path that takes a
 * single body out, clearing its handle and both maps together.
 */
#include "engine/physics/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Shapes.h"

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;
// Smallest box side and circle radius we hand to Box2D (units); below this its mass and
// contact maths break down.
constexpr float kMinBoxSide = 1.0f;
constexpr float kMinRadius = 0.25f;

// At 30 units per metre, 60 units become 2 m. Lengths and linear velocities cross this border;
// forces, impulses and gravity do not, being metric already.
float toMetres(float units) { return units / PhysicsWorld::kUnitsPerMetre; }
float toUnits(float metres) { return metres * PhysicsWorld::kUnitsPerMetre; }
bool finite(float v) { return std::isfinite(v); }

// Dynamic leaves the switch and shares the final return, so a value outside the enum also becomes
// dynamic.
b2BodyType toB2(BodyType t) {
  switch (t) {
    case BodyType::Static: return b2_staticBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Dynamic: break;
  }
  return b2_dynamicBody;
}

BodyType fromB2(b2BodyType t) {
  switch (t) {
    case b2_staticBody: return BodyType::Static;
    case b2_kinematicBody: return BodyType::Kinematic;
    case b2_dynamicBody: break;
  }
  return BodyType::Dynamic;
}

// Runs a listener, absorbing anything it throws: one faulty listener must not stop the frame.
void callListener(const CollisionListener& fn, const CollisionEvent& ev) {
  try {
    fn(ev);
  } catch (const std::exception& e) {
    logLine(std::string("physics: collision listener failed: ") + e.what());
  } catch (...) {
    logLine("physics: collision listener failed");
  }
}

// The user data holds a number stored by addBody, not an address, so it can be kept after the body
// is gone and looked up later without touching freed memory.
uint64_t bodyIdOf(b2Fixture* f) { return static_cast<uint64_t>(f->GetBody()->GetUserData().pointer); }
int shapeIndexOf(b2Fixture* f) { return static_cast<int>(f->GetUserData().pointer); }

}  // namespace

const char* bodyTypeName(BodyType type) {
  switch (type) {
    case BodyType::Static: return "static";
    case BodyType::Kinematic: return "kinematic";
    case BodyType::Dynamic: break;
  }
  return "dynamic";
}

// The match is exact and case-sensitive; on false, out keeps its old value.
bool parseBodyType(std::string_view name, BodyType& out) {
  if (name == "static") { out = BodyType::Static; return true; }
  if (name == "dynamic") { out = BodyType::Dynamic; return true; }
  if (name == "kinematic") { out = BodyType::Kinematic; return true; }
  return false;
}

// ---------------------------------------------------------------------------------------------
// ShapeDef

ShapeDef ShapeDef::circle(float r) {
  ShapeDef s;
  s.kind = Kind::Circle;
  s.radius = r;
  return s;
}

ShapeDef ShapeDef::box(float w, float h, float ox, float oy, float angleDeg) {
  ShapeDef s;
  s.kind = Kind::Box;
  s.width = w;
  s.height = h;
  s.offsetX = ox;
  s.offsetY = oy;
  s.angle = angleDeg;
  return s;
}

// Stores the values unchecked and returns the same object for chaining; addBody limits them when
// it builds the fixture.
ShapeDef& ShapeDef::material(float d, float f, float b) {
  density = d;
  friction = f;
  bounce = b;
  return *this;
}

ShapeDef& ShapeDef::filter(uint16_t category, uint16_t mask) {
  categoryBits = category;
  maskBits = mask;
  return *this;
}

ShapeDef& ShapeDef::sensor(bool on) {
  isSensor = on;
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Contact recording: Box2D calls these inside Step (and inside DestroyBody / SetType). They only
// note what happened; PhysicsWorld::dispatch delivers the events afterwards.

class PhysicsWorld::ContactRecorder : public b2ContactListener {
 public:
  explicit ContactRecorder(PhysicsWorld& w) : world_(w) {}
  void BeginContact(b2Contact* c) override { record(CollisionPhase::Began, c); }
  void EndContact(b2Contact* c) override {
    // Removing a body ends its contacts inside DestroyBody, and those endings are not reported.
    // Endings caused by a type change are recorded and wait for the next dispatch.
    if (!world_.destroying_) record(CollisionPhase::Ended, c);
  }

 private:
  void record(CollisionPhase phase, b2Contact* c) {
    b2Fixture* a = c->GetFixtureA();
    b2Fixture* b = c->GetFixtureB();
    world_.pending_.push_back({phase, bodyIdOf(a), bodyIdOf(b), shapeIndexOf(a), shapeIndexOf(b)});
  }
  PhysicsWorld& world_;
};

// ---------------------------------------------------------------------------------------------
// PhysicsBody

PhysicsBody::~PhysicsBody() = default;

BodyType PhysicsBody::type() const { return body_ ? fromB2(body_->GetType()) : BodyType::Static; }

void PhysicsBody::setType(BodyType t) {
  // An unchanged type returns early, so setting it again does not wake a sleeping body.
  if (!body_ || body_->GetType() == toB2(t)) return;
  body_->SetType(toB2(t));
  body_->SetAwake(true);
}

float PhysicsBody::linearDamping() const { return body_ ? body_->GetLinearDamping() : 0.f; }
void PhysicsBody::setLinearDamping(float v) {
  // Values that are not finite are ignored and negative ones become 0, since negative damping
  // would add speed instead of taking it away.
  if (body_ && finite(v)) body_->SetLinearDamping(std::max(0.f, v));
}
float PhysicsBody::angularDamping() const { return body_ ? body_->GetAngularDamping() : 0.f; }
void PhysicsBody::setAngularDamping(float v) {
  if (body_ && finite(v)) body_->SetAngularDamping(std::max(0.f, v));
}
float PhysicsBody::gravityScale() const { return body_ ? body_->GetGravityScale() : 1.f; }
void PhysicsBody::setGravityScale(float v) {
  // Unlike damping, this may be negative: -1 makes the body fall upward.
  if (body_ && finite(v)) body_->SetGravityScale(v);
}
bool PhysicsBody::isFixedRotation() const { return body_ && body_->IsFixedRotation(); }
void PhysicsBody::setFixedRotation(bool on) {
  if (body_) body_->SetFixedRotation(on);
}
bool PhysicsBody::isBullet() const { return body_ && body_->IsBullet(); }
void PhysicsBody::setBullet(bool on) {
  if (body_) body_->SetBullet(on);
}
bool PhysicsBody::isAwake() const { return body_ && body_->IsAwake(); }
void PhysicsBody::setAwake(bool on) {
  if (body_) body_->SetAwake(on);
}
bool PhysicsBody::isBodyActive() const { return body_ && body_->IsEnabled(); }
void PhysicsBody::setBodyActive(bool on) {
  if (body_) body_->SetEnabled(on);
}

// One solid fixture is enough for false, and so is having no fixture at all.
bool PhysicsBody::isSensor() const {
  if (!body_ || !body_->GetFixtureList()) return false;
  for (const b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext())
    if (!f->IsSensor()) return false;
  return true;
}

void PhysicsBody::setSensor(bool on) {
  if (!body_) return;
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(on);
  body_->SetAwake(true);
}

std::pair<float, float> PhysicsBody::linearVelocity() const {
  if (!body_) return {0.f, 0.f};
  b2Vec2 v = body_->GetLinearVelocity();
  return {toUnits(v.x), toUnits(v.y)};
}

// Takes units per second: 60 becomes 2 m/s. If either part is not finite the whole call is
// ignored, so the velocity is never half changed.
void PhysicsBody::setLinearVelocity(float vx, float vy) {
  if (!body_ || !finite(vx) || !finite(vy)) return;
  body_->SetLinearVelocity(b2Vec2(toMetres(vx), toMetres(vy)));
}

float PhysicsBody::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * kRadToDeg : 0.f; }

void PhysicsBody::setAngularVelocity(float degPerSec) {
  if (!body_ || !finite(degPerSec)) return;
  body_->SetAngularVelocity(degPerSec * kDegToRad);
}

float PhysicsBody::mass() const { return body_ ? body_->GetMass() : 0.f; }

// The force is already in newtons, so only the point is converted. A point off the centre of mass
// also turns the body. Box2D clears forces after a step, so a lasting push must be applied again
// for each one.
void PhysicsBody::applyForce(float fx, float fy, float px, float py) {
  if (!body_ || !finite(fx) || !finite(fy) || !finite(px) || !finite(py)) return;
  body_->ApplyForce(b2Vec2(fx, fy), b2Vec2(toMetres(px), toMetres(py)), true);
}

// Changes the velocity at once instead of over a step: 2 N*s through the centre of a 1 kg body
// adds 2 m/s, or 60 units per second.
void PhysicsBody::applyLinearImpulse(float ix, float iy, float px, float py) {
  if (!body_ || !finite(ix) || !finite(iy) || !finite(px) || !finite(py)) return;
  body_->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(toMetres(px), toMetres(py)), true);
}

// Ids count up from 1, so the 0 returned for an empty function never names a listener.
int PhysicsBody::addCollisionListener(CollisionListener fn) {
  if (!fn) return 0;
  int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}

void PhysicsBody::removeCollisionListener(int id) {
  std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

// world_ is cleared when the body is removed or the world destroyed, so a second call, or one on a
// handle that outlived its world, does nothing.
void PhysicsBody::removeSelf() {
  if (world_) world_->removeBody(*this);
}

// ---------------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld(const Clock* clock)
    : clock_(clock),
      world_(std::make_unique<b2World>(b2Vec2(0.f, 9.8f))),
      recorder_(std::make_unique<ContactRecorder>(*this)) {
  // Box2D keeps only a raw pointer to the recorder, so recorder_ must stay alive while it is set;
  // the destructor unsets it before the members go.
  world_->SetContactListener(recorder_.get());
}

PhysicsWorld::~PhysicsWorld() {
  // Handles held elsewhere must see their body as gone; b2World frees the Box2D side itself.
  for (auto& [id, b] : bodies_) {
    b->body_ = nullptr;
    b->world_ = nullptr;
  }
  bodies_.clear();
  world_->SetContactListener(nullptr);
}

void PhysicsWorld::start() {
  // Calling this on a running world must not reset the time already gathered. Resuming from a
  // pause does reset it, so paused time is not simulated.
  if (running_ && !paused_) return;
  running_ = true;
  paused_ = false;
  accumulatorMs_ = 0;
  haveLastTime_ = clock_ != nullptr;
  if (clock_) lastMs_ = clock_->nowMs();
}

// Only the flag changes: bodies keep their velocities and move on with them after start(). step()
// can still be called by hand.
void PhysicsWorld::pause() {
  if (running_) paused_ = true;
}

void PhysicsWorld::stop() {
  running_ = false;
  paused_ = false;
  haveLastTime_ = false;
  accumulatorMs_ = 0;
  while (!bodies_.empty()) destroyBody(*bodies_.begin()->second);
  // Contacts still queued refer to bodies that no longer exist. When a listener calls stop(), the
  // batch being delivered is a separate list, whose remaining entries fail the id lookup in
  // dispatch.
  pending_.clear();
}

void PhysicsWorld::setGravity(float gx, float gy) {
  if (!finite(gx) || !finite(gy)) {
    logLine("physics: ignored gravity that is not a number");
    return;
  }
  world_->SetGravity(b2Vec2(gx, gy));
  // Sleeping bodies would not notice the change.
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

std::pair<float, float> PhysicsWorld::gravity() const {
  b2Vec2 g = world_->GetGravity();
  return {g.x, g.y};
}

std::shared_ptr<PhysicsBody> PhysicsWorld::addBody(const std::shared_ptr<DisplayObject>& obj, BodyType type,
                                                   std::vector<ShapeDef> shapes) {
  if (!obj) {
    logLine("physics: addBody without a display object");
    return nullptr;
  }
  if (world_->IsLocked()) {  // cannot happen from our own callbacks, which run after the step
    logLine("physics: addBody during a step ignored");
    return nullptr;
  }
  // An object has at most one body. The old handle goes dead here, and listeners added to it do
  // not carry over to the new body.
  removeBody(obj.get());
  if (shapes.empty()) shapes.push_back(ShapeDef::automatic());

  auto body = std::shared_ptr<PhysicsBody>(new PhysicsBody());
  body->world_ = this;
  body->object_ = obj;
  body->objectKey_ = obj.get();
  body->id_ = nextBodyId_++;

  // A coordinate that is not finite would spread through the simulation, so the body starts at 0
  // for that value.
  const float x = finite(obj->x) ? obj->x : 0.f;
  const float y = finite(obj->y) ? obj->y : 0.f;
  const float rot = finite(obj->rotation) ? obj->rotation : 0.f;
  b2BodyDef def;
  def.type = toB2(type);
  def.position.Set(toMetres(x), toMetres(y));
  def.angle = rot * kDegToRad;
  def.userData.pointer = static_cast<uintptr_t>(body->id_);
  body->body_ = world_->CreateBody(&def);
  // Remembering the object's own values keeps the first sync from taking its starting place for a
  // move.
  body->lastX_ = obj->x;
  body->lastY_ = obj->y;
  body->lastRotation_ = obj->rotation;

  // Shapes are placed about the object's centre (the middle of its box), which lies off the
  // body's point (the anchor) when the anchor is not central. Scale does not apply.
  const Vec2 centre = obj->anchorOffset();
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    ShapeDef s = shapes[i];
    if (s.kind == ShapeDef::Kind::Automatic) {
      // The test is on the object's real class: a Circle gives its radius, anything else the box
      // of its width and height.
      if (auto* c = dynamic_cast<const Circle*>(obj.get())) {
        s.kind = ShapeDef::Kind::Circle;
        s.radius = c->radius();
      } else {
        s.kind = ShapeDef::Kind::Box;
        s.width = obj->width();
        s.height = obj->height();
      }
    }
    // fd.shape points at one of these, so they must outlive the branches below. CreateFixture
    // makes its own copy, so they may end with the loop pass.
    b2CircleShape circle;
    b2PolygonShape poly;
    b2FixtureDef fd;
    if (s.kind == ShapeDef::Kind::Circle) {
      float r = finite(s.radius) ? s.radius : 0.f;
      // A radius that is not finite has become 0 by now, so it is raised as well.
      if (r < kMinRadius) {
        logLine("physics: circle radius " + std::to_string(s.radius) + " raised to " +
                std::to_string(kMinRadius));
        r = kMinRadius;
      }
      circle.m_radius = toMetres(r);
      circle.m_p.Set(toMetres(centre.x), toMetres(centre.y));
      fd.shape = &circle;
    } else {
      float w = finite(s.width) ? s.width : 0.f, h = finite(s.height) ? s.height : 0.f;
      if (w < kMinBoxSide || h < kMinBoxSide) {
        logLine("physics: box " + std::to_string(s.width) + " x " + std::to_string(s.height) +
                " too small; sides raised to at least " + std::to_string(kMinBoxSide));
        w = std::max(w, kMinBoxSide);
        h = std::max(h, kMinBoxSide);
      }
      const float ox = finite(s.offsetX) ? s.offsetX : 0.f, oy = finite(s.offsetY) ? s.offsetY : 0.f;
      const float a = finite(s.angle) ? s.angle : 0.f;
      const b2Vec2 boxCentre(toMetres(centre.x + ox), toMetres(centre.y + oy));
      // SetAsBox takes half sizes: 60 x 30 units is 2 x 1 m and is passed as 1 and 0.5. The angle
      // turns the box about its own centre, not about the body's point.
      poly.SetAsBox(toMetres(w) / 2, toMetres(h) / 2, boxCentre, a * kDegToRad);
      fd.shape = &poly;
    }
    // Negative values are cut to 0. Those that are not finite fall back to density 1, friction 0.3
    // and bounce 0.
    fd.density = finite(s.density) ? std::max(0.f, s.density) : 1.f;
    fd.friction = finite(s.friction) ? std::max(0.f, s.friction) : 0.3f;
    fd.restitution = finite(s.bounce) ? std::max(0.f, s.bounce) : 0.f;
    fd.isSensor = s.isSensor;
    fd.filter.categoryBits = s.categoryBits;
    fd.filter.maskBits = s.maskBits;
    // The place in the caller's list comes back as shapeIndex in collision events.
    fd.userData.pointer = static_cast<uintptr_t>(i);
    body->body_->CreateFixture(&fd);
  }

  bodies_.emplace(body->id_, body);
  byObject_[obj.get()] = body->id_;
  return body;
}

std::shared_ptr<PhysicsBody> PhysicsWorld::bodyOf(const DisplayObject* obj) const {
  auto it = byObject_.find(obj);
  if (it == byObject_.end()) return nullptr;
  auto b = bodies_.find(it->second);
  if (b == bodies_.end()) return nullptr;
  // The address may belong to a new object after the old one was destroyed.
  auto o = b->second->object_.lock();
  if (o.get() != obj) return nullptr;
  return b->second;
}

// Looks up by address alone, without bodyOf's check that the object still lives. That lets addBody
// clear the entry of a dead object whose address a new one has taken.
bool PhysicsWorld::removeBody(const DisplayObject* obj) {
  auto it = byObject_.find(obj);
  if (it == byObject_.end()) return false;
  auto b = bodies_.find(it->second);
  if (b == bodies_.end()) {
    byObject_.erase(it);
    return false;
  }
  destroyBody(*b->second);
  return true;
}

// False for a body of another world or one already removed, so removing twice is harmless.
bool PhysicsWorld::removeBody(PhysicsBody& body) {
  if (body.world_ != this || !body.body_) return false;
  destroyBody(body);
  return true;
}

void PhysicsWorld::destroyBody(PhysicsBody& body) {
  // Keep the handle alive until we are done with it: erasing from bodies_ may drop the last
  // shared reference.
  auto keep = body.shared_from_this();
  if (body.body_) {
    if (world_->IsLocked()) {
      logLine("physics: body removal during a step ignored");
      return;
    }
    // Set only around this call, so that EndContact can tell removal from a real separation.
    destroying_ = true;
    world_->DestroyBody(body.body_);
    destroying_ = false;
    body.body_ = nullptr;
  }
  body.world_ = nullptr;
  auto key = byObject_.find(body.objectKey_);
  // The address may by now lead to another body's id; only an entry that still names this body is
  // erased.
  if (key != byObject_.end() && key->second == body.id_) byObject_.erase(key);
  bodies_.erase(body.id_);
}

int PhysicsWorld::addCollisionListener(CollisionListener fn) {
  if (!fn) return 0;
  int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}

void PhysicsWorld::removeCollisionListener(int id) {
  std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

void PhysicsWorld::update(double nowMs) {
  // A listener that calls update() during delivery returns here, before the clock values are
  // touched.
  if (!running_ || inStep_) return;
  // With no earlier time there is nothing to measure. While paused, the last time keeps moving so
  // the pause does not count as elapsed.
  if (!haveLastTime_ || paused_) {
    lastMs_ = nowMs;
    haveLastTime_ = true;
    return;
  }
  double elapsed = nowMs - lastMs_;
  lastMs_ = nowMs;
  // Written this way round so that zero, backward and NaN differences all return.
  if (!(elapsed > 0)) return;
  accumulatorMs_ += elapsed;
  int steps = 0;
  // The small tolerance keeps a frame of exactly 1000/30 ms from missing its step to rounding.
  while (accumulatorMs_ + 1e-6 >= kStepMs && steps < kMaxStepsPerUpdate) {
    // Paid before the step, because a listener may call stop(), which zeroes the accumulator;
    // subtracting afterwards would leave it negative.
    accumulatorMs_ -= kStepMs;
    ++steps;
    step();
    if (!running_ || paused_) break;  // a listener stopped or paused the world
  }
  // After a stall the backlog is cut to one step. For 500 ms, 15 steps are due: 4 run, about 366.7
  // ms remain, and 33.3 ms are kept.
  if (steps == kMaxStepsPerUpdate) accumulatorMs_ = std::min(accumulatorMs_, kStepMs);
  // The tolerance can let a step take slightly more than was there.
  if (accumulatorMs_ < 0) accumulatorMs_ = 0;
}

void PhysicsWorld::step() {
  if (inStep_) return;
  inStep_ = true;
  // The order matters: outside moves must reach Box2D before it simulates, or writeBack would
  // overwrite them, and listeners must find the objects at their new places.
  syncFromObjects();
  // The last two numbers are Box2D's velocity and position iterations; more give stiffer contacts
  // at a higher cost.
  world_->Step(static_cast<float>(kStepMs / 1000.0), 8, 3);
  ++stepCount_;
  writeBack();
  dispatch();  // still inside inStep_: a listener cannot start a nested step
  inStep_ = false;
}

void PhysicsWorld::syncFromObjects() {
  // Bodies whose objects are gone or out of the tree go first.
  std::vector<PhysicsBody*> dead;
  for (auto& [id, b] : bodies_) {
    auto obj = b->object_.lock();
    if (!obj || obj->isRemoved()) {
      // Only noted here, because destroyBody erases from the map this loop is walking.
      dead.push_back(b.get());
      continue;
    }
    // Exact comparison works because the remembered values were copied from the object itself; any
    // difference means somebody else changed it.
    if (obj->x == b->lastX_ && obj->y == b->lastY_ && obj->rotation == b->lastRotation_) continue;
    // Someone moved the object: take the body there.
    if (!finite(obj->x) || !finite(obj->y) || !finite(obj->rotation)) continue;
    // This places the body directly and leaves its velocity alone, so a dragged dynamic body goes
    // on with the speed it had.
    b->body_->SetTransform(b2Vec2(toMetres(obj->x), toMetres(obj->y)), obj->rotation * kDegToRad);
    b->body_->SetAwake(true);
    b->lastX_ = obj->x;
    b->lastY_ = obj->y;
    b->lastRotation_ = obj->rotation;
  }
  for (PhysicsBody* b : dead) destroyBody(*b);
}

void PhysicsWorld::writeBack() {
  for (auto& [id, b] : bodies_) {
    // body_ needs no null check: destroyBody clears it and erases the map entry in the same call.
    if (b->body_->GetType() == b2_staticBody) continue;  // never moves by itself
    auto obj = b->object_.lock();
    if (!obj) continue;
    const b2Vec2 p = b->body_->GetPosition();
    obj->x = toUnits(p.x);
    obj->y = toUnits(p.y);
    obj->rotation = b->body_->GetAngle() * kRadToDeg;
    // Read back from the object so that the next sync compares exactly what is stored there.
    b->lastX_ = obj->x;
    b->lastY_ = obj->y;
    b->lastRotation_ = obj->rotation;
  }
}

void PhysicsWorld::dispatch() {
  if (pending_.empty()) return;
  std::vector<PendingContact> events;
  // Swapping leaves pending_ empty, so contacts that listeners cause, for example by changing a
  // type, wait for the next step instead of growing the list being walked.
  events.swap(pending_);
  // Ids are not reused within a world, so one that is found means the same body that made the
  // contact.
  auto live = [this](uint64_t id) -> std::shared_ptr<PhysicsBody> {
    auto it = bodies_.find(id);
    if (it == bodies_.end() || !it->second->isAlive()) return nullptr;
    return it->second;
  };
  auto liveObject = [](const std::shared_ptr<PhysicsBody>& b) -> std::shared_ptr<DisplayObject> {
    auto o = b->object_.lock();
    return (o && !o->isRemoved()) ? o : nullptr;
  };
  for (const PendingContact& pc : events) {
    auto a = live(pc.idA), b = live(pc.idB);
    if (!a || !b) continue;  // removed by an earlier listener of this batch
    auto oa = liveObject(a), ob = liveObject(b);
    // A display object may be gone or off the tree while its body waits for the next sync; such a
    // pair is dropped.
    if (!oa || !ob) continue;
    CollisionEvent ev;
    ev.phase = pc.phase;
    // The first object's own listeners, then the second's, then the world's.
    ev.target = oa; ev.other = ob; ev.body = a; ev.otherBody = b;
    ev.shapeIndex = pc.shapeA; ev.otherShapeIndex = pc.shapeB;
    // Walks a copy, so a listener may add or remove listeners without upsetting the loop. The
    // check on each pass stops it once one of them removes the body.
    for (auto& [id, fn] : std::vector(a->listeners_)) {
      if (!a->isAlive()) break;
      callListener(fn, ev);
    }
    // The first body's listeners may have removed this one or its object, so both are tested
    // again.
    if (b->isAlive() && liveObject(b)) {
      // The same contact seen from the other side: target and other, their bodies and their shape
      // indexes must be swapped together.
      CollisionEvent evB = ev;
      std::swap(evB.target, evB.other);
      std::swap(evB.body, evB.otherBody);
      std::swap(evB.shapeIndex, evB.otherShapeIndex);
      for (auto& [id, fn] : std::vector(b->listeners_)) {
        if (!b->isAlive()) break;
        callListener(fn, evB);
      }
    }
    // These run even if a listener above removed one of the bodies; ev still holds both objects
    // and handles, and isAlive() tells which body is gone.
    for (auto& [id, fn] : std::vector(listeners_)) callListener(fn, ev);
  }
}

}  // namespace eng
