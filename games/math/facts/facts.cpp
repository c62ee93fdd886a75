/*
 * Alternates between arithmetic questions and a penalty shoot-out. startNextRound draws a
 * question, and pickAnswer or timeUp ends it, holding the input lock until the next round opens
 * it. The fifth right answer in a row goes to startShootout instead, where frame moves the ball
 * and the goalkeeper, onBallHit starts the zoom and the catch, and a timer calls restart for the
 * following kick. balls_ counts the streak during questions and the kicks left during the
 * shoot-out, and a non-null field_ marks the shoot-out as running. World, ball and goalkeeper live
 * from startShootout to endShootout, or to onDestroy if the scene goes first.
 */
#include "games/math/facts/facts.h"

#include <algorithm>
#include <cmath>

#include "app/ui.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/display/Image.h"
#include "engine/display/Shapes.h"
#include "games/common/OptionsOverlay.h"
#include "games/math/facts/soccer/ball.h"
#include "games/math/facts/soccer/goal.h"
#include "games/math/facts/soccer/goalkeeper.h"
#include "games/math/facts/soccer/world3d.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

constexpr float kTextSize = 42, kBallIcon = 42, kScoreGap = 12;
constexpr float kCardW = 800, kCardH = 528, kCardBelowMiddle = 35;
constexpr float kOperandSize = 124, kSignSize = 128, kLineSize = 98;
constexpr float kEdge = 80, kXAbove = 160, kYAbove = 40, kSignLeft = 120, kRuleBelow = 80;
constexpr float kButtonW = 181, kButtonH = 94, kButtonGap = 220, kButtonsBelow = 100;
constexpr float kBarBackW = 420, kBarBackH = 60, kBarW = 410, kBarH = 54;
constexpr const char* kTimeToVoice = "facts/timeto";
constexpr const char* kBuzzer = "sounds/buzzer.mp3";
constexpr const char* kKickSound = "sounds/hit.mp3";
constexpr int kKickChannel = 2;

int randomIntOf(eng::Engine& engine, int a, int b) { return static_cast<int>(engine.service<eng::Random>().random(a, b)); }

std::string typeKey(int type) { return "fact_type" + std::to_string(type); }

}  // namespace

FactsGame::FactsGame(App& app) : GameScene(app, kKey, NextGameForm::None) { readSettings(); }

FactsGame::~FactsGame() = default;

void FactsGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<FactsGame>(app); });
}

// ---- Settings ----

void FactsGame::readSettings() {
  // Every key is read here, so the first visit stores the defaults. Values the options panel
  // could never store (an edited file) fall back to the defaults, written back.
  auto maxValue = childSetting("fact_max", std::string(std::to_string(facts::kDefaultMax))).number();
  // The floor test turns away fractions: 12.5 lies between 5 and 25 but differs from its floor of
  // 12, so the default of 15 is stored. A NaN also lands here, because it differs from itself.
  if (!maxValue || *maxValue < facts::kMinMax || *maxValue > facts::kMaxMax || *maxValue != std::floor(*maxValue)) {
    eng::logLine("facts: largest operand out of range in the settings; using the default");
    setChildSetting("fact_max", std::to_string(facts::kDefaultMax));
    max_ = facts::kDefaultMax;
  } else {
    max_ = static_cast<int>(*maxValue);
  }
  timer_ = childSetting("fact_timer", facts::kDefaultTimer).text();
  if (!facts::isTimerChoice(timer_)) {
    eng::logLine("facts: unknown timer \"" + timer_ + "\" in the settings; using the default");
    setChildSetting("fact_timer", facts::kDefaultTimer);
    timer_ = facts::kDefaultTimer;
  }
  bool any = false;
  // childSetting stands to the left of || so that it runs for all three types. The other way
  // round, the first enabled type would short-circuit the rest and their defaults would not be
  // stored.
  for (int t = 1; t <= 3; ++t) any = (childSetting(typeKey(t), true).text() == "true") || any;
  if (!any) {
    eng::logLine("facts: every fact type is off in the settings; using the defaults");
    for (int t = 1; t <= 3; ++t) setChildSetting(typeKey(t), true);
  }
}

