/*
 * Lets a child steer a pirate across a grid by working out where a spoken move ends. buildBoard
 * fixes the map geometry first, because the compass, the pirate and the trinkets are placed from
 * it. The intro's cover leads through startHunting to startNextRound, which resets the hunt and
 * calls newMove. From there control circles: newMove sets target_, a right tap in tapCell starts
 * walk, and the end of the walk calls newMove again or, after the last move, treasure. An empty
 * target_ and the input lock keep taps out while no question is open.
 */
#include "games/science/directions/directions.h"

#include <algorithm>

#include "app/ui.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/display/Image.h"
#include "engine/display/Shapes.h"
#include "engine/display/Text.h"
#include "games/common/OptionsOverlay.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;
using directions::Cell;

constexpr const char* kInstructionsClip = "voices/directions/instructions.mp3";
// Picture names without folder or extension. tapCell draws a number from 1 to 7 and subtracts 1,
// so its range has to change with this list.
const std::array<const char*, 7> kTrinkets = {"spyglass", "sword1", "sword2", "bird", "flag", "island", "sm_map"};

}  // namespace

DirectionsGame::DirectionsGame(App& app) : GameScene(app, kKey, NextGameForm::None) {
  // The first reads store a new child's defaults: one leg a move, no repeated directions.
  childSetting("directions_repeat", false);
  // The options row and newMove name 2 as the default for this key, so this read has to come
  // before theirs for a new child to begin with 1.
  childSetting("directions_maxsteps", 1);
}

DirectionsGame::~DirectionsGame() = default;

// The factory keeps a reference to app, so app must outlive the registration.
void DirectionsGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<DirectionsGame>(app); });
}

// ---- Sounds ----

void DirectionsGame::loadSounds() {
  // A filled list means the sounds are already loaded, so showing the scene again does not load a
  // second set.
  if (!pirateSounds_.empty()) return;
  auto* audio = engine().findService<eng::Audio>();
  // Without an audio service the list stays empty, and tapCell then skips the pirate's voice.
  if (!audio) return;
  for (int k = 1; k <= 5; ++k) pirateSounds_.push_back(audio->loadSound("sounds/pirate" + std::to_string(k) + ".mp3"));
}

// Runs on hide and again on destroy. Clearing the list keeps the second call from releasing a
// sound twice and lets loadSounds fill it again at the next show.
void DirectionsGame::releaseSounds() {
  auto* audio = engine().findService<eng::Audio>();
  if (audio)
    for (auto& s : pirateSounds_) audio->release(s);
  pirateSounds_.clear();
}

// ---- Scene hooks ----

void DirectionsGame::onShowWill() {
  // Shown again without being made anew: the sounds released at the last hide come back.
  loadSounds();
  // The first cell stands for the whole board: once it exists, a later show keeps the map and its
  // cells.
  if (!cells_[0][0]) buildBoard();
}

void DirectionsGame::onShowDid() {
  buildOptions();
  doIntro();
  makeExitUI();
}

void DirectionsGame::onHideWill() { releaseSounds(); }

void DirectionsGame::onDestroy() { releaseSounds(); }

float DirectionsGame::cellX(int i) const { return mapLeft_ + 80 + cellW_ * (static_cast<float>(i) - 0.5f); }
// Rows are counted downwards from the top, so a step north lowers j. The margin here is 30.
float DirectionsGame::cellY(int j) const { return mapTop_ + 30 + cellH_ * (static_cast<float>(j) - 0.5f); }

