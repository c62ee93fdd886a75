/*
 * Runs an underwater quiz: touches push the diver, and what he runs into decides the outcome.
 * Lifting a finger from the instructions starts the first round; startNextRound clears the old
 * sharks and bubbles, lays out new ones and asks a fact. A contact passes through a short timer to
 * bubbleHit or loseRound, and a right answer replaces the popped bubble and asks again until
 * winRound. Both round ends set the input lock and schedule the next round. Timers find sharks and
 * bubbles by index, so those lists grow during a round and are emptied only between rounds.
 */
#include "games/math/missing/missing.h"

#include <algorithm>
#include <cmath>

#include "app/ui.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/display/Image.h"
#include "engine/display/Shapes.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "engine/sprite/EngineSprites.h"
#include "engine/sprite/ImageSheet.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

constexpr float kDiverScale = 0.8f, kSharkScale = 0.35f;
constexpr float kTextBelowDiver = 100, kTextSize = 72, kCaptionSize = 96;
constexpr float kBubbleW = 185, kBubbleH = 172, kBubbleRadius = 80.5f;
constexpr float kMoveDrop = 40;
// The contact delay moves the outcome out of the collision callback, since a right answer removes
// a body and adds another.
constexpr double kContactDelayMs = 2, kIdleAfterMs = 2000, kTiltMs = 250, kTiltBackAfterMs = 1000, kTiltBackMs = 350;
constexpr double kWinNextMs = 5000, kLoseNextMs = 5500, kPraiseAfterMs = 800, kTryAgainAfterMs = 1200;
constexpr float kTilt = 6;
constexpr int kWinLoopFrame = 14;

constexpr const char* kTryAgainClip = "voices/general/tryagain.mp3";
constexpr const char* kInstructionsVoice = "missing/instructions";


std::shared_ptr<eng::Sprite> makeSprite(eng::Engine& engine, eng::Group* parent, const char* module, const char* name,
                                        double ms) {
  auto sheet = eng::newImageSheet(module);
  eng::SpriteSequence seq;
  seq.name = name;
  seq.start = 1;
  seq.count = std::max(1, sheet->frameCount());
  seq.time = ms;
  seq.loopCount = 0;
  return eng::newSprite(engine, parent, sheet, {seq});
}

}  // namespace

// A popped bubble hides only its image while its group still shows the solved fact, and a won
// round hides the whole group, so both flags count.
bool MissingGame::Bubble::visible() const { return group && image && image->isVisible && group->isVisible; }

MissingGame::MissingGame(App& app) : GameScene(app, kKey, NextGameForm::None) {}

MissingGame::~MissingGame() = default;

void MissingGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<MissingGame>(app); });
}

// ---- Scene hooks ----

void MissingGame::onShowWill() {
  // No gravity in the sea; the next scene that needs gravity sets its own.
  eng::physicsOf(engine()).setGravity(0, 0);
  auto bgs = layBackground(1, "images/bg/sea.jpg");
  if (!bgs.empty()) {
    background_ = bgs.front();
    // The bottom edge 5 below the screen's bottom.
    background_->y = static_cast<float>(app().screenBottom) + 5 - background_->height() / 2;
  }
  buildDiver();
  buildWalls();
  caption_ = app().qel.makeCustomText("", kAppFont, kCaptionSize, 3);
  caption_->name = "missingCaption";
  caption_->x = static_cast<float>(app().screenMiddleX);
  // Parked out of sight, at the same height from which winRound and loseRound send it into view.
  caption_->y = static_cast<float>(app().screenTop) - 200;
  view()->insert(caption_);
}

void MissingGame::onShowDid() {
  makeExitUI();
  diverBody_->addCollisionListener([this](const eng::CollisionEvent& e) {
    if (e.phase == eng::CollisionPhase::Began) diverContact(e.other);
  });
  background_->addEventListener("touch", [this](eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Began) push(e.x, e.y);
    return true;
  });
  // The question is a sibling of the diver, not a child, so his mirroring and tilt don't reach the
  // text; it has to be carried along every frame.
  addEnterFrame([this](double) {
    if (diver_ && diverText_) {
      diverText_->x = diver_->x;
      diverText_->y = diver_->y + kTextBelowDiver;
    }
  });
  showInstructions();
}

