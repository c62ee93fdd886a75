/*
 * Runs a tapping game in which root words fall towards a suffix on the ground. A tap on the intro
 * cover schedules the first round, which fills four slots and takes the ground's suffix from one
 * of them. From then on a right tap drives a chain of tweens and timers: the suffix flies up, the
 * asteroid explodes, and either a replacement is made or the round is won. A fall tween that runs
 * to its end loses the round instead. The input lock, lost_ and won_ decide whether a tap counts,
 * and nextRoot_ tells how far the round has got. The ground and its label must exist before a
 * round starts, since clearing a round and making an asteroid both read them.
 */
#include "games/language/suffixes/suffixes.h"

#include <algorithm>
#include <cmath>

#include "app/ui.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/TouchEvent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "games/common/OptionsOverlay.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

constexpr float kAsteroidSide = 200, kRootSize = 48, kRootBorder = -1;
constexpr float kGroundW = 552, kGroundH = 260, kGroundAbove = 70, kGroundSize = 78, kGroundBorder = -2;
constexpr float kStreakSize = 48, kStreakBorder = -2, kStreakBelow = 30;
constexpr float kIntroSize = 42, kIntroMargin = 240, kIntroTopDy = -120, kIntroBottomDy = 80, kTapDy = 280;
constexpr float kBannerSize = 122, kBannerBorder = 4;
constexpr float kExplosionSide = 450;
constexpr int kParticles = 16;
// The formed word is gone after 1000 + 300 = 1300 ms, which is 200 ms before kReplaceMs brings the
// next asteroid or the win.
constexpr double kFormedFadeAfterMs = 1000, kFormedFadeMs = 300;
// A particle lives 500 + 1800 = 2300 ms. That is longer than kLostNextMs (2100), so bits of a
// landing may still be shrinking when the next round is due; they remove themselves and are not
// kept in passing_.
constexpr double kParticleShrinkAfterMs = 500, kParticleShrinkMs = 1800;

constexpr const char* kIntroTop =
    "A suffix is a group of letters that go at the end of a root word, changing or adding to its meaning.";
constexpr const char* kIntroBottom =
    "For example, the root word 'care' can add the suffix 'ful', and now it's the word 'careful'.";
constexpr const char* kIntroVoice = "voices/suffixes/long_instructions.mp3";
constexpr const char* kTryAgainVoice = "voices/general/tryagain.mp3";

// Explosion bits sit in category 4 and meet only category 8, which nothing here uses.
constexpr uint16_t kBitCategory = 4, kBitMask = 8;

}  // namespace

SuffixesGame::SuffixesGame(App& app) : GameScene(app, kKey, NextGameForm::None) {
  difficulty_ = childSetting(suffixes::kDifficultyPrefix, suffixes::kDefaultDifficulty).text();
}

SuffixesGame::~SuffixesGame() = default;

void SuffixesGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<SuffixesGame>(app); });
}

int SuffixesGame::randomInt(int a, int b) {
  // Callers count on both ends being included: 1 to 8 must reach every asteroid picture and 1 to
  // kSlots every slot.
  return static_cast<int>(engine().service<eng::Random>().random(a, b));
}

// Measures centre to centre, the figure that slotWithinReach() compares with kReach. At the end of
// its fall an asteroid of lane 0 is hypot(260, 150), about 300, away and one of lane 1 hypot(100,
// 225), about 246, so both are well inside the reach of 450.
float SuffixesGame::distanceToGround(const Asteroid& a) const {
  // With no picture or no ground the result is 0, which counts as within reach.
  if (!a.image || !ground_) return 0;
  return std::hypot(a.image->x - ground_->x, a.image->y - ground_->y);
}

// ---- Scene hooks ----

void SuffixesGame::onShowWill() {
  layBackground();
  streakText_ = app().qel.makeCustomText("Streak: 0", kAppFont, kStreakSize, kStreakBorder);
  streakText_->name = "streak";
  streakText_->x = static_cast<float>(app().screenMiddleX);
  streakText_->y = static_cast<float>(app().screenTop) + kStreakBelow;
  view()->insert(streakText_);
  makeExitUI();
}