int FactsGame::pickType() {
  std::vector<int> on;
  for (int t = 1; t <= 3; ++t)
    if (childSetting(typeKey(t), true).text() == "true") on.push_back(t);
  // Drawing among the types that are on gives each the same chance, as drawing again until an
  // enabled one comes up would, and cannot loop when an edited file turned them all off.
  if (on.empty()) on = {1, 2, 3};
  // The draw starts at 1, hence the subtraction: with types 1 and 3 on, a draw of 2 becomes index
  // 1 and gives type 3.
  return on[static_cast<std::size_t>(randomIntOf(engine(), 1, static_cast<int>(on.size())) - 1)];
}

// ---- Scene hooks ----

void FactsGame::onShowWill() {
  auto bgs = layBackground(1, "images/bg/soccer.jpg");
  // Positions are centres, so this puts the picture's lower edge 2 units below the bottom of the
  // screen.
  if (!bgs.empty()) bgs.front()->y = static_cast<float>(app().screenBottom) + 2 - bgs.front()->height() / 2;
  buildScoreLine();
}

void FactsGame::onShowDid() {
  makeExitUI();
  buildOptions();
  nextGame();
}

void FactsGame::onHideWill() {
  // The frame removes the per-frame work; the pending kick ends with the visit.
  frameHook_ = 0;
  cancelTimer(kickTimer_);
}

void FactsGame::onDestroy() {
  // The kick sound is loaded during a shoot-out and may not exist. The ball and the goalkeeper go
  // before world_ because both were built on a reference to it.
  if (auto* audio = engine().findService<eng::Audio>(); audio && kick_) audio->release(kick_);
  kick_ = {};
  ball_.reset();
  keeper_.reset();
  world_.reset();
}

// ---- Score and balls ----

void FactsGame::buildScoreLine() {
  auto& qel = app().qel;
  const float left = static_cast<float>(app().screenLeft) + 120, top = static_cast<float>(app().screenTop);
  scoreLabel_ = qel.makeCustomText("Score:", kAppFont, kTextSize, 2);
  scoreLabel_->x = left + scoreLabel_->textWidth() / 2;
  scoreLabel_->y = top + 45;
  view()->insert(scoreLabel_);
  scoreText_ = qel.makeCustomText("0", kAppFont, kTextSize, 2);
  scoreText_->name = "scoreText";
  scoreText_->y = scoreLabel_->y;
  view()->insert(scoreText_);
  setScore(0);
  ballsLabel_ = qel.makeCustomText("Balls:", kAppFont, kTextSize, 2);
  ballsLabel_->x = left + ballsLabel_->textWidth() / 2;
  ballsLabel_->y = top + 100;
  view()->insert(ballsLabel_);
  const float iconsFrom = left + ballsLabel_->textWidth() + kScoreGap + kBallIcon / 2;
  for (int i = 0; i < kBalls; ++i) {
    auto icon = eng::newImage(view(), "images/soccer/ball.png", kBallIcon, kBallIcon);
    icon->name = "ball" + std::to_string(i + 1);
    icon->x = iconsFrom + static_cast<float>(i) * (kBallIcon + 6);
    icon->y = ballsLabel_->y;
    icon->alpha = 0.5f;
    icons_[static_cast<std::size_t>(i)] = icon;
  }
}

// Needs both score labels to exist. The number is placed by its centre, so its x is worked out
// again on each change; otherwise a step from 90 to 100 would grow to both sides and eat into the
// gap after "Score:".
void FactsGame::setScore(int score) {
  score_ = score;
  app().qel.setCustomText(*scoreText_, std::to_string(score_));
  scoreText_->x = scoreLabel_->x + scoreLabel_->textWidth() / 2 + kScoreGap + scoreText_->textWidth() / 2;
}

void FactsGame::refreshBalls() {
  for (int i = 0; i < kBalls; ++i) {
    auto& icon = icons_[static_cast<std::size_t>(i)];
    // A fade still running from the previous change would compete for the same alpha. With balls_
    // at 2, the first two icons go to full and the other three to half.
    engine().tweens().cancelObject(icon.get());
    tweenTo(icon, {{"alpha", i < balls_ ? 1.f : 0.5f}}, {.time = 400});
  }
}