void DirectionsGame::buildBoard() {
  layBackground();
  const float d = app().extraWideScreen ? 1.39f : 1.3f;
  const float mx = static_cast<float>(app().screenMiddleX);
  const float my = static_cast<float>(app().screenMiddleY) - 20 - (app().extraWideScreen ? 22.f : 0.f);
  mapW_ = 1200 / d;
  mapH_ = 998 / d;
  auto map = eng::newImage(view(), "images/directions/map.png", mapW_, mapH_);
  map->x = mx;
  map->y = my;
  mapLeft_ = mx - mapW_ / 2;
  mapTop_ = my - mapH_ / 2;
  // 160 is twice the side margin in cellX, and 60 below is twice the top margin in cellY. Change
  // them together, or the cells drift off the map.
  cellW_ = (mapW_ - 160) / directions::kColumns;
  cellH_ = (mapH_ - 60) / directions::kRows;
  for (int i = 1; i <= directions::kColumns; ++i) {
    for (int j = 1; j <= directions::kRows; ++j) {
      auto c = eng::newRoundedRect(view(), cellX(i), cellY(j), cellW_, cellH_, 8);
      c->setFillColor(1, 1, 1, 0.05f);
      c->strokeWidth = 8;
      c->setStrokeColor(1, 1, 1, 0.5f);
      c->name = "cell_" + std::to_string(i) + "_" + std::to_string(j);
      c->addEventListener("touch", [this, i, j](eng::TouchEvent& e) {
        if (e.phase == eng::TouchPhase::Ended) tapCell(i, j);
        return true;
      });
      // Cells are named and tapped by numbers from 1, while the arrays start at 0.
      cells_[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = c;
    }
  }
  // A strip is 101 / 1.3 = 77.7 wide, or 72.7 on an extra wide screen, so it fits in the 80 margin
  // and leaves the cells uncovered.
  for (int side = 0; side < 2; ++side) {
    auto strip = eng::newImage(view(), "images/directions/right.png", 101 / d, 998 / d);
    strip->x = side == 0 ? mapLeft_ + strip->width() / 2 : mapLeft_ + mapW_ - strip->width() / 2;
    strip->y = my;
  }
}

void DirectionsGame::buildOptions() {
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  OptionsConfig c;
  auto steps = OptionRow::selector("Max Directions Per Move", {"1", "2", "3", "4"}, "directions_maxsteps", 2,
                                   mx - 260, my - 140);
  auto repeat = OptionRow::toggle("Can Repeat Directions", "directions_repeat", false, mx + 260, my - 140, false);
  // The loop goes through pointers to change the rows themselves, and has to run before they are
  // copied into c.rows.
  for (auto* row : {&steps, &repeat}) row->captionAbove = 100;
  c.rows = {steps, repeat};
  c.coverAlpha = 0.8f;
  c.buttonX = static_cast<float>(app().screenLeft) + 60;
  c.buttonY = static_cast<float>(app().screenTop) + 60;
  c.selectorLook = {241.33f, 125.33f, 233.55f, 121.29f, 62, "images/button_blue_long.png"};
  c.toggleLook = {241.33f, 125.33f, 233.55f, 121.29f, 58, "images/button_blue.png"};
  c.actionLook = {384, 125.33f, 371.61f, 121.29f, 68, "images/button_blue_long.png"};
  c.captionSize = 38;
  c.captionBorder = 2;
  // The moves only wait for the child: the game goes on behind the panel.
  c.pauseGame = false;
  options_ = OptionsOverlay::create(*this, std::move(c));
}

// ---- The intro ----

void DirectionsGame::doIntro() {
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  auto cover = eng::newRect(view(), mx, my, static_cast<float>(app().screenWidth) + 200,
                            static_cast<float>(app().screenHeight) + 200);
  cover->setFillColor(0, 0, 0);
  cover->alpha = 0.8f;
  cover->name = "directionsCover";
  cover->addEventListener("touch", [this](eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Ended) startHunting();
    return true;
  });
  cover_ = cover;
  // The channel is kept so that startHunting can cut the voice short when the child taps early.
  instructionsChannel_ = playClip(kInstructionsClip);
  auto tap = app().qel.makeCustomText("Tap to start", kAppFont, 32, 2);
  tap->x = mx;
  tap->y = static_cast<float>(app().screenBottom) - 40;
  tap->alpha = 0;
  view()->insert(tap);
  tapToStart_ = tap;
  // The hint comes after the last letter has finished growing, at 5500 + 400 = 5900 ms, but the
  // cover takes a tap from the start.
  tweenTo(tap, {{"alpha", 1}}, {.time = 400, .delay = 7500});

  compass_ = eng::newGroup(view());
  compass_->name = "compass";
  compass_->x = mx;
  compass_->y = my;
  compass_->xScale = compass_->yScale = 2;
  eng::newImage(compass_.get(), "images/directions/compass.png", 300, 300);
  // Offsets are from the compass's centre and in its own scale: at scale 2, 100 puts a letter 200
  // away on screen. The last number is the delay in ms before the letter grows.
  const struct {
    const char* letter;
    float dx, dy;
    double at;
  } letters[] = {{"n", 0, -100, 2100}, {"s", 0, 100, 3400}, {"e", 100, 0, 4500}, {"w", -100, 0, 5500}};
  for (const auto& l : letters) {
    auto img = eng::newImage(compass_.get(), std::string("images/directions/") + l.letter + ".png", 70.48f, 50.48f);
    img->x = l.dx;
    img->y = l.dy;
    img->xScale = img->yScale = 0.01f;
    img->alpha = 0;
    tweenTo(img, {{"xScale", 1}, {"yScale", 1}, {"alpha", 1}}, {.time = 400, .delay = l.at, .easing = Easing::outBack});
    letters_.push_back(img);
  }
}

