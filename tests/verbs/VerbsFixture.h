#pragma once
// Helpers that play the parts-of-speech train as a child does: taps on the words of the board,
// and swipes in the runner. VerbsPlayer works on any app fixture (the picture tour uses it);
// VerbsFixture is an app at its menu with a player, noting in `sounds` every shared sound the
// game looks up (to play it).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "games/language/verbs/verbs.h"
#include "tests/games_common/GameFixture.h"

namespace lumora::test {

struct VerbsPlayer {
  explicit VerbsPlayer(GameFixture& fixture) : app_(fixture) {}

  VerbsGame* g = nullptr;

  VerbsGame* findGame() { return g = app_.game<VerbsGame>("verbs"); }
  bool start() { return app_.enter("verbs") && findGame(); }

  // A board waits for taps: its sentence is up and no finished wagon is being celebrated.
  bool boardReady() { return g && g->sentenceLive() && !g->inputLocked() && !g->targetTag().empty(); }
  bool waitBoard(double maxMs = 12000) {
    if (!app_.runUntil([&] { return boardReady(); }, maxMs)) return false;
    app_.driver->advance(600);
    return true;
  }
  void tapObject(const eng::DisplayObject& o) {
    auto c = o.contentBounds().center();
    app_.driver->tap(c.x, c.y);
  }
  // The first word of a class (untagged ones for ""), untouched or green.
  std::shared_ptr<BoardWord> wordOf(const std::string& tag, bool touched = false) {
    for (const auto& w : g->words())
      if (w->tag == tag && w->touched == touched) return w;
    return nullptr;
  }
  std::shared_ptr<BoardWord> otherClassWord() {
    for (const auto& w : g->words())
      if (!w->tag.empty() && w->tag != g->targetTag()) return w;
    return nullptr;
  }
  // Waits for the next board and taps every word of the asked class, waiting out each word's
  // grow and shrink.
  bool finishWagon() {
    if (!waitBoard(20000)) return false;
    while (auto w = wordOf(g->targetTag())) {
      tapObject(*w);
      app_.driver->advance(600);
      if (!w->touched) return false;
    }
    return g->inputLocked();
  }
  // Plays the three wagons; waits until the runner's world moves.
  bool toRunner() {
    for (int wagon = 0; wagon < 3; ++wagon)
      if (!finishWagon()) return false;
    return app_.runUntil([&] { return g->runner() && g->runner()->running; }, 30000);
  }

  void swipe(float dy, float x = 600, float y = 400) { app_.driver->drag(x, y, x, y + dy, 100); }
  void touch(eng::TouchPhase phase, int id, float y) { app_.engine().input().injectTouch(phase, id, 600, y); }
  const VerbsGame::Runner& r() { return *g->runner(); }
  // One frame of a careful child: when a barrier comes up on the train's lane, a swipe towards
  // the neighbouring lane whose next barrier is furthest away (x of the barriers' posts on the
  // screen; one that has passed the locomotive no longer counts).
  void dodge() {
    auto next = [&](int lane) {
      float y = verbs::laneY(lane, static_cast<float>(app_.app->screenMiddleY)), nearest = 1e9f;
      for (const auto& b : r().barriers) {
        float x = r().barrierLayer->x + b->x;
        if (b->y == y && x > -240) nearest = std::min(nearest, x);
      }
      return nearest;
    };
    float here = next(r().lane);
    if (here > 900) return;
    int best = r().lane;
    float bestNext = here;
    for (int lane : {r().lane - 1, r().lane + 1}) {
      if (lane < 1 || lane > verbs::kLanes || next(lane) <= bestNext + 100) continue;
      best = lane;
      bestNext = next(lane);
    }
    if (best == r().lane) return;
    touch(eng::TouchPhase::Began, 0, 400);
    touch(eng::TouchPhase::Ended, 0, best < r().lane ? 340.f : 460.f);
  }
  // Plays the runner for ms without a hit.
  void runSafely(double ms) {
    for (double t = 0; t < ms && g->runner(); t += eng::Engine::kFrameMs) {
      dodge();
      app_.driver->step();
    }
  }

 private:
  GameFixture& app_;
};

struct VerbsFixture : GameFixture, VerbsPlayer {
  VerbsFixture() : VerbsFixture(Options{}) {}
  explicit VerbsFixture(const Options& o) : GameFixture(o), VerbsPlayer(static_cast<GameFixture&>(*this)) {
    auto find = app->qel.findSound;
    app->qel.findSound = [this, find](const std::string& key) {
      sounds.push_back(key);
      return find(key);
    };
  }

  std::vector<std::string> sounds;
  int heard(const std::string& key) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), key)); }
  using VerbsPlayer::start;
};

}  // namespace lumora::test
