// The missing-numbers game: what meets what in the sea, the facts a visit draws, bubbles and
// the shark, pushes, rounds won and lost, and what a visit leaves behind.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/display/Shapes.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "engine/sprite/Sprite.h"
#include "games/math/missing/missing.h"
#include "tests/games_common/GameFixture.h"

namespace lumora {
namespace {

struct MissingFixture : test::GameFixture {
  MissingGame* g = nullptr;

  bool start(double exp = 0) {
    settings().setValue("exp_1", exp);
    if (!enter("missing")) return false;
    g = game<MissingGame>("missing");
    return g != nullptr;
  }
  // Lifts a finger on the instructions and waits for the first round's bubbles.
  bool dismiss() {
    driver->tap(static_cast<float>(app->screenMiddleX), static_cast<float>(app->screenMiddleY));
    return runUntil([&] { return !g->instructionsShowing() && g->bubbles().size() == 4; }, 1000);
  }
  double exp() { return std::stod(settings().getValue("exp_1", 10).text()); }
  // The index of a visible bubble carrying (or not carrying) the answer.
  std::size_t bubble(bool right) {
    for (std::size_t i = 0; i < g->bubbles().size(); ++i) {
      const auto& b = g->bubbles()[i];
      if (b.visible() && !b.hit && (b.value == g->fact().answer) == right) return i;
    }
    return SIZE_MAX;
  }
  void touch(std::size_t i) { g->diverContact(g->bubbles()[i].group); }
  void touchShark() { g->diverContact(g->sharks().front().sprite); }
};

TEST(MissingSea, WhatMeetsWhat) {
  // A fresh world: each pair is thrown at each other and either meets or passes through.
  using F = MissingGame::Filter;
  const F particle{4, 8};  // the toolkit's effect particles
  struct Row {
    const char* a;
    F fa;
    const char* b;
    F fb;
    bool meet;
  };
  // Bubbles and walls are static bodies; the others move.
  auto type = [](const char* name) {
    std::string n = name;
    return n == "bubble" || n == "wall" ? eng::BodyType::Static : eng::BodyType::Dynamic;
  };
  const Row rows[] = {
      {"diver", MissingGame::kDiverFilter, "wall", MissingGame::kWallFilter, true},
      {"diver", MissingGame::kDiverFilter, "shark", MissingGame::kSharkFilter, true},
      {"diver", MissingGame::kDiverFilter, "bubble", MissingGame::kBubbleFilter, true},
      {"shark", MissingGame::kSharkFilter, "wall", MissingGame::kWallFilter, true},
      {"shark", MissingGame::kSharkFilter, "bubble", MissingGame::kBubbleFilter, false},
      {"bubble", MissingGame::kBubbleFilter, "wall", MissingGame::kWallFilter, false},
      {"particle", particle, "diver", MissingGame::kDiverFilter, false},
      {"particle", particle, "shark", MissingGame::kSharkFilter, false},
      {"particle", particle, "bubble", MissingGame::kBubbleFilter, false},
      {"particle", particle, "wall", MissingGame::kWallFilter, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " / " + r.b);
    eng::PhysicsWorld world;
    world.setGravity(0, 0);
    world.start();
    auto parent = eng::newGroup();
    auto a = eng::newCircle(parent.get(), 0, 0, 40);
    auto b = eng::newCircle(parent.get(), 200, 0, 40);
    auto ba = world.addBody(a, type(r.a), {eng::ShapeDef::circle(40).filter(r.fa.category, r.fa.mask)});
    auto bb = world.addBody(b, type(r.b), {eng::ShapeDef::circle(40).filter(r.fb.category, r.fb.mask)});
    bool met = false;
    world.addCollisionListener([&](const eng::CollisionEvent& e) { met = met || e.phase == eng::CollisionPhase::Began; });
    ba->setLinearVelocity(600, 0);
    bb->setLinearVelocity(-600, 0);
    for (int i = 0; i < 30; ++i) world.step();
    EXPECT_EQ(met, r.meet);
  }
}

TEST(MissingFacts, AdditionsFirstThenSubtractionsComeIn) {
  test::GameFixture f;
  auto& random = f.engine().service<eng::Random>();
  int subtractions[10] = {}, draws[10] = {};
  std::set<int> addAnswers, addWrong, subAnswersFirst, subAnswersSecond, subWrong;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    random.seed(seed);
    for (int right = 0; right < 10; ++right) {
      auto fact = missing::makeFact(f.app->qel, random, right);
      ++draws[right];
      std::set<int> values{fact.answer, fact.wrong[0], fact.wrong[1], fact.wrong[2]};
      ASSERT_EQ(values.size(), 4u) << fact.question;
      if (fact.subtraction) {
        ++subtractions[right];
        bool firstMissing = fact.question.rfind("?", 0) == 0;
        (firstMissing ? subAnswersFirst : subAnswersSecond).insert(fact.answer);
        for (int w : fact.wrong) subWrong.insert(w);
      } else {
        addAnswers.insert(fact.answer);
        for (int w : fact.wrong) addWrong.insert(w);
      }
      // The full text is the question with the answer put in.
      std::string full = fact.question;
      full.replace(full.find('?'), 1, std::to_string(fact.answer));
      EXPECT_EQ(full, fact.full);
    }
  }
  for (int right = 0; right < 3; ++right) EXPECT_EQ(subtractions[right], 0);
  for (int right = 3; right < 6; ++right) EXPECT_NEAR(subtractions[right] / double(draws[right]), 0.25, 0.07);
  for (int right = 6; right < 10; ++right) EXPECT_NEAR(subtractions[right] / double(draws[right]), 0.5, 0.08);
  EXPECT_EQ(*addAnswers.begin(), 1);
  EXPECT_EQ(*addAnswers.rbegin(), 9);
  EXPECT_EQ(*addWrong.begin(), 1);
  EXPECT_EQ(*addWrong.rbegin(), 18);
  EXPECT_EQ(*subAnswersSecond.begin(), 1);  // "9 - ? = 5": 1 to 8
  EXPECT_EQ(*subAnswersSecond.rbegin(), 8);
  EXPECT_EQ(*subAnswersFirst.begin(), 2);   // "? - 4 = 5": 2 to 9
  EXPECT_EQ(*subAnswersFirst.rbegin(), 9);
  EXPECT_EQ(*subWrong.begin(), 1);
  EXPECT_EQ(*subWrong.rbegin(), 11);
}

TEST(MissingRounds, FiveRightAnswersWinAtOnceAndOnlyAWinGivesExperience) {
  MissingFixture f;
  ASSERT_TRUE(f.start());
  // While the instructions show, touches move nothing.
  f.g->push(100, 100);
  f.driver->advance(300);
  EXPECT_FLOAT_EQ(f.g->diver()->x, static_cast<float>(f.app->screenMiddleX));
  ASSERT_TRUE(f.dismiss());

  for (int right = 1; right <= 4; ++right) {
    f.touch(f.bubble(true));
    f.driver->advance(100);
    ASSERT_EQ(f.g->rightThisRound(), right);
    EXPECT_EQ(f.g->bubbles().size(), static_cast<std::size_t>(4 + right));  // a new bubble each time
    int visible = 0;
    for (const auto& b : f.g->bubbles()) visible += b.visible();
    EXPECT_EQ(visible, 4);
    EXPECT_LT(f.g->fact().answer, 10);  // still additions
  }
  // A bubble reacts to its first contact only.
  auto done = f.g->bubbles().front();
  f.g->diverContact(done.group);
  f.driver->advance(100);
  EXPECT_EQ(f.g->rightThisRound(), 4);

  f.touch(f.bubble(true));
  f.driver->advance(100);
  EXPECT_EQ(f.g->rightThisRound(), 5);
  EXPECT_EQ(f.g->bubbles().size(), 8u);  // no new bubble: the round is won
  EXPECT_EQ(f.g->roundsWon(), 1);
  for (const auto& b : f.g->bubbles()) EXPECT_FALSE(b.visible());
  EXPECT_TRUE(f.g->winSprite()->isVisible);
  EXPECT_DOUBLE_EQ(f.exp(), 2);
  EXPECT_EQ(f.results("missing")[0], (std::pair<long, long>{5, 0}));
  // Contacts after the win do nothing.
  f.touchShark();
  f.driver->advance(100);
  EXPECT_EQ(f.g->roundsLost(), 0);

  // The next round, 5000 ms later; the shark loses it and records nothing.
  ASSERT_TRUE(f.runUntil([&] { return f.g->rightThisRound() == 0 && !f.g->inputLocked(); }, 5500));
  f.touchShark();
  EXPECT_FALSE(f.g->diver()->isVisible);
  f.driver->advance(100);
  EXPECT_EQ(f.g->roundsLost(), 1);
  EXPECT_EQ(f.results("missing")[0], (std::pair<long, long>{5, 0}));
  // A lost round, then a wrong bubble: "wrong", no experience.
  ASSERT_TRUE(f.runUntil([&] { return !f.g->inputLocked(); }, 6000));
  f.touch(f.bubble(false));
  f.driver->advance(100);
  EXPECT_EQ(f.g->roundsLost(), 2);
  EXPECT_EQ(f.results("missing")[0], (std::pair<long, long>{5, 1}));
  EXPECT_DOUBLE_EQ(f.exp(), 2);
}

TEST(MissingRounds, TwoContactsInOneStepEndTheRoundOnce) {
  MissingFixture f;
  f.settings().setValue("exp_1", 0);
  f.lesson().plan = {{"missing", 5, 0}, {"time", 1, 0}};
  f.lesson().idx = 1;
  f.lesson().nextLesson();
  ASSERT_TRUE(f.runUntil([&] { return f.atRest("missing"); }, 3000));
  f.g = f.game<MissingGame>("missing");
  ASSERT_TRUE(f.dismiss());
  EXPECT_EQ(f.lesson().plan[0].played, 1);  // the instructions' tap counts
  for (int i = 0; i < 4; ++i) {
    f.touch(f.bubble(true));
    f.driver->advance(100);
  }
  // The fifth right bubble and a wrong one reported in the same step.
  std::size_t right = f.bubble(true), wrong = f.bubble(false);
  f.touch(right);
  f.touch(wrong);
  f.driver->advance(100);
  EXPECT_EQ(f.g->roundsWon() + f.g->roundsLost(), 1);
  EXPECT_EQ(f.results("missing")[0].second, 0);
  f.driver->advance(6000);
  EXPECT_EQ(f.lesson().plan[0].played, 2);  // one round end, one play
  f.driver->advance(6000);
  EXPECT_EQ(f.lesson().plan[0].played, 2);
}

TEST(MissingDiver, PushesTiltFaceAndKeepTheMoveSequence) {
  MissingFixture f;
  ASSERT_TRUE(f.start());
  ASSERT_TRUE(f.dismiss());
  auto d = f.g->diver();
  const float x = d->x, y = d->y;
  // Straight down: no tilt, faces left, moves.
  f.g->push(x, y + 300);
  f.driver->advance(300);
  EXPECT_FLOAT_EQ(d->rotation, 0);
  EXPECT_GT(d->y, y);
  EXPECT_GT(d->xScale, 0);
  EXPECT_TRUE(f.g->moveSprite()->isVisible);
  // To the right: tilts to 6, mirrored; back to 0 after about 1350 ms.
  f.g->push(d->x + 400, d->y);
  f.driver->advance(300);
  EXPECT_NEAR(d->rotation, 6, 0.01);
  EXPECT_LT(d->xScale, 0);
  // Pushes in quick succession keep the move sequence up until 2000 ms after the last one.
  for (int i = 0; i < 3; ++i) {
    f.driver->advance(1500);
    f.g->push(d->x + (i % 2 ? 300.f : -300.f), d->y);
    EXPECT_TRUE(f.g->moveSprite()->isVisible);
  }
  f.driver->advance(1900);
  EXPECT_TRUE(f.g->moveSprite()->isVisible);
  f.driver->advance(200);
  EXPECT_FALSE(f.g->moveSprite()->isVisible);
  EXPECT_TRUE(f.g->idleSprite()->isVisible);
  EXPECT_NEAR(d->rotation, 0, 0.01);
  // A touch on the diver's own place gives no direction.
  auto [vx0, vy0] = f.g->diverBody()->linearVelocity();
  f.g->push(d->x, d->y);
  auto [vx1, vy1] = f.g->diverBody()->linearVelocity();
  EXPECT_FLOAT_EQ(vx0, vx1);
  EXPECT_FLOAT_EQ(vy0, vy1);
}

TEST(MissingVisits, AHundredVisitsLeaveNothingBehindAndGravityStaysOff) {
  MissingFixture f;
  f.settings().setValue("exp_1", 0);
  auto& world = eng::physicsOf(f.engine());
  auto counts = [&] {
    return std::array<std::size_t, 4>{f.objects(), f.engine().timers().count(), f.engine().tweens().count(),
                                      world.bodyCount()};
  };
  // Leave on the instructions, mid-push, mid-win, and after a lost round.
  auto visit = [&](int kind) {
    ASSERT_TRUE(f.enter("missing"));
    f.g = f.game<MissingGame>("missing");
    ASSERT_NE(f.g, nullptr);
    if (kind >= 1) ASSERT_TRUE(f.dismiss());
    if (kind == 1) f.g->push(100, 100);
    if (kind == 2)
      for (int i = 0; i < 5; ++i) {
        f.touch(f.bubble(true));
        f.driver->advance(50);
      }
    if (kind == 3) f.touchShark();
    f.driver->advance(100);
    f.g = nullptr;
    ASSERT_TRUE(f.toMenu());
    f.settings().setValue("exp_1", 0);
  };
  for (int k = 0; k < 4; ++k) visit(k);
  f.driver->advance(6000);
  auto base = counts();
  for (int i = 0; i < 100; ++i) {
    visit(i % 4);
    if (HasFatalFailure()) return;
  }
  f.driver->advance(6000);
  EXPECT_EQ(counts(), base);
  EXPECT_EQ(f.scenes().madeScenes().size(), 1u);
  // The menu sets its own gravity; leaving the sea does not.
  ASSERT_TRUE(f.enter("missing"));
  EXPECT_EQ(world.gravity(), (std::pair<float, float>{0, 0}));
}

}  // namespace
}  // namespace lumora