// Ends the intro, whether or not it has played out. A missing cover means the hunt has already
// been started, so a second call returns before it can start another round.
void DirectionsGame::startHunting() {
  auto cover = cover_.lock();
  if (!isActive() || !cover) return;
  if (instructionsChannel_ > 0) engine().service<eng::Audio>().stop(instructionsChannel_);
  instructionsChannel_ = 0;
  cover->removeSelf();
  if (auto t = tapToStart_.lock()) t->removeSelf();
  for (auto& l : letters_) {
    // A letter's tween may still be waiting or running. It is cancelled first, or it would go on
    // overwriting the final size and alpha set here.
    engine().tweens().cancelObject(l.get());
    l->xScale = l->yScale = 1;
    l->alpha = 1;
  }
  // The compass rests midway between the screen's left edge and the map's. With edges at 0 and 160
  // that is 80, so it takes the small scale: its 300 picture is then 120 wide, where 0.8 would
  // make it 240 and overlap the map.
  float restX = (mapLeft_ + static_cast<float>(app().screenLeft)) / 2;
  float scale = restX < 100 ? 0.4f : 0.8f;
  tweenTo(compass_, {{"x", restX}, {"y", static_cast<float>(app().screenMiddleY)}, {"xScale", scale}, {"yScale", scale}},
          {.time = 500, .easing = Easing::outBack, .onComplete = [this] { nextGame(); }});
}

// ---- A hunt ----

bool DirectionsGame::used(Cell c) const {
  return used_[static_cast<std::size_t>(c.i - 1)][static_cast<std::size_t>(c.j - 1)];
}

std::shared_ptr<eng::RoundedRect> DirectionsGame::cell(int i, int j) const {
  return cells_[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)];
}

void DirectionsGame::startNextRound(const NextGameArgs&) {
  // The list holds weak pointers, so trinkets, flashes and the chest of the last hunt are removed
  // if they still exist and skipped if not.
  for (auto& w : huntObjects_)
    if (auto o = w.lock()) o->removeSelf();
  huntObjects_.clear();
  for (auto& col : used_) col.fill(false);
  moveCount_ = 0;
  target_.reset();
  if (pirate_) pirate_->removeSelf();
  auto& random = engine().service<eng::Random>();
  pirate_ = eng::newImage(view(), "images/directions/pirate" + std::to_string(random.random(1, 4)) + ".png",
                          cellW_ * 0.9f, cellH_ * 0.9f);
  pirate_->name = "pirate";
  // drawMove refuses the cell he stands on as a target, so this listener over his cell hides no
  // right answer.
  pirate_->addEventListener("touch", App::catchTouch);
  pirateCell_ = {1, 1};
  pirate_->x = cellX(1);
  pirate_->y = cellY(1);
  pirate_->xScale = pirate_->yScale = 0.01f;
  tweenTo(pirate_, {{"xScale", -1}, {"yScale", 1}}, {.time = 400, .easing = Easing::outBack});
  if (exitUI()) exitUI()->toFront();
  newMove();
}

// The settings are read for each new move, so a change in the options panel takes effect from the
// next move and leaves the current question as it is.
void DirectionsGame::newMove() {
  auto& random = engine().service<eng::Random>();
  auto draw = [&random](int a, int b) { return static_cast<int>(random.random(a, b)); };
  int legs = directions::maxLegs(childSetting("directions_maxsteps", 2).text());
  bool repeat = childSetting("directions_repeat", false).text() == "true";
  move_ = directions::drawMove(draw, pirateCell_, legs, repeat, [this](Cell c) { return used(c); });
  ++moveCount_;
  target_ = move_.target();
  showMoveText(directions::moveText(move_));
  app().qel.sayWords(directions::moveVoices(move_));
}

// Draws the text twice, a black copy shifted by 3 right and down and a white one over it. The
// shadow has to be made first to lie beneath.
void DirectionsGame::showMoveText(const std::string& text) {
  if (textFace_) textFace_->removeSelf();
  if (textShadow_) textShadow_->removeSelf();
  const float width = static_cast<float>(app().screenWidth) - 50;
  float lift = 12;
  if (app().extraWideScreen) lift += 36;
  else if (app().deviceBuild == "ios" && app().screenWidth / app().screenHeight < 1.46) lift += 21;
  auto make = [&](float dx, float r) {
    eng::TextOptions o;
    o.text = text;
    o.font = kAppFont;
    o.fontSize = 40;
    o.width = width;
    o.align = eng::TextAlign::Center;
    auto t = eng::newText(o);
    t->setFillColor(r, r, r);
    view()->insert(t);
    t->x = static_cast<float>(app().screenMiddleX) + dx;
    // Placed after creation because the height depends on how the text wraps. The white copy's
    // lower edge stays lift above the screen's bottom: at height 48 and lift 12, its centre is 36
    // above it.
    t->y = static_cast<float>(app().screenBottom) - lift - t->height() / 2 + dx;
    return t;
  };
  textShadow_ = make(3, 0);
  textFace_ = make(0, 1);
  textFace_->name = "moveText";
}

