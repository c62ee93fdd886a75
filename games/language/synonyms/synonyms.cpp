/*
 * Runs a shooting game in which ships carrying words sail towards a boat, and the player fires at
 * those that fit a spoken prompt. Each round draws a prompt, announces it and then launches the
 * ships; it ends when every fitting ship is down, when a wrong ship is shot, or when a ship
 * reaches the boat. The shooter_ member keeps the waves, lives and flights, while this scene
 * handles the prompt, the touches and the effects. The input lock marks a shot in flight or a
 * round that is over, so several callbacks test it before they act. Rounds follow one another
 * through timed nextGame calls until the lives run out, and then the run is reset.
 */
#include "games/language/synonyms/synonyms.h"

#include <algorithm>
#include <cmath>

#include "app/ui.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/sprite/EngineSprites.h"
#include "engine/sprite/ImageSheet.h"
#include "engine/sprite/Sprite.h"
#include "games/common/OptionsOverlay.h"
#include "games/language/synonyms/synonyms_art.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

constexpr float kBoatFrameW = 369, kShipSize = 220, kBallSize = 15, kPuffSize = 80, kBoomSize = 150;
constexpr float kLifeIcon = 56, kLifeGap = 56;
constexpr double kIntroCardMs = 400, kFirstRoundMs = 350, kLaunchMs = 2500;
constexpr double kBallDelayMs = 150, kRoundWonMs = 1000, kReplayMs = 2500, kBoatBackMs = 1500;
constexpr double kLoseSoundMs = 1000, kRestartMs = 4500;

const char* kSheet = "images.vowels.boat";
const char* kWater = "images/vowels/water.png";
const char* kCannon = "sounds/cannon.mp3";
const char* kCrash1 = "sounds/crash1.mp3";
const char* kCrash2 = "sounds/crash2.mp3";
const char* kExplode = "sounds/explode.mp3";
const char* kPirateLose = "sounds/pirate_lose1.mp3";

std::string shipImage(int n) { return "images/vowels/ship" + std::to_string(n) + ".png"; }

}  // namespace

SynonymsGame::SynonymsGame(App& app)
    : GameScene(app, kKey, NextGameForm::Flag), shooter_(*this, {.perWave = synonyms::kFasterPerWave}) {
  readSettings();
}

SynonymsGame::~SynonymsGame() = default;

void SynonymsGame::registerScene(App& app) {
  // The sea art is installed at registration, before any scene of this game can be made.
  synonyms::installSeaArt();
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<SynonymsGame>(app); });
}

// ---- Settings ----

void SynonymsGame::readSettings() {
  // Read when the state is made, so that the first read stores the defaults.
  best_ = synonyms::bestWaveOf(childSetting("synonyms_high", 1));
  bool syn = childSetting("synonyms_type1", true).text() == "true";
  bool ant = childSetting("synonyms_type2", true).text() == "true";
  if (!syn && !ant) {
    // The panel never stores both off; an edited file falls back to the defaults.
    eng::logLine("synonyms: both families are off in the settings; using the defaults");
    setChildSetting("synonyms_type1", true);
    setChildSetting("synonyms_type2", true);
  }
  // The true sets the current flight time along with the base. The options panel passes false,
  // which leaves the current one alone.
  shooter_.setBaseFlightTime(
      synonyms::baseFlightTimeOf(childSetting("synonyms_speed", synonyms::kDefaultSpeed).text()), true);
}

// ---- Scene hooks ----

void SynonymsGame::onShowWill() {
  // The sea: two copies side by side, the second to the left of the first (they drift right),
  // and the wave foregrounds over them at the same places.
  // A sea-blue backdrop, so that no seam between the copies ever shows what lies beneath.
  auto backdrop = eng::newRect(view(), static_cast<float>(app().screenMiddleX), static_cast<float>(app().screenMiddleY),
                               static_cast<float>(app().screenWidth + 200), static_cast<float>(app().screenHeight + 200));
  backdrop->setFillColor(0.2f, 0.55f, 0.85f, 1);
  water_ = layBackground(2, kWater);
  // Everything below indexes both copies, so without them there are no foregrounds either.
  if (water_.size() < 2) return;
  float w = water_[0]->width();
  // The extra unit makes the copies overlap: with a width of 1400 and the first at 640, the second
  // stands at -759 rather than -760, and no gap shows.
  water_[1]->x = water_[0]->x - w + 1;
  if (app().extraWideScreen) {
    // Done before the foregrounds are made, as these copy the position of the water under them.
    for (auto& copy : water_) copy->y += 150;
  }
  const char* fronts[2] = {"images/vowels/wave_foreground.png", "images/vowels/wave_foreground2.png"};
  for (int i = 0; i < 2; ++i) {
    const auto& under = water_[static_cast<std::size_t>(i)];
    auto front = eng::newImage(view(), fronts[i], under->width(), under->height());
    front->x = under->x;
    front->y = under->y;
    foreground_.push_back(front);
  }
}

