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
constexpr double kRestartMs = 3500, kCaptionRiseMs = 600;
constexpr float kBigCaption = 122;

const char* kPickVoice = "numbers/pickyourship";
const char* kNextWaveClip = "voices/numbers/nextwave.mp3";
const char* kOutOfLivesClip = "voices/numbers/outoflives.mp3";

std::string shipImage(int ship) { return "images/numbers/player" + std::to_string(ship) + ".png"; }

}  // namespace

NumbersGame::NumbersGame(App& app) : GameScene(app, kKey, NextGameForm::Flag) { readSettings(); }

NumbersGame::~NumbersGame() = default;

void NumbersGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<NumbersGame>(app); });
}

// ---- Settings ----

void NumbersGame::readSettings() {
  // Read when the state is made, so that the first read stores the defaults.
  bool on[3];
  for (int i = 0; i < 3; ++i) {
    std::string prefix = "numbers_type" + std::to_string(i + 1);
    on[i] = childSetting(prefix, true).text() == "true";
  }
  if (!on[0] && !on[1] && !on[2]) {
    // The panel never stores all three off; an edited file falls back to the defaults.
    eng::logLine("numbers: every family of rules is off in the settings; using the defaults");
    for (int i = 0; i < 3; ++i) setChildSetting("numbers_type" + std::to_string(i + 1), true);
  }
  baseFlight_ = numbers::baseFlightTimeOf(childSetting("numbers_speed", numbers::kDefaultSpeed).text());
  flightTime_ = baseFlight_;
}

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
  paused_ = true;
  showShipChoice();
  addEnterFrame([this](double) { scroll(); });
  buildOptions();
  setOptionsVisible(false);
  makeExitUI();
}

void NumbersGame::onHideWill() {
  // The frame has removed the scroll listener; the flights would go on.
  stopFlights();
}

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
    baseFlight_ = numbers::baseFlightTimeOf(childSetting("numbers_speed", numbers::kDefaultSpeed).text());
  };
  options_ = OptionsOverlay::create(*this, std::move(c));
}

void NumbersGame::setOptionsVisible(bool visible) {
  if (options_) options_->setButtonVisible(visible);
}

// ---- Ship choice ----

const std::vector<NumbersGame::Flame>& NumbersGame::flamesOf(int ship) {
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
  return kFlames[std::clamp(ship, 1, kShips) - 1];
}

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
  if (!isActive() || ship_ != 0 || ship < 1 || ship > kShips) return;
  ship_ = ship;
  for (int i = 0; i < kShips; ++i) {
    auto& s = shipChoices_[static_cast<std::size_t>(i)];
    s->removeEventListeners("touch");
    if (i + 1 != ship) s->isVisible = false;
  }
  playerShip_ = shipChoices_[static_cast<std::size_t>(ship - 1)];
  playerShip_->name = "playerShip";
  playerShip_->toFront();

  // The lives: a caption and three small copies of the chosen ship.
  float left = static_cast<float>(app().screenLeft), bottom = static_cast<float>(app().screenBottom);
  livesCaption_ = app().qel.makeCustomText("Lives:", kAppFont, 42, 1);
  livesCaption_->x = left + 84;
  livesCaption_->y = bottom - 40;
  view()->insert(livesCaption_);
  tweenFrom(livesCaption_, {{"alpha", 0}}, {.time = 600});
  float firstIcon = left + 84 + livesCaption_->face()->width() / 2 + 40;
  for (int i = 0; i < kLives; ++i) {
    auto icon = eng::newImage(view(), shipImage(ship), kLifeIcon, kLifeIcon);
    icon->x = firstIcon + kLifeGap * static_cast<float>(i);
    icon->y = bottom - 40;
    icon->name = "lifeIcon" + std::to_string(i + 1);
    tweenFrom(icon, {{"alpha", 0}}, {.time = 600});
    lifeIcons_.push_back(icon);
  }

  playSound("pop");
  float shipX = static_cast<float>(app().screenLeft + (app().extraWideScreen ? 210 : 160));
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
  double delay = 250;
  if (waveComplete_) {
    waveComplete_ = false;
    newRule_ = true;
    delay = 2500;
    ++wave_;
    round_ = 1;
    setOptionsVisible(false);
    after(500, [this] {
      playClip(kNextWaveClip);
      flightTime_ = numbers::flightTimeForWave(flightTime_, wave_, baseFlight_);
      auto caption = bigCaption("Wave " + std::to_string(wave_));
      caption->name = "waveCaption";
      waveCaption_ = caption;
    });
  }
  if (newRule_) {
    newRule_ = false;
    after(delay, [this] { announceRule(); });
  } else {
    after(500, [this] { launchUfos(); });
  }
  clearRound();
}