void MissingGame::onHideWill() { stopWandering(); }

// ---- Furniture ----

void MissingGame::buildDiver() {
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  diver_ = eng::newGroup(view());
  diver_->name = "diver";
  diver_->x = mx;
  diver_->y = my;
  diver_->xScale = diver_->yScale = kDiverScale;
  idle_ = makeSprite(engine(), diver_.get(), "images.missing.scuba.idle", "idle", 2000);
  move_ = makeSprite(engine(), diver_.get(), "images.missing.scuba.move", "move", 1500);
  move_->y = kMoveDrop;
  win_ = makeSprite(engine(), diver_.get(), "images.missing.scuba.win", "win", 2500);
  // After its first pass the celebration repeats from frame 14 on.
  win_->addSpriteListener([](eng::SpriteEvent& e) {
    if (e.phase == "loop" && e.target) e.target->setFrame(kWinLoopFrame);
  });
  move_->isVisible = false;
  win_->isVisible = false;
  idle_->play();

  auto shape = eng::ShapeDef::box(160, 100, 0, 36).material(0.5f, 0.3f, 0.2f).filter(kDiverFilter.category, kDiverFilter.mask);
  diverBody_ = eng::physicsOf(engine()).addBody(diver_, eng::BodyType::Dynamic, {shape});
  diverBody_->setLinearDamping(0.5f);
  diverBody_->setAngularDamping(1);

  diverText_ = app().qel.makeCustomText("", kAppFont, kTextSize, -2);
  diverText_->name = "diverText";
  diverText_->x = mx;
  diverText_->y = my + kTextBelowDiver;
  view()->insert(diverText_);
}

void MissingGame::buildWalls() {
  const float left = static_cast<float>(app().screenLeft), right = static_cast<float>(app().screenRight);
  const float top = static_cast<float>(app().screenTop), bottom = static_cast<float>(app().screenBottom);
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  const float w = static_cast<float>(app().screenWidth), h = static_cast<float>(app().screenHeight);
  // Each wall is 100 thick and centred 50 outside the screen, so its inner face lies on the edge.
  // The extra length makes the walls overlap at the corners, leaving no gap there.
  const std::array<std::array<float, 4>, 4> rects{{{left - 50, my, 100, h + 500},
                                                   {right + 50, my, 100, h + 500},
                                                   {mx, top - 50, w + 100, 100},
                                                   {mx, bottom + 50, w + 100, 100}}};
  for (const auto& r : rects) {
    auto wall = eng::newRect(view(), r[0], r[1], r[2], r[3]);
    wall->isVisible = false;
    wall->name = "missingWall";
    eng::physicsOf(engine()).addBody(wall, eng::BodyType::Static,
                                     {eng::ShapeDef::box(r[2], r[3]).material(1, 1, 0.3f).filter(kWallFilter.category, kWallFilter.mask)});
    walls_.push_back(wall);
  }
}

void MissingGame::showInstructions() {
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  cover_ = eng::newRect(view(), mx, my, static_cast<float>(app().screenWidth), static_cast<float>(app().screenHeight));
  cover_->setFillColor(1, 1, 1);
  cover_->alpha = 0.5f;
  cover_->name = "missingInstructions";
  cover_->addEventListener("touch", [this](eng::TouchEvent& e) {
    // Only a finger lifted on the cover starts the game; every touch stops here.
    if (e.phase == eng::TouchPhase::Ended && isActive() && cover_) {
      cover_->removeSelf();
      cover_.reset();
      if (instructions_) instructions_->removeSelf();
      instructions_.reset();
      nextGame();  // the first round; counts one play of a running lesson plan
    }
    return true;
  });
  instructions_ = eng::newImage(view(), "images/missing/instructions.png", 800, 275);
  instructions_->x = mx;
  instructions_->y = my;
  // The exit stays above the cover, which would otherwise take its touches.
  if (exitUI()) exitUI()->toFront();
  app().qel.sayWords({kInstructionsVoice});
}

