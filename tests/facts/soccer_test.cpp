// The shoot-out's world, ball and keeper, each on its own: the projection and depth order, the
// kick's prediction, the goal-line zones and the net, the shadow, and the keeper's verdicts.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/display/Display.h"
#include "engine/display/Group.h"
#include "engine/display/Shapes.h"
#include "engine/headless/TestDriver.h"
#include "engine/tween/Tween.h"
#include "games/math/facts/soccer/ball.h"
#include "games/math/facts/soccer/goal.h"
#include "games/math/facts/soccer/goalkeeper.h"
#include "games/math/facts/soccer/world3d.h"

namespace lumora::soccer {
namespace {

struct Field {
  Field() : driver(eng::TestDriver::Setup{}, eng::LaunchOptions{}), root(eng::newGroup(nullptr)), world(root.get(), 600, 740) {}
  eng::Engine& engine() { return driver.engine(); }
  eng::TestDriver driver;
  std::shared_ptr<eng::Group> root;
  World3D world;
};

struct Kick {
  int hits = 0;
  float x = 0, y = 0;
  double time = 0;
  int goals = 0, posts = 0;
  void watch(Ball& b) {
    b.onBallHit = [this](float px, float py, double t) {
      ++hits;
      x = px;
      y = py;
      time = t;
    };
    b.onGoal = [this] { ++goals; };
    b.onSound = [this](Ball::Sound s) { posts += s == Ball::Sound::Post; };
  }
};

TEST(SoccerWorld, ProjectsAndKeepsDepthOrder) {
  EXPECT_NEAR(World3D::depthFactor(), 0.0022077, 1e-6);
  EXPECT_NEAR(World3D::scaleAt(1200), 0.2740, 1e-4);
  EXPECT_NEAR(World3D::scaleAt(1400), 0.2444, 1e-4);
  auto p = World3D::project(100, 0, 1200);
  EXPECT_NEAR(p.x, 27.40, 0.01);
  EXPECT_NEAR(p.y, -280 + 280 * 0.2740, 0.05);

  Field f;
  auto member = [&](float z) {
    auto m = std::make_shared<Member>();
    m->object = eng::newRect(nullptr, 0, 0, 10, 10);
    f.world.insert(m, 0, 0, z);
    return m;
  };
  auto goal = member(1400), keeper = member(1200), ball = member(0);
  auto& kids = f.world.group()->children();
  ASSERT_EQ(kids.size(), 3u);
  EXPECT_EQ(kids[0], goal->object);
  EXPECT_EQ(kids[2], ball->object);
  // A ball flying past the keeper goes behind him within one move, and behind the goal next.
  f.world.setPosition(*ball, 0, 0, 1300);
  EXPECT_EQ(kids[1], ball->object);
  f.world.setPosition(*ball, 0, 0, 1500);
  EXPECT_EQ(kids[0], ball->object);
  // Inserting again moves it to its depth place at once.
  f.world.insert(ball, 0, 0, 0);
  EXPECT_EQ(kids[2], ball->object);
}

TEST(SoccerBall, KickPredictions) {
  struct Row {
    const char* what;
    float dx;
    double ms;
    bool predicted;
  };
  const Row rows[] = {{"straight, 100 in 100 ms", 0, 100, true},
                      {"twice as quick", 0, 50, true},
                      {"100 to the side", 100, 100, true},
                      {"330 to the side", 330, 100, true},
                      {"340 to the side", 340, 100, false},
                      {"began and rose in one millisecond", 0, 0, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Field f;
    Ball ball(f.engine(), f.world, 0);
    Kick k;
    k.watch(ball);
    ball.swipeBegan(500, 700, 1000);
    ball.swipeMoved(500 + r.dx / 2, 650, 1000 + r.ms / 2);  // not yet 100 up
    EXPECT_EQ(k.hits, 0);
    ball.swipeMoved(500 + r.dx, 599, 1000 + r.ms);
    EXPECT_EQ(k.hits, r.predicted ? 1 : 0);
    // Without a prediction the ball lies on its spot, ready; no kick is used.
    EXPECT_EQ(ball.idle(), !r.predicted);
    if (r.predicted) {
      EXPECT_TRUE(std::isfinite(k.x) && std::isfinite(k.y) && std::isfinite(k.time));
    } else {
      EXPECT_EQ(ball.z(), 0);
    }
    // The same touch kicks at most once, and a new swipe in flight does nothing.
    ball.swipeMoved(500, 300, 1300);
    EXPECT_EQ(k.hits, r.predicted ? 1 : 0);
    ball.swipeBegan(500, 700, 1400);
    ball.swipeMoved(500, 500, 1500);
    // In flight a new swipe does nothing; a ball back on its spot takes the new kick.
    EXPECT_EQ(k.hits, 1);
    if (std::string(r.what) == "straight, 100 in 100 ms") {
      EXPECT_NEAR(k.time, 823, 1);
      EXPECT_NEAR(-k.y, 736, 1);
      EXPECT_NEAR(k.x, 0, 1e-3);
    }
    if (std::string(r.what) == "twice as quick") EXPECT_GT(-k.y, 1.05f * Ball::kGoalHeight);
    if (std::string(r.what) == "100 to the side") {
      EXPECT_NEAR(k.x, 1220, 15);
      EXPECT_GT(k.x, 0.43f * Ball::kGoalWidth);
      EXPECT_LT(k.x, 0.51f * Ball::kGoalWidth);
    }
  }
}

TEST(SoccerBall, FlightMatchesPredictionAndScores) {
  // A straight kick flown frame by frame reaches the line close to the predicted time and
  // height (the prediction leaves out the capped steps only), goes in, and the net holds it.
  Field f;
  Ball ball(f.engine(), f.world, 0);
  Kick k;
  k.watch(ball);
  ASSERT_TRUE(ball.hit(0, 1, 1));
  double t = 0;
  while (ball.z() < Ball::kGoalLine && t < 3000) ball.update(t += 16);
  EXPECT_NEAR(t, k.time, 20);
  EXPECT_EQ(k.goals, 1);
  EXPECT_TRUE(ball.scored());
  for (int i = 0; i < 500; ++i) ball.update(t += 16);
  EXPECT_LT(ball.z(), 1360);
  EXPECT_GT(ball.z(), Ball::kGoalLine - 200);
  EXPECT_LT(std::abs(ball.x()), 0.5f * Ball::kGoalWidth);
}

// Each zone as the ball decides it at the line, and as the drawn goal shows it: the goal
// stands at depth 1400 while the zones are decided at 1200, yet on the screen a ball that
// scores lies inside the posts and under the bar, a frame strike touches the frame, and a wide
// or high ball clears it.
TEST(SoccerBall, GoalLineZones) {
  const float w = Ball::kGoalWidth, h = Ball::kGoalHeight;
  enum Zone { Wide, Frame, Goal };
  struct Row {
    float x, height;
    Zone zone;
  };
  const Row rows[] = {{0, 500, Goal},          {0.43f * w, 0.8f * h, Goal},  {0.43f * w + 1, 100, Frame},
                      {-0.43f * w - 1, 100, Frame}, {0, 0.8f * h + 1, Frame}, {0.51f * w, 100, Frame},
                      {0.51f * w + 1, 100, Wide},   {0, 1.05f * h, Frame},  {0, 1.05f * h + 1, Wide},
                      {-0.43f * w, 0, Goal},        {-0.6f * w, 0, Wide},   {0.45f * w, 1.2f * h, Wide}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.x) + ", " + std::to_string(r.height));
    Field f;
    auto goal = std::make_shared<Member>();
    auto frame = makeGoal(1400);
    goal->object = frame;
    f.world.insert(goal, 0, 0, 1400);
    Ball ball(f.engine(), f.world, 0);
    Kick k;
    k.watch(ball);
    ball.setFlight(0, 1, 1, 0);
    ball.setPosition(r.x, -r.height, 1199);
    EXPECT_FALSE(ball.goalReached());
    ball.setPosition(r.x, -r.height, 1200);
    EXPECT_EQ(k.goals, r.zone == Goal ? 1 : 0);
    EXPECT_EQ(k.posts, r.zone == Frame ? 1 : 0);
    EXPECT_EQ(ball.dZ(), r.zone == Frame ? -1 : 1);
    // On the screen, with the ball where the line test took it.
    const auto b = ball.image()->contentBounds();
    auto part = [&](const char* name) {
      auto o = frame->findByName(name);
      EXPECT_TRUE(o) << name;
      return o ? o->contentBounds() : eng::Bounds{};
    };
    const auto left = part("goalPostLeft"), right = part("goalPostRight"), bar = part("goalBar");
    constexpr float eps = 0.01f;
    // Sharing an edge counts as touching; overlapping means more than that.
    auto touches = [&](const eng::Bounds& o, float by) {
      return b.xMax > o.xMin + by && b.xMin < o.xMax - by && b.yMax > o.yMin + by && b.yMin < o.yMax - by;
    };
    auto onFrame = [&](float by) { return touches(left, by) || touches(right, by) || touches(bar, by); };
    if (r.zone == Goal) {
      EXPECT_GE(b.xMin, left.xMax - eps);
      EXPECT_LE(b.xMax, right.xMin + eps);
      EXPECT_GE(b.yMin, bar.yMax - eps);
      if (r.height == 0) EXPECT_NEAR(b.yMax, left.yMax, eps) << "a ball on the ground stands at the posts' feet";
    } else {
      EXPECT_EQ(onFrame(r.zone == Frame ? -eps : eps), r.zone == Frame);
    }
    // Tested once per flight.
    ball.setPosition(r.x, -r.height, 1250);
    EXPECT_EQ(k.goals + k.posts, r.zone == Wide ? 0 : 1);
  }
}

TEST(SoccerBall, NetHoldsAScoredBall) {
  const float w = Ball::kGoalWidth, h = Ball::kGoalHeight;
  auto scored = [](Ball& ball) {
    ball.setFlight(0, 1, 1, 0);
    ball.setPosition(0, -100, 1200);
    ASSERT_TRUE(ball.scored());
  };
  {
    SCOPED_TRACE("back");
    Field f;
    Ball ball(f.engine(), f.world, 0);
    scored(ball);
    ball.setFlight(0, 1, 2, -1);
    ball.setPosition(0, -100, 1351);
    EXPECT_EQ(ball.dZ(), -1);
    EXPECT_FLOAT_EQ(ball.speedMp(), 0.2f);
    EXPECT_FLOAT_EQ(ball.speedY(), -0.5f);
  }
  {
    SCOPED_TRACE("side and roof together");
    Field f;
    Ball ball(f.engine(), f.world, 0);
    scored(ball);
    ball.setFlight(0.5f, 0.8f, 2, -1);
    ball.setPosition(0.4f * w + 1, -0.9f * h - 1, 1300);
    EXPECT_EQ(ball.dX(), -0.5f);
    EXPECT_FLOAT_EQ(ball.speedMp(), 0.2f);
    // The side takes the rise to a fifth, the roof then turns it down at a tenth.
    EXPECT_NEAR(ball.speedY(), 0.02f, 1e-6);
  }
  {
    SCOPED_TRACE("moving away from the side net");
    Field f;
    Ball ball(f.engine(), f.world, 0);
    scored(ball);
    ball.setFlight(-0.5f, 0.8f, 2, 1);
    ball.setPosition(0.4f * w + 1, -100, 1300);
    EXPECT_EQ(ball.dX(), -0.5f);
    EXPECT_FLOAT_EQ(ball.speedMp(), 2);
  }
}

TEST(SoccerBall, ShadowAndIdleBall) {
  Field f;
  Ball ball(f.engine(), f.world, 0);
  ball.setFlight(0, 1, 0, 0);
  ball.setPosition(0, -500, 100);
  EXPECT_TRUE(ball.shadow()->isVisible);
  EXPECT_NEAR(ball.shadow()->alpha, 0.5f, 1e-6);
  EXPECT_NEAR(ball.shadow()->y, 500, 1e-3);
  ball.setPosition(0, -1000, 100);
  EXPECT_FALSE(ball.shadow()->isVisible);
  ball.setPosition(0, -1400, 100);
  EXPECT_FALSE(ball.shadow()->isVisible);

  ball.reset();
  double t = 0;
  for (int i = 0; i < 300; ++i) {
    ball.update(t += (i % 7 == 0 ? 100 : 16));  // a stalled frame now and then
    ASSERT_EQ(ball.y(), 0) << i;
    ASSERT_EQ(ball.z(), 0) << i;
  }
  EXPECT_TRUE(ball.idle());
}

struct KeeperField : Field {
  explicit KeeperField(unsigned seed) : rng(seed) {
    keeper = std::make_unique<Goalkeeper>(
        world,
        [this](const std::shared_ptr<eng::DisplayObject>& o, const eng::TweenProps& p, eng::TweenOptions opt) {
          return engine().tweens().to(o, p, std::move(opt));
        },
        [this](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }, 0, 0, 1200);
  }
  std::mt19937 rng;
  std::unique_ptr<Goalkeeper> keeper;
};

TEST(SoccerKeeper, VerdictsOverManySeeds) {
  struct Row {
    const char* what;
    float x, height;
    double caughtShare;
  };
  const Row rows[] = {{"near, at the reach", 400, 948.48f, 1},
                      {"near, above the reach", 0, 949, 0},
                      {"wide", 700, 300, 0.75},
                      {"wide and low", -700, 20, 9.0 / 16},
                      {"under the ground counts as on it", 700, -40, 9.0 / 16},
                      {"beyond the longest dive", 1001, 300, 0},
                      {"wide and above the dive's reach", 700, 530, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    constexpr int kTries = 4000;
    int caught = 0;
    KeeperField f(7);
    for (int i = 0; i < kTries; ++i) {
      caught += f.keeper->intercept(r.x, -r.height, 900);
      f.engine().tweens().cancelAll();
      f.keeper->idle();
    }
    EXPECT_NEAR(caught / double(kTries), r.caughtShare, 0.03);
  }
}

TEST(SoccerKeeper, PlansTheMove) {
  KeeperField f(3);
  // A far shot: he dives 1000 away from it, or (1 in 4) toward it, and ends at his reach.
  int away = 0, toward = 0;
  for (int i = 0; i < 400; ++i) {
    EXPECT_FALSE(f.keeper->intercept(1500, -600, 900));
    const auto& p = f.keeper->lastPlan();
    EXPECT_TRUE(p.dive);
    (p.dx == -1000 ? away : toward) += 1;
    EXPECT_EQ(std::abs(p.dx), 1000);
    EXPECT_FLOAT_EQ(p.dy, -Goalkeeper::kDiveReach);
    f.engine().tweens().cancelAll();
    f.keeper->idle();
  }
  EXPECT_NEAR(toward / 400.0, 0.25, 0.07);
  // A fast shot moves him at once for its own time; a slow one waits until 700 ms are left.
  f.keeper->intercept(100, -300, 500);
  EXPECT_EQ(f.keeper->lastPlan().delay, 0);
  EXPECT_EQ(f.keeper->lastPlan().duration, 500);
  f.keeper->idle();
  f.keeper->intercept(100, -300, 1500);
  EXPECT_EQ(f.keeper->lastPlan().delay, 800);
  EXPECT_EQ(f.keeper->lastPlan().duration, 700);
  // A near jump rises only as far as the image must reach; he ends holding the ball above his head.
  f.engine().tweens().cancelAll();
  f.keeper->idle();
  ASSERT_TRUE(f.keeper->intercept(100, -900, 300));
  EXPECT_FLOAT_EQ(f.keeper->lastPlan().dy, -144);
  for (int i = 0; i < 40; ++i) {
    f.driver.step();
    f.keeper->update();
  }
  EXPECT_TRUE(f.keeper->heldBall()->isVisible);
  EXPECT_FLOAT_EQ(f.keeper->heldBall()->y, -Goalkeeper::kImageHeight);
  EXPECT_NEAR(f.keeper->member()->x, 100, 1);
  f.keeper->idle();
  EXPECT_FALSE(f.keeper->heldBall()->isVisible);
  EXPECT_FALSE(f.keeper->target());
}

}  // namespace
}  // namespace lumora::soccer