void SynonymsGame::onShowDid() {
  // Holds the sea still behind the intro until beginRound() lets it run.
  paused_ = true;
  layBoat();
  after(kIntroCardMs, [this] { showIntro(); });
  addEnterFrame([this](double) { scroll(); });
  buildOptions();
  // The button is hidden until launchShips() shows it with the first ships.
  setOptionsVisible(false);
  makeExitUI();
}

void SynonymsGame::onHideWill() {
  // The frame has removed the scroll listener; the sailings and a pending hold would go on.
  shooter_.stopFlights(ships_);
  // Otherwise the timer could read out a word after the scene has begun to leave.
  cancelHold();
}

// Runs every frame. Water and foreground move by different amounts, and paused_ stops both.
void SynonymsGame::scroll() {
  if (paused_) return;
  scrollBackground(water_, kWaterPerFrame, ScrollTo::Right, 1);
  scrollBackground(foreground_, kForegroundPerFrame, ScrollTo::Right, 1);
}

// ---- The options panel ----

void SynonymsGame::buildOptions() {
  float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  float rowY = my - 230;
  OptionsConfig c;
  c.rows = {
      OptionRow::toggle("Synonyms", "synonyms_type1", true, mx - 200, rowY, true),
      OptionRow::toggle("Antonyms", "synonyms_type2", true, mx + 200, rowY, true),
      OptionRow::selector("Speed", {"Slow", "Normal", "Fast"}, "synonyms_speed", synonyms::kDefaultSpeed, mx, my),
  };
  c.note = "Changes will be applied on the next wave";
  // The lock is on while a cannonball flies and after a round has ended, so the panel cannot open
  // then.
  c.canOpen = [this] { return !inputLocked(); };
  // paused_ holds the sea still while the panel is open.
  c.onOpen = [this] { paused_ = true; };
  c.onClose = [this] { paused_ = false; };
  c.onSaved = [this] {
    // The base flight time changes at once; the current one keeps its value until the next
    // wave lowers it (to no less than half the new base) or a restart resets it.
    shooter_.setBaseFlightTime(
        synonyms::baseFlightTimeOf(childSetting("synonyms_speed", synonyms::kDefaultSpeed).text()), false);
  };
  options_ = OptionsOverlay::create(*this, std::move(c));
}

void SynonymsGame::setOptionsVisible(bool visible) {
  if (options_) options_->setButtonVisible(visible);
}

// ---- The boat and the intro card ----

void SynonymsGame::layBoat() {
  auto* v = view();
  // The boat stands 140 units in from the left edge, or 210 on an extra-wide screen. Ships work
  // out where to stop from this position.
  float x = static_cast<float>(app().screenLeft + (app().extraWideScreen ? 210 : 140));
  float y = static_cast<float>(app().screenMiddleY);
  shadow_ = eng::newImage(v, "images/vowels/boat_shadow.png", 150, 29);
  shadow_->name = "boatShadow";
  shadow_->x = x + 14;
  shadow_->y = y + 186;
  // boatHit() and restart() bring the shadow back to this same 0.4, so a change here has to be
  // made there too.
  shadow_->alpha = 0.4f;

  auto sheet = eng::newImageSheet(kSheet);
  eng::SpriteSequence idle;
  idle.name = "idle";
  idle.start = 1;
  idle.count = 25;
  // 25 frames in 1600 ms is 64 ms a frame. closeIntro() starts the animation.
  idle.time = 1600;
  idle.loopCount = 0;
  boat_ = eng::newSprite(engine(), v, sheet, {idle});
  boat_->name = "boat";
  boat_->x = x;
  boat_->y = y;

  // Dims the scene until the intro card comes 400 ms later with a cover of its own.
  auto veil = eng::newRect(v, static_cast<float>(app().screenMiddleX), static_cast<float>(app().screenMiddleY),
                           static_cast<float>(app().screenWidth + 200), static_cast<float>(app().screenHeight + 200));
  veil->setFillColor(0, 0, 0, 1);
  veil->alpha = 0.6f;
  veil_ = veil;

  shooter_.showLives("images/vowels/player.png", kLifeIcon, kLifeGap, true);
}