// ---- Options ----

void FactsGame::buildOptions() {
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  std::vector<std::string> maxChoices;
  for (int n = facts::kMinMax; n <= facts::kMaxMax; ++n) maxChoices.push_back(std::to_string(n));
  OptionsConfig c;
  const float toggles = my - 170, selectors = my + 40;
  c.rows = {
      OptionRow::toggle("Add", "fact_type1", true, mx - 300, toggles, true),
      OptionRow::toggle("Subtract", "fact_type2", true, mx, toggles, true),
      OptionRow::toggle("3 Number", "fact_type3", true, mx + 300, toggles, true),
      OptionRow::selector("Max Number", maxChoices, "fact_max", std::to_string(facts::kDefaultMax), mx - 160, selectors),
      OptionRow::selector("Timer", facts::timerChoices(), "fact_timer", facts::kDefaultTimer, mx + 160, selectors),
  };
  // Indexes 3 and 4 are the two selectors in the list above, so a row added before them means
  // changing these too. AsShown keeps the displayed text as the setting, which is the form
  // readSettings and isTimerChoice compare against.
  c.rows[3].stored = OptionRow::StoredForm::AsShown;
  c.rows[4].stored = OptionRow::StoredForm::AsShown;
  c.note = "Changes will be applied on the next game";
  c.buttonWidth = c.buttonHeight = 90;
  c.buttonPressedWidth = c.buttonPressedHeight = 88;
  c.selectorLook = {kButtonW, kButtonH, 178, 92, 48, "images/button_blue_long.png"};
  c.toggleLook = {kButtonW, kButtonH, 178, 92, 48, "images/button_blue.png"};
  c.toastFromBottom = 70;
  // Only while a question waits for its answer.
  c.canOpen = [this] { return isActive() && !inputLocked() && !field_; };
  // Copies just the operand limit and the timer. The question on screen keeps its values, since
  // both are used when a round starts, and the fact types need no copy because pickType reads them
  // from the settings for each question.
  c.onSaved = [this] {
    const auto m = childSetting("fact_max", std::to_string(facts::kDefaultMax)).number();
    if (m) max_ = std::clamp(static_cast<int>(*m), facts::kMinMax, facts::kMaxMax);
    const auto t = childSetting("fact_timer", facts::kDefaultTimer).text();
    if (facts::isTimerChoice(t)) timer_ = t;
  };
  options_ = OptionsOverlay::create(*this, std::move(c));
}

// ---- Questions ----

void FactsGame::clearQuestion() {
  cancelTween(barTween_);
  for (auto& g : questionGroups_) {
    engine().tweens().cancelObject(g.get());
    g->removeSelf();
  }
  questionGroups_.clear();
  card_.reset();
  barFront_.reset();
  buttons_ = {};
}

// The old question goes first, because clearQuestion empties the very fields that buildCard and
// startBar fill. The lock set by the last answer or timeout opens here.
void FactsGame::startNextRound(const NextGameArgs&) {
  clearQuestion();
  question_ = facts::makeQuestion(app().qel, engine().service<eng::Random>(), pickType(), max_);
  refreshBalls();
  setInputLock(false);
  buildCard();
  if (facts::timerSeconds(timer_)) startBar();
  // The card and the bar were inserted after these buttons and would otherwise be drawn over them.
  if (options_ && options_->button()) options_->button()->toFront();
  if (exitUI()) exitUI()->toFront();
}