// ---- The diver ----

void MissingGame::push(float x, float y) {
  if (!isActive() || inputLocked() || cover_ || !diver_ || !diverBody_) return;
  const float dx = x - diver_->x, dy = y - diver_->y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length <= 0) return;  // no direction
  // Dividing by the length makes the push equally strong at any distance: an offset of (30, 40)
  // has length 50 and gives (0.6, 0.8).
  const float ux = dx / length, uy = dy / length;

  engine().tweens().cancelObject(diver_.get());
  if (dx != 0) {
    tweenTo(diver_, {{"rotation", dx > 0 ? kTilt : -kTilt}}, {.time = kTiltMs, .easing = Easing::outQuad});
    std::weak_ptr<eng::Group> weak = diver_;
    after(kTiltBackAfterMs, [this, weak] {
      auto d = weak.lock();
      if (!d || !diverBody_) return;
      diverBody_->setAngularVelocity(0);
      tweenTo(d, {{"rotation", 0}}, {.time = kTiltBackMs, .easing = Easing::inQuad});
    });
  }
  // The velocity is replaced, not added to, so repeated pushes don't build up speed; damping then
  // slows him.
  diverBody_->setLinearVelocity(kDiverSpeed * ux, kDiverSpeed * uy);
  // The art faces left.
  diver_->xScale = dx > 0 ? -kDiverScale : kDiverScale;
  showMoveSequence(true);
  // Restarting the timer counts the two seconds from the last push, however many came before.
  cancelTimer(idleTimer_);
  idleTimer_ = after(kIdleAfterMs, [this] {
    idleTimer_ = 0;
    showMoveSequence(false);
  });
}

// Switches between resting and swimming and restarts the shown sprite at frame 1. The win sprite
// isn't touched, so callers deal with it themselves.
void MissingGame::showMoveSequence(bool moving) {
  idle_->isVisible = !moving;
  move_->isVisible = moving;
  auto& shown = moving ? move_ : idle_;
  shown->setFrame(1);
  shown->play();
}

void MissingGame::resetDiver() {
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  // Without this a tilt left from the last round would go on turning him after the reset.
  engine().tweens().cancelObject(diver_.get());
  cancelTimer(idleTimer_);
  diver_->isVisible = true;
  diverText_->isVisible = true;
  diver_->x = mx;
  diver_->y = my;
  diver_->rotation = 0;
  diverBody_->setLinearVelocity(0, 0);
  diverBody_->setAngularVelocity(0);
  win_->isVisible = false;
  win_->pause();
  showMoveSequence(false);
}

// Only the looks go: the position and the body stay, so loseRound can still be given the place
// where he is.
void MissingGame::hideDiver() {
  diver_->isVisible = false;
  diverText_->isVisible = false;
}

int MissingGame::randomInt(int a, int b) { return static_cast<int>(engine().service<eng::Random>().random(a, b)); }

void MissingGame::squish() { playSound(randomInt(1, 2) == 1 ? "squish_quiet1" : "squish_quiet2"); }

// ---- Rounds ----