void SuffixesGame::onShowDid() {
  ground_ = eng::newImage(view(), "images/suffixes/ground.png", kGroundW, kGroundH);
  ground_->name = "ground";
  ground_->x = static_cast<float>(app().screenMiddleX);
  ground_->y = static_cast<float>(app().screenBottom) - kGroundAbove;
  // Made empty and filled by showGroundSuffix(). It goes into the view after the ground picture,
  // so the suffix is drawn over it.
  groundLabel_ = app().qel.makeCustomText("", kAppFont, kGroundSize, kGroundBorder);
  groundLabel_->name = "groundLabel";
  groundLabel_->x = ground_->x;
  groundLabel_->y = ground_->y;
  view()->insert(groundLabel_);
  buildOptions();
  buildIntro();
}

void SuffixesGame::buildOptions() {
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  OptionsConfig c;
  c.rows = {OptionRow::selector("Difficulty", {"Easy", "Normal", "Hard"}, suffixes::kDifficultyPrefix,
                                suffixes::kDefaultDifficulty, mx, my - 30)};
  c.selectorLook.labelSize = 64;
  c.actionLook.labelSize = 64;
  c.coverAlpha = 0.75f;
  c.buttonWidth = c.buttonHeight = 90;
  c.buttonPressedWidth = c.buttonPressedHeight = 88;
  // On an extra-wide screen the button's centre sits 60 units in from the corner on both axes,
  // otherwise 52.
  const float wide = app().extraWideScreen ? 8.f : 0.f;
  c.buttonX = static_cast<float>(app().screenLeft) + 52 + wide;
  c.buttonY = static_cast<float>(app().screenTop) + 52 + wide;
  // Not from a right tap until the next suffix shows, nor after a win or a landing until
  // the next round starts.
  c.canOpen = [this] { return !inputLocked() && !lost_ && !won_; };
  // Asteroids made from now on fall at the saved speed; those falling keep theirs.
  c.onSaved = [this] {
    difficulty_ = childSetting(suffixes::kDifficultyPrefix, suffixes::kDefaultDifficulty).text();
  };
  options_ = OptionsOverlay::create(*this, std::move(c));
}

// ---- The intro ----

void SuffixesGame::buildIntro() {
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  auto cover = eng::newRect(view(), mx, my, static_cast<float>(app().screenWidth), static_cast<float>(app().screenHeight));
  cover->setFillColor(0, 0, 0, 1);
  cover->alpha = 0.5f;
  cover->name = "introCover";
  // The listener holds a weak handle to the scene and tests it before using this, so a touch that
  // arrives after the scene is gone does nothing.
  std::weak_ptr<GameScene> weak = weak_from_this();
  cover->addEventListener("touch", [this, weak](eng::TouchEvent& e) {
    if (weak.lock() && e.phase == eng::TouchPhase::Ended) endIntro();
    // The cover takes every phase of the touch, though only the release ends the intro.
    return true;
  });
  cover->addEventListener("tap", App::catchTouch);
  introCover_ = cover;
  // The list holds weak handles, since the view keeps the objects alive. endIntro() walks it, so
  // whatever is added to the intro must be added here too.
  intro_ = {cover};

  // The margin is shared by both sides: on a screen 1280 wide the text wraps at 1040.
  const float wrap = static_cast<float>(app().screenWidth) - kIntroMargin;
  for (auto [text, dy] : {std::pair{kIntroTop, kIntroTopDy}, std::pair{kIntroBottom, kIntroBottomDy}}) {
    eng::TextOptions o;
    o.parent = view();
    o.text = text;
    o.x = mx;
    o.y = my + dy;
    o.width = wrap;
    o.font = kAppFont;
    o.fontSize = kIntroSize;
    o.align = eng::TextAlign::Center;
    intro_.push_back(eng::newText(o));
  }
  auto tap = app().qel.makeCustomText("Tap anywhere to play!", kAppFont, kIntroSize, 2);
  tap->x = mx;
  tap->y = my + kTapDy;
  view()->insert(tap);
  app().qel.pulse(tap, 0.05f, 1000);
  intro_.push_back(tap);
  // The exit control stays usable over the intro.
  if (exitUI()) exitUI()->toFront();
  // The channel is kept so that a tap during the instructions can cut them off.
  introChannel_ = playClip(kIntroVoice);
}