void NumbersGame::clearRound() {
  for (auto& ufo : ufos_) {
    cancelTween(ufo.flight);
    if (ufo.group) ufo.group->removeSelf();
  }
  ufos_.clear();
  for (auto& weak : transients_) {
    if (auto o = weak.lock()) o->removeSelf();
  }
  transients_.clear();
}

void NumbersGame::keepTransient(const std::shared_ptr<eng::DisplayObject>& object) {
  std::erase_if(transients_, [](const std::weak_ptr<eng::DisplayObject>& w) { return w.expired(); });
  transients_.push_back(object);
}

std::shared_ptr<CustomText> NumbersGame::bigCaption(const std::string& text) {
  auto caption = app().qel.makeCustomText(text, kAppFont, kBigCaption, 4);
  fitToWidth(*caption, captionRoom());
  caption->x = static_cast<float>(app().screenMiddleX);
  caption->y = static_cast<float>(app().screenBottom + 200);
  view()->insert(caption);
  tweenTo(caption, {{"y", static_cast<float>(app().screenMiddleY)}},
          {.time = kCaptionRiseMs, .easing = Easing::outBack});
  keepTransient(caption);
  return caption;
}

void NumbersGame::announceRule() {
  rule_ = numbers::drawRule(engine().service<eng::Random>(), rule_, families());
  if (numbers::hasThreshold(rule_)) threshold_ = numbers::drawThreshold(engine().service<eng::Random>());
  if (ruleCaption_) ruleCaption_->removeSelf();
  if (auto w = waveCaption_.lock()) w->removeSelf();
  ruleCaption_ = app().qel.makeCustomText(numbers::ruleCaption(rule_, threshold_), kAppFont, 48, 1);
  fitToWidth(*ruleCaption_, captionRoom());
  ruleCaption_->x = static_cast<float>(app().screenMiddleX);
  ruleCaption_->y = static_cast<float>(app().screenTop + 50);
  ruleCaption_->name = "ruleCaption";
  view()->insert(ruleCaption_);
  app().qel.sayWords(numbers::ruleVoices(rule_, threshold_));
  after(numbers::hasThreshold(rule_) ? 2500 : 2000, [this] { launchUfos(); });
}

void NumbersGame::launchUfos() {
  if (!playerShip_) return;
  auto& random = engine().service<eng::Random>();
  app().qel.shuffle(ufoOrder_);
  auto values = numbers::drawValues(random, rule_, threshold_);
  app().qel.shuffle(values);

  clearRound();
  float targetX = playerShip_->x + 190;
  for (int i = 1; i <= kLanes; ++i) {
    const auto& v = values[static_cast<std::size_t>(i - 1)];
    Ufo ufo;
    ufo.group = eng::newGroup(view());
    ufo.group->name = "ufo" + std::to_string(i);
    ufo.group->x = static_cast<float>(app().screenRight + 90);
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
    std::size_t index = static_cast<std::size_t>(i - 1);
    ufo.group->addEventListener("touch", [this, index](eng::TouchEvent& e) {
      if (e.phase == eng::TouchPhase::Ended) shoot(index);
      return true;
    });
    ufos_.push_back(std::move(ufo));
  }
  setOptionsVisible(true);
  for (auto& ufo : ufos_) {
    ufo.flight = tweenTo(ufo.group, {{"x", targetX}},
                         {.time = flightTime_, .easing = Easing::linear, .onComplete = [this] { ufosReachShip(); }});
  }
  // Only the rule caption comes forward; the UFOs fly over the exit control.
  if (ruleCaption_) ruleCaption_->toFront();
}

void NumbersGame::stopFlights() {
  for (auto& ufo : ufos_) cancelTween(ufo.flight);
}

// ---- Shooting ----

