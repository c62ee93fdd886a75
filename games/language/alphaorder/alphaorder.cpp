/*
 * Runs the word-sorting puzzle and the rocket journey laid over it. Each puzzle begins in
 * buildPuzzle, which clears the last one and slides in shuffled tiles; touchTile then drags a tile
 * while layout moves the others into rows by their heights. A release goes to released, which
 * compares the order on screen with target_, and a match passes to solve and rocketStep. The first
 * four solved puzzles lead to another puzzle, and the fifth to a landing and newJourney. The
 * tiles' y values are the only record of the current order, so whatever moves a tile up or down
 * changes the answer.
 */
#include "games/language/alphaorder/alphaorder.h"

#include <algorithm>
#include <cmath>

#include "app/ui.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "games/common/OptionsOverlay.h"
#include "games/language/words.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

constexpr float kTileW = 472.5f, kTileH = 90, kWordSize = 56, kWordBorder = -2;
constexpr float kSlideFrom = 800, kFlyUp = 1000;
constexpr float kRocketW = 239.2f, kRocketH = 136.8f, kRocketInset = 150;
constexpr float kFlameW = 202, kFlameH = 78, kFlameBehind = 50;
constexpr float kPlanetSide = 500, kPlanetInset = 200, kFlagSide = 70;
constexpr float kCaptionSize = 118, kCaptionBorder = 4;
constexpr double kSlideMs = 600, kSlideDelayMs = 50, kFlyMs = 600, kFlyDelayMs = 300;
// The next puzzle is due 500 + 2750 = 3250 ms after a solve, later than the 2400 ms rocket step,
// so each step starts from where the last one ended. On a landing the flag is fully grown at 500 +
// 500 + 800 = 1800 ms, well before the new journey at 3500.
constexpr double kPraiseAfterMs = 500, kNextPuzzleMs = 2750, kNewJourneyMs = 3500;
constexpr double kStepMs = 2400, kFlameMs = 400, kFlameHoldMs = 600;
constexpr double kLandDelayMs = 100, kLandMs = 1000, kFlagAfterMs = 500, kFlagGrowMs = 800;

}  // namespace

AlphaOrderGame::AlphaOrderGame(App& app) : GameScene(app, kKey, NextGameForm::Flag) { readSettings(); }

AlphaOrderGame::~AlphaOrderGame() = default;

void AlphaOrderGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<AlphaOrderGame>(app); });
}

// Runs in the constructor and again on each save. It changes only the choices, so the tiles on
// screen keep their old words until the next buildPuzzle.
void AlphaOrderGame::readSettings() {
  count_ = alphaorder::readWordCount(childSetting("alpha_num", alphaorder::kDefaultWords));
  upper_ = childSetting("alpha_upper", "true").text() == "true";
  diff_ = childSetting("alpha_diff", true).text() == "true";
}

// Sorts a copy by height, so tiles_ stays in the order built. It can be read while tiles slide in,
// because they move only sideways and have their row's y from the start.
std::vector<std::string> AlphaOrderGame::shownOrder() const {
  std::vector<std::shared_ptr<Tile>> sorted = tiles_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->group->y < b->group->y; });
  std::vector<std::string> out;
  for (const auto& t : sorted) out.push_back(t->word);
  return out;
}

// ---- Scene hooks ----

void AlphaOrderGame::onShowDid() {
  const float left = static_cast<float>(app().screenLeft);
  const float my = static_cast<float>(app().screenMiddleY);
  // Dropped first so that newPlanet doesn't try to remove a planet left from an earlier showing.
  planet_ = nullptr;
  newPlanet();
  rocket_ = eng::newImage(view(), "images/alphaorder/rocket.png", kRocketW, kRocketH);
  rocket_->name = "rocket";
  rocket_->x = rocketStartX_ = left + kRocketInset;
  rocket_->y = my;
  flame_ = eng::newImage(view(), "images/alphaorder/flame.png", kFlameW, kFlameH);
  flame_->name = "flame";
  // Anchored at its right edge, the flame stretches backwards, away from the rocket, as xScale
  // grows.
  flame_->anchorX = 1;
  flame_->x = flameStartX_ = rocketStartX_ - kFlameBehind;
  flame_->y = my;
  flame_->alpha = 0;
  flame_->xScale = 0.1f;

  app().qel.sayWords({"alphaorder/instructions"});
  buildOptions();
  nextGame();  // the first puzzle counts one lesson-plan play
  makeExitUI();
}