// Takes the intro down and schedules the first round. The cover's weak handle doubles as the
// "intro is up" flag: once it has expired, a further call returns and no second round is
// scheduled.
void SuffixesGame::endIntro() {
  if (!isActive() || introCover_.expired()) return;
  for (auto& weak : intro_) {
    if (auto o = weak.lock()) {
      // The pulsing line still has a tween at this point, so tweens are cancelled before the
      // object is removed.
      engine().tweens().cancelObject(o.get());
      o->removeSelf();
    }
  }
  intro_.clear();
  if (introChannel_ > 0) {
    auto& audio = engine().service<eng::Audio>();
    // The voice may have finished by itself before the tap, so the channel is stopped only while
    // it still plays.
    if (audio.isPlaying(introChannel_)) audio.stop(introChannel_);
  }
  introChannel_ = 0;
  nextGameAfter(kFirstRoundMs);
}

// ---- Rounds ----

void SuffixesGame::startNextRound(const NextGameArgs&) {
  app().qel.sayWords({"suffixes/instructions"});
  clearRound();
  // The shuffled row decides which lane each slot uses. With lanes {2, 0, 3, 1}, slot 1 falls
  // along lane 2 and slot 2 along lane 0; replacements keep their slot's lane until the next
  // round.
  std::vector<int> lanes = {0, 1, 2, 3};
  app().qel.shuffle(lanes);
  std::copy(lanes.begin(), lanes.end(), lanes_.begin());
  // This is a copy, so the shuffle leaves the cached table in its own order.
  rootList_ = suffixes::roots(engine());
  app().qel.shuffle(rootList_);
  // makeAsteroid() takes an index modulo the size of this list, so an empty list must not get that
  // far.
  if (rootList_.empty()) {
    eng::logLine("suffixes: no root words to play with");
    return;
  }
  for (int i = 1; i <= suffixes::kSlots; ++i) slots_[static_cast<std::size_t>(i - 1)] = makeAsteroid(i, lanes_[static_cast<std::size_t>(i - 1)]);
  // Comes after the loop because the suffix is read from an asteroid that must already be in its
  // slot.
  showGroundSuffix(randomInt(1, suffixes::kSlots));
}

// Brings the scene back to an empty round, whether it follows the intro, a win or a landing. On
// the first round the lists and slots are simply empty.
void SuffixesGame::clearRound() {
  for (auto& weak : passing_) {
    // A formed word that has faded out has removed itself already, so its handle may have expired.
    if (auto o = weak.lock()) {
      engine().tweens().cancelObject(o.get());
      o->removeSelf();
    }
  }
  passing_.clear();
  for (auto& a : slots_) {
    if (a) removeAsteroid(a);
    a.reset();
  }
  roundRoots_.clear();
  // Counts from 1 and names the next root to use, so it is one more than the number of asteroids
  // made.
  nextRoot_ = 1;
  // Releases the lock that a win leaves on.
  setInputLock(false);
  lost_ = won_ = false;
  // Any flight of the label is cancelled first; otherwise its tween could move the label away
  // again after it is put back on the ground.
  engine().tweens().cancelObject(groundLabel_.get());
  groundLabel_->x = ground_->x;
  groundLabel_->y = ground_->y;
  groundLabel_->isVisible = true;
}

