/*
 * Runs a shooting game in which the child picks a ship, then taps the UFOs whose numbers fit the
 * current rule. Control passes through timers: chooseShip schedules the first startNextRound,
 * which leads to launchUfos, directly or by way of announceRule. A tap then runs shoot and
 * laserLands, and the round ends in roundWon, a lost life or livesRunOut, each of which schedules
 * the next round or a restart. shooter_ keeps the round, wave, lives and flight state, while ufos_
 * holds the UFOs in flight. The input lock lets one shot run at a time and also decides whether an
 * arriving UFO may end the round.
 */
#include "games/math/numbers/numbers.h"

#include <algorithm>
#include <cmath>

#include "app/ui.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "engine/scene/SceneManager.h"
#include "games/common/OptionsOverlay.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

constexpr float kShipImage = 350, kShipChoiceScale = 0.8f, kUfoImage = 180, kLaserW = 100, kLaserH = 50;
constexpr float kLifeIcon = 60, kLifeGap = 56;
constexpr double kShipMoveMs = 600, kFirstRoundMs = 1200;
constexpr double kAimMs = 150, kLaserDelayMs = 150;
constexpr double kBetweenRoundsMs = 1500, kReplayAfterHitMs = 1000, kReplayAfterCrashMs = 2000;
constexpr double kRestartMs = 3500;

const char* kPickVoice = "numbers/pickyourship";

std::string shipImage(int ship) { return "images/numbers/player" + std::to_string(ship) + ".png"; }

}  // namespace

NumbersGame::NumbersGame(App& app)
    : GameScene(app, kKey, NextGameForm::Flag), shooter_(*this, {.perWave = numbers::kFasterPerWave}) {
  readSettings();
}

NumbersGame::~NumbersGame() = default;

void NumbersGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<NumbersGame>(app); });
}

// ---- Settings ----

void NumbersGame::readSettings() {
  // Read when the state is made, so that the first read stores the defaults.
  bool on[3];
  // Each family is stored under its own key, numbers_type1 to numbers_type3, and compared as the
  // text "true", so any other stored text counts as off.
  for (int i = 0; i < 3; ++i) {
    std::string prefix = "numbers_type" + std::to_string(i + 1);
    on[i] = childSetting(prefix, true).text() == "true";
  }
  if (!on[0] && !on[1] && !on[2]) {
    // The panel never stores all three off; an edited file falls back to the defaults.
    eng::logLine("numbers: every family of rules is off in the settings; using the defaults");
    for (int i = 0; i < 3; ++i) setChildSetting("numbers_type" + std::to_string(i + 1), true);
  }
  // The flag is true here, whereas the panel's onSaved passes false to leave the current flight
  // time alone until a later wave or restart.
  shooter_.setBaseFlightTime(numbers::baseFlightTimeOf(childSetting("numbers_speed", numbers::kDefaultSpeed).text()),
                             true);
}

// Reads the settings afresh on each call. announceRule asks for them when it draws a rule, so a
// family switched in the panel takes effect with the next rule and not in the middle of a wave.
numbers::Families NumbersGame::families() {
  numbers::Families f{};
  for (int i = 0; i < 3; ++i) {
    f[static_cast<std::size_t>(i)] = childSetting("numbers_type" + std::to_string(i + 1), true).text() == "true";
  }
  return f;
}

// ---- Scene hooks ----

void NumbersGame::onShowWill() {
  backgrounds_ = layBackground(2);
  // The explosion particles fly straight out.
  eng::physicsOf(engine()).setGravity(0, 0);
}

void NumbersGame::onShowDid() {
  // Keeps the background still during the ship choice; startNextRound clears the flag.
  paused_ = true;
  showShipChoice();
  addEnterFrame([this](double) { scroll(); });
  // The panel has to exist before setOptionsVisible, which does nothing while options_ is null.
  // Its button then stays hidden until launchUfos shows it.
  buildOptions();
  setOptionsVisible(false);
  makeExitUI();
}

void NumbersGame::onHideWill() {
  // The frame has removed the scroll listener; the flights would go on.
  shooter_.stopFlights(ufos_);
}