void AlphaOrderGame::newPlanet() {
  if (planet_) planet_->removeSelf();
  int k = static_cast<int>(engine().service<eng::Random>().random(2, 4));
  planet_ = eng::newImage(nullptr, "images/alphaorder/planet" + std::to_string(k) + ".png", kPlanetSide, kPlanetSide);
  planet_->name = "planet";
  planet_->x = static_cast<float>(app().screenRight) - kPlanetInset;
  // The tiles, rocket and flame may already be in the view when a new journey changes the planet,
  // so it goes in by index and not on top.
  planet_->y = static_cast<float>(app().screenMiddleY);
  // Over the background, behind the rocket and the tiles.
  if (auto* v = view()) v->insert(1, planet_);
}

void AlphaOrderGame::buildOptions() {
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  OptionsConfig c;
  auto count = OptionRow::selector("Num of Words", {"5", "6", "7", "8"}, "alpha_num", alphaorder::kDefaultWords,
                                   mx - 250, my - 150);
  // readWordCount accepts only a numeric setting, so the choice is stored as a number and not as
  // the selector's text.
  count.stored = OptionRow::StoredForm::Number;
  auto letterCase = OptionRow::selector("Upper/Lower Case", {"Upper", "Lower"}, "alpha_upper", "true", mx + 250, my - 150);
  letterCase.stored = OptionRow::StoredForm::Flag;
  auto shared = OptionRow::toggle("Words may start w/ same letter", "alpha_diff", true, mx, my + 50, false);
  shared.captionSize = 36;
  shared.captionBorder = 3;
  shared.captionAbove = 90;
  shared.note = "(On = more difficult)";
  c.rows = {count, letterCase, shared};
  OptionButtonLook look{181, 94, 181 / 1.05f, 94 / 1.05f, 48, "images/button_blue.png"};
  c.selectorLook = look;
  c.toggleLook = look;
  c.pauseGame = false;
  // Saving only notes the change; the puzzle is replaced when the panel closes. Closing without a
  // save leaves the current puzzle and its move count as they were.
  c.onSaved = [this] {
    readSettings();
    saved_ = true;
  };
  c.onClose = [this] {
    // Save starts a new puzzle with the new choices at once (no lesson-plan play).
    if (saved_) {
      saved_ = false;
      nextGame(noCount());
    }
  };
  options_ = OptionsOverlay::create(*this, std::move(c));
}

void AlphaOrderGame::setOptionsVisible(bool visible) {
  if (options_) options_->setButtonVisible(visible);
}

// ---- Puzzles ----

void AlphaOrderGame::startNextRound(const NextGameArgs&) {
  solved_ = false;
  buildPuzzle();
}

// Keeps a weak reference, so an object that has already gone is simply skipped when buildPuzzle
// clears the extras.
void AlphaOrderGame::keepExtra(const std::shared_ptr<eng::DisplayObject>& object) { extras_.push_back(object); }