// Takes the next root from the shuffled list, builds the picture and its label at the top of the
// lane and starts both falling. The caller must put the result into its slot, as the listener
// holds only a weak handle. ground_ and a non-empty rootList_ are required.
std::shared_ptr<SuffixesGame::Asteroid> SuffixesGame::makeAsteroid(int slotNo, int lane) {
  // The index wraps round, so a table shorter than a round still works: with 10 roots the 11th
  // asteroid gets (11 - 1) % 10 = 0, the first root again.
  const auto& root = rootList_[static_cast<std::size_t>(nextRoot_ - 1) % rootList_.size()];
  const suffixes::Lane& l = suffixes::kLanes[static_cast<std::size_t>(lane)];
  auto a = std::make_shared<Asteroid>();
  a->slot = slotNo;
  a->lane = lane;
  // The number picks the picture here and the matching particle colour in rightAnswer().
  a->r = randomInt(1, 8);
  a->speech = root.root;
  a->answers = root.suffixes;
  // The first entry after the shuffle is the suffix the ground shows if this slot is chosen. The
  // others still count as right when the ground shows them.
  app().qel.shuffle(a->answers);

  a->image = eng::newImage(view(), "images/suffixes/asteroid" + std::to_string(a->r) + ".png", kAsteroidSide,
                           kAsteroidSide);
  a->image->name = "asteroid" + std::to_string(slotNo);
  a->image->x = static_cast<float>(app().screenMiddleX) + l.startX;
  a->image->y = static_cast<float>(app().screenMiddleY) + l.startY;
  app().qel.keepSpinning(a->image);
  // The label is an object of its own, not a child of the picture, so the word stays upright while
  // the picture spins.
  a->text = app().qel.makeCustomText(root.root, kAppFont, kRootSize, kRootBorder);
  a->text->x = a->image->x + l.labelDx;
  a->text->y = a->image->y + l.labelDy;
  view()->insert(a->text);

  std::weak_ptr<GameScene> weakGame = weak_from_this();
  // The asteroid owns the image and the image owns this listener. A strong handle here would close
  // the circle and keep all of them alive.
  std::weak_ptr<Asteroid> weak = a;
  a->image->addEventListener("touch", [this, weakGame, weak](eng::TouchEvent& e) {
    auto game = weakGame.lock();
    auto asteroid = weak.lock();
    if (game && asteroid) touchAsteroid(asteroid, e);
    return true;
  });

  // Ends are measured from the ground: lane 0 stops 260 left of its centre and 150 above it.
  const float endX = ground_->x + l.endX, endY = ground_->y + l.endY;
  // The time is the same for every lane though the paths differ in length, so speed varies a
  // little from lane to lane.
  const double fall = a->fallMs = suffixes::fallTimeMs(difficulty_);
  // Only the picture's tween reports the landing, so each asteroid reports once. The label moves
  // by the same amount in the same time, which keeps it at its offset all the way down.
  tweenTo(a->image, {{"x", endX}, {"y", endY}}, {.time = fall, .onComplete = [this] { landed(); }});
  tweenTo(a->text, {{"x", endX + l.labelDx}, {"y", endY + l.labelDy}}, {.time = fall});
  ++nextRoot_;
  roundRoots_.push_back(root.root);
  // The new picture and label were added in front of everything, so the controls have to be raised
  // again.
  keepControlsOnTop();
  return a;
}

// The streak and the corner controls stay over the asteroids that pass beneath them.
void SuffixesGame::keepControlsOnTop() {
  streakText_->toFront();
  if (options_ && options_->button()) options_->button()->toFront();
  if (exitUI()) exitUI()->toFront();
}

// Cancels the tweens before removing the objects, so that an asteroid taken out of play cannot go
// on to report a landing.
void SuffixesGame::removeAsteroid(const std::shared_ptr<Asteroid>& a) {
  for (eng::DisplayObject* o : {static_cast<eng::DisplayObject*>(a->image.get()),
                                static_cast<eng::DisplayObject*>(a->text.get())}) {
    engine().tweens().cancelObject(o);
    o->removeSelf();
  }
}