// paused_ gates the background alone. UFO flights are halted separately, through
// shooter_.stopFlights.
void NumbersGame::scroll() {
  if (!paused_) scrollBackground(backgrounds_, kScrollPerFrame);
}

// ---- The options panel ----

void NumbersGame::buildOptions() {
  float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  float rowY = my - 230;
  OptionsConfig c;
  c.rows = {
      OptionRow::toggle("Odd/Even", "numbers_type1", true, mx - 300, rowY, true),
      OptionRow::toggle("Pos/Neg", "numbers_type2", true, mx, rowY, true),
      OptionRow::toggle("Greater/Less", "numbers_type3", true, mx + 300, rowY, true),
      OptionRow::selector("Speed", {"Slow", "Normal", "Fast"}, "numbers_speed", numbers::kDefaultSpeed, mx, my),
  };
  c.note = "Changes will be applied on the next wave";
  c.onOpen = [this] { paused_ = true; };
  c.onClose = [this] { paused_ = false; };
  c.onSaved = [this] {
    // The base flight time changes at once; the current one keeps its value until the next
    // wave lowers it (to no less than half the new base) or a restart resets it.
    shooter_.setBaseFlightTime(
        numbers::baseFlightTimeOf(childSetting("numbers_speed", numbers::kDefaultSpeed).text()), false);
  };
  options_ = OptionsOverlay::create(*this, std::move(c));
}

void NumbersGame::setOptionsVisible(bool visible) {
  if (options_) options_->setButtonVisible(visible);
}

// ---- Ship choice ----

const std::vector<NumbersGame::Flame>& NumbersGame::flamesOf(int ship) {
  // One entry per ship. Offsets are measured from the ship's centre before the group is scaled,
  // with positive y towards the tail, and the last field picks the wide or the narrow flame image.
  static const std::vector<Flame> kFlames[kShips] = {
      {{-54, 140, 0.3f, true}, {54, 140, 0.3f, true}},
      {{-120, 120, 0.2f, false}, {0, 100, 0.5f, true}, {120, 120, 0.2f, false}},
      {{0, 100, 0.6f, true}},
      {{0, 124, 0.5f, true}},
      {{1, 124, 0.5f, true},
       {-104, 132, 0.08f, false},
       {110, 132, 0.08f, false},
       {-81, -30, 0.08f, false},
       {88, -30, 0.08f, false}},
  };
  // Ship numbers start at 1. The clamp keeps the index inside the table, so 0 gives the flames of
  // ship 1.
  return kFlames[std::clamp(ship, 1, kShips) - 1];
}

// Builds hull and flames in one group, so moving, turning or hiding the group carries the flames
// along. chooseShip later turns one of these groups into the player's ship.
std::shared_ptr<eng::Group> NumbersGame::makeShip(int ship, float x, float y) {
  auto group = eng::newGroup(view());
  group->x = x;
  group->y = y;
  group->xScale = group->yScale = kShipChoiceScale;
  group->name = "ship" + std::to_string(ship);
  // Flames first, so they burn behind the hull; each is anchored at its top edge.
  bool grow = engine().service<eng::Random>().random(1, 2) == 1;
  for (const Flame& f : flamesOf(ship)) {
    auto flame = eng::newImage(group.get(),
                               f.wide ? "images/numbers/flame_wide.png" : "images/numbers/flame_narrow.png",
                               f.wide ? 200.f : 160.f, f.wide ? 267.f : 534.f);
    flame->anchorY = 0;
    flame->x = f.dx;
    flame->y = f.dy;
    flame->xScale = flame->yScale = f.scale;
    flicker(flame, f.scale, f.scale, grow, ship);
  }
  eng::newImage(group.get(), shipImage(ship), kShipImage, kShipImage);
  return group;
}