// Makes a centred line, fitted to the screen's width less 60. It is not inserted anywhere: the
// caller puts it into the card or the view.
std::shared_ptr<CustomText> SynonymsGame::line(const std::string& text, float size, float border, float y) {
  auto t = app().qel.makeCustomText(text, kAppFont, size, border);
  fitToWidth(*t, static_cast<float>(app().screenWidth - 60));
  t->x = static_cast<float>(app().screenMiddleX);
  t->y = y;
  return t;
}

void SynonymsGame::showIntro() {
  if (auto veil = veil_.lock()) veil->removeSelf();
  auto* v = view();
  float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  // Cover and lines all go into one group, so closing the intro takes a single removal.
  auto card = eng::newGroup(v);
  card->name = "introCard";
  introCard_ = card;
  auto cover = eng::newRect(card.get(), mx, my, static_cast<float>(app().screenWidth + 200),
                            static_cast<float>(app().screenHeight + 200));
  cover->setFillColor(0, 0, 0, 1);
  cover->alpha = 0.5f;
  cover->name = "introCover";
  cover->addEventListener("touch", [this](eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Ended) closeIntro();
    // Every phase is taken, so nothing under the card gets the touch; only the release closes it.
    return true;
  });
  cover->addEventListener("tap", App::catchTouch);
  const std::pair<const char*, float> lines[] = {
      {"A synonym is a word that means the same as another.", -300},
      {"For example, happy is a synonym of joyful.", -200},
      {"An antonym is a word that has the opposite meaning of another.", 0},
      {"For example, happy is an antonym of sad.", 100},
  };
  for (const auto& [text, dy] : lines) card->insert(line(text, 36, 2, my + dy));
  auto tap = line("Tap anywhere to play!", 32, 2, my + 280);
  card->insert(tap);
  app().qel.pulse(tap, 0.05f, 1000);
  playClip(kIntroClip);
}

// The card's weak handle tells whether the intro is still up. Once the card is gone a second
// release returns here, so the first round is scheduled only once.
void SynonymsGame::closeIntro() {
  auto card = introCard_.lock();
  if (!card || !isActive()) return;
  card->removeSelf();
  stopClip(kIntroClip);
  // The boat has stood still behind the card; its idle animation begins now.
  if (boat_) boat_->play();
  // The first round; this call counts one play of a running lesson plan.
  nextGameAfter(kFirstRoundMs);
}

// ---- Rounds ----

void SynonymsGame::startNextRound(const NextGameArgs&) {
  if (firstTime_) {
    // The instructions come once a visit, before its first round.
    firstTime_ = false;
    app().qel.sayWords({kInstructionsVoice});
    after(kInstructionsMs, [this] { beginRound(); });
    return;
  }
  beginRound();
}

// Switches visibility only. A boat that boatHit() made transparent needs its alpha restored as
// well.
void SynonymsGame::setBoatShown(bool shown) {
  if (boat_) boat_->isVisible = shown;
  if (shadow_) shadow_->isVisible = shown;
}

// Opens a round with the sea moving and the boat in view, then waits for the delay that
// openRound() gives before the prompt. Ships left from the last round are cleared meanwhile.
void SynonymsGame::beginRound() {
  paused_ = false;
  setBoatShown(true);
  // The shadow comes forward first and the boat after it, so that the boat is drawn over its
  // shadow.
  if (shadow_) shadow_->toFront();
  if (boat_) boat_->toFront();
  // Every round announces a new prompt: after 250 ms, or after the wave caption at a new wave.
  double delay = shooter_.openRound([this] { setOptionsVisible(false); });
  after(delay, [this] { announcePrompt(); });
  shooter_.clearRound(ships_);
}