// Pauses or resumes the tweens of every filled slot, picture and label alike, so that the two stay
// together.
void SuffixesGame::setFalling(bool falling) {
  auto& tweens = engine().tweens();
  for (auto& a : slots_) {
    if (!a) continue;
    if (falling) {
      tweens.resumeObject(a->image.get());
      tweens.resumeObject(a->text.get());
    } else {
      tweens.pauseObject(a->image.get());
      tweens.pauseObject(a->text.get());
    }
  }
}

// Puts the first of the slot's shuffled suffixes on the ground. The slot must be filled and its
// list not empty; parseRoots() drops roots without suffixes.
void SuffixesGame::showGroundSuffix(int fromSlot) {
  groundSlot_ = fromSlot;
  groundSuffix_ = slot(fromSlot)->answers.front();
  app().qel.setCustomText(*groundLabel_, groundSuffix_);
}

void SuffixesGame::setStreak(int streak) {
  streak_ = streak;
  app().qel.setCustomText(*streakText_, "Streak: " + std::to_string(streak_));
}

// Makes a text that lasts no longer than the round: the view owns it, and the weak handle in
// passing_ lets clearRound() remove it if it is still there. The caller sets its position.
std::shared_ptr<CustomText> SuffixesGame::passingText(const std::string& text, float size, float border,
                                                      const char* name) {
  auto t = app().qel.makeCustomText(text, kAppFont, size, border);
  t->name = name;
  view()->insert(t);
  passing_.push_back(t);
  return t;
}

// ---- Taps ----

bool SuffixesGame::touchAsteroid(const std::shared_ptr<Asteroid>& a, const eng::TouchEvent& e) {
  // Only a release counts, and only while the round is open to taps. The touch is still reported
  // as taken, so it goes no further.
  if (e.phase != eng::TouchPhase::Ended || !isActive() || inputLocked() || lost_ || won_) return true;
  // An exploded asteroid stays in its slot, hidden, until replace() swaps it.
  if (!a->image->isVisible) return true;
  a->image->toFront();
  a->text->toFront();
  keepControlsOnTop();
  // The whole list is searched, not just the slot the suffix came from. If "less" was taken from
  // slot 2 and slot 3 carries a root that also takes "less", a tap on either is right.
  if (std::find(a->answers.begin(), a->answers.end(), groundSuffix_) != a->answers.end()) {
    tappedRight(a);
    return true;
  }
  // A wrong tap ends the streak but neither locks the input nor stops the fall, so the next try
  // can follow at once.
  setStreak(0);
  app().qel.statsAdd(kKey, "wrong");
  playSound("spring");
  app().qel.playTryAgain();
  return true;
}

// Freezes the round while the suffix flies. The lock keeps a second tap from starting another
// flight, and the pause keeps the label's target still. replace() undoes both; after a win,
// clearRound() lifts the lock.
void SuffixesGame::tappedRight(const std::shared_ptr<Asteroid>& a) {
  setInputLock(true);
  setFalling(false);
  groundLabel_->toFront();
  std::weak_ptr<Asteroid> weak = a;
  tweenTo(groundLabel_, {{"x", a->text->x}, {"y", a->text->y}}, {.time = kFlyMs, .easing = Easing::inQuad,
                                                                 .onComplete = [this, weak] {
                                                                   if (auto asteroid = weak.lock()) rightAnswer(asteroid);
                                                                 }});
}