// Keeps a flame burning by chaining 100 ms tweens, each starting the opposite one when it
// completes. Targets are computed from the base scale and not from the current one, so the size
// can't drift: a base of 0.5 swings between 0.505 by 0.51 and 0.495 by 0.49. The weak pointer lets
// the chain end once the flame is gone.
void NumbersGame::flicker(const std::weak_ptr<eng::DisplayObject>& weakFlame, float baseX, float baseY, bool grow,
                          int ship) {
  auto flame = weakFlame.lock();
  // Only the flames of the chosen ship (or, while choosing, of every ship) keep burning.
  if (!flame || (ship_ != 0 && ship_ != ship)) return;
  eng::TweenOptions o;
  o.time = 100;
  o.easing = grow ? Easing::outQuad : Easing::inQuad;
  o.onComplete = [this, weakFlame, baseX, baseY, grow, ship] { flicker(weakFlame, baseX, baseY, !grow, ship); };
  float sx = baseX * (grow ? 1.01f : 0.99f), sy = baseY * (grow ? 1.02f : 0.98f);
  tweenTo(flame, {{"xScale", sx}, {"yScale", sy}}, o);
}

void NumbersGame::showShipChoice() {
  float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  pickCaption_ = app().qel.makeCustomText("Pick your spaceship!", kAppFont, 96, 4);
  fitToWidth(*pickCaption_, captionRoom());
  pickCaption_->x = mx;
  pickCaption_->y = static_cast<float>(app().screenTop + 80);
  view()->insert(pickCaption_);

  // Three ships above the middle and two below, in ship order; entry i - 1 belongs to ship i.
  const float pos[kShips][2] = {{mx - 400, my - 100}, {mx, my - 100}, {mx + 400, my - 100},
                                {mx - 200, my + 200}, {mx + 200, my + 200}};
  for (int i = 1; i <= kShips; ++i) {
    auto ship = makeShip(i, pos[i - 1][0], pos[i - 1][1]);
    std::weak_ptr<GameScene> weak = weak_from_this();
    ship->addEventListener("touch", [this, weak, i](eng::TouchEvent& e) {
      auto game = weak.lock();
      if (game && e.phase == eng::TouchPhase::Ended) chooseShip(i);
      return true;
    });
    shipChoices_.push_back(ship);
  }
  app().qel.sayWords({kPickVoice});
}

void NumbersGame::chooseShip(int ship) {
  // ship_ stays 0 until a choice is made, so a second tap on any ship is ignored.
  if (!isActive() || ship_ != 0 || ship < 1 || ship > kShips) return;
  ship_ = ship;
  for (int i = 0; i < kShips; ++i) {
    auto& s = shipChoices_[static_cast<std::size_t>(i)];
    // The chosen group lives on as the player's ship and must no longer react as a choice button.
    // The others are only hidden, so shipChoices_ keeps its indexes.
    s->removeEventListeners("touch");
    if (i + 1 != ship) s->isVisible = false;
  }
  playerShip_ = shipChoices_[static_cast<std::size_t>(ship - 1)];
  playerShip_->name = "playerShip";
  playerShip_->toFront();

  // The lives: a caption and three small copies of the chosen ship.
  shooter_.showLives(shipImage(ship), kLifeIcon, kLifeGap, false);

  playSound("pop");
  float shipX = static_cast<float>(app().screenLeft + (app().extraWideScreen ? 210 : 160));
  // The artwork points up, so a rotation of 90 turns the nose to the right, towards the arriving
  // UFOs.
  tweenTo(playerShip_, {{"x", shipX}, {"y", static_cast<float>(app().screenMiddleY)}, {"rotation", 90}},
          {.time = kShipMoveMs, .easing = Easing::outBack});
  tweenTo(pickCaption_, {{"y", static_cast<float>(app().screenTop - 200)}}, {.time = kShipMoveMs});
  // The first round; this call counts one play of a running lesson plan.
  nextGameAfter(kFirstRoundMs);
}

// ---- Rounds ----

void NumbersGame::startNextRound(const NextGameArgs&) {
  paused_ = false;
  if (playerShip_) playerShip_->isVisible = true;
  // A new wave announces a new rule.
  bool newWave = shooter_.waveComplete();
  double delay = shooter_.openRound([this] { setOptionsVisible(false); });
  if (newWave) newRule_ = true;
  // newRule_ is set by a finished wave or by restart(). Otherwise the round keeps rule_ and
  // threshold_ and goes straight to the UFOs after 500 ms.
  if (newRule_) {
    newRule_ = false;
    after(delay, [this] { announceRule(); });
  } else {
    after(500, [this] { launchUfos(); });
  }
  shooter_.clearRound(ufos_);
}

