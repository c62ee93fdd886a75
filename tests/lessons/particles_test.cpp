// Particle bursts and paint splashes: how many, which shape, tint and motion, that their bodies
// touch nothing, and that everything goes away after its lifetime.
#include <gtest/gtest.h>

#include <set>

#include "LessonFixture.h"
#include "engine/display/Image.h"
#include "engine/display/Shapes.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "engine/tween/Tween.h"
#include "toolkit/qel.h"

namespace lumora::test {
namespace {

// Fires QelLibrary bursts and splatters in a headless lesson app and reads the outcome from three
// places: the children of a display group, the bodies in the physics world, and the engine's tween
// and timer counts. The constructor sets gravity and starts the world before a test body runs; a
// test then creates particles and, where lifetime or motion matters, advances the fixture's
// driver. Shapes, tints and speeds hold random choices, so many checks are ranges rather than
// exact values. The fixture member f comes first because the library, the group and the world
// reference are all obtained from it, and it must outlive them.
struct ParticlesTest : ::testing::Test {
  LessonFixture f;
  QelLibrary qel{*f.app};
  std::shared_ptr<eng::Group> group = eng::newGroup(&f.engine().sceneLayer());
  eng::PhysicsWorld& world = eng::physicsOf(f.engine());

  // Positive y points down the screen, so this gravity pulls particles towards larger y.
  ParticlesTest() {
    world.setGravity(0, 4);
    world.start();
  }
  // The destructor body runs before the members are destroyed, so the engine behind the world
  // reference still exists here.
  ~ParticlesTest() override { world.stop(); }

