#pragma once
// The app at its menu, with helpers that play the spelling game as a child does: cards dragged
// by the finger onto slots, or anywhere else.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "games/language/spelling/spelling.h"
#include "games/language/spelling/spelling_options.h"
#include "tests/games_common/GameFixture.h"

namespace lumora::test {

struct SpellingFixture : GameFixture {
  SpellingFixture() = default;
  explicit SpellingFixture(const Options& o) : GameFixture(o) {}

  SpellingGame* g = nullptr;
  using Card = SpellingGame::Card;

  SpellingGame* findGame() { return g = game<SpellingGame>("spelling"); }
  bool start() { return enter("spelling") && findGame() && waitReady(); }
  // The cards have risen to their homes (or to their slots) and input is open.
  bool ready() {
    if (!g || g->inputLocked() || g->cards().empty()) return false;
    for (const auto& c : g->cards()) {
      if (c->placed) continue;
      if (std::abs(c->group->x - c->origX) > 0.5f || std::abs(c->group->y - c->origY) > 0.5f) return false;
    }
    return true;
  }
  bool waitReady(double maxMs = 6000) { return runUntil([&] { return ready(); }, maxMs); }

  std::shared_ptr<Card> freeCard(char letter) {
    for (const auto& c : g->cards()) {
      if (!c->placed && c->letter == letter && c->group->isVisible) return c;
    }
    return nullptr;
  }
  std::shared_ptr<Card> anyFreeCard() {
    for (const auto& c : g->cards()) {
      if (!c->placed && c->group->isVisible) return c;
    }
    return nullptr;
  }
  // Drags a card by its centre so that its centre ends at (x, y), then lets a frame pass.
  void dragCard(const std::shared_ptr<Card>& card, float x, float y, double ms = 200) {
    driver->drag(card->group->x, card->group->y, x, y, ms);
    driver->step();
  }
  // Drops the right card on the first free slot; false when there is none.
  bool placeNext() {
    for (const auto& slot : g->slots()) {
      if (slot.placed) continue;
      auto card = freeCard(slot.letter);
      if (!card) return false;
      dragCard(card, slot.image->x, slot.image->y);
      return card->placed;
    }
    return false;
  }
  bool placeAll() {
    while (g->placedCount() < static_cast<int>(g->word().size())) {
      if (!placeNext()) return false;
    }
    return true;
  }
  // Runs until the game has built a word other than the one in play (through any level-up
  // reward, which closes by itself).
  bool waitNextWord(double maxMs = 20000) {
    nextRewardIsABackground();
    int word = g->wordNumber();
    return runUntil([&] { return g->wordNumber() != word && ready(); }, maxMs);
  }
  // One phase of a finger on the canvas, then a frame.
  void touch(eng::TouchPhase phase, float x, float y) {
    engine().input().injectTouch(phase, eng::Input::kMouseTouchId, x, y);
    driver->step();
  }
  // The dots of the letter bursts now on the stage.
  std::size_t dots() { return countNamed(engine().stage(), "dot"); }
  static std::size_t countNamed(const eng::DisplayObject& o, const std::string& name) {
    std::size_t n = o.name == name ? 1 : 0;
    if (auto* grp = dynamic_cast<const eng::Group*>(&o)) {
      for (const auto& c : grp->children()) n += countNamed(*c, name);
    }
    return n;
  }
  long right() { return results("spelling").empty() ? -1 : results("spelling").back().first; }
  long wrong() { return results("spelling").empty() ? -1 : results("spelling").back().second; }

};

}  // namespace lumora::test