// Runs when the suffix arrives. The score, the explosion and the formed word come at once; the
// voice follows after 500 ms and the replacement or the win after 1500 ms.
void SuffixesGame::rightAnswer(const std::shared_ptr<Asteroid>& a) {
  setStreak(streak_ + 1);
  app().qel.statsAdd(kKey, "correct");
  // Root and suffix are simply joined: "care" and "ful" give "careful" and the clip
  // "suffixes/careful". The timer takes a copy of the word, so it does not depend on groundSuffix_
  // later.
  const std::string word = a->speech + groundSuffix_;
  after(kSayAfterMs, [this, word] { app().qel.sayWords({"suffixes/" + word}); });
  const suffixes::Rgb colour = suffixes::asteroidColour(a->r);
  // The colour is a local; explode() reads it before returning and keeps no pointer to it.
  explode(a->image->x, a->image->y, &colour);
  playSound("explode");
  // Hidden rather than removed, because the positions and the lane are still needed below and in
  // replace().
  a->image->isVisible = false;
  a->text->isVisible = false;
  groundLabel_->isVisible = false;

  auto formed = passingText(word, kRootSize, kRootBorder, "formedWord");
  formed->x = a->text->x;
  formed->y = a->text->y;
  std::weak_ptr<eng::DisplayObject> weakFormed = formed;
  tweenTo(formed, {{"alpha", 0}}, {.time = kFormedFadeMs, .delay = kFormedFadeAfterMs, .onComplete = [weakFormed] {
                                     if (auto f = weakFormed.lock()) f->removeSelf();
                                   }});

  // The opening four leave nextRoot_ at 5 and each replacement adds one. After eight right taps it
  // is 13, so the ninth finds 13 > 12 and wins with three asteroids still in the air.
  if (nextRoot_ > suffixes::kRootsPerRound) {
    after(kReplaceMs, [this] { win(); });
    return;
  }
  std::weak_ptr<Asteroid> weak = a;
  after(kReplaceMs, [this, weak] {
    if (auto asteroid = weak.lock()) replace(asteroid);
  });
}

// Swaps the exploded asteroid for a new one in the same slot and lane, then lets the round go on.
// The caller's handle keeps the old one alive, so its lane can still be read after it has left the
// screen.
void SuffixesGame::replace(const std::shared_ptr<Asteroid>& a) {
  const int slotNo = a->slot;
  removeAsteroid(a);
  slots_[static_cast<std::size_t>(slotNo - 1)] = makeAsteroid(slotNo, a->lane);

  // Index 0 stands for slot 1. The distances include the asteroid just made.
  std::array<std::optional<float>, suffixes::kSlots> distances;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i]) distances[i] = distanceToGround(*slots_[i]);
  }
  setFalling(true);
  groundLabel_->x = ground_->x;
  groundLabel_->y = ground_->y;
  groundLabel_->isVisible = true;
  // An asteroid near the ground gets its suffix shown first, so that it can still be hit in time.
  // With distances 700, 430, 380 and 900 the choice is slot 3; with none below 450 it is random.
  auto near = suffixes::slotWithinReach(distances);
  showGroundSuffix(near ? *near : randomInt(1, suffixes::kSlots));
  // Unlocked last, when the new suffix is showing, so that no tap is judged against the old one.
  setInputLock(false);
}

// ---- The end of a round ----

// Stops every asteroid where it is and hides it with its label and the ground's suffix.
void SuffixesGame::stopAsteroids() {
  for (auto& a : slots_) {
    if (!a) continue;
    // Without this, another fall could finish and report a landing after the round is over.
    engine().tweens().cancelObject(a->image.get());
    engine().tweens().cancelObject(a->text.get());
    a->image->isVisible = false;
    a->text->isVisible = false;
  }
  // Stays hidden until clearRound() shows it again.
  groundLabel_->isVisible = false;
}

// A big outlined word dropping in from above (the praise, "Try Again!"), gone at the next round.
void SuffixesGame::dropBanner(const std::string& text, const char* name, float fromY, float toY, double ms) {
  // Made as a passing text, which is how it comes to be removed at the next round. The outBack
  // easing overshoots toY a little and then settles on it.
  auto banner = passingText(text, kBannerSize, kBannerBorder, name);
  banner->x = static_cast<float>(app().screenMiddleX);
  banner->y = fromY;
  tweenTo(banner, {{"y", toY}}, {.time = ms, .easing = Easing::outBack});
}

void SuffixesGame::win() {
  // Besides the lock, won_ keeps taps out and the options panel shut until clearRound() resets it.
  won_ = true;
  setInputLock(true);
  stopAsteroids();
  // playCongrats() returns the praise that the banner shows.
  dropBanner(app().qel.playCongrats(), "winCaption", static_cast<float>(app().screenTop) - 200,
             static_cast<float>(app().screenMiddleY), 600);
  app().qel.addExp(2);
  app().qel.doWinEffects(*view());
  nextGameAfter(kWinNextMs);
}