void FactsGame::buildCard() {
  auto& qel = app().qel;
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  card_ = eng::newGroup(view());
  card_->name = "factCard";
  card_->x = mx;
  card_->y = my + kCardBelowMiddle;
  questionGroups_.push_back(card_);
  eng::newImage(card_.get(), "images/facts/notepad.png", kCardW, kCardH);
  // Places a text by its right edge, so that the digits of both operands line up in columns: a
  // text 100 wide with its edge at 80 gets its centre at 30.
  auto rightAligned = [&](const std::string& text, float size, float edge, float y) {
    auto t = qel.makeCustomText(text, kAppFont, size, 2);
    t->x = edge - t->textWidth() / 2;
    t->y = y;
    card_->insert(t);
    return t;
  };
  if (question_.type == 3) {
    auto line = qel.makeCustomText(question_.line(), kAppFont, kLineSize, 2);
    line->y = -80;
    card_->insert(line);
    answerRowY_ = kButtonsBelow;
  } else {
    rightAligned(std::to_string(question_.x), kOperandSize, kEdge, -kXAbove);
    rightAligned(std::to_string(question_.y), kOperandSize, kEdge, -kYAbove);
    auto sign = qel.makeCustomText(std::string(1, question_.op), kAppFont, kSignSize, 2);
    sign->x = -kSignLeft;
    sign->y = -kYAbove;
    card_->insert(sign);
    // For two operands the rule lies at -40 + 80 = 40, which puts the answer row at 140. The
    // three-number line has no rule and its answers sit at 100. showAnswerMoving reads the same
    // answerRowY_, so it must be set before a round can end.
    const float ruleY = -kYAbove + kRuleBelow;
    auto shade = eng::newRect(card_.get(), -25 + 1, ruleY + 1, 270, 12);
    shade->setFillColor(0, 0, 0);
    auto rule = eng::newRect(card_.get(), -25, ruleY, 270, 12);
    rule->setFillColor(1, 1, 1);
    answerRowY_ = ruleY + kButtonsBelow;
  }
  // values_ and buttons_ share one left-to-right index after the shuffle. Each button passes on
  // its index rather than its number, and pickAnswer looks the number up in values_.
  std::vector<int> values{question_.answer, question_.wrong[0], question_.wrong[1]};
  qel.shuffle(values);
  int wrongName = 2;
  for (std::size_t i = 0; i < 3; ++i) {
    values_[i] = values[i];
    ButtonOptions o;
    o.defaultSrc = o.overSrc = "images/button_blue.png";
    o.defaultX = kButtonW;
    o.defaultY = kButtonH;
    o.overX = 178;
    o.overY = 92;
    o.text = std::to_string(values[i]);
    o.font = kAppFont;
    o.size = 48;
    o.emboss = true;
    o.onRelease = [this, i](eng::TouchEvent&) { pickAnswer(i); };
    auto b = app().ui.newButton(o);
    // Scripts find the right button by its name: "answer1"; the others are "answer2" and
    // "answer3", left to right.
    b->name = "answer" + std::to_string(values[i] == question_.answer ? 1 : wrongName++);
    // Indexes 0, 1 and 2 give x = -220, 0 and 220 around the card's centre.
    b->x = (static_cast<float>(i) - 1) * kButtonGap;
    b->y = answerRowY_;
    card_->insert(b);
    buttons_[i] = b;
  }
  // The card is 800 wide, so a centre 1000 units left of the screen leaves its right edge 600
  // units outside before it slides in.
  card_->x = static_cast<float>(app().screenLeft) - 1000;
  tweenTo(card_, {{"x", mx}}, {.time = kSlideMs, .easing = Easing::outBack});
}

// Call it only when the timer has a number of seconds, because the value is dereferenced without a
// test. The yellow bar is anchored at its left edge, so scaling it to 0 drains it from the right.
// At 410 wide inside a back of 420, it leaves a margin of 5 at each end.
void FactsGame::startBar() {
  const float mx = static_cast<float>(app().screenMiddleX);
  const float y = app().extraWideScreen ? static_cast<float>(app().screenTop) + 60
                                        : static_cast<float>(app().screenBottom) - 55;
  auto bar = eng::newGroup(view());
  bar->name = "factBar";
  questionGroups_.push_back(bar);
  auto back = eng::newRect(bar.get(), mx, y, kBarBackW, kBarBackH);
  back->setFillColor(0.6f, 0.55f, 0.2f);
  back->alpha = 0.3f;
  barFront_ = eng::newRect(bar.get(), mx - kBarW / 2, y, kBarW, kBarH);
  barFront_->anchorX = 0;
  barFront_->setFillColor(1, 0.85f, 0.1f);
  const double ms = *facts::timerSeconds(timer_) * 1000.0;
  barTween_ = tweenTo(barFront_, {{"xScale", 0}}, {.time = ms, .onComplete = [this] {
                                                      // Cleared before timeUp, so the id of a finished
                                                      // tween is not kept for a later cancel.
                                                      barTween_ = 0;
                                                      timeUp();
                                                    }});
}