void AlphaOrderGame::buildPuzzle() {
  for (auto& t : tiles_) {
    // Tweens are cancelled before the tile leaves the view, so a fly-up or slide still running
    // doesn't go on moving a discarded tile.
    engine().tweens().cancelObject(t->group.get());
    t->group->removeSelf();
  }
  tiles_.clear();
  for (auto& weak : extras_) {
    if (auto o = weak.lock()) {
      engine().tweens().cancelObject(o.get());
      o->removeSelf();
    }
  }
  extras_.clear();
  moves_ = {};
  setOptionsVisible(true);

  auto& random = engine().service<eng::Random>();
  auto draw = [&random](int a, int b) { return static_cast<int>(random.random(a, b)); };
  std::vector<std::string> words =
      alphaorder::pickWords(Vocabulary::get(engine()).alphaorder, count_, diff_, upper_, draw);
  // The sorted copy is taken after pickWords has set the case, so target_ holds the words exactly
  // as the tiles show them and released can compare them directly.
  target_ = words;
  std::sort(target_.begin(), target_.end());
  // Never starts solved (distinct words have another order).
  while (words.size() > 1 && words == target_) app().qel.shuffle(words);

  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  const int n = static_cast<int>(words.size());
  for (int i = 1; i <= n; ++i) {
    auto tile = std::make_shared<Tile>();
    tile->word = words[static_cast<std::size_t>(i - 1)];
    tile->group = eng::newGroup(view());
    tile->group->name = "tile" + std::to_string(i);
    eng::newImage(tile->group.get(), "images/alphaorder/button_blue_long.png", kTileW, kTileH);
    tile->text = app().qel.makeCustomText(tile->word, kAppFont, kWordSize, kWordBorder);
    tile->group->insert(tile->text);
    // Odd tiles come in from the right and even ones from the left. Only x is animated; y is the
    // final row at once, which layout and shownOrder depend on.
    tile->group->x = mx + (i % 2 == 1 ? kSlideFrom : -kSlideFrom);
    tile->group->y = alphaorder::rowY(i, n, my);
    tweenTo(tile->group, {{"x", mx}}, {.time = kSlideMs, .delay = kSlideDelayMs, .easing = Easing::outBack});
    // The listener is held by the tile's own group, so a strong pointer to the tile would make a
    // cycle and neither would be freed. Locking the game keeps `this` alive for the length of the
    // call.
    std::weak_ptr<GameScene> weakGame = weak_from_this();
    std::weak_ptr<Tile> weakTile = tile;
    tile->group->addEventListener("touch", [this, weakGame, weakTile](eng::TouchEvent& e) {
      auto game = weakGame.lock();
      auto t = weakTile.lock();
      if (game && t) touchTile(t, e);
      return true;
    });
    tiles_.push_back(tile);
  }
  // The new tiles were added on top, so the buttons are raised above them again. On the first
  // puzzle the exit button may not exist yet, as onShowDid makes it last.
  if (options_ && options_->button()) options_->button()->toFront();
  if (exitUI()) exitUI()->toFront();
}

// Gives each tile the row of its rank by height. The dragged tile takes part in the ranking but
// isn't moved, which leaves a gap where it would land: when the top tile of three is dragged below
// the second, it ranks second, the other moves up to row 1, and row 2 stays free.
void AlphaOrderGame::layout() {
  std::vector<std::shared_ptr<Tile>> sorted = tiles_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->group->y < b->group->y; });
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  const int n = static_cast<int>(sorted.size());
  for (int i = 1; i <= n; ++i) {
    auto& t = sorted[static_cast<std::size_t>(i - 1)];
    if (t->isMoving) continue;
    // Without this, a tile still sliding in would be pulled off the position set here by its
    // tween.
    engine().tweens().cancelObject(t->group.get());
    t->group->x = mx;
    t->group->y = alphaorder::rowY(i, n, my);
  }
}

// ---- Dragging ----