  // Returns a snapshot in child order. Its shared pointers keep the objects alive even after the
  // group lets go of them.
  std::vector<std::shared_ptr<eng::DisplayObject>> particles() const {
    std::vector<std::shared_ptr<eng::DisplayObject>> out;
    for (size_t i = 0; i < group->numChildren(); ++i) out.push_back(group->child(i));
    return out;
  }
  // Shapes carry their colour as a fill and images as a tint, so one helper serves dots and
  // picture particles alike.
  static eng::Color colourOf(const eng::DisplayObject& o) {
    if (auto* s = dynamic_cast<const eng::Shape*>(&o)) return s->fillColor();
    if (auto* i = dynamic_cast<const eng::Image*>(&o)) return i->tint;
    return {};
  }
};

TEST_F(ParticlesTest, MakesCountPlusOneParticlesEachABody) {
  // The empty colour argument asks for random colours; a count of 15 gives 16 particles.
  qel.createParticles(group.get(), "dots", {}, 15, 300, 300);
  EXPECT_EQ(particles().size(), 16u);
  EXPECT_EQ(world.bodyCount(), 16u);
  for (auto& p : particles()) {
    auto* c = dynamic_cast<eng::Circle*>(p.get());
    // The assertion ends the test on a wrong type, before the null pointer would be used below.
    ASSERT_TRUE(c);
    EXPECT_GE(c->radius(), 4);
    EXPECT_LE(c->radius(), 12);
    EXPECT_GE(p->rotation, 1);
    EXPECT_LE(p->rotation, 360);
    auto body = world.bodyOf(p.get());
    ASSERT_TRUE(body);
    EXPECT_EQ(body->type(), eng::BodyType::Dynamic);
    auto [vx, vy] = body->linearVelocity();
    EXPECT_LE(std::abs(vx), 250.5f);
    EXPECT_LE(std::abs(vy), 250.5f);
  }
  group->removeAll();
  world.step();
  // The smallest burst: a count of 0 still makes one particle.
  qel.createParticles(group.get(), "stars", "red", 0, 300, 300);
  EXPECT_EQ(particles().size(), 1u);
}

TEST_F(ParticlesTest, TintsByColourListPaletteNameOrAtRandom) {
  // List components run from 0 to 255 and are divided by 255 for the display, so 149 becomes about
  // 0.584.
  qel.createParticles(group.get(), "dots", QelLibrary::Rgb{0, 149, 239}, 15, 300, 300);
  for (auto& p : particles()) EXPECT_EQ(colourOf(*p), eng::Color(0, 149 / 255.f, 239 / 255.f)) << "list";
  group->removeAll();

  qel.createParticles(group.get(), "stars", "candy_pink", 3, 300, 300);
  for (auto& p : particles()) EXPECT_EQ(colourOf(*p), eng::Color(233 / 255.f, 120 / 255.f, 200 / 255.f));
  group->removeAll();

  qel.createParticles(group.get(), "dots", {}, 15, 300, 300);
  // Equal colours collapse in the set. Of 16 dots at least 11 must differ, which leaves room for a
  // few chance repeats.
  std::set<std::tuple<float, float, float>> seen;
  for (auto& p : particles()) {
    eng::Color c = colourOf(*p);
    EXPECT_GT(c.g, 0);  // green and blue are drawn from 1 to 255
    EXPECT_GT(c.b, 0);
    seen.insert({c.r, c.g, c.b});
  }
  EXPECT_GT(seen.size(), 10u);  // each dot its own colour
  group->removeAll();

  // Kinds that keep their own colours.
  for (const char* kind : {"butterfly", "snow", "fall_leaf", "feather", "feathers"}) {
    qel.createParticles(group.get(), kind, "red", 2, 300, 300);
    // White is the neutral tint, so the requested red must have been ignored.
    for (auto& p : particles()) EXPECT_EQ(colourOf(*p), eng::Color(1, 1, 1)) << kind;
    group->removeAll();
  }
  // An unknown kind is a tinted feather.
  qel.createParticles(group.get(), "confetti", "red", 0, 300, 300);
  auto img = std::dynamic_pointer_cast<eng::Image>(particles().at(0));
  ASSERT_TRUE(img);
  EXPECT_EQ(img->path(), "images/feather.png");
  EXPECT_EQ(img->tint, eng::Color(1, 0, 0));
}

TEST_F(ParticlesTest, KindsHaveTheirImagesStartsAndVelocities) {
  qel.createParticles(group.get(), "feathers", {}, 20, 300, 300);
  for (auto& p : particles()) {
    auto img = std::dynamic_pointer_cast<eng::Image>(p);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->path(), "images/feather.png");
    EXPECT_FLOAT_EQ(img->width(), 40);
    EXPECT_FLOAT_EQ(img->height(), 38.4f);
    EXPECT_EQ(p->x, 300);
    EXPECT_GE(300 - p->y, 40);  // raised 40 to 120 above y
    EXPECT_LE(300 - p->y, 120);
    // Read before any frame has run, so this is the starting velocity with nothing added by
    // gravity.
    auto [vx, vy] = world.bodyOf(p.get())->linearVelocity();
    EXPECT_LE(std::abs(vx), 160.5f);
    EXPECT_GE(vy, -0.5f);  // drifting down slowly
    EXPECT_LE(vy, 25.5f);
  }
  group->removeAll();

  qel.createParticles(group.get(), "snow", {}, 30, 300, 300);
  std::set<std::string> paths;
  for (auto& p : particles()) {
    auto img = std::dynamic_pointer_cast<eng::Image>(p);
    ASSERT_TRUE(img);
    // Only the paths that turn up are checked. Random picks may miss one of the four images, so
    // the test does not demand them all.
    paths.insert(img->path());
    EXPECT_FLOAT_EQ(img->width(), 10);
  }
  for (const auto& path : paths) {
    EXPECT_TRUE(path == "images/core2/snow1.png" || path == "images/core2/snow2.png" ||
                path == "images/core2/snow3.png" || path == "images/core2/snow4.png")
        << path;
  }
  group->removeAll();