std::shared_ptr<Button> FactsGame::answerButton(std::size_t index) const {
  return index < buttons_.size() ? buttons_[index] : nullptr;
}

// The fallback of 0 keeps the result usable as an index into buttons_.
std::size_t FactsGame::rightIndex() const {
  for (std::size_t i = 0; i < 3; ++i)
    if (values_[i] == question_.answer) return i;
  return 0;
}

void FactsGame::hideButtons() {
  for (auto& b : buttons_)
    if (b) b->isVisible = false;
}

// Sends a copy of the answer from its button to the operands' right edge, growing from half to
// full size. It works after hideButtons because hidden buttons keep their positions. The target x
// uses the text's own width, so the last digit ends under the column above.
void FactsGame::showAnswerMoving(std::size_t index) {
  if (!card_ || !buttons_[index]) return;
  auto t = app().qel.makeCustomText(std::to_string(question_.answer), kAppFont, kOperandSize, 2);
  t->x = buttons_[index]->x;
  t->y = buttons_[index]->y;
  t->xScale = t->yScale = 0.5f;
  card_->insert(t);
  tweenTo(t, {{"xScale", 1}, {"yScale", 1}, {"x", kEdge - t->textWidth() / 2}, {"y", answerRowY_ - 24}},
          {.time = 400, .easing = Easing::outQuad});
}

void FactsGame::pickAnswer(std::size_t index) {
  // The visibility test keeps a wrong button, hidden after its first release, from counting twice.
  if (!isActive() || inputLocked() || index >= 3 || !buttons_[index] || !buttons_[index]->isVisible) return;
  if (options_ && options_->isOpen()) return;
  auto& qel = app().qel;
  // A wrong answer ends the streak but not the question: the lock stays open and the bar keeps
  // running. With three balls lit, a miss drops them to 0, and the right answer to the same
  // question still scores 10 and lights the first one.
  if (values_[index] != question_.answer) {
    balls_ = 0;
    refreshBalls();
    buttons_[index]->isVisible = false;
    qel.playTryAgain();
    qel.statsAdd(kKey, "wrong");
    return;
  }
  // Locking first makes further releases, and a bar that runs out now, return without effect.
  setInputLock(true);
  cancelTween(barTween_);
  hideButtons();
  qel.playBonusSound();
  const int answer = question_.answer;
  // The answer is captured by value, so the delayed voice does not depend on question_ staying the
  // same.
  after(300, [this, answer] { app().qel.sayWords({"numbers/" + std::to_string(answer)}); });
  qel.createParticles(card_.get(), "stars", QelLibrary::Rgb{255, 215, 0}, 6, buttons_[index]->x, buttons_[index]->y);
  qel.statsAdd(kKey, "correct");
  setScore(score_ + kPoints);
  showAnswerMoving(index);
  ++balls_;
  refreshBalls();
  if (balls_ < kBalls)
    nextGameAfter(kAnswerNextMs);
  else
    after(kAnswerNextMs, [this] { startShootout(); });
}

void FactsGame::timeUp() {
  if (!isActive() || inputLocked()) return;
  setInputLock(true);
  balls_ = 0;
  refreshBalls();
  playClip(kBuzzer);
  app().qel.statsAdd(kKey, "wrong");
  nextGameAfter(kAnswerNextMs);
  const std::size_t right = rightIndex();
  hideButtons();
  showAnswerMoving(right);
}

// ---- The shoot-out ----