bool AlphaOrderGame::touchTile(const std::shared_ptr<Tile>& tile, eng::TouchEvent& e) {
  // After a solve the tiles are flying away, and a touch on one must not start a drag or a second
  // solve.
  if (!isActive() || solved_) return true;
  auto& g = *tile->group;
  auto& input = engine().input();
  switch (e.phase) {
    case eng::TouchPhase::Began: {
      std::string key = tile->word;
      // The tile may show capitals, while the key for the spoken word is in lower case.
      for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      app().qel.sayWords({key});
      input.setFocus(&g, e.id);
      tile->isFocus = true;
      playSound("pop");
      tile->isMoving = true;
      // A tile caught while it slides in stops where the finger took it.
      engine().tweens().cancelObject(&g);
      g.toFront();
      // Two starting points are kept: rorigx and rorigy stay fixed until release and decide
      // whether the move counts, while origx and origy advance with each re-layout.
      tile->rorigx = tile->origx = g.x;
      tile->rorigy = tile->origy = g.y;
      // The finger's offset from the tile's position is kept so that the tile doesn't jump to
      // centre itself under the finger.
      tile->grabDx = g.x - e.x;
      tile->grabDy = g.y - e.y;
      break;
    }
    case eng::TouchPhase::Moved:
      if (!tile->isFocus) return true;
      g.x = e.x + tile->grabDx;
      g.y = e.y + tile->grabDy;
      g.toFront();
      // Rows are worked out again only after more than 6 units of travel since the last time, not
      // on each small movement.
      if (std::hypot(g.x - tile->origx, g.y - tile->origy) > alphaorder::kMoveDistance) {
        tile->origx = g.x;
        tile->origy = g.y;
        layout();
      }
      break;
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled:
      if (!tile->isFocus) return true;
      // A cancelled touch leaves the tile at its last dragged position, but is then handled as a
      // release like any other.
      if (e.phase == eng::TouchPhase::Ended) {
        g.x = e.x + tile->grabDx;
        g.y = e.y + tile->grabDy;
      }
      g.toFront();
      // Must be cleared before released, whose layout would otherwise skip this tile and leave it
      // out of its row.
      tile->isMoving = false;
      tile->isFocus = false;
      input.setFocus(nullptr, e.id);
      released(tile);
      break;
  }
  return true;
}

void AlphaOrderGame::released(const std::shared_ptr<Tile>& tile) {
  auto& g = *tile->group;
  // Measured in a straight line from the start of the drag, so a long drag that returns to within
  // 6 units doesn't count as a move.
  bool counted = std::hypot(g.x - tile->rorigx, g.y - tile->rorigy) > alphaorder::kMoveDistance;
  if (counted) playSound("pop");
  layout();
  // Checked after layout and before counting, so the move that solves the puzzle never adds to the
  // count or records a "wrong".
  if (shownOrder() == target_) {
    app().qel.statsAdd(kKey, "correct");
    solve();
    return;
  }
  // count changes the tally as well as testing it; the check on `counted` comes first so that
  // short drags leave it alone.
  if (counted && moves_.count(static_cast<int>(tiles_.size()))) app().qel.statsAdd(kKey, "wrong");
}

// ---- Solving and the rocket ----

void AlphaOrderGame::solve() {
  solved_ = true;
  setOptionsVisible(false);
  for (auto& t : tiles_) {
    tweenTo(t->group, {{"y", t->group->y - kFlyUp}}, {.time = kFlyMs, .delay = kFlyDelayMs});
  }
  // On the fifth step this sets landing_ at once, so the callback below sees it: the experience is
  // still added, but the praise and the next puzzle give way to the landing's own caption and
  // newJourney.
  rocketStep();
  after(kPraiseAfterMs, [this] {
    app().qel.addExp(2);
    if (landing_) return;
    riseCaption(app().qel.playCongrats(), static_cast<float>(app().screenBottom) - 210, "praiseCaption");
    nextGameAfter(kNextPuzzleMs, noCount());
  });
}