// Draws the next prompt, shows and speaks it, and sets the timer for the ships.
void SynonymsGame::announcePrompt() {
  auto& random = engine().service<eng::Random>();
  // The families are read afresh for each prompt, so a change saved in the panel takes effect from
  // the next prompt without any work in onSaved.
  bool syn = childSetting("synonyms_type1", true).text() == "true";
  bool ant = childSetting("synonyms_type2", true).text() == "true";
  mode_ = synonyms::drawMode(random, syn, ant);
  prompt_ = synonyms::drawPrompt(random, synonyms::SynonymTable::get(engine()), mode_, lastGroup_, lastPair_);
  if (!prompt_) {
    eng::logLine("synonyms: the word table cannot make a prompt");
    return;
  }
  // The prompt's own mode is taken over, as it decides which of the two memories below is updated.
  mode_ = prompt_->mode;
  // Each family remembers its own last draw, so a synonym round in between does not overwrite the
  // last antonym pair.
  if (mode_ == synonyms::Mode::Synonyms) {
    lastGroup_ = prompt_->group;
  } else {
    lastPair_ = prompt_->pair;
  }
  if (promptCaption_) promptCaption_->removeSelf();
  shooter_.removeWaveCaption();
  promptCaption_ = app().qel.makeCustomText(synonyms::promptCaption(*prompt_), kAppFont, 48, -2);
  fitToWidth(*promptCaption_, captionRoom());
  promptCaption_->x = static_cast<float>(app().screenMiddleX);
  promptCaption_->y = static_cast<float>(app().screenTop + 50);
  promptCaption_->name = "promptCaption";
  view()->insert(promptCaption_);
  app().qel.sayWords(synonyms::promptVoices(*prompt_));
  // Leaves 2500 ms to read and hear the prompt before any ship appears.
  after(kLaunchMs, [this] { launchShips(); });
}

// Builds one ship per lane from the prompt's words and then sets them all sailing. Prompt and boat
// are both needed: the words come from one and the stopping point from the other.
void SynonymsGame::launchShips() {
  if (!prompt_ || !boat_) return;
  // Pictures and words are shuffled separately, so neither the picture nor the lane gives away
  // which word fits.
  app().qel.shuffle(shipOrder_);
  // A copy is shuffled, so prompt_ keeps its words in their own order.
  std::vector<synonyms::ShipWord> words = prompt_->ships;
  app().qel.shuffle(words);

  shooter_.clearRound(ships_);
  for (int i = 1; i <= kLanes && i <= static_cast<int>(words.size()); ++i) {
    const auto& w = words[static_cast<std::size_t>(i - 1)];
    Ship ship;
    ship.group = eng::newGroup(view());
    ship.group->name = "ship" + std::to_string(i);
    // Half a ship beyond the right edge, so the picture starts just out of sight: with the edge at
    // 1280 its centre is at 1390.
    ship.group->x = static_cast<float>(app().screenRight + kShipSize / 2);
    // Lanes are 180 apart: lane 1 is 270 above the middle, lane 2 is 90 above it and lane 3 is 90
    // below it.
    ship.group->y = static_cast<float>(app().screenMiddleY + 180.0 * i - 450);
    ship.image = eng::newImage(ship.group.get(), shipImage(shipOrder_[static_cast<std::size_t>(i - 1)]), kShipSize,
                               kShipSize);
    ship.image->xScale = -1;  // sailing left, towards the boat
    app().qel.rock(ship.image, 2, 2500);
    // Made at size 184 and drawn at half scale, so it appears at 92. The same 0.5 turns
    // textWidth() into the width on screen further down.
    ship.text = app().qel.makeCustomText(w.word, kAppFont, 184, -6);
    ship.text->xScale = ship.text->yScale = 0.5f;
    ship.group->insert(ship.text);
    ship.word = w.word;
    ship.fits = w.fits;
    ship.lane = i;
    // The listener keeps an index and not a reference, because adding ships may move the earlier
    // ones in memory. touchShip() checks the index against the list.
    std::size_t index = static_cast<std::size_t>(i - 1);
    ship.group->addEventListener("touch", [this, index](eng::TouchEvent& e) { return touchShip(index, e); });
    ships_.push_back(std::move(ship));
  }
  setOptionsVisible(true);
  // Flights start in a second loop, when ships_ has stopped growing and references to its elements
  // stay good.
  for (auto& ship : ships_) {
    // Each ship stops with its bow (the wider of its picture and its word) at the boat.
    float half = std::max(kShipSize, ship.text->textWidth() * 0.5f) / 2;
    // With the boat at 140 and a word narrower than the ship, half is 110 and the ship stops at
    // 140 + 184.5 + 110 - 75 = 359.5. A word 300 wide makes half 150 and the stop 399.5.
    float toX = boat_->x + kBoatFrameW / 2 + half - 75;
    shooter_.fly(ship, toX, [this] { shipsReachBoat(); });
  }
  // Only the prompt comes forward; the ships sail over the exit control.
  if (promptCaption_) promptCaption_->toFront();
}