eng::TweenId FactsGame::fieldTween(const std::shared_ptr<eng::DisplayObject>& object, const eng::TweenProps& props,
                                   eng::TweenOptions options) {
  // Drops the ids of finished tweens on each call, which keeps the list short over many kicks.
  // What remains is what restart cancels.
  std::erase_if(fieldTweens_, [this](eng::TweenId id) { return !engine().tweens().isActive(id); });
  auto id = tweenTo(object, props, std::move(options));
  if (id) fieldTweens_.push_back(id);
  return id;
}

void FactsGame::startShootout() {
  // This runs from a delayed call, and the scene may have been left in the meantime.
  if (!isActive()) return;
  clearQuestion();
  auto& qel = app().qel;
  qel.addExp(2);
  qel.sayWords({kTimeToVoice});
  const float mx = static_cast<float>(app().screenMiddleX), bottom = static_cast<float>(app().screenBottom);
  const float w = static_cast<float>(app().screenWidth), h = static_cast<float>(app().screenHeight);
  field_ = eng::newGroup(view());
  field_->name = "soccerField";
  auto ground = eng::newImage(field_.get(), "images/soccer/ground.png", 1.5f * w, 0.35f * h);
  ground->x = mx;
  ground->y = bottom - ground->height() / 2;
  // On a screen 1280 wide the scale is 2, giving a sky of 2560 by 1330. Its lower edge rests on
  // the top of the ground.
  const float skyScale = w / 1280 * 2;
  auto sky = eng::newImage(field_.get(), "images/soccer/sky.jpg", 1280 * skyScale, 665 * skyScale);
  sky->x = mx;
  sky->y = ground->y - ground->height() / 2 - sky->height() / 2;
  world_ = std::make_unique<soccer::World3D>(field_.get(), mx, bottom - 60);
  // The goal is drawn to match the ball's goal-line zones.
  goalFrame_ = soccer::makeGoal(kGoalDepth);
  goal_ = std::make_shared<soccer::Member>();
  goal_->object = goalFrame_;
  world_->insert(goal_, 0, 0, kGoalDepth);
  // The goalkeeper gets fieldTween rather than the engine's tweens, so a dive still under way is
  // on the list that restart cancels.
  keeper_ = std::make_unique<soccer::Goalkeeper>(
      *world_,
      [this](const std::shared_ptr<eng::DisplayObject>& o, const eng::TweenProps& p, eng::TweenOptions opt) {
        return fieldTween(o, p, std::move(opt));
      },
      [this](int a, int b) { return randomIntOf(engine(), a, b); }, 0, 0, kKeeperDepth);
  ball_ = std::make_unique<soccer::Ball>(engine(), *world_, engine().nowMs());
  ball_->onBallHit = [this](float x, float y, double t) { onBallHit(x, y, t); };
  ball_->onGoal = [this] { onGoal(); };
  ball_->onSound = [this](soccer::Ball::Sound s) {
    if (s == soccer::Ball::Sound::Post) {
      playSound("post");
      return;
    }
    if (auto* audio = engine().findService<eng::Audio>()) {
      // Loaded at the first kick and kept until onDestroy. Stopping the channel first lets a new
      // kick cut off the tail of the one before.
      if (!kick_) kick_ = audio->loadSound(kKickSound);
      audio->stop(kKickChannel);
      if (kick_) audio->play(kick_, {.channel = kKickChannel});
    }
  };
  caughtBall_ = false;
  ringShown_ = false;
  frameHook_ = addEnterFrame([this](double now) { frame(now); });
  // The field was inserted last and covers the whole score line until these are raised.
  for (auto o : std::initializer_list<std::shared_ptr<eng::DisplayObject>>{scoreLabel_, scoreText_, ballsLabel_}) o->toFront();
  for (auto& icon : icons_) icon->toFront();
  balls_ = kBalls;
  refreshBalls();
}