void SuffixesGame::landed() {
  // The opening four start together with equal fall times, so several can land at once. Only the
  // first report counts.
  if (lost_) return;
  lost_ = true;
  for (auto& a : slots_) {
    // Explodes every asteroid where it is now, not only the one that landed. No colour is passed,
    // which gives the red and orange bits.
    if (a) explode(a->image->x, a->image->y, nullptr);
  }
  stopAsteroids();
  playSound("explode");
  setStreak(0);
  // The banner starts 400 ms after the landing and drops for 500 ms, so it is in place at 900 ms
  // and stays until the next round at 2100 ms.
  after(kTryAgainMs, [this] {
    playClip(kTryAgainVoice);
    dropBanner("Try Again!", "tryAgain", static_cast<float>(app().screenTop) - 120,
               static_cast<float>(app().screenMiddleY) - 60, 500);
  });
  nextGameAfter(kLostNextMs);
}

// ---- The explosion ----

void SuffixesGame::explode(float x, float y, const suffixes::Rgb* colour) {
  auto* v = view();
  if (!v) return;
  auto boom = eng::newImage(v, "images/suffixes/explode.png", kExplosionSide, kExplosionSide);
  boom->name = "explosion";
  boom->x = x;
  boom->y = y;
  // The flash grows from 45 to about 292 units across in 300 ms, then shrinks and fades in 200 ms.
  boom->xScale = boom->yScale = 0.1f;
  std::weak_ptr<eng::DisplayObject> weakBoom = boom;
  tweenTo(boom, {{"xScale", 0.65f}, {"yScale", 0.65f}},
          {.time = 300, .easing = Easing::outBack, .onComplete = [this, weakBoom] {
             auto b = weakBoom.lock();
             if (!b) return;
             // The second stage starts from the end of the first, as both change the scale of the
             // same object.
             tweenTo(b, {{"alpha", 0}, {"xScale", 0.01f}, {"yScale", 0.01f}},
                     {.time = 200, .onComplete = [weakBoom] {
                        if (auto b2 = weakBoom.lock()) b2->removeSelf();
                      }});
           }});

  auto& world = eng::physicsOf(engine());
  for (int i = 0; i < kParticles; ++i) {
    const float radius = static_cast<float>(randomInt(8, 16));
    auto bit = eng::newCircle(v, x, y, radius);
    bit->name = "particle";
    if (colour) {
      // The table holds components from 0 to 255 and the fill takes 0 to 1, so 145 becomes about
      // 0.57.
      bit->setFillColor(colour->r / 255.f, colour->g / 255.f, colour->b / 255.f);
    } else if (randomInt(1, 2) == 1) {
      bit->setFillColor(1, 0, 0, 0.5f);
    } else {
      bit->setFillColor(1, 200 / 255.f, 0, 0.5f);
    }
    auto body = world.addBody(bit, eng::BodyType::Dynamic,
                              {eng::ShapeDef::circle(radius).material(1, 0.3f, 0.2f).filter(kBitCategory, kBitMask)});
    // If no body is made the bit stays where it is, but it still shrinks and is removed below.
    if (body) {
      body->setLinearVelocity(static_cast<float>(randomInt(-400, 400)), static_cast<float>(randomInt(-400, 400)));
    }
    std::weak_ptr<eng::DisplayObject> weakBit = bit;
    tweenTo(bit, {{"xScale", 0.01f}, {"yScale", 0.01f}},
            {.time = kParticleShrinkMs, .delay = kParticleShrinkAfterMs, .onComplete = [this, weakBit] {
               auto b = weakBit.lock();
               if (!b) return;
               // The body is taken out of the physics world before its display object goes.
               eng::physicsOf(engine()).removeBody(b.get());
               b->removeSelf();
             }});
  }
  keepControlsOnTop();
}

}  // namespace lumora