  qel.createParticles(group.get(), "leafs", {}, 30, 300, 300);
  for (auto& p : particles()) {
    // Leaves start scattered on both axes, from 225 to 375 here.
    EXPECT_LE(std::abs(p->x - 300), 75);
    EXPECT_LE(std::abs(p->y - 300), 75);
    auto [vx, vy] = world.bodyOf(p.get())->linearVelocity();
    EXPECT_GE(vy, -0.5f);
  }
}

TEST_F(ParticlesTest, EffectBodiesTouchNothingOfTheApp) {
  // A floor in the default category right under the burst, and one in category 8 further
  // down: the particles fall through the first and meet the second.
  auto floor = eng::newRect(group.get(), 300, 340, 1000, 20);
  world.addBody(floor, eng::BodyType::Static);
  auto probe = eng::newRect(group.get(), 300, 460, 1000, 20);
  // The mask 0xFFFF has all sixteen bits set, so the probe itself turns no category away.
  world.addBody(probe, eng::BodyType::Static, {eng::ShapeDef::box(1000, 20).filter(8, 0xFFFF)});
  int floorHits = 0, probeHits = 0;
  world.addCollisionListener([&](const eng::CollisionEvent& e) {
    // Other phases of the same contact are skipped, so one touch counts once.
    if (e.phase != eng::CollisionPhase::Began) return;
    // Either body may be reported as the target, so both sides are compared.
    if (e.target == floor || e.other == floor) ++floorHits;
    if (e.target == probe || e.other == probe) ++probeHits;
  });
  qel.createParticles(group.get(), "dots", {}, 40, 300, 300);
  // Shorter than the dots' lifetime of about two seconds, so they still exist when they reach the
  // probe.
  f.driver->advance(1400);
  EXPECT_EQ(floorHits, 0);
  // Without this, the zero above would also pass if the particles had never fallen.
  EXPECT_GT(probeHits, 0);
}

TEST_F(ParticlesTest, ParticlesAndTheirBodiesGoAwayAfterTheirLifetime) {
  struct Case {
    const char* kind;
    // Both are milliseconds since the burst, bracketing the moment of removal.
    double aliveAt, goneAt;
  };
  for (const Case& c : {Case{"dots", 1950, 2100}, Case{"stars", 3950, 4100}, Case{"feathers", 3950, 4100}}) {
    // A fresh engine for each kind keeps leftovers of one case out of the next one's counts.
    LessonFixture g;
    QelLibrary q{*g.app};
    auto holder = eng::newGroup(&g.engine().sceneLayer());
    auto& w = eng::physicsOf(g.engine());
    w.start();
    q.createParticles(holder.get(), c.kind, {}, 9, 300, 300);
    g.driver->advance(c.aliveAt);
    EXPECT_EQ(holder->numChildren(), 10u) << c.kind;
    // advance takes a duration, not a point in time: for dots, 2100 - 1950 = 150 ms more.
    g.driver->advance(c.goneAt - c.aliveAt);
    EXPECT_EQ(holder->numChildren(), 0u) << c.kind;
    EXPECT_EQ(w.bodyCount(), 0u) << c.kind;
    EXPECT_EQ(g.engine().tweens().count(), 0u) << c.kind;
    // The test fixture's destructor stops only its own world, so this one is stopped by hand while
    // its engine is alive.
    w.stop();
  }
}

TEST_F(ParticlesTest, RemovingTheGroupEarlyLeavesNothingBehind) {
  qel.createParticles(group.get(), "stars", {}, 15, 300, 300);
  qel.createSplatter(*group, "red", 300, 300);
  // At 500 ms the stars are in mid-flight and the splash has not begun to fade, so removal
  // interrupts unfinished work.
  f.driver->advance(500);
  group->removeSelf();
  // Drops the test's own reference too; otherwise the group would live on after leaving the scene.
  group.reset();
  // Longer than both lifetimes, so a callback left pending would have come due by now.
  f.driver->advance(5000);
  EXPECT_EQ(world.bodyCount(), 0u);
  EXPECT_EQ(f.engine().tweens().count(), 0u);
  EXPECT_EQ(f.engine().timers().count(), 0u);
}

TEST_F(ParticlesTest, WithoutAGroupParticlesStandOnTopOfTheStage) {
  // The stage already has children of its own, so the counts are compared with this starting
  // value.
  size_t before = f.engine().stage().numChildren();
  qel.createParticles(nullptr, "dots", "blue", 2, 100, 100);
  EXPECT_EQ(f.engine().stage().numChildren(), before + 3);
  f.driver->advance(2200);
  EXPECT_EQ(f.engine().stage().numChildren(), before);
}

TEST_F(ParticlesTest, TheBurstsGroupComesToTheFront) {
  // Created after the burst's group and so in front of it, which gives the burst something to
  // overtake.
  auto other = eng::newGroup(&f.engine().sceneLayer());
  qel.createParticles(group.get(), "dots", {}, 1, 0, 0);
  auto& layer = f.engine().sceneLayer();
  EXPECT_EQ(layer.child(layer.numChildren() - 1).get(), group.get());
}

TEST_F(ParticlesTest, SplatterIsTintedByPaletteAndFadesBetween2700And3200ms) {
  qel.createSplatter(*group, "candy_red", 200, 250);
  // An unknown colour name still makes a splash, left untinted.
  qel.createSplatter(*group, "no_such_colour", 200, 250);
  // These pointers keep the first splash readable while time advances.
  auto splashes = particles();
  ASSERT_EQ(splashes.size(), 2u);
  auto a = std::dynamic_pointer_cast<eng::Image>(splashes[0]);
  auto b = std::dynamic_pointer_cast<eng::Image>(splashes[1]);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->tint, eng::Color(1, 62 / 255.f, 84 / 255.f));
  EXPECT_EQ(b->tint, eng::Color(1, 1, 1));
  EXPECT_TRUE(a->path() == "images/splatter_1.png" || a->path() == "images/splatter_2.png" ||
              a->path() == "images/splatter_3.png")
      << a->path();
  EXPECT_FLOAT_EQ(a->width(), 200);
  EXPECT_EQ(a->x, 200);
  EXPECT_EQ(a->y, 250);
  EXPECT_GE(a->rotation, 1);
  EXPECT_LE(a->rotation, 360);
  f.driver->advance(1450);
  EXPECT_EQ(a->alpha, 1.f);  // not fading before 1500 ms
  f.driver->advance(1200);   // 2650 ms
  // 50 ms before the earliest end of a fade; the last check comes 50 ms after the latest.
  EXPECT_EQ(group->numChildren(), 2u);
  f.driver->advance(600);    // 3250 ms
  EXPECT_EQ(group->numChildren(), 0u);
}

TEST(Palette, NamesAndTheirComponents) {
  struct Case {
    const char* name;
    float r, g, b;
  };
  // Components are fractional on the 0 to 255 scale: half intensity is 127.5, not a rounded byte.
  for (const Case& c : {Case{"orange", 255, 127.5f, 0}, Case{"gray", 127.5f, 127.5f, 127.5f},
                        Case{"blue", 25, 50, 255}, Case{"balloon_yellow", 254, 235, 69},
                        Case{"bubble_blue", 0, 255, 255}, Case{"brown", 145, 80, 20}}) {
    auto rgb = QelLibrary::paletteColour(c.name);
    ASSERT_TRUE(rgb) << c.name;
    EXPECT_FLOAT_EQ(rgb->r, c.r) << c.name;
    EXPECT_FLOAT_EQ(rgb->g, c.g) << c.name;
    EXPECT_FLOAT_EQ(rgb->b, c.b) << c.name;
  }
  // Names are matched by case: "red" works in the bursts above, while "Red" yields no colour.
  EXPECT_FALSE(QelLibrary::paletteColour("Red"));
  EXPECT_FALSE(QelLibrary::paletteColour(""));
}

}  // namespace
}  // namespace lumora::test
