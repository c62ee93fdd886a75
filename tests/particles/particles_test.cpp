/*
 * Drives emitters by hand on a made-up clock and checks their particles, their drawing and the
 * decoding of their parameters. A test builds ParticleParams, in code or from JSON, makes an
 * emitter under the fixture's root, calls update once at the current time and then runs frames of
 * 1/30 s. Particle state is read straight from the emitter's system, while drawn output goes
 * through a recording context that turns vertices into canvas points. Log lines are caught by the
 * fixture, so a test can tell whether input was accepted quietly or complained about.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/display/DrawContext.h"
#include "engine/particles/Emitter.h"
#include "engine/particles/ParticleParams.h"

namespace {

using eng::ParticleEmitter;
using eng::ParticleParams;

// Records what an object draws, in canvas coordinates, as the renderer would see it.
class RecordingContext : public eng::DrawContext {
 public:
  // The transform and alpha are taken once, here. A context made before its object moves would go
  // on recording the old place, so tests build a new one after each move.
  explicit RecordingContext(const eng::DisplayObject& obj) {
    transform_ = obj.contentTransform();
    alpha_ = obj.effectiveAlpha();
  }
  float pixelScale() const override { return 1; }
  void fillTriangles(const eng::Vertex* v, std::size_t n, eng::BlendMode mode) override {
    // Untextured triangles are stored under an empty image name, which is how a test tells them
    // from textured ones.
    record("", v, n, mode);
  }
  void drawImageTriangles(const eng::ImageSource& img, const eng::Vertex* v, std::size_t n,
                          eng::BlendMode mode) override {
    record(img.path, v, n, mode);
  }
  // The remaining calls must be overridden for the class to be usable, but nothing they receive is
  // recorded.
  void drawText(std::string_view, const eng::TextStyle&, const eng::Color&, const eng::Bounds&) override {}
  void pushClip(const eng::Bounds&) override {}
  void popClip() override {}
  void drawMaskedGroup(const eng::Group&) override {}

  struct Call {
    std::string image;
    eng::BlendMode mode;
    std::vector<eng::Vec2> points;  // canvas
  };
  std::vector<Call> calls;

  // Centres of the drawn squares (six vertices each), in canvas coordinates.
  std::vector<eng::Vec2> centres() const {
    std::vector<eng::Vec2> out;
    for (const Call& c : calls) {
      // Writing i + 5 < size, rather than subtracting from the size, keeps the unsigned arithmetic
      // from wrapping when a call has no points. A tail of fewer than six vertices is skipped.
      for (std::size_t i = 0; i + 5 < c.points.size(); i += 6) {
        // Vertices 0 and 2 are opposite corners.
        out.push_back({(c.points[i].x + c.points[i + 2].x) / 2, (c.points[i].y + c.points[i + 2].y) / 2});
      }
    }
    return out;
  }

 private:
  void record(const std::string& image, const eng::Vertex* v, std::size_t n, eng::BlendMode mode) {
    Call c{image, mode, {}};
    // Points are transformed as they arrive, so the stored calls no longer depend on the object or
    // on the vertex memory of the caller.
    for (std::size_t i = 0; i < n; ++i) c.points.push_back(transform_.apply(v[i].x, v[i].y));
    calls.push_back(std::move(c));
  }
};

class ParticlesTest : public ::testing::Test {
 protected:
  ParticlesTest() : root(eng::newGroup()) {
    // The sink holds a pointer to this fixture, so the destructor has to take it out again before
    // the next test logs anything.
    eng::setLogSink([this](const std::string& l) { logs.push_back(l); });
  }
  ~ParticlesTest() override { eng::setLogSink(nullptr); }

  // Frames at 30 fps, checking after each that the count never passes the maximum.
  void frames(ParticleEmitter& e, int n) {
    for (int i = 0; i < n; ++i) {
      now += 1000.0 / 30.0;
      e.update(now);
      ASSERT_LE(e.particleCount(), static_cast<std::size_t>(e.params().maxParticles));
    }
  }
  // Particles that stay where they are born, keep a size of 10 and live for 10 s, longer than the
  // tests using it run unless they shorten the lifespan. Each test then changes just what it is
  // about.
  static ParticleParams still() {
    ParticleParams p;
    p.speed = 0;
    p.startSize = 10;
    p.endSize = 10;
    p.lifespan = 10;
    return p;
  }

  std::shared_ptr<eng::Group> root;
  std::vector<std::string> logs;
  // Time in milliseconds, moved on by frames() and shared by the emitters of one test, so an
  // emitter made later starts at a later time.
  double now = 0;
};

TEST_F(ParticlesTest, CountStaysWithinTheMaximum) {
  ParticleParams p;
  p.maxParticles = 50;
  p.emissionRate = 1000;
  p.lifespan = 5;
  auto e = eng::newEmitter(root.get(), p);
  e->update(now);
  // Three seconds at 1000 per second would make 3000 particles, and none dies within its 5 s, so
  // the cap alone holds the count at 50.
  frames(*e, 90);
  EXPECT_EQ(e->particleCount(), 50u);

  // With no rate given, the emitter keeps about maxParticles alive (maxParticles / lifespan).
  ParticleParams q;
  q.maxParticles = 30;
  q.lifespan = 1;
  auto f = eng::newEmitter(root.get(), q);
  f->update(now);
  frames(*f, 60);
  // The rate comes to 30 / 1 = 30 per second. After two seconds births and deaths balance near 30,
  // and 27 leaves room for rounding to whole frames.
  EXPECT_GE(f->particleCount(), 27u);
}

TEST_F(ParticlesTest, ParticlesDieAfterTheirLifespan) {
  ParticleParams p;
  p.emissionRate = 60;
  p.maxParticles = 500;
  p.lifespan = 1;
  p.lifespanVariance = 0.25f;
  p.duration = 0.5f;
  auto e = eng::newEmitter(root.get(), p);
  e->update(now);
  frames(*e, 15);  // 0.5 s: emission ends
  EXPECT_FALSE(e->isEmitting());
  const std::size_t made = e->particleCount();
  // 60 per second for 0.5 s is 30 particles, and none has reached the shortest life of 0.75 s yet.
  EXPECT_NEAR(static_cast<double>(made), 30, 2);
  // A lifespan of 1 with a variance of 0.25 must keep each life between 0.75 and 1.25.
  for (const auto& q : e->system().particles()) {
    EXPECT_GE(q.life, 0.75f);
    EXPECT_LE(q.life, 1.25f);
  }
  frames(*e, 15);  // 1.0 s: those born first with short lives are gone, none new
  EXPECT_LT(e->particleCount(), made);
  frames(*e, 24);  // 1.8 s > 0.5 s + 1.25 s: all gone
  EXPECT_EQ(e->particleCount(), 0u);
}

TEST_F(ParticlesTest, StopLetsParticlesFinishAndPauseFreezes) {
  ParticleParams p = still();
  // At 30 units per second and angle 0 a particle moves one unit along x per frame, which the
  // check after the pause relies on.
  p.speed = 30;
  p.angle = 0;
  p.emissionRate = 10;
  p.lifespan = 2;
  auto e = eng::newEmitter(root.get(), p);
  e->update(now);
  frames(*e, 30);
  const std::size_t n = e->particleCount();
  EXPECT_NEAR(static_cast<double>(n), 10, 1);
  e->pause();
  const float x0 = e->system().particles().front().x;
  // The clock runs on for a second while the emitter is paused. Count and position are compared
  // exactly, since nothing at all may change.
  frames(*e, 30);
  EXPECT_EQ(e->particleCount(), n);
  EXPECT_EQ(e->system().particles().front().x, x0);
  e->start();  // resumes from now, without the paused second
  frames(*e, 1);
  // One frame's movement is 30 / 30 = 1 unit. Had the paused second been counted as well, the
  // particle would be about 30 units further on.
  EXPECT_NEAR(e->system().particles().front().x, x0 + 1, 1e-3);
  e->stop();
  // Half a second after stop the youngest particles are still alive. After 75 frames, 2.5 s in
  // all, even those have outlived their 2 s.
  frames(*e, 15);
  EXPECT_GT(e->particleCount(), 0u);
  frames(*e, 60);
  EXPECT_EQ(e->particleCount(), 0u);
  EXPECT_FALSE(e->isEmitting());
}

TEST_F(ParticlesTest, MovingParentGroupCarriesTheEmitterAndItsParticles) {
  auto train = eng::newGroup(root.get());
  train->x = 100;
  train->y = 100;
  ParticleParams p = still();
  p.emissionRate = 30;
  auto e = eng::newEmitter(train.get(), p, 10, 20);
  e->update(now);
  frames(*e, 3);
  ASSERT_GT(e->particleCount(), 0u);
  // Particles are kept in the parent's coordinates, so one born at the emitter stands at (10, 20)
  // rather than at (0, 0).
  for (const auto& q : e->system().particles()) {  // group coordinates, at the emitter
    EXPECT_FLOAT_EQ(q.x, 10);
    EXPECT_FLOAT_EQ(q.y, 20);
  }
  {
    RecordingContext dc(*e);
    e->draw(dc);
    ASSERT_FALSE(dc.centres().empty());
    for (auto c : dc.centres()) {
      // 100 of the group plus 10 of the emitter. The emitter's own offset must count once: adding
      // it to the particle's position again would give 120.
      EXPECT_NEAR(c.x, 110, 1e-3);
      EXPECT_NEAR(c.y, 120, 1e-3);
    }
  }
  train->x = 400;  // the train drives on: its smoke goes with it
  train->y = 300;
  {
    RecordingContext dc(*e);
    e->draw(dc);
    for (auto c : dc.centres()) {
      EXPECT_NEAR(c.x, 410, 1e-3);
      EXPECT_NEAR(c.y, 320, 1e-3);
    }
  }
  // Moving the emitter inside the group: new particles start at its new place, old ones stay.
  const std::size_t before = e->particleCount();
  e->x = 60;
  frames(*e, 3);
  int atOld = 0, atNew = 0;
  // The conditional picks which counter to add to, and the added value is 1 just for the two
  // expected places. A particle found anywhere else raises neither counter.
  for (const auto& q : e->system().particles()) (q.x == 10 ? atOld : atNew) += q.x == 10 || q.x == 60;
  // Exact, because with a 10 s life none of the earlier particles can have died in the meantime.
  EXPECT_EQ(atOld, static_cast<int>(before));
  EXPECT_GT(atNew, 0);
}

TEST_F(ParticlesTest, DrawsTexturedOrPlainSquaresWithTheirBlend) {
  ParticleParams p = still();
  p.emissionRate = 30;
  p.startSize = 20;
  p.endSize = 20;
  p.rotationStart = 90;
  p.rotationEnd = 90;
  auto plain = eng::newEmitter(root.get(), p, 200, 200);
  // The plain emitter already exists when p is changed, and it is still expected to draw without
  // texture or additive blending, so it must hold its own copy of the parameters.
  p.texture = "particles/smoke/smoke.png";
  p.blend = ParticleParams::Blend::Additive;
  auto textured = eng::newEmitter(root.get(), p, 200, 200);
  for (auto& e : {plain, textured}) {
    e->update(now);
  }
  // 100 ms at 30 per second gives about three particles, enough to show that they share a single
  // draw call.
  now += 100;
  plain->update(now);
  textured->update(now);

  RecordingContext a(*plain);
  plain->draw(a);
  ASSERT_EQ(a.calls.size(), 1u);
  EXPECT_EQ(a.calls[0].image, "");
  EXPECT_EQ(a.calls[0].mode, eng::BlendMode::Normal);
  EXPECT_EQ(a.calls[0].points.size(), plain->particleCount() * 6);
  // A square of side 20 around the emitter (turned a quarter, still a square).
  for (const auto& pt : a.calls[0].points) {
    // Half of side 20, so each vertex lies at 190 or 210 on both axes. A turn other than a
    // multiple of 90 degrees would move the corners off these lines.
    EXPECT_NEAR(std::abs(pt.x - 200), 10, 1e-3);
    EXPECT_NEAR(std::abs(pt.y - 200), 10, 1e-3);
  }

  RecordingContext b(*textured);
  textured->draw(b);
  ASSERT_EQ(b.calls.size(), 1u);
  EXPECT_EQ(b.calls[0].image, "particles/smoke/smoke.png");
  EXPECT_EQ(b.calls[0].mode, eng::BlendMode::Add);
}

TEST_F(ParticlesTest, SizeAndColourMoveFromStartToEnd) {
  ParticleParams p = still();
  // One birth per second and room for one particle leave a single particle to follow.
  p.emissionRate = 1;
  p.maxParticles = 1;
  p.lifespan = 2;
  p.startSize = 10;
  p.endSize = 50;
  p.startColor = {1, 0, 0, 1};
  p.endColor = {0, 0, 1, 0};
  auto e = eng::newEmitter(root.get(), p);
  e->update(now);
  frames(*e, 30);  // born at 1 s
  ASSERT_EQ(e->particleCount(), 1u);
  frames(*e, 30);  // halfway through its life
  const auto& q = e->system().particles().front();
  // One second into a life of two: 10 + (50 - 10) / 2 = 30. Red and alpha fall from 1 to 0 and
  // blue rises from 0 to 1, so these three meet at 0.5.
  EXPECT_NEAR(q.size, 30, 0.5);
  EXPECT_NEAR(q.colour[0], 0.5, 0.02);
  EXPECT_NEAR(q.colour[2], 0.5, 0.02);
  EXPECT_NEAR(q.colour[3], 0.5, 0.02);
}

// ---------------------------------------------------------------------------------------------
// Parameter files

TEST_F(ParticlesTest, ParametersDecodeFromOurJson) {
  auto p = ParticleParams::fromJson(R"({
    "maxParticles": 40, "emissionRate": 12, "duration": 3, "lifespan": 2, "lifespanVariance": 0.5,
    "speed": 60, "speedVariance": 5, "angle": 270, "angleVariance": 10, "gravityX": -3, "gravityY": 4,
    "startSize": 8, "startSizeVariance": 1, "endSize": 30, "endSizeVariance": 2,
    "startColor": [0.5, 0.5, 0.5, 0.8], "startColorVariance": [0.1, 0.1, 0.1, 0],
    "endColor": [0.9, 0.9, 0.9], "endColorVariance": [0, 0, 0, 0.1],
    "rotationStart": 5, "rotationStartVariance": 6, "rotationEnd": 7, "rotationEndVariance": 8,
    "sourcePositionVarianceX": 9, "sourcePositionVarianceY": 11,
    "texture": "particles/spark.png", "blend": "additive"})");
  // No log line means that each key was known and each value had a fitting type.
  EXPECT_TRUE(logs.empty());
  EXPECT_EQ(p.maxParticles, 40);
  EXPECT_FLOAT_EQ(p.emissionRate, 12);
  EXPECT_FLOAT_EQ(p.duration, 3);
  EXPECT_FLOAT_EQ(p.lifespanVariance, 0.5f);
  EXPECT_FLOAT_EQ(p.angleVariance, 10);
  EXPECT_FLOAT_EQ(p.gravityX, -3);
  EXPECT_FLOAT_EQ(p.endSizeVariance, 2);
  EXPECT_FLOAT_EQ(p.startColor[3], 0.8f);
  EXPECT_FLOAT_EQ(p.endColor[3], 1);  // three components: opaque
  EXPECT_FLOAT_EQ(p.endColorVariance[3], 0.1f);
  EXPECT_FLOAT_EQ(p.rotationEndVariance, 8);
  EXPECT_FLOAT_EQ(p.sourcePositionVarianceY, 11);
  EXPECT_EQ(p.texture, "particles/spark.png");
  EXPECT_EQ(p.blend, ParticleParams::Blend::Additive);
}

// One faulty text and what must survive it. The name doubles as the source name given to the
// decoder. A value of 100 in the last two fields is the default, so a bad entry costs just itself:
// "wrongTypes" loses its count but keeps its speed of 5.
struct BadInput {
  const char* name;
  const char* json;
  int maxParticles;
  float speed;
};

// Each gives exactly one log line and a usable emitter.
const BadInput kBadInputs[] = {
    {"notJson", "smoke, please", 100, 100},
    {"truncated", R"({"maxParticles": 20, "speed": )", 100, 100},
    {"array", "[1, 2, 3]", 100, 100},
    {"empty", "", 100, 100},
    {"wrongTypes", R"({"maxParticles": "lots", "speed": 5, "startColor": "grey", "blend": 3})", 100, 5},
    {"negativeCount", R"({"maxParticles": -5})", 0, 100},
    {"hugeCount", R"({"maxParticles": 1e12})", ParticleParams::kMaxParticlesLimit, 100},
    {"badColourEntry", R"({"startColor": [1, "x", 1], "speed": 7})", 100, 7},
    // Numbers a float cannot hold, or that would ask for billions of particles in a frame.
    {"speedBeyondFloat", R"({"speed": 1e39})", 100, 100},
    {"hugeEmissionRate", R"({"emissionRate": 5.1e8, "speed": 3})", 100, 3},
};

// Rates no frame could ever work off (a huge rate, a lifespan of a nanosecond) end the frame
// at once, with the emitter full and no more.
TEST_F(ParticlesTest, AnAbsurdRateStillEndsEachFrame) {
  // The second text gives no rate, so it would follow from 50 / 1e-9 = 5e10 per second. Both cases
  // must come out of effectiveRate() at or below the limit.
  for (const char* json : {R"({"emissionRate": 1e9, "maxParticles": 50})",
                           R"({"lifespan": 1e-9, "maxParticles": 50, "duration": -1})"}) {
    SCOPED_TRACE(json);
    auto p = ParticleParams::fromJson(json, "absurd");
    EXPECT_LE(p.effectiveRate(), ParticleParams::kMaxEmissionRate);
    auto e = eng::newEmitter(root.get(), p);
    e->update(now);
    frames(*e, 3);
    EXPECT_LE(e->particleCount(), 50u);
    e->removeSelf();
  }
}

TEST_F(ParticlesTest, BadParameterTextGivesALogLineAndAWorkingEmitter) {
  for (const BadInput& c : kBadInputs) {
    SCOPED_TRACE(c.name);
    logs.clear();
    auto p = ParticleParams::fromJson(c.json, c.name);
    // One line per text, however much is wrong in it: "wrongTypes" has three bad values and still
    // logs once.
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_EQ(p.maxParticles, c.maxParticles);
    EXPECT_FLOAT_EQ(p.speed, c.speed);
    EXPECT_FLOAT_EQ(p.startColor[0], 1);
    auto e = eng::newEmitter(root.get(), p);
    e->update(now);
    frames(*e, 10);
    // Nothing recorded is examined. The point is that updating and drawing get through with these
    // parameters, including a maximum of 0.
    RecordingContext dc(*e);
    e->draw(dc);
    e->removeSelf();
  }
}

TEST_F(ParticlesTest, MissingFileGivesTheDefaultEmitter) {
  auto p = ParticleParams::fromFile("/nonexistent/smoke.pex");
  // ASSERT rather than EXPECT, since the next line reads logs[0].
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_NE(logs[0].find("/nonexistent/smoke.pex"), std::string::npos);
  EXPECT_EQ(p.maxParticles, ParticleParams{}.maxParticles);
  logs.clear();
  // A name that climbs out of the resources ends like a missing file: one log line and the
  // defaults.
  auto q = ParticleParams::fromResource("../outside.pex");
  EXPECT_EQ(logs.size(), 1u);
  EXPECT_EQ(q.maxParticles, ParticleParams{}.maxParticles);
}

TEST_F(ParticlesTest, SmokeFileOfTheTrainIsSoftGreyAndRises) {
  auto p = ParticleParams::fromResource("particles/smoke/smoke.pex");
  // The message is evaluated just on failure, so front() is not called on an empty list.
  EXPECT_TRUE(logs.empty()) << logs.front();
  EXPECT_EQ(p.texture, "particles/smoke/smoke.png");
  EXPECT_EQ(p.blend, ParticleParams::Blend::Normal);
  EXPECT_LT(p.duration, 0);  // for as long as the train runs
  // Grey: equal-ish components, half transparent at birth, gone at the end.
  EXPECT_NEAR(p.startColor[0], p.startColor[2], 0.05);
  EXPECT_LT(p.startColor[3], 0.9f);
  EXPECT_FLOAT_EQ(p.endColor[3], 0);
  EXPECT_GT(p.endSize, p.startSize);
  auto e = eng::newEmitter(root.get(), p, 0, 0);
  e->update(now);
  frames(*e, 30);
  ASSERT_GT(e->particleCount(), 10u);
  float meanY = 0;
  for (const auto& q : e->system().particles()) meanY += q.y;
  // Canvas y grows downward and the emitter sits at 0, so rising smoke has a negative mean.
  EXPECT_LT(meanY / e->particleCount(), -10);  // upward on the canvas
}

}  // namespace