void NumbersGame::shoot(std::size_t index) {
  if (!isActive() || inputLocked() || index >= ufos_.size() || !playerShip_) return;
  Ufo& ufo = ufos_[index];
  if (!ufo.image || !ufo.image->isVisible) return;  // already shot down
  app().qel.statsAdd(kKey, ufo.fits ? "correct" : "wrong");
  setInputLock(true);

  float shipY = playerShip_->y, ufoY = ufo.group->y;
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
             keepTransient(laser);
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

void NumbersGame::laserLands(std::size_t index, const std::weak_ptr<eng::DisplayObject>& weakLaser) {
  if (auto laser = weakLaser.lock()) laser->removeSelf();
  if (index >= ufos_.size()) return;
  Ufo& ufo = ufos_[index];
  if (ufo.fits) {
    cancelTween(ufo.flight);
    ufo.image->isVisible = false;
    explodeAt(ufo.group->x, ufo.group->y);
    playSound("explode");
    setInputLock(false);
    bool anyLeft = std::any_of(ufos_.begin(), ufos_.end(),
                               [](const Ufo& u) { return u.fits && u.image && u.image->isVisible; });
    // The number swells and fades where its UFO was.
    ufo.group->toFront();
    ufo.text->toFront();
    std::weak_ptr<CustomText> text = ufo.text;
    tweenTo(ufo.text, {{"xScale", 1}, {"yScale", 1}},
            {.time = 1000, .easing = Easing::outQuad, .onComplete = [this, text] {
               if (auto t = text.lock()) tweenTo(t, {{"alpha", 0}}, {.time = 200});
             }});
    if (!anyLeft) roundWon();
    return;
  }
  // A wrong shot: the ship is hit.
  stopFlights();
  playSound("explode");
  explodeAt(playerShip_->x, playerShip_->y);
  playerShip_->alpha = 0;
  if (loseLife()) {
    livesRunOut();
    return;
  }
  tweenTo(playerShip_, {{"alpha", 1}}, {.time = 400, .delay = 500});
  nextGameAfter(kReplayAfterHitMs, noCount());
}

void NumbersGame::roundWon() {
  setInputLock(true);
  setOptionsVisible(false);
  stopFlights();
  bigCaption(app().qel.playCongrats())->name = "praiseCaption";
  ++round_;
  if (round_ > kRoundsPerWave) {
    app().qel.addExp(3);
    waveComplete_ = true;
    if (ruleCaption_) ruleCaption_->isVisible = false;
    for (auto& ufo : ufos_) ufo.group->isVisible = false;
    nextGameAfter(kBetweenRoundsMs);  // counts
    return;
  }
  nextGameAfter(kBetweenRoundsMs, noCount());
}

void NumbersGame::ufosReachShip() {
  // While a shot is in flight the UFOs simply stop where they are; the shot ends the round.
  if (inputLocked()) return;
  setInputLock(true);
  setOptionsVisible(false);
  stopFlights();
  paused_ = true;
  for (auto& ufo : ufos_) {
    if (!ufo.group->isVisible) continue;
    ufo.group->isVisible = false;
    explodeAt(ufo.group->x, ufo.group->y);
  }
  playerShip_->isVisible = false;
  explodeAt(playerShip_->x, playerShip_->y);
  playSound("explode");
  if (loseLife()) {
    livesRunOut();
    return;
  }
  nextGameAfter(kReplayAfterCrashMs, noCount());
}

bool NumbersGame::loseLife() {
  --lives_;
  if (lives_ < 0) return true;
  auto& icon = lifeIcons_[static_cast<std::size_t>(lives_)];
  tweenTo(icon, {{"alpha", 0}}, {.time = 400});
  after(500, [this] { app().qel.playTryAgain(); });
  return false;
}

void NumbersGame::livesRunOut() {
  setInputLock(true);
  setOptionsVisible(false);
  stopFlights();
  playClip(kOutOfLivesClip);
  if (ruleCaption_) ruleCaption_->isVisible = false;
  bigCaption("Out of lives!")->name = "outOfLivesCaption";
  after(kRestartMs, [this] { restart(); });
}

void NumbersGame::restart() {
  lives_ = kLives;
  wave_ = 1;
  round_ = 1;
  newRule_ = true;
  waveComplete_ = false;
  flightTime_ = baseFlight_;
  if (playerShip_) {
    engine().tweens().cancelObject(playerShip_.get());
    playerShip_->y = static_cast<float>(app().screenMiddleY);
    playerShip_->rotation = 90;
    playerShip_->alpha = 1;
    playerShip_->isVisible = true;
  }
  for (auto& icon : lifeIcons_) {
    engine().tweens().cancelObject(icon.get());
    icon->alpha = 1;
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