void DirectionsGame::tapCell(int i, int j) {
  if (!isActive() || !target_ || inputLocked() || !pirate_) return;
  // A wrong tap gives the lock back at once, so the child may try again without limit. A right tap
  // keeps it until walk has passed the last leg.
  setInputLock(true);
  auto& qel = app().qel;
  if (!(Cell{i, j} == *target_)) {
    playSound("spring");
    qel.statsAdd(kKey, "wrong");
    qel.shake(pirate_);
    setInputLock(false);
    return;
  }
  auto& random = engine().service<eng::Random>();
  auto trinket = eng::newImage(view(),
                               std::string("images/directions/") + kTrinkets[static_cast<std::size_t>(random.random(1, 7) - 1)] + ".png",
                               cellW_ * 0.8f, cellH_ * 0.8f);
  // The pirate has not moved yet, so the trinket lies in the cell he is leaving.
  trinket->x = pirate_->x;
  trinket->y = pirate_->y;
  trinket->xScale = trinket->yScale = 0.01f;
  tweenTo(trinket, {{"xScale", 1}, {"yScale", 1}}, {.time = 500, .delay = 200, .easing = Easing::outBack});
  huntObjects_.push_back(trinket);
  pirate_->toFront();
  qel.statsAdd(kKey, "correct");
  // Set before the walk, so during it pirateCell_ is already the cell he is heading for, not the
  // one he is drawn in.
  pirateCell_ = *target_;
  // The start cell was never a target, so the next line would not mark it. Without this a later
  // move could end on (1, 1), where the first trinket lies.
  used_[0][0] = true;
  used_[static_cast<std::size_t>(target_->i - 1)][static_cast<std::size_t>(target_->j - 1)] = true;
  if (!pirateSounds_.empty()) {
    auto& audio = engine().service<eng::Audio>();
    audio.play(pirateSounds_[static_cast<std::size_t>(random.random(1, static_cast<std::int64_t>(pirateSounds_.size())) - 1)]);
  }
  const float tx = cellX(target_->i), ty = cellY(target_->j);
  qel.createParticles(view(), "star", {}, 8, tx, ty);
  auto flash = eng::newRoundedRect(view(), tx, ty, cellW_, cellH_, 8);
  flash->setFillColor(1, 1, 1);
  tweenTo(flash, {{"alpha", 0}}, {.time = 500, .delay = 150, .easing = Easing::outQuad});
  huntObjects_.push_back(flash);
  // The flash was added after the earlier toFront and would otherwise cover him.
  pirate_->toFront();
  if (exitUI()) exitUI()->toFront();
  walk(0);
}

// Walks one leg and calls itself from the tween's end with the next index. A move of two legs runs
// walk(0), walk(1) and then walk(2), which finds no leg left and closes the move. Each leg takes
// 150 + 500 = 650 ms.
void DirectionsGame::walk(std::size_t leg) {
  if (leg >= move_.ends.size()) {
    // Cleared before the lock opens. After the eighth move it stays empty, so taps on the map do
    // nothing until the next hunt.
    target_.reset();
    setInputLock(false);
    // newMove has already counted the move just walked, so the count is 8 here after the eighth.
    if (moveCount_ >= directions::kMovesPerHunt) treasure();
    else newMove();
    return;
  }
  const Cell end = move_.ends[leg];
  const float ex = cellX(end.i), ey = cellY(end.j);
  // The margin of 0.5 absorbs rounding: on a leg straight north or south he keeps facing the way
  // he did.
  if (ex > pirate_->x + 0.5f) pirate_->xScale = -1;
  else if (ex < pirate_->x - 0.5f) pirate_->xScale = 1;
  tweenTo(pirate_, {{"x", ex}, {"y", ey}},
          {.time = 500, .delay = 150, .easing = Easing::outQuad, .onComplete = [this, leg] { walk(leg + 1); }});
}

void DirectionsGame::treasure() {
  if (!isActive()) return;
  ++hunts_;
  app().qel.addExp(1);
  auto chest = eng::newImage(view(), "images/directions/treasure.png", cellW_, cellH_);
  chest->name = "treasure";
  chest->x = pirate_->x;
  chest->y = pirate_->y;
  chest->xScale = chest->yScale = 0.01f;
  tweenTo(chest, {{"xScale", 1}, {"yScale", 1}}, {.time = 500, .easing = Easing::outBack});
  huntObjects_.push_back(chest);
  tweenTo(pirate_, {{"xScale", 0.01f}, {"yScale", 0.01f}}, {.time = 500, .easing = Easing::outQuad});
  if (textFace_) textFace_->setText("You found the treasure!");
  if (textShadow_) textShadow_->setText("You found the treasure!");
  // Waits until the chest has finished its 500 ms of growing.
  after(550, [this] {
    app().qel.sayWords({"directions/win"});
    playSound("cheer");
  });
  nextGameAfter(3750);
}

}  // namespace lumora