// ---- Touching and firing ----

void SynonymsGame::cancelHold() { cancelTimer(hold_); }

// Handles a touch on one ship. A press takes the focus and starts the hold timer; a release fires
// only if the ship still has that focus, so a finger that slid on from elsewhere does nothing.
bool SynonymsGame::touchShip(std::size_t index, eng::TouchEvent& e) {
  if (!isActive() || index >= ships_.size()) return true;
  // Taken only after the index check, since a touch may arrive when the list has been cleared.
  Ship& ship = ships_[index];
  auto& input = engine().input();
  bool focused = input.focus(e.id) == ship.group.get();
  switch (e.phase) {
    case eng::TouchPhase::Began: {
      // A locked round or a sunken ship gets no focus, so the release that follows is ignored too.
      if (inputLocked() || ship.down()) return true;
      input.setFocus(ship.group.get(), e.id);
      cancelHold();
      // Held for a second: the ship's word is read, and the release fires nothing.
      std::weak_ptr<eng::Group> group = ship.group;
      std::string word = ship.word;
      int id = e.id;
      // The timer copies the word and the touch id and holds the group weakly, because the ship
      // may be gone when it fires.
      hold_ = after(kHoldMs, [this, group, word, id] {
        hold_ = 0;
        auto g = group.lock();
        // Cleared only if this ship still holds the focus, so that no other object loses its
        // touch.
        if (g && engine().input().focus(id) == g.get()) engine().input().setFocus(nullptr, id);
        app().qel.sayWords({word});
      });
      return true;
    }
    case eng::TouchPhase::Ended: {
      if (!focused) return true;
      input.setFocus(nullptr, e.id);
      cancelHold();
      // Tested again because the round may have ended, or the ship gone down, while the finger was
      // held.
      if (inputLocked() || ship.down()) return true;
      // The result is recorded when the shot is fired, not when the ball lands.
      app().qel.statsAdd(kKey, ship.fits ? "correct" : "wrong");
      fire(index);
      return true;
    }
    case eng::TouchPhase::Cancelled:
      // The finger went elsewhere (the options panel opened): a pending hold still reads.
      if (focused) input.setFocus(nullptr, e.id);
      return true;
    default:
      return true;
  }
}

// Fires one ball at the ship and locks the input, so only one is in the air at a time. ballLands()
// lifts the lock after a hit on a fitting ship; after a wrong one it stays on.
void SynonymsGame::fire(std::size_t index) {
  setInputLock(true);
  Ship& ship = ships_[index];
  auto ball = eng::newImage(view(), "images/vowels/ball.png", kBallSize, kBallSize);
  ball->name = "cannonball";
  ball->x = boat_->x - 15;
  ball->y = boat_->y + 85;
  shooter_.keepTransient(ball);
  // The target is fixed at the moment of firing, though the ship may sail on while the ball is
  // under way.
  float toX = ship.group->x - 35, toY = ship.group->y + 20;
  // The ball covers 2 units per millisecond: a ship 800 away is reached in 400 ms, after the delay
  // of 150 ms.
  double ms = std::hypot(ship.group->x - boat_->x, ship.group->y - boat_->y) / 2.0;
  std::weak_ptr<eng::DisplayObject> weakBall = ball;
  tweenTo(ball, {{"x", toX}, {"y", toY}},
          {.time = ms, .delay = kBallDelayMs, .onComplete = [this, index, weakBall] { ballLands(index, weakBall); }});
  playClip(kCannon);
  if (ship.fits) {
    puffSmoke(-60, 60, 120, 130, false);
  } else {
    puffSmoke(-80, 60, 120, 130, false);
  }
}