void FactsGame::frame(double now) {
  if (!ball_ || !keeper_) return;
  ball_->update(now);
  keeper_->update();
  if (ringShown_ || ball_->z() < kGoalDepth) return;
  // Set before the position test, so a first ball that arrives outside the tested area uses up the
  // ring as well.
  ringShown_ = true;
  // Once per shoot-out: a green ring where the first ball to reach the goal's depth passes
  // inside the goal's mouth.
  if (std::abs(ball_->x()) < 348 && ball_->y() < -552) {
    auto ring = eng::newCircle(nullptr, 0, 0, 50);
    ring->setFillColor(0, 0, 0, 0);
    ring->setStrokeColor(0.2f, 0.85f, 0.3f);
    ring->strokeWidth = 8;
    auto member = std::make_shared<soccer::Member>();
    member->object = ring;
    world_->insert(member, ball_->x(), ball_->y(), ball_->z());
    // The ring starts at a hundredth of the scale the world gave it and grows to the full scale
    // for its depth while it fades.
    ring->xScale = ring->yScale = 0.01f * ring->xScale;
    const float full = soccer::World3D::scaleAt(ball_->z());
    fieldTween(ring, {{"xScale", full}, {"yScale", full}, {"alpha", 0}},
               {.time = 1000, .easing = Easing::outQuad, .onComplete = [ring] { ring->removeSelf(); }});
  }
}

// Runs at the moment of the kick with the predicted landing point, not when the ball arrives. The
// point is converted to screen coordinates before the zoom begins to move the field. A shot that
// would stop short does not come here, so it starts no kick timer and costs no ball.
void FactsGame::onBallHit(float destinyX, float destinyY, double time) {
  if (!isActive() || !field_) return;
  const auto p = goalFrame_->localToContent(destinyX, destinyY);
  zoomIn(p.x, p.y);
  caughtBall_ = keeper_->intercept(destinyX, destinyY, time);
  if (caughtBall_) {
    // The ball flies on until its predicted time at the goal line and then disappears into the
    // goalkeeper's hands.
    after(time, [this] {
      if (ball_) ball_->group()->isVisible = false;
    });
  }
  kickTimer_ = after(kKickMs, [this] {
    kickTimer_ = 0;
    restart();
  });
}

void FactsGame::onGoal() {
  // The ball knows nothing of the catch and reports a goal for a caught shot too, so the points
  // are held back here.
  if (caughtBall_) return;
  setScore(score_ + kPoints);
  playSound("cheer");
  playSound("goal");
}

// Brings a point to the middle of the screen at 1.2 times the size. With the middle at 640 and the
// point at 800, the field moves to 640 - 960 = -320, and 1.2 * 800 - 320 is 640 again. The clamps
// keep the point between 0 and twice the middle.
void FactsGame::zoomIn(float x, float y) {
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  x = mx + std::clamp(x - mx, -mx, mx);
  y = my + std::clamp(y - my, -my, my);
  fieldTween(field_, {{"xScale", 1.2f}, {"yScale", 1.2f}, {"x", mx - 1.2f * x}, {"y", my - 1.2f * y}},
             {.time = kZoomMs, .easing = Easing::inOutQuad});
}

void FactsGame::restart() {
  if (!isActive() || !field_) return;
  // Only the shoot-out's own tweens: the rest of the app (a toast, the menu) keeps moving.
  for (auto id : fieldTweens_) engine().tweens().cancel(id);
  fieldTweens_.clear();
  field_->x = field_->y = 0;
  field_->xScale = field_->yScale = 1;
  ball_->reset();
  keeper_->idle();
  world_->setPosition(*keeper_->member(), 0);
  world_->insert(ball_->member(), 0, 0, 0);
  caughtBall_ = false;
  // The count goes from 5 to 0, one per kick whether it scored or not. At 0 the streak for the
  // coming questions also starts from nothing.
  --balls_;
  refreshBalls();
  if (balls_ <= 0) {
    balls_ = 0;
    endShootout();
    nextGame();
  }
}

// The frame hook goes first, then the ball and the goalkeeper, then the world they refer to. The
// call comes from the kick timer and not from one of the ball's callbacks, which would destroy the
// ball while its own code is running.
void FactsGame::endShootout() {
  removeEnterFrame(frameHook_);
  ball_.reset();
  keeper_.reset();
  world_.reset();
  goal_.reset();
  goalFrame_.reset();
  if (field_) field_->removeSelf();
  field_.reset();
}

}  // namespace lumora
