#pragma once
// The app at its menu, with helpers that play the alliteration game as a child does: fruits
// and the basket dragged by the finger, the pie tapped.
#include <gtest/gtest.h>

#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/native/DeviceInfo.h"
#include "games/language/alliteration/alliteration.h"
#include "games/language/alliteration/alliteration_round_one.h"
#include "games/language/alliteration/alliteration_round_two.h"
#include "tests/games_common/GameFixture.h"

namespace lumora::test {

using alliteration::BakeryStage;
using alliteration::Fruit;
using alliteration::TreeStage;

struct AlliterationFixture : GameFixture {
  AlliterationFixture() = default;
  explicit AlliterationFixture(const Options& o) : GameFixture(o) {}

  // ---- Stages on their own, over the menu, as the controller places them ----
  std::vector<PhaseEvent> reports;
  StageParams params() {
    StageParams p;
    p.callback = [this](const PhaseEvent& e) { reports.push_back(e); };
    return p;
  }
  template <class S>
  std::shared_ptr<S> place(std::shared_ptr<S> s) {
    s->x = static_cast<float>(app->screenMiddleX);
    s->y = static_cast<float>(app->screenMiddleY);
    engine().stage().insert(s);
    return s;
  }
  std::shared_ptr<TreeStage> tree(std::vector<alliteration::SoundGroup> table = {}) {
    auto phrases = table.empty() ? nullptr : std::make_shared<const std::vector<alliteration::SoundGroup>>(table);
    return place(std::make_shared<TreeStage>(*app, params(), phrases));
  }
  std::shared_ptr<BakeryStage> bakery() { return place(std::make_shared<BakeryStage>(*app, params())); }
  void setModel(const std::string& model) { engine().service<eng::DeviceInfo>().model = model; }

  void run(double ms) { runUntil([] { return false; }, ms); }

  // ---- Fingers ----
  static eng::Vec2 onScreen(const eng::DisplayObject& o) { return o.parent()->localToContent(o.x, o.y); }
  eng::Vec2 stagePoint(const eng::DisplayObject& stage, float x, float y) { return stage.localToContent(x, y); }
  void dragTo(const eng::DisplayObject& o, eng::Vec2 to, double ms = 300) {
    eng::Vec2 from = onScreen(o);
    driver->drag(from.x, from.y, to.x, to.y, ms);
  }
  // The drop point of a tree stage, on the screen.
  eng::Vec2 dropPoint(const TreeStage& t) {
    auto d = t.dropPoint();
    return t.localToContent(d.x, d.y);
  }
  std::vector<std::shared_ptr<Fruit>> fruits(const TreeStage& t, bool answers) {
    std::vector<std::shared_ptr<Fruit>> out;
    for (const auto& f : t.fruits())
      if (f->isAnswer == answers) out.push_back(f);
    return out;
  }
  // Drops every answer of the basket now on the tree into the basket.
  void fillBasket(const TreeStage& t) {
    for (const auto& f : fruits(t, true)) {
      dragTo(*f, dropPoint(t));
      run(100);
    }
  }
  // The basket onto the machine's mouth.
  void pour(const BakeryStage& b) {
    dragTo(*b.basket(), b.localToContent(BakeryStage::kMouthX, BakeryStage::kMouthY + 100));
  }
  // A tap on a visible piece of the pie.
  void tapPie(const BakeryStage& b, std::size_t piece) {
    auto c = b.pie()->pieces()[piece]->contentBounds().center();
    driver->tap(c.x, c.y);
  }

  // ---- The game from its menu tile ----
  AlliterationGame* g = nullptr;
  AlliterationGame* findGame() { return g = game<AlliterationGame>("alliteration"); }
  bool start() { return enter("alliteration") && findGame(); }
  TreeStage* treeStage() { return g->alliterationPlay()->tree(); }
  BakeryStage* bakeryStage() { return g->alliterationPlay()->bakery(); }
  // Plays the level on: three baskets, the pour and four bites, up to the stage's report.
  bool playLevel() {
    TreeStage* t = treeStage();
    for (int b = 0; b < TreeStage::kBaskets; ++b) {
      if (!runUntil([&] { return t->accepting(); }, 8000)) return false;
      fillBasket(*t);
    }
    BakeryStage* k = bakeryStage();
    if (!runUntil([&] { return k->basketDraggable(); }, 8000)) return false;
    pour(*k);
    for (int bite = 0; bite < 4; ++bite) {
      if (!runUntil([&] { return k->pieTappable(); }, 20000)) return false;
      for (std::size_t p = 0; p < 4; ++p) {
        if (k->pie()->pieces()[p]->alpha > 0.5f) {
          tapPie(*k, p);
          break;
        }
      }
      run(100);
    }
    return k->bites() == 4;
  }
  long right() {
    auto r = results("alliteration");
    return r.empty() ? 0 : r.back().first;
  }
  long wrong() {
    auto r = results("alliteration");
    return r.empty() ? 0 : r.back().second;
  }
};

}  // namespace lumora::test

namespace lumora {
// The names the game's suites use.
using alliteration::BakeryStage;
using alliteration::Fruit;
using alliteration::TreeStage;
using test::AlliterationFixture;
}  // namespace lumora