// Scatters 6 to 8 puffs over a box whose limits are offsets from the boat's centre. Each rises,
// fades and removes itself.
void SynonymsGame::puffSmoke(float xFrom, float xTo, float yFrom, float yTo, bool slowRise) {
  auto* v = view();
  if (!v || !boat_) return;
  auto& random = engine().service<eng::Random>();
  auto n = random.random(6, 8);
  for (std::int64_t i = 0; i < n; ++i) {
    auto puff = eng::newImage(v, "images/vowels/smoke.png", kPuffSize, kPuffSize);
    puff->name = "smoke";
    puff->x = boat_->x + xFrom + static_cast<float>(random.random()) * (xTo - xFrom);
    puff->y = boat_->y + yFrom + static_cast<float>(random.random()) * (yTo - yFrom);
    // Gives an opacity between 0.5 and 0.8, so the puffs do not look alike.
    puff->alpha = 0.5f + 0.3f * static_cast<float>(random.random());
    // Cannon smoke rises either way at random; the smoke of a hit always the short way.
    bool longRise = !slowRise && random.random(1, 2) == 1;
    std::weak_ptr<eng::DisplayObject> weak = puff;
    tweenTo(puff, {{"y", puff->y - (longRise ? 85.f : 75.f)}, {"alpha", 0}},
            {.time = longRise ? 2200.0 : 1900.0, .onComplete = [weak] {
               if (auto p = weak.lock()) p->removeSelf();
             }});
    // Also handed to the shooter, like the cannonball, so a puff is not left to its tween alone.
    shooter_.keepTransient(puff);
  }
}

void SynonymsGame::ballLands(std::size_t index, const std::weak_ptr<eng::DisplayObject>& weakBall) {
  if (auto ball = weakBall.lock()) ball->removeSelf();
  // The list may have been cleared while the ball was flying.
  if (index >= ships_.size()) return;
  Ship& ship = ships_[index];
  if (ship.fits) {
    shooter_.shootDown(ship);
    explodeAt(ship.group->x, ship.group->y);
    app().qel.sayWords({ship.word});
    // Must come before roundWon(), which locks the input again; the other way round the finished
    // round would be open to touches.
    setInputLock(false);
    if (!Shooter::fittingLeft(ships_)) roundWon();
    return;
  }
  // A ship that did not fit: the shot costs the boat a life, and the lock from fire() stays on.
  boatHit();
}

void SynonymsGame::boatHit() {
  // Stops the ships first, so that none can reach the boat and cost a second life in the same
  // round.
  shooter_.stopFlights(ships_);
  static const char* const kHitSounds[] = {kPirateLose, kCrash1, kCrash2, kExplode};
  playClip(kHitSounds[engine().service<eng::Random>().random(0, 3)]);
  explodeAt(boat_->x, boat_->y);
  shadow_->isVisible = false;
  // The boat is hidden through its alpha and the shadow through its visibility. Both have to be
  // undone, here or in restart().
  boat_->alpha = 0;
  puffSmoke(-80, 60, 75, 110, true);
  // True means that was the last life: the run ends and no replay is scheduled.
  if (shooter_.loseLife()) {
    livesRunOut();
    return;
  }
  after(kBoatBackMs, [this] {
    shadow_->isVisible = true;
    // The shadow becomes visible fully transparent, so that it can fade in together with the boat.
    shadow_->alpha = 0;
    tweenTo(boat_, {{"alpha", 1}}, {.time = 400});
    tweenTo(shadow_, {{"alpha", 0.4f}}, {.time = 400});
  });
  // The fade is over at 1500 + 400 = 1900 ms, ahead of the next round at 2500 ms. This replay does
  // not count as a play, unlike the one after the ships reach the boat.
  nextGameAfter(kReplayMs, noCount());
}

void SynonymsGame::roundWon() {
  // With the lock on and the ships stopped, the wrong ships still afloat can neither be shot nor
  // reach the boat while the next round is awaited.
  setInputLock(true);
  setOptionsVisible(false);
  shooter_.stopFlights(ships_);
  // Every won round completes its wave.
  shooter_.setRound(shooter_.round() + 1);
  app().qel.addExp(1);
  shooter_.setWaveComplete();
  // Only hidden here; announcePrompt() removes it when it makes the next one.
  if (promptCaption_) promptCaption_->isVisible = false;
  nextGameAfter(kRoundWonMs);  // counts
}

