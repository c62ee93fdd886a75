/*
 * Runs a PhysicsWorld on a virtual clock and checks what its bodies do to display objects and what
 * its listeners hear. A test places named shapes under the fixture's root, adds bodies for them,
 * runs whole frames and then reads positions, velocities or collected events. Data flows both
 * ways: a step writes the body's motion to its object, and a position set on the object between
 * frames moves the body. Bodies whose objects are gone are cleared during an update, so tests run
 * a frame before counting them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/physics/Physics.h"

namespace {

using eng::BodyType;
using eng::CollisionEvent;
using eng::CollisionPhase;
using eng::PhysicsWorld;
using eng::ShapeDef;

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : world(&clock), root(eng::newGroup()) {
    eng::setLogSink([this](const std::string& l) { logs.push_back(l); });
    // The world does not step until it is started, so without this the frames would leave the
    // bodies where they are.
    world.start();
  }
  ~PhysicsTest() override { eng::setLogSink(nullptr); }

  // Frames of the engine loop at 30 fps on the virtual clock.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock.advance(1000.0 / 30.0);
      world.update(clock.nowMs());
    }
  }
  // The root holds the rectangle as well, so it lives on when a test drops the returned pointer.
  // The name is what listeners report.
  std::shared_ptr<eng::Rect> rect(float x, float y, float w, float h, const char* name) {
    auto r = eng::newRect(root.get(), x, y, w, h);
    r->name = name;
    return r;
  }

  // The world keeps a pointer to the clock. Members are built in this order and destroyed in
  // reverse, so the clock outlives the world.
  eng::VirtualClock clock;
  PhysicsWorld world;
  std::shared_ptr<eng::Group> root;
  std::vector<std::string> logs;
};

// ---------------------------------------------------------------------------------------------
// Filtering: two bodies overlap from the start; a contact begins in the first step exactly when
// each one's category shares a bit with the other's mask.

struct FilterCase {
  const char* name;
  // Both directions must hold: (catA & maskB) and (catB & maskA) have to be nonzero.
  uint16_t catA, maskA, catB, maskB;
  bool meet;
};

// For "effectVsDefault" 4 & 0xFFFF passes but 1 & 8 is 0, so there is no contact. For
// "diverVsBubble" 1 & 1 and 3 & 7 both pass. "sharkVsBubble" fails on 2 & 1.
const FilterCase kFilterCases[] = {
    {"defaults", 0x0001, 0xFFFF, 0x0001, 0xFFFF, true},
    {"effectVsDefault", 4, 8, 0x0001, 0xFFFF, false},
    {"effectVsCategory2", 4, 8, 2, 0xFFFF, false},
    {"effectVsEffect", 4, 8, 4, 8, false},
    {"effectVsCategory8", 4, 8, 8, 4, true},
    {"diverVsBubble", 1, 7, 3, 1, true},
    {"sharkVsBubble", 2, 1, 3, 1, false},
    {"sharkVsDiver", 2, 1, 1, 7, true},
    {"oneSidedMask", 1, 0xFFFF, 2, 2, false},
};

TEST_F(PhysicsTest, CategoryAndMaskDecideWhoMeets) {
  world.setGravity(0, 0);
  for (const FilterCase& c : kFilterCases) {
    SCOPED_TRACE(c.name);
    auto a = rect(100, 100, 40, 40, "a");
    auto b = rect(110, 100, 40, 40, "b");
    // One of the two has to be dynamic, as Box2D makes no contacts between two static bodies.
    world.addBody(a, BodyType::Dynamic, {ShapeDef::box(40, 40).filter(c.catA, c.maskA)});
    world.addBody(b, BodyType::Static, {ShapeDef::box(40, 40).filter(c.catB, c.maskB)});
    int began = 0;
    int id = world.addCollisionListener([&](const CollisionEvent& e) {
      if (e.phase == CollisionPhase::Began) ++began;
    });
    // The second frame shows that a lasting overlap does not begin again.
    frames(2);
    EXPECT_EQ(began, c.meet ? 1 : 0);
    // The listener refers to this round's counter, so it has to go before the round ends.
    world.removeCollisionListener(id);
    a->removeSelf();
    b->removeSelf();
    // The bodies of removed objects go in the next update, so a frame is needed before the count
    // reaches 0 and the next case starts with an empty world.
    frames(1);
    EXPECT_EQ(world.bodyCount(), 0u);
  }
}

TEST_F(PhysicsTest, EffectBodyFallsThroughGroundThatStopsADefaultBody) {
  world.setGravity(0, 4);
  auto ground = rect(300, 400, 600, 20, "ground");
  world.addBody(ground, BodyType::Static);
  auto effect = rect(100, 300, 20, 20, "effect");
  world.addBody(effect, BodyType::Dynamic, {ShapeDef::box(20, 20).material(0.01f, 0.3f, 0.2f).filter(4, 8)});
  auto crate = rect(200, 300, 20, 20, "crate");
  world.addBody(crate, BodyType::Dynamic);
  // Three seconds of free fall cover about 18 m, or 540 units, far past the ground, so the effect
  // body has ample time to get through.
  frames(90);
  EXPECT_GT(effect->y, 420);  // passed the ground
  EXPECT_LT(crate->y, 392);   // rests on it (top at 390, half height 10)
  EXPECT_GT(crate->y, 375);
}

// ---------------------------------------------------------------------------------------------
// Events

TEST_F(PhysicsTest, BeganAndEndedNameTheOtherObject) {
  world.setGravity(0, 0);
  auto diver = rect(100, 100, 40, 40, "diver");
  auto shark = rect(300, 100, 40, 40, "shark");
  auto dBody = world.addBody(diver, BodyType::Dynamic);
  auto sBody = world.addBody(shark, BodyType::Dynamic);

  std::vector<std::string> seen;  // "listener:phase:target>other"
  auto record = [&seen](const char* who) {
    // The name is captured by value because the inner function outlives the call that made it,
    // while the list must be the shared one.
    return [&seen, who](const CollisionEvent& e) {
      seen.push_back(std::string(who) + ":" + e.phaseName() + ":" + e.target->name + ">" + e.other->name);
    };
  };
  dBody->addCollisionListener(record("diver"));
  sBody->addCollisionListener(record("shark"));
  world.addCollisionListener(record("world"));

  frames(1);
  EXPECT_TRUE(seen.empty());
  // The centres are now 20 apart and each box is 40 wide, so they overlap from the next step on.
  shark->x = 120;  // moved onto the diver between steps
  frames(1);
  ASSERT_EQ(seen.size(), 3u);
  std::vector<std::string> sorted = seen;
  // Sorted because the order in which the listeners run is not part of what is tested.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted[0], "diver:began:diver>shark");
  EXPECT_EQ(sorted[1], "shark:began:shark>diver");
  // The world's listener hears the pair once, in either order.
  EXPECT_TRUE(sorted[2] == "world:began:diver>shark" || sorted[2] == "world:began:shark>diver") << sorted[2];

  seen.clear();
  // Both objects are placed anew, since the collision may have pushed either of them. At 500 apart
  // the contact must end.
  shark->x = 600;
  diver->x = 100;
  frames(1);
  ASSERT_EQ(seen.size(), 3u);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen[0], "diver:ended:diver>shark");
  EXPECT_EQ(seen[1], "shark:ended:shark>diver");
}

TEST_F(PhysicsTest, SensorReportsOverlapButPushesNothing) {
  world.setGravity(0, 4);
  auto floor = rect(300, 400, 600, 20, "floor");
  world.addBody(floor, BodyType::Static);
  auto cleaner = rect(300, 300, 40, 40, "cleaner");
  auto body = world.addBody(cleaner, BodyType::Dynamic, {ShapeDef::box(40, 40).sensor()});
  EXPECT_TRUE(body->isSensor());
  std::vector<std::string> phases;
  body->addCollisionListener([&](const CollisionEvent& e) {
    phases.push_back(std::string(e.phaseName()) + ":" + e.other->name);
  });
  frames(90);
  EXPECT_GT(cleaner->y, 440);  // fell straight through
  // The floor spans 390 to 410. The cleaner starts clear above it and leaves it once its centre
  // passes 430, which makes one begin and one end.
  ASSERT_EQ(phases.size(), 2u);
  EXPECT_EQ(phases[0], "began:floor");
  EXPECT_EQ(phases[1], "ended:floor");
}

TEST_F(PhysicsTest, ListenerThatThrowsIsLoggedAndOthersStillRun) {
  world.setGravity(0, 0);
  auto a = rect(100, 100, 40, 40, "a");
  auto b = rect(110, 100, 40, 40, "b");
  auto ab = world.addBody(a, BodyType::Dynamic);
  world.addBody(b, BodyType::Static);
  ab->addCollisionListener([](const CollisionEvent&) { throw std::runtime_error("boom"); });
  int heard = 0;
  world.addCollisionListener([&](const CollisionEvent&) { ++heard; });
  frames(1);
  // The exception of the body's listener must stay within its own call, so that the world's
  // listener still hears the same contact.
  EXPECT_EQ(heard, 1);
  ASSERT_FALSE(logs.empty());
  EXPECT_NE(logs.back().find("boom"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Motion and units

TEST_F(PhysicsTest, GravityOfFourMetresPerSecondSquaredForOneSecond) {
  world.setGravity(0, 4);
  auto ball = eng::newCircle(root.get(), 100, 50, 10);
  auto body = world.addBody(ball, BodyType::Dynamic);
  auto light = rect(200, 50, 10, 10, "light");
  auto floater = world.addBody(light, BodyType::Dynamic);
  // A second body without gravity shows that the scale applies per body and leaves the ball
  // falling.
  floater->setGravityScale(0);
  frames(30);
  // 0.5 * 4 m/s^2 * (1 s)^2 = 2 m = 60 units; Box2D's semi-implicit steps give 62.
  EXPECT_NEAR(ball->y - 50, 60, 3);
  EXPECT_FLOAT_EQ(ball->x, 100);
  // Speeds are converted like lengths: 4 m/s times 30 units per metre.
  EXPECT_NEAR(body->linearVelocity().second, 120, 1);  // 4 m/s
  EXPECT_FLOAT_EQ(light->y, 50);
  EXPECT_EQ(world.stepCount(), 30u);
}

TEST_F(PhysicsTest, VelocitiesAreInUnitsAndDegreesPerSecond) {
  world.setGravity(0, 0);
  auto r = rect(0, 0, 20, 20, "r");
  auto b = world.addBody(r, BodyType::Dynamic);
  b->setLinearVelocity(90, -30);
  b->setAngularVelocity(45);
  EXPECT_NEAR(b->linearVelocity().first, 90, 1e-3);
  EXPECT_NEAR(b->angularVelocity(), 45, 1e-3);
  // Thirty frames are one second, so the distance and the angle covered equal the speeds set
  // above.
  frames(30);
  EXPECT_NEAR(r->x, 90, 0.5);
  EXPECT_NEAR(r->y, -30, 0.5);
  EXPECT_NEAR(r->rotation, 45, 0.5);  // clockwise positive, like the display
}

TEST_F(PhysicsTest, DampingSlowsAndImpulseAndForceMoveByMass) {
  world.setGravity(0, 0);
  auto a = rect(0, 0, 30, 30, "a");  // 1 m x 1 m at density 1: 1 kg
  auto b = world.addBody(a, BodyType::Dynamic, {ShapeDef::box(30, 30).material(1, 0.3f, 0)});
  EXPECT_NEAR(b->mass(), 1.0f, 1e-4);
  b->applyLinearImpulse(2, 0, a->x, a->y);  // 2 N*s on 1 kg: 2 m/s = 60 units/s
  // An impulse changes the velocity at once, without a step. It is applied at the centre, so it
  // gives no spin.
  EXPECT_NEAR(b->linearVelocity().first, 60, 1e-3);
  b->setLinearDamping(0.5f);
  frames(30);
  EXPECT_LT(b->linearVelocity().first, 40);
  EXPECT_GT(b->linearVelocity().first, 30);  // about 60 * e^-0.5 = 36

  auto c = rect(500, 0, 30, 30, "c");
  auto cb = world.addBody(c, BodyType::Dynamic, {ShapeDef::box(30, 30).material(1, 0.3f, 0)});
  for (int i = 0; i < 30; ++i) {  // a force lasts one step: 1 N for 1 s
    // The point follows the object, which keeps the force at the centre while the body moves.
    cb->applyForce(0, 1, c->x, c->y);
    frames(1);
  }
  EXPECT_NEAR(cb->linearVelocity().second, 30, 0.5);  // 1 m/s
}

TEST_F(PhysicsTest, MovingTheObjectMovesTheBody) {
  world.setGravity(0, 0);
  auto r = rect(100, 100, 20, 20, "r");
  auto b = world.addBody(r, BodyType::Dynamic);
  b->setLinearVelocity(30, 0);
  frames(1);
  // 30 units per second for one frame is 1 unit.
  EXPECT_NEAR(r->x, 101, 1e-3);
  // Writing to the display object is enough. The next update carries the new place over to the
  // body before stepping it, hence 401 and not 400 afterwards.
  r->x = 400;
  r->y = 250;
  r->rotation = 30;
  frames(1);
  EXPECT_NEAR(r->x, 401, 1e-3);  // from the new place, velocity kept
  EXPECT_NEAR(r->y, 250, 1e-3);
  EXPECT_NEAR(r->rotation, 30, 1e-3);
}

TEST_F(PhysicsTest, SwitchingBetweenStaticAndDynamic) {
  world.setGravity(0, 4);
  auto r = rect(100, 100, 20, 20, "r");
  auto b = world.addBody(r, BodyType::Static);
  frames(10);
  EXPECT_FLOAT_EQ(r->y, 100);
  b->setType(BodyType::Dynamic);
  EXPECT_EQ(b->type(), BodyType::Dynamic);
  frames(10);
  // Ten steps from rest give 4 / 900 * 55 = 0.244 m, about 7.3 units, so y is near 107.
  EXPECT_GT(r->y, 105);
  b->setType(BodyType::Static);
  EXPECT_EQ(b->type(), BodyType::Static);
  float y = r->y;
  frames(10);
  EXPECT_FLOAT_EQ(r->y, y);
  // Turning static must also drop the falling speed, or it would come back with the next switch to
  // dynamic.
  EXPECT_FLOAT_EQ(b->linearVelocity().second, 0);
  // A static body still follows its object when it is dragged.
  r->x = 300;
  // The body takes over the dragged x during this frame, while it is still static.
  frames(1);
  b->setType(BodyType::Dynamic);
  // Without gravity, and with no speed left from before, the dynamic body must stay exactly where
  // the drag put it.
  b->setGravityScale(0);
  frames(5);
  EXPECT_FLOAT_EQ(r->x, 300);
  EXPECT_NEAR(r->y, y, 1e-3);
}

// A box 220 x 80 whose centre lies 5 left of and 140 above the object's centre; small static
// probes show where the box really is.
TEST_F(PhysicsTest, OffsetBoxSitsWhereItWasPutAndTurnsWithTheBody) {
  world.setGravity(0, 4);
  auto cleaner = eng::newImage(root.get(), "images/none.png", 380, 659);
  cleaner->x = 500;
  cleaner->y = 400;
  cleaner->xScale = cleaner->yScale = 0.15f;  // ignored by the shape
  // The box is centred on (495, 260) and spans x 385 to 605 and y 220 to 300. Were the image scale
  // applied, it would be just 33 by 12 and miss the first probe.
  auto body = world.addBody(cleaner, BodyType::Dynamic, {ShapeDef::box(220, 80, -5, -140).sensor()});
  // The world has gravity, so this is what keeps the object at (500, 400), where the probe
  // positions assume it.
  body->setGravityScale(0);

  // The returned pointer can be dropped, because the root keeps the probe.
  auto probe = [&](float x, float y, const char* name) {
    auto p = rect(x, y, 4, 4, name);
    world.addBody(p, BodyType::Static);
    return p;
  };
  std::vector<std::string> hits;
  body->addCollisionListener([&](const CollisionEvent& e) {
    if (e.phase == CollisionPhase::Began) hits.push_back(e.other->name);
  });
  probe(500 - 5 - 100, 400 - 140 + 30, "insideCorner");
  probe(500, 400, "objectCentre");
  // The probe's left side is at 613, past the box's right edge at 605.
  probe(500 - 5 + 120, 400 - 140, "rightOfBox");
  frames(1);
  EXPECT_EQ(hits, std::vector<std::string>{"insideCorner"});

  // Turned half around, the box lies below the centre and to the right.
  hits.clear();
  // The offset turns with the body, from (-5, -140) to (5, 140), so the box is now centred on
  // (505, 540). The earlier probes lie outside it and report no new contact.
  cleaner->rotation = 180;
  probe(500 + 5, 400 + 140, "belowTurned");
  frames(1);
  EXPECT_EQ(hits, std::vector<std::string>{"belowTurned"});
}

TEST_F(PhysicsTest, AutomaticShapesFollowTheObjectAndItsAnchor) {
  world.setGravity(0, 0);
  auto wide = rect(100, 100, 200, 20, "wide");
  wide->anchorX = 0;  // (x, y) is the left edge: the box spans 100..300
  auto wb = world.addBody(wide, BodyType::Dynamic);
  wb->setGravityScale(0);
  auto ring = eng::newCircle(root.get(), 600, 100, 30);
  auto rb = world.addBody(ring, BodyType::Dynamic);
  rb->setGravityScale(0);
  std::vector<std::string> hits;
  world.addCollisionListener([&](const CollisionEvent& e) {
    if (e.phase != CollisionPhase::Began) return;
    const std::string& t = e.target->name;
    const std::string& o = e.other->name;
    // Names are joined in alphabetical order, so it does not matter which object is the target.
    // The ring has no name, so its contact with p3 reads just "p3".
    hits.push_back(t < o ? t + o : o + t);
  });
  auto p1 = rect(290, 100, 4, 4, "p1");  // inside the anchored box
  auto p2 = rect(40, 100, 4, 4, "p2");   // where a centred box would reach
  auto p3 = rect(600, 127, 4, 4, "p3");  // inside the circle
  // The nearest corner of p4 is 24 away on both axes, about 34 from the centre and outside the
  // radius of 30, though a square around the circle would contain it.
  auto p4 = rect(626, 126, 4, 4, "p4");  // inside the circle's bounding box only
  for (auto& p : {p1, p2, p3, p4}) world.addBody(p, BodyType::Static);
  frames(1);
  std::sort(hits.begin(), hits.end());
  EXPECT_EQ(hits, (std::vector<std::string>{"p1wide", "p3"}));
}

// ---------------------------------------------------------------------------------------------
// Lifetimes

TEST_F(PhysicsTest, BodyGoesWithItsObject) {
  world.setGravity(0, 4);
  auto kept = rect(0, 0, 10, 10, "kept");
  auto removed = rect(50, 0, 10, 10, "removed");
  auto removedBody = world.addBody(removed, BodyType::Dynamic);
  world.addBody(kept, BodyType::Dynamic);
  {
    auto destroyed = rect(100, 0, 10, 10, "destroyed");
    world.addBody(destroyed, BodyType::Dynamic);
    // The group lets go first. The local pointer is then the last owner, so the object dies at the
    // closing brace while its body is still in the world.
    root->remove(destroyed.get());
  }  // the last reference dies here
  removed->removeSelf();
  // Neither removal has touched the bodies yet. They go with the next update.
  EXPECT_EQ(world.bodyCount(), 3u);
  frames(2);
  EXPECT_EQ(world.bodyCount(), 1u);
  EXPECT_FALSE(removedBody->isAlive());
  EXPECT_EQ(world.bodyOf(removed.get()), nullptr);
  // A dead handle is harmless.
  removedBody->setLinearVelocity(10, 10);
  removedBody->setType(BodyType::Static);
  EXPECT_EQ(removedBody->linearVelocity().first, 0);
  float y = removed->y;
  frames(2);
  EXPECT_EQ(removed->y, y);  // no longer written
}

TEST_F(PhysicsTest, RemoveBodyKeepsTheObject) {
  auto bubble = eng::newCircle(root.get(), 10, 10, 8);
  auto b = world.addBody(bubble, BodyType::Static);
  EXPECT_EQ(world.bodyOf(bubble.get()), b);
  EXPECT_TRUE(world.removeBody(bubble.get()));
  // A second removal finds no body and says so by returning false.
  EXPECT_FALSE(world.removeBody(bubble.get()));
  EXPECT_FALSE(b->isAlive());
  EXPECT_FALSE(bubble->isRemoved());
  EXPECT_EQ(world.bodyCount(), 0u);
  // A new body for the same object, then a replacement.
  auto b2 = world.addBody(bubble, BodyType::Static);
  // An object has at most one body, so adding another replaces the first. The old handle goes dead
  // and the count stays at 1.
  auto b3 = world.addBody(bubble, BodyType::Dynamic);
  EXPECT_FALSE(b2->isAlive());
  EXPECT_TRUE(b3->isAlive());
  EXPECT_EQ(world.bodyCount(), 1u);
}

TEST_F(PhysicsTest, RemovingBodiesAndObjectsInsideListeners) {
  world.setGravity(0, 0);
  // One dynamic body overlapping three static ones: three contacts begin in the same step.
  auto hub = rect(100, 100, 60, 60, "hub");
  auto hubBody = world.addBody(hub, BodyType::Dynamic);
  std::vector<std::shared_ptr<eng::Rect>> spokes;
  for (int i = 0; i < 3; ++i) {
    // Spokes at 80, 100 and 120 all lie within the hub, which spans 70 to 130.
    spokes.push_back(rect(80.f + 20 * i, 100, 10, 10, ("s" + std::to_string(i)).c_str()));
    world.addBody(spokes.back(), BodyType::Static);
  }
  int heard = 0;
  hubBody->addCollisionListener([&](const CollisionEvent& e) {
    ++heard;
    // Bodies are removed in the middle of event delivery, which must not upset the contacts still
    // waiting.
    e.otherBody->removeSelf();  // the other body
    hubBody->removeSelf();      // and our own: later contacts of this step are dropped
  });
  int worldHeard = 0;
  world.addCollisionListener([&](const CollisionEvent&) { ++worldHeard; });
  frames(1);
  EXPECT_EQ(heard, 1);
  // The contact being delivered is completed even though both its bodies are gone by then, so the
  // world's listener hears it once.
  EXPECT_EQ(worldHeard, 1);
  EXPECT_FALSE(hubBody->isAlive());
  // Four bodies less the hub and one spoke.
  EXPECT_EQ(world.bodyCount(), 2u);
  frames(2);

  // Removing display objects (and adding new bodies) from a listener.
  auto a = rect(300, 300, 20, 20, "a");
  auto b = rect(305, 300, 20, 20, "b");
  auto ab = world.addBody(a, BodyType::Dynamic);
  world.addBody(b, BodyType::Dynamic);
  // A weak pointer lets the test see b destroyed without keeping it alive.
  std::weak_ptr<eng::DisplayObject> weakB = b;
  ab->addCollisionListener([&](const CollisionEvent& e) {
    e.other->removeSelf();
    a->removeSelf();
    auto n = rect(900, 900, 10, 10, "new");
    world.addBody(n, BodyType::Dynamic);
  });
  // From here the root is the owner that keeps b alive, so removing b inside the listener takes
  // away its last lasting reference.
  b.reset();
  frames(1);
  EXPECT_TRUE(weakB.expired());
  // One more update clears the bodies of a and b.
  frames(1);
  EXPECT_EQ(world.bodyCount(), 3u);  // two spokes and "new"
}

TEST_F(PhysicsTest, PauseHoldsAndStopClears) {
  world.setGravity(0, 4);
  auto r = rect(0, 0, 10, 10, "r");
  auto b = world.addBody(r, BodyType::Dynamic);
  frames(5);
  float y = r->y;
  world.pause();
  EXPECT_FALSE(world.isRunning());
  // The clock goes on for a second during the pause, yet y must not change at all.
  frames(30);
  EXPECT_EQ(r->y, y);
  world.start();
  frames(1);  // resumes with one step, not the paused second's worth
  // Five steps before the pause and one after it.
  EXPECT_EQ(world.stepCount(), 6u);
  world.stop();
  // Stopping destroys the bodies as well, unlike pausing, so handles kept from before are dead.
  EXPECT_FALSE(b->isAlive());
  EXPECT_EQ(world.bodyCount(), 0u);
}

TEST_F(PhysicsTest, SlowFramesCatchUpWithinALimit) {
  world.setGravity(0, 0);
  clock.advance(100);  // three steps' worth
  world.update(clock.nowMs());
  EXPECT_EQ(world.stepCount(), 3u);
  // 5000 ms would be 150 steps. The limit per update keeps a long stall from turning into an even
  // longer frame.
  clock.advance(5000);  // a stall: no more than the limit at once
  world.update(clock.nowMs());
  EXPECT_EQ(world.stepCount(), 3u + PhysicsWorld::kMaxStepsPerUpdate);
}

TEST_F(PhysicsTest, BadInputIsAbsorbed) {
  EXPECT_EQ(world.addBody(nullptr, BodyType::Dynamic), nullptr);
  auto flat = rect(0, 0, 0, 0, "flat");
  // A box without width and a circle with a negative radius give no usable shape, yet the caller
  // still gets a body to work with.
  auto b = world.addBody(flat, BodyType::Dynamic, {ShapeDef::box(0, 5), ShapeDef::circle(-1)});
  ASSERT_TRUE(b);
  // NaN and infinity are fed in through the velocity, the gravity and the object's position. None
  // of them may reach the values read back below.
  b->setLinearVelocity(NAN, 1);
  world.setGravity(INFINITY, 0);
  flat->x = NAN;
  frames(3);
  EXPECT_TRUE(std::isfinite(b->linearVelocity().first));
  EXPECT_FLOAT_EQ(world.gravity().first, 0);
  EXPECT_GE(logs.size(), 3u);
}

TEST_F(PhysicsTest, HandlesOutliveTheWorld) {
  std::shared_ptr<eng::PhysicsBody> b;
  {
    PhysicsWorld w;
    // The fixture's root keeps the rectangle, so it is the world alone that goes away at the end
    // of this block.
    b = w.addBody(rect(0, 0, 10, 10, "r"), BodyType::Dynamic);
  }
  EXPECT_FALSE(b->isAlive());
  // Calls on the handle must do nothing, since the world and its body no longer exist.
  b->removeSelf();
  b->setAwake(true);
}

}  // namespace