void NumbersGame::announceRule() {
  // The previous rule is passed in and replaced by the result. The threshold is redrawn only for
  // rules that use one; for the others the old value stays in threshold_.
  rule_ = numbers::drawRule(engine().service<eng::Random>(), rule_, families());
  if (numbers::hasThreshold(rule_)) threshold_ = numbers::drawThreshold(engine().service<eng::Random>());
  // The caption outlives the rounds of a wave, and roundWon or livesRunOut merely hide it, so the
  // old object has to be removed before a new one is made.
  if (ruleCaption_) ruleCaption_->removeSelf();
  shooter_.removeWaveCaption();
  ruleCaption_ = app().qel.makeCustomText(numbers::ruleCaption(rule_, threshold_), kAppFont, 48, 1);
  fitToWidth(*ruleCaption_, captionRoom());
  ruleCaption_->x = static_cast<float>(app().screenMiddleX);
  ruleCaption_->y = static_cast<float>(app().screenTop + 50);
  ruleCaption_->name = "ruleCaption";
  view()->insert(ruleCaption_);
  app().qel.sayWords(numbers::ruleVoices(rule_, threshold_));
  // Rules with a threshold get half a second more before the UFOs start.
  after(numbers::hasThreshold(rule_) ? 2500 : 2000, [this] { launchUfos(); });
}

void NumbersGame::launchUfos() {
  if (!playerShip_) return;
  auto& random = engine().service<eng::Random>();
  // Pictures and values are shuffled separately, so neither the lane nor the look of a UFO tells
  // whether its number fits.
  app().qel.shuffle(ufoOrder_);
  auto values = numbers::drawValues(random, rule_, threshold_);
  app().qel.shuffle(values);

  shooter_.clearRound(ufos_);
  // The flights end 190 units to the right of the ship's centre, not on top of it.
  float targetX = playerShip_->x + 190;
  for (int i = 1; i <= kLanes; ++i) {
    const auto& v = values[static_cast<std::size_t>(i - 1)];
    Ufo ufo;
    ufo.group = eng::newGroup(view());
    ufo.group->name = "ufo" + std::to_string(i);
    ufo.group->x = static_cast<float>(app().screenRight + 90);
    // Lanes are 180 units apart: lane 1 lies 270 above the middle, lane 2 90 above, lane 3 90
    // below.
    ufo.group->y = static_cast<float>(app().screenMiddleY + 180.0 * i - 450);
    ufo.image = eng::newImage(ufo.group.get(),
                              "images/numbers/ufo" + std::to_string(ufoOrder_[static_cast<std::size_t>(i - 1)]) + ".png",
                              kUfoImage, kUfoImage);
    ufo.text = app().qel.makeCustomText(std::to_string(v.number), kAppFont, 184, -6);
    ufo.text->xScale = ufo.text->yScale = 0.5f;
    ufo.group->insert(ufo.text);
    ufo.number = v.number;
    ufo.fits = v.fits;
    ufo.lane = i;
    // The listener captures an index and not a reference, because ufos_ can grow or be cleared
    // while the listener exists; shoot checks the index again.
    std::size_t index = static_cast<std::size_t>(i - 1);
    ufo.group->addEventListener("touch", [this, index](eng::TouchEvent& e) {
      if (e.phase == eng::TouchPhase::Ended) shoot(index);
      return true;
    });
    ufos_.push_back(std::move(ufo));
  }
  setOptionsVisible(true);
  // Flights start only after the vector is complete, so no later push_back can move the UFOs whose
  // references are handed to fly.
  for (auto& ufo : ufos_) shooter_.fly(ufo, targetX, [this] { ufosReachShip(); });
  // Only the rule caption comes forward; the UFOs fly over the exit control.
  if (ruleCaption_) ruleCaption_->toFront();
}

// ---- Shooting ----