void MissingGame::startNextRound(const NextGameArgs&) {
  for (auto& s : sharks_) {
    // Cancelling comes before the list is cleared: a leftover timer knows only an index and would
    // steer the new shark that takes it.
    cancelTimer(s.wander);
    if (s.sprite) s.sprite->removeSelf();
  }
  sharks_.clear();
  for (auto& b : bubbles_)
    if (b.group) b.group->removeSelf();
  bubbles_.clear();
  // Only the count for this round starts over; rightVisit_ carries on across rounds and goes into
  // makeFact.
  rightRound_ = 0;
  resetDiver();
  std::vector<std::pair<int, int>> places(places_.begin(), places_.end());
  app().qel.shuffle(places);
  std::copy(places.begin(), places.end(), places_.begin());

  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  // The shark takes entry 0 and the bubbles entries 4 to 7, so no entry is used twice.
  addShark(places_[0]);
  auto& qel = app().qel;
  for (std::size_t i = 4; i < 8; ++i) {
    addBubble(mx + 430.f * static_cast<float>(places_[i].first) + static_cast<float>(randomInt(-50, 50)),
              my + 300.f * static_cast<float>(places_[i].second) + static_cast<float>(randomInt(-20, 10)));
  }
  // Comes last because it writes its values into bubbles that already exist.
  newFact();
}

void MissingGame::addShark(std::pair<int, int> place) {
  auto& qel = app().qel;
  Shark shark;
  shark.sprite = makeSprite(engine(), view(), "images.missing.shark.swim", "move", 1200);
  shark.sprite->name = "shark";
  shark.sprite->xScale = shark.sprite->yScale = kSharkScale;
  shark.sprite->x = static_cast<float>(app().screenMiddleX) + 440.f * static_cast<float>(place.first) +
                    static_cast<float>(randomInt(-130, 130));
  shark.sprite->y = static_cast<float>(app().screenMiddleY) + 300.f * static_cast<float>(place.second) +
                    static_cast<float>(randomInt(-20, 10));
  shark.sprite->play();
  auto shape = eng::ShapeDef::circle(50).material(0.5f, 0.3f, 0.2f).filter(kSharkFilter.category, kSharkFilter.mask);
  shark.body = eng::physicsOf(engine()).addBody(shark.sprite, eng::BodyType::Dynamic, {shape});
  shark.body->setLinearDamping(0.5f);
  shark.body->setAngularDamping(50);
  // The size before push_back is the index this shark will get, and it stays right because the
  // list is only emptied as a whole.
  const std::size_t index = sharks_.size();
  shark.wander = after(150, [this, index] { wander(index); });
  sharks_.push_back(std::move(shark));
  if (diverText_) diverText_->toFront();
  if (exitUI()) exitUI()->toFront();
}

void MissingGame::wander(std::size_t index) {
  if (index >= sharks_.size()) return;
  Shark& s = sharks_[index];
  s.wander = 0;
  if (!s.sprite || !s.body) return;
  auto& qel = app().qel;
  tweenTo(s.sprite, {{"rotation", 0}}, {.time = 250, .easing = Easing::outQuad});
  s.body->setAngularVelocity(0);
  // Each axis is drawn on its own from -1 to 1, so speeds differ: 0.6 and 0.8 give exactly
  // kSharkSpeed, 1 and 1 about 1.41 times that.
  const float vx = static_cast<float>(randomInt(-1000, 1000)) / 1000.f;
  const float vy = static_cast<float>(randomInt(-1000, 1000)) / 1000.f;
  s.sprite->xScale = vx > 0 ? -kSharkScale : kSharkScale;
  s.body->setLinearVelocity(kSharkSpeed * vx, kSharkSpeed * vy);
  // Each turn books the next, 1.5 to 3.5 seconds later, so the chain runs until stopWandering or a
  // new round cancels it.
  s.wander = after(randomInt(1500, 3500), [this, index] { wander(index); });
}

// Cancelling the pending timer ends a shark's chain of turns but not its motion: it glides on
// until damping slows it.
void MissingGame::stopWandering() {
  for (auto& s : sharks_) cancelTimer(s.wander);
}