void SynonymsGame::shipsReachBoat() {
  // While a cannonball flies the ships simply stop where they are; the shot ends the round.
  if (inputLocked()) return;
  // Every ship carries this callback, so the lock also makes a second arrival return at the check
  // above and only one life is lost.
  setInputLock(true);
  setOptionsVisible(false);
  shooter_.stopFlights(ships_);
  // A finger may still rest on a ship, and its word should not be read over the crash.
  cancelHold();
  // The sea stands still until beginRound() starts it again.
  paused_ = true;
  setBoatShown(false);
  explodeAt(boat_->x, boat_->y);
  playClip(kCrash2);
  after(kLoseSoundMs, [this] { playClip(kPirateLose); });
  if (shooter_.loseLife()) {
    livesRunOut();
    return;
  }
  nextGameAfter(kReplayMs);  // counts
}

// Ends the run: dims the scene, shows the wave reached next to the best one, and restarts after
// 4500 ms. The first steps repeat what shipsReachBoat() has done, because boatHit() gets here
// without hiding the options button.
void SynonymsGame::livesRunOut() {
  setInputLock(true);
  setOptionsVisible(false);
  shooter_.stopFlights(ships_);
  playClip(Shooter::kOutOfLivesClip);
  if (promptCaption_) promptCaption_->isVisible = false;
  auto* v = view();
  float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  auto veil = eng::newRect(v, mx, my, static_cast<float>(app().screenWidth + 200),
                           static_cast<float>(app().screenHeight + 200));
  veil->setFillColor(0, 0, 0, 1);
  veil->alpha = 0.6f;
  veil->name = "outOfLivesVeil";
  shooter_.keepTransient(veil);

  int wave = shooter_.wave();
  auto title = line("Out of lives!", Shooter::kBigCaption, 4, my - 200);
  auto reached = line("You got to Wave " + std::to_string(wave), 42, 2, my - 100);
  std::shared_ptr<CustomText> score;
  // Only a higher wave is a record. With a best of 5, wave 6 is stored and announced, while wave 5
  // shows "High Score: Wave 5".
  if (wave > best_) {
    score = line("New High Score! Wave " + std::to_string(wave) + "!", 54, 2, my + 100);
    // The record line names the wave already, so this one is hidden and the title moves down 50 to
    // close the gap.
    reached->isVisible = false;
    title->y += 50;
    best_ = wave;
    setChildSetting("synonyms_high", wave);
  } else {
    score = line("High Score: Wave " + std::to_string(best_), 64, 2, my + 100);
  }
  for (const auto& t : {title, reached, score}) {
    v->insert(t);
    shooter_.keepTransient(t);
    // Fades each line in from nothing to the alpha it has now. The hidden one stays hidden, as
    // visibility is separate.
    tweenFrom(t, {{"alpha", 0}}, {.time = 600});
  }
  after(kRestartMs, [this] { restart(); });
}

// Resets the run and undoes both ways of losing the boat: the alpha of 0 from boatHit() and the
// switched-off visibility from shipsReachBoat().
void SynonymsGame::restart() {
  shooter_.resetRun();
  if (boat_) {
    // A tween still working on the boat would overwrite the values set next, so it is cancelled
    // first; the same goes for the shadow.
    engine().tweens().cancelObject(boat_.get());
    boat_->y = static_cast<float>(app().screenMiddleY);
    boat_->alpha = 1;
  }
  if (shadow_) {
    engine().tweens().cancelObject(shadow_.get());
    shadow_->alpha = 0.4f;
  }
  setBoatShown(true);
  nextGame();  // counts; the instructions do not come again
}

// ---- Explosions ----

void SynonymsGame::explodeAt(float x, float y) {
  auto* v = view();
  if (!v) return;
  auto boom = eng::newImage(v, "images/vowels/explode.png", kBoomSize, kBoomSize);
  boom->name = "explosion";
  boom->x = x;
  // 20 below the given point, the same drop that fire() adds to the ball's target, so the blast is
  // level with the spot where the ball lands.
  boom->y = y + 20;
  boom->xScale = boom->yScale = 0.1f;
  // The callbacks hold the picture weakly, so if something else removes it first they find nothing
  // and stop.
  std::weak_ptr<eng::DisplayObject> weak = boom;
  tweenTo(boom, {{"xScale", 1}, {"yScale", 1}}, {.time = 200, .onComplete = [this, weak] {
                                                  auto b = weak.lock();
                                                  if (!b) return;
                                                  tweenTo(b, {{"alpha", 0}}, {.time = 500, .onComplete = [weak] {
                                                                                if (auto b2 = weak.lock())
                                                                                  b2->removeSelf();
                                                                              }});
                                                }});
}

}  // namespace lumora