void NumbersGame::shoot(std::size_t index) {
  if (!isActive() || inputLocked() || index >= ufos_.size() || !playerShip_) return;
  Ufo& ufo = ufos_[index];
  if (ufo.down()) return;  // already shot down
  // The result is recorded at the tap, before the laser lands.
  app().qel.statsAdd(kKey, ufo.fits ? "correct" : "wrong");
  // Blocks further shots and makes ufosReachShip return early. laserLands releases the lock after
  // a fitting hit and leaves it set after a wrong one.
  setInputLock(true);

  float shipY = playerShip_->y, ufoY = ufo.group->y;
  // The ship tilts 5 degrees towards the lane it moves to, since smaller y is higher on the
  // screen. Within 1 unit of the UFO's height it stays level at 90.
  float aim = ufoY < shipY - 1 ? 85.f : (ufoY > shipY + 1 ? 95.f : 90.f);
  std::weak_ptr<eng::Group> target = ufo.group;
  tweenTo(playerShip_, {{"y", ufoY}, {"rotation", aim}},
          {.time = kAimMs, .onComplete = [this, index, target] {
             auto group = target.lock();
             if (!group || !playerShip_) return;
             auto laser = eng::newImage(view(), "images/numbers/laser.png", kLaserW, kLaserH);
             laser->name = "laser";
             laser->x = playerShip_->x;
             laser->y = playerShip_->y;
             laser->xScale = laser->yScale = 0.5f;
             shooter_.keepTransient(laser);
             // The target is the UFO's position at the moment of firing, less 35 units. Travel
             // time follows from a speed of 4 units per ms: a gap of 800 takes 200 ms, after the
             // 150 ms delay in which the ship turns level again.
             float toX = group->x - 35;
             double ms = std::abs(group->x - playerShip_->x) / 4.0;
             std::weak_ptr<eng::DisplayObject> weakLaser = laser;
             tweenTo(laser, {{"x", toX}, {"xScale", 1}, {"yScale", 1}},
                     {.time = ms, .delay = kLaserDelayMs,
                      .onComplete = [this, index, weakLaser] { laserLands(index, weakLaser); }});
             playSound("laser");
             tweenTo(playerShip_, {{"rotation", 90}}, {.time = kAimMs});
           }});
}

// Settles the shot. A fitting UFO is shot down and play goes on until no fitting one is left; a
// wrong one costs a life and replays the round without counting a play.
void NumbersGame::laserLands(std::size_t index, const std::weak_ptr<eng::DisplayObject>& weakLaser) {
  if (auto laser = weakLaser.lock()) laser->removeSelf();
  if (index >= ufos_.size()) return;
  Ufo& ufo = ufos_[index];
  if (ufo.fits) {
    // The number swells and fades where its UFO was.
    shooter_.shootDown(ufo);
    explodeAt(ufo.group->x, ufo.group->y);
    playSound("explode");
    setInputLock(false);
    // Only fitting UFOs have to go, so the round is won with the others still flying.
    if (!Shooter::fittingLeft(ufos_)) roundWon();
    return;
  }
  // A wrong shot: the ship is hit.
  shooter_.stopFlights(ufos_);
  playSound("explode");
  explodeAt(playerShip_->x, playerShip_->y);
  // Hidden through alpha so that it can fade back in; if the lives are gone it stays at 0 until
  // restart() sets it to 1.
  playerShip_->alpha = 0;
  if (loseLife()) {
    livesRunOut();
    return;
  }
  // The fade ends 900 ms after the hit, just before the replay is due at 1000 ms.
  tweenTo(playerShip_, {{"alpha", 1}}, {.time = 400, .delay = 500});
  nextGameAfter(kReplayAfterHitMs, noCount());
}