std::shared_ptr<CustomText> AlphaOrderGame::riseCaption(const std::string& text, float toY, const char* name) {
  auto caption = app().qel.makeCustomText(text, kAppFont, kCaptionSize, kCaptionBorder);
  caption->name = name;
  caption->x = static_cast<float>(app().screenMiddleX);
  caption->y = static_cast<float>(app().screenBottom) + 200;
  view()->insert(caption);
  tweenTo(caption, {{"y", toY}}, {.time = 600, .easing = Easing::outBack});
  // Registered as an extra so that the next buildPuzzle takes the caption away.
  keepExtra(caption);
  return caption;
}

void AlphaOrderGame::rocketStep() {
  ++progress_;
  flame_->alpha = 1;
  // The flame grows for 400 ms, holds for 600 and shrinks for 400, going out after 1400 ms while
  // the rocket is still gliding.
  tweenTo(flame_, {{"xScale", 1}}, {.time = kFlameMs, .onComplete = [this] {
                     tweenTo(flame_, {{"xScale", 0.01f}}, {.time = kFlameMs, .delay = kFlameHoldMs,
                                                           .onComplete = [this] { flame_->alpha = 0; }});
                   }});
  playSound("launch");
  if (progress_ < kJourney) {
    // A fifth of the whole distance from the starting point, not of what remains, so four steps
    // bring the rocket four fifths of the way.
    float step = (planet_->x - rocketStartX_) / kJourney;
    tweenTo(rocket_, {{"x", rocket_->x + step}}, {.time = kStepMs, .easing = Easing::outQuad});
    tweenTo(flame_, {{"x", flame_->x + step}}, {.time = kStepMs, .easing = Easing::outQuad});
    return;
  }
  // The fifth step lands on the planet.
  landing_ = true;
  setOptionsVisible(false);
  const float px = planet_->x, py = planet_->y;
  tweenTo(rocket_, {{"x", px + 2}, {"y", py}, {"xScale", 0.01f}, {"yScale", 0.01f}},
          {.time = kLandMs, .delay = kLandDelayMs});
  tweenTo(flame_, {{"x", px - 2}, {"y", py}, {"xScale", 0.01f}, {"yScale", 0.01f}},
          {.time = kLandMs, .delay = kLandDelayMs});
  after(kPraiseAfterMs, [this, px, py] {
    app().qel.sayWords({"alphaorder/landed"});
    riseCaption("Way to go!", static_cast<float>(app().screenMiddleY), "wayToGo");
    auto flag = eng::newImage(view(), "images/alphaorder/flag.png", kFlagSide, kFlagSide);
    flag->name = "flag";
    flag->anchorY = 1;
    flag->x = px;
    flag->y = py;
    flag->isVisible = false;
    keepExtra(flag);
    // The flag can be removed with the puzzle before this timer ends, so the timer doesn't hold on
    // to it.
    std::weak_ptr<eng::Image> weakFlag = flag;
    after(kFlagAfterMs, [this, weakFlag] {
      auto f = weakFlag.lock();
      if (!f) return;
      f->isVisible = true;
      f->yScale = 0.01f;
      f->alpha = 0.5f;
      tweenTo(f, {{"yScale", 1}, {"alpha", 1}}, {.time = kFlagGrowMs});
    });
  });
  after(kNewJourneyMs, [this] { newJourney(); });
}

void AlphaOrderGame::newJourney() {
  landing_ = false;
  progress_ = 0;
  setOptionsVisible(true);
  nextGame();  // counts one lesson-plan play
  // nextGame may leave this scene inactive, and then the rocket and planet are left as they are.
  if (!isActive()) return;
  // Running tweens are stopped first, or they would overwrite the starting positions and scales
  // set below.
  engine().tweens().cancelObject(rocket_.get());
  engine().tweens().cancelObject(flame_.get());
  rocket_->x = rocketStartX_;
  rocket_->y = flame_->y = static_cast<float>(app().screenMiddleY);
  rocket_->xScale = rocket_->yScale = 1;
  flame_->x = flameStartX_;
  flame_->xScale = 0.01f;
  flame_->yScale = 1;
  flame_->alpha = 0;
  newPlanet();
}

}  // namespace lumora