void MissingGame::addBubble(float x, float y) {
  Bubble b;
  b.group = eng::newGroup(view());
  b.group->name = "bubble" + std::to_string(nextBubble_++);
  b.group->x = x;
  b.group->y = y;
  b.image = eng::newImage(b.group.get(), "images/missing/bubble.png", kBubbleW, kBubbleH);
  b.text = app().qel.makeCustomText("", kAppFont, kTextSize, -2);
  b.group->insert(b.text);
  auto shape = eng::ShapeDef::circle(kBubbleRadius).material(0.5f, 0.3f, 0.2f).filter(kBubbleFilter.category, kBubbleFilter.mask);
  b.body = eng::physicsOf(engine()).addBody(b.group, eng::BodyType::Static, {shape});
  // The picture grows from a hundredth of its size, while the shape above was given its full
  // radius.
  b.group->xScale = b.group->yScale = 0.01f;
  tweenTo(b.group, {{"xScale", 1}, {"yScale", 1}}, {.time = 350, .easing = Easing::outBack});
  std::weak_ptr<eng::Group> weak = b.group;
  // 400 ms lets the 350 ms growth finish before the pulse starts. The bubble may have been removed
  // or hidden by then, hence both tests.
  after(400, [this, weak] {
    if (auto g = weak.lock(); g && g->isVisible) app().qel.pulse(g, 0.1f, 4000);
  });
  bubbles_.push_back(std::move(b));
  // The sharks swim in front of the bubbles, the question and the exit above everything.
  for (auto& s : sharks_)
    if (s.sprite) s.sprite->toFront();
  if (diver_) diver_->toFront();
  if (diverText_) diverText_->toFront();
  if (exitUI()) exitUI()->toFront();
}

std::pair<float, float> MissingGame::freeSpot() {
  auto& qel = app().qel;
  const int left = static_cast<int>(app().screenLeft) + 200, right = static_cast<int>(app().screenRight) - 200;
  const int top = static_cast<int>(app().screenTop) + 160, bottom = static_cast<int>(app().screenBottom) - 160;
  // Two bubbles of radius 80.5 need 161 between centres to stay apart, so 200 leaves a gap of at
  // least 39. Sharks aren't tested, and popped bubbles free their place.
  auto farFrom = [](float x, float y, float ox, float oy) { return std::hypot(x - ox, y - oy) >= 200.f; };
  std::pair<float, float> spot{};
  // A free spot nearly always turns up at once; the cap only guards a crowded screen.
  for (int attempt = 0; attempt < 10000; ++attempt) {
    spot = {static_cast<float>(randomInt(left, right)), static_cast<float>(randomInt(top, bottom))};
    bool ok = farFrom(spot.first, spot.second, diver_->x, diver_->y);
    for (const auto& b : bubbles_)
      if (ok && b.visible()) ok = farFrom(spot.first, spot.second, b.group->x, b.group->y);
    if (ok) break;
  }
  return spot;
}

void MissingGame::newFact() {
  fact_ = missing::makeFact(app().qel, engine().service<eng::Random>(), rightVisit_);
  app().qel.setCustomText(*diverText_, fact_.question);
  std::vector<int> values{fact_.answer, fact_.wrong[0], fact_.wrong[1], fact_.wrong[2]};
  app().qel.shuffle(values);
  std::size_t next = 0;
  // Visible bubbles get new values, old ones included. Four are visible here, one for each value:
  // startNextRound makes four, and bubbleHit replaces the popped one before asking again.
  for (auto& b : bubbles_) {
    if (!b.visible() || next >= values.size()) continue;
    b.value = values[next++];
    app().qel.setCustomText(*b.text, std::to_string(b.value));
  }
}

// ---- Contacts ----

void MissingGame::diverContact(const std::shared_ptr<eng::DisplayObject>& other) {
  if (!isActive() || inputLocked() || !other) return;
  for (const auto& s : sharks_) {
    if (s.sprite.get() != other.get()) continue;
    // Locked now, not after the delay, so further contacts in between can't end the round twice.
    setInputLock(true);
    hideDiver();
    squish();
    after(kContactDelayMs, [this] { loseRound(diver_->x, diver_->y); });
    return;
  }
  for (std::size_t i = 0; i < bubbles_.size(); ++i) {
    if (bubbles_[i].group.get() != other.get()) continue;
    // Nothing is locked yet, so touching two bubbles in one step queues both; bubbleHit sorts out
    // which still count.
    after(kContactDelayMs, [this, i] { bubbleHit(i); });
    return;
  }
}