// Takes the lock that laserLands has just released, so no shot can start while the praise is
// showing.
void NumbersGame::roundWon() {
  setInputLock(true);
  setOptionsVisible(false);
  shooter_.stopFlights(ufos_);
  shooter_.riseCaption(app().qel.playCongrats())->name = "praiseCaption";
  shooter_.setRound(shooter_.round() + 1);
  // The round number has already moved on, so passing the limit means the wave's last round was
  // won. The completed flag makes the next startNextRound ask for a new rule, and only this branch
  // counts a play.
  if (shooter_.round() > kRoundsPerWave) {
    app().qel.addExp(3);
    shooter_.setWaveComplete();
    if (ruleCaption_) ruleCaption_->isVisible = false;
    for (auto& ufo : ufos_) ufo.group->isVisible = false;
    nextGameAfter(kBetweenRoundsMs);  // counts
    return;
  }
  nextGameAfter(kBetweenRoundsMs, noCount());
}

// Called by the flight of whichever UFO arrives first. The lock set below turns any later arrival
// into a no-op.
void NumbersGame::ufosReachShip() {
  // While a shot is in flight the UFOs simply stop where they are; the shot ends the round.
  if (inputLocked()) return;
  setInputLock(true);
  setOptionsVisible(false);
  shooter_.stopFlights(ufos_);
  paused_ = true;
  for (auto& ufo : ufos_) {
    // UFOs that are already hidden get no explosion.
    if (!ufo.group->isVisible) continue;
    ufo.group->isVisible = false;
    explodeAt(ufo.group->x, ufo.group->y);
  }
  // startNextRound makes the ship visible again; after the last life restart() does so too.
  playerShip_->isVisible = false;
  explodeAt(playerShip_->x, playerShip_->y);
  playSound("explode");
  if (loseLife()) {
    livesRunOut();
    return;
  }
  nextGameAfter(kReplayAfterCrashMs, noCount());
}

// Returns true when the last life is gone, and the caller must then go to livesRunOut instead of
// scheduling a replay. Otherwise the try-again voice follows after 500 ms, clear of the explosion
// sound.
bool NumbersGame::loseLife() {
  if (shooter_.loseLife()) return true;
  after(500, [this] { app().qel.playTryAgain(); });
  return false;
}

void NumbersGame::livesRunOut() {
  setInputLock(true);
  setOptionsVisible(false);
  shooter_.stopFlights(ufos_);
  playClip(Shooter::kOutOfLivesClip);
  if (ruleCaption_) ruleCaption_->isVisible = false;
  shooter_.riseCaption("Out of lives!")->name = "outOfLivesCaption";
  after(kRestartMs, [this] { restart(); });
}

void NumbersGame::restart() {
  shooter_.resetRun();
  newRule_ = true;
  if (playerShip_) {
    // Tweens still running on the ship would overwrite the values set below, so they are cancelled
    // first. x needs no reset, because shots change only y, rotation and alpha.
    engine().tweens().cancelObject(playerShip_.get());
    playerShip_->y = static_cast<float>(app().screenMiddleY);
    playerShip_->rotation = 90;
    playerShip_->alpha = 1;
    playerShip_->isVisible = true;
  }
  nextGame();  // counts
}

// ---- Explosions ----

void NumbersGame::explodeAt(float x, float y) {
  auto* v = view();
  if (!v) return;
  for (int i = 0; i < 2; ++i) {
    app().qel.createParticles(v, "dots", "red", 12, x, y);
    app().qel.createParticles(v, "dots", "yellow", 12, x, y);
  }
  auto boom = eng::newImage(v, "images/numbers/explode.png", 450, 450);
  boom->name = "explosion";
  boom->x = x;
  boom->y = y;
  // The 450 unit picture grows from 45 to about 292 units in 300 ms, then shrinks and fades in 200
  // ms and removes itself. The callbacks hold it weakly, so a scene that clears its view early is
  // no problem.
  boom->xScale = boom->yScale = 0.1f;
  std::weak_ptr<eng::DisplayObject> weak = boom;
  tweenTo(boom, {{"xScale", 0.65f}, {"yScale", 0.65f}},
          {.time = 300, .easing = Easing::outBack, .onComplete = [this, weak] {
             auto b = weak.lock();
             if (!b) return;
             tweenTo(b, {{"alpha", 0}, {"xScale", 0.01f}, {"yScale", 0.01f}},
                     {.time = 200, .onComplete = [weak] {
                        if (auto b2 = weak.lock()) b2->removeSelf();
                      }});
           }});
}

}  // namespace lumora
