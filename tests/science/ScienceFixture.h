#pragma once
// The app at its menu, with helpers that play the science games the way a child does: taps
// on answer buttons and objects, drags of labels and pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/ui.h"
#include "engine/display/Display.h"
#include "games/science/common/ScienceScene.h"
#include "tests/games_common/GameFixture.h"

namespace lumora::test {

struct ScienceFixture : GameFixture {
  ScienceFixture() = default;
  explicit ScienceFixture(const Options& o) : GameFixture(o) {}

  ScienceScene* scene(const std::string& key) { return game<ScienceScene>(key); }

  // A tap on the centre of an object (as a finger does: began, then ended a frame later).
  void tapAt(const std::shared_ptr<eng::DisplayObject>& o) {
    auto c = o->contentBounds().center();
    driver->tap(c.x, c.y);
  }
  // Drags an object by its centre so that its centre ends at (x, y).
  void dragTo(const std::shared_ptr<eng::DisplayObject>& o, float x, float y) {
    driver->drag(o->x, o->y, x, y, 200);
  }
  // Drags an item so that it is let go `distance` px right of its goal's centre.
  void dropBeside(const DragItem& item, float distance) {
    dragTo(item.object, item.goal->x + distance, item.goal->y);
  }

  // The current child's experience points.
  double exp() { return settings().getValue("exp_1", 10).numberOr(-1); }
  void setExp(double v) { settings().setValue("exp_1", v); }
  std::pair<long, long> result(const std::string& key) {
    auto rows = results(key);
    return rows.empty() ? std::pair<long, long>{-1, -1} : rows.back();
  }

  // The text of the quiz question now shown (empty when none).
  std::string question() {
    auto t = driver->findByName("quizQuestion");
    if (!t) return {};
    if (auto* text = dynamic_cast<eng::Text*>(t.get())) return text->text();
    if (auto* g = dynamic_cast<eng::Group*>(t.get())) {
      for (const auto& c : g->children())
        if (auto* text = dynamic_cast<eng::Text*>(c.get())) return text->text();
    }
    return {};
  }
  // What a visit could leave behind.
  struct Counts {
    std::size_t objects, timers, tweens;
    bool operator==(const Counts&) const = default;
  };
  Counts counts() { return {objects(), engine().timers().count(), engine().tweens().count()}; }
  // The least of each count over ten seconds at the menu: the menu's own idle timers come and
  // go, so one sample could catch one of them.
  Counts settledCounts() {
    Counts least = counts();
    for (int i = 0; i < 20; ++i) {
      driver->advance(500);
      Counts c = counts();
      least = {std::min(least.objects, c.objects), std::min(least.timers, c.timers), std::min(least.tweens, c.tweens)};
    }
    return least;
  }
  // Plays `visits` visits of `key` (visit(i) plays the i-th and leaves it anywhere), after a
  // few that fill the caches, and returns the counts before and after.
  std::pair<Counts, Counts> visitMany(const std::string& key, int visits, const std::function<void(int)>& visit) {
    auto one = [&](int i) {
      if (!enter(key)) return false;
      visit(i);
      if (!toMenu()) return false;
      return true;
    };
    // The settles outlast the minute timer a play keeps until its next tick finds the
    // scene gone.
    for (int i = 0; i < 4; ++i) one(i);
    driver->advance(61000);
    Counts base = settledCounts();
    for (int i = 0; i < visits; ++i) {
      if (!one(i) || testing::Test::HasFatalFailure()) return {base, {}};
    }
    driver->advance(61000);
    return {base, settledCounts()};
  }
  // Two taps on the exit control leave the game at any moment; the level menu comes to rest.
  void leaveByExit() {
    ASSERT_TRUE(driver->tapName("exitButton"));
    driver->advance(100);
    ASSERT_TRUE(driver->tapName("exitButton"));
    ASSERT_TRUE(runUntil([&] { return atRest("selectLevel"); }, 3000));
  }
  // After visitMany: nothing left behind, the scene made once, and every visit's play recorded
  // (the warm-up visits too).
  void expectNothingLeft(const std::string& key, const Counts& before, const Counts& after, std::size_t visits = 100) {
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.timers, before.timers);
    EXPECT_EQ(after.tweens, before.tweens);
    EXPECT_EQ(scenes().madeScenes().size(), 1u);
    EXPECT_EQ(results(key).size(), visits + 4);
  }
  // Lets the drop-in tweens of a round finish.
  void settle(double ms = 700) { driver->advance(ms); }
};

}  // namespace lumora::test