void MissingGame::bubbleHit(std::size_t index) {
  // The lock is tested again: another contact of the same step may have ended the round.
  if (!isActive() || inputLocked() || index >= bubbles_.size()) return;
  Bubble& b = bubbles_[index];
  // Several contacts with one bubble may be queued; only the first counts.
  if (b.hit) return;
  b.hit = true;
  auto& qel = app().qel;
  if (b.value != fact_.answer) {
    setInputLock(true);
    hideDiver();
    squish();
    loseRound(diver_->x, diver_->y);
    qel.statsAdd(kKey, "wrong");
    return;
  }
  playSound("pop");
  // Only the image goes, so the solved fact stays readable for a second and then fades over half a
  // second.
  b.image->isVisible = false;
  qel.setCustomText(*b.text, fact_.full);
  std::weak_ptr<CustomText> text = b.text;
  after(1000, [this, text] {
    if (auto t = text.lock()) tweenTo(t, {{"xScale", 1.2f}, {"yScale", 1.2f}, {"alpha", 0}}, {.time = 500, .easing = Easing::inQuad});
  });
  // Without its body the popped bubble can't be hit again. Its entry stays in the list, since
  // queued timers find bubbles by index.
  if (b.body) {
    b.body->removeSelf();
    b.body.reset();
  }
  qel.createParticles(view(), "dots", QelLibrary::Rgb{0, 255, 255}, 12, b.group->x, b.group->y);
  qel.statsAdd(kKey, "correct");
  ++rightVisit_;
  ++rightRound_;
  // Checked before a replacement is made, so a won round gets no new bubble or question.
  if (rightRound_ >= kRightToWin) {
    winRound();
    return;
  }
  auto spot = freeSpot();
  // This may reallocate bubbles_, so b must not be used from here on. newFact follows because the
  // new bubble still needs a value.
  addBubble(spot.first, spot.second);
  newFact();
}

// ---- Round ends ----

void MissingGame::winRound() {
  if (!isActive()) return;
  setInputLock(true);
  ++roundsWon_;
  diverText_->isVisible = false;
  stopWandering();
  auto& qel = app().qel;
  // The bubble just popped is skipped, so its solved fact goes on showing and fading during the
  // celebration.
  for (auto& b : bubbles_) {
    if (!b.visible()) continue;
    b.group->isVisible = false;
    qel.createParticles(view(), "dots", QelLibrary::Rgb{39, 46, 86}, 12, b.group->x, b.group->y);
  }
  playSound("cheer");
  after(kPraiseAfterMs, [this] {
    const float from = static_cast<float>(app().screenTop) - 200;
    app().qel.doCongratsText(caption_, app().qel.playCongrats(), from, static_cast<float>(app().screenMiddleY), 2500);
  });
  qel.addExp(2);
  nextGameAfter(kWinNextMs);
  // A pending idle timer would bring the idle sprite back during the celebration.
  cancelTimer(idleTimer_);
  idle_->isVisible = false;
  move_->isVisible = false;
  win_->isVisible = true;
  win_->setFrame(1);
  win_->play();
}

// Callers have hidden the diver already; x and y say where the burst appears. Sharks and bubbles
// stay in view until the next round clears them.
void MissingGame::loseRound(float x, float y) {
  if (!isActive()) return;
  setInputLock(true);
  ++roundsLost_;
  stopWandering();
  app().qel.createParticles(view(), "dots", QelLibrary::Rgb{0, 149, 239}, 12, x, y);
  after(kTryAgainAfterMs, [this] {
    playClip(kTryAgainClip);
    const float from = static_cast<float>(app().screenTop) - 200;
    app().qel.doCongratsText(caption_, "Try Again!", from, static_cast<float>(app().screenMiddleY), 4000);
  });
  nextGameAfter(kLoseNextMs);
}

}  // namespace lumora
