/*
 * Runs a game that alternates between multiplication questions on a chalkboard and an at-bat on a
 * field, with mode_ telling which is on. advance() is the hub: it builds the field on the first
 * round, then asks a question, moves the board or readies a pitch. Right answers earn lives and
 * six of them open the at-bat; losing the last life brings the board back. An at-bat is a chain of
 * tweens and timers steered by meter_, from the power meter through the pitch to the announcement.
 * Since those callbacks can fire late, many check fieldBuilt_, the mode or a weak pointer before
 * they act.
 */
#include "games/math/multiplybaseball/baseball_scene.h"

#include <algorithm>

#include "app/ui.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/sprite/EngineSprites.h"
#include "engine/timer/Timer.h"
#include "games/math/multiply/multiply_answers.h"
#include "games/math/multiply/multiply_model.h"
#include "games/math/multiplybaseball/baseball_art.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using baseball::Contact;
using baseball::Outcome;
using baseball::Power;
using eng::Easing;

// kAboveNumber is how far above its factor a picture or dot starts before it flies to its place.
constexpr float kAboveNumber = 110, kAnnounceSize = 100;
constexpr double kBoardMs = 1500;
constexpr float kCounterText = 40, kIconSize = 40, kIconGap = 50;

constexpr const char* kIntroText = "Build up power and\n  time your swing\nto get a home run!";
// Tags for the marker's and the ball's tweens, so that tapSwing and hitBall can pause, resume or
// cancel one motion and leave the other alone.
constexpr const char* kPowerMove = "powerbarMove";
constexpr const char* kBallMove = "ballMoveFwd";

constexpr const char* kPitcherSheet = "sprites.baseball.pitcher.idlePitcher";
constexpr const char* kIdleSheet = "sprites.baseball.player.playerIdle";
constexpr const char* kSwingSheet = "sprites.baseball.player.playerSwing";
constexpr const char* kBallPicture = "images/multiplyBaseball/glove_dot.png";
constexpr const char* kBatPicture = "images/multiplyBaseball/player_dot2.png";
constexpr const char* kPowerPicture = "images/multiplyBaseball/power.png";

// The scene's own sounds: key, file.
const std::vector<std::pair<std::string, std::string>>& soundTable() {
  static const std::vector<std::pair<std::string, std::string>> kSounds = {
      {"batHard", "sounds/baseball/batHard.mp3"},     {"batMed", "sounds/baseball/batMed.mp3"},
      {"batLight", "sounds/baseball/batLight.mp3"},   {"buildup", "sounds/baseball/buildup.mp3"},
      {"single", "sounds/baseball/single.mp3"},       {"double", "sounds/baseball/double.mp3"},
      {"triple", "sounds/baseball/triple.mp3"},       {"homerun", "sounds/baseball/homerun.mp3"},
      {"strikeout", "sounds/baseball/strikeout.mp3"}, {"strike", "sounds/baseball/strike.mp3"},
      {"brush", "sounds/brush.mp3"},
  };
  return kSounds;
}

eng::SpriteSequence sequence(const char* name, int start, int count, double ms, int loops) {
  eng::SpriteSequence s;
  s.name = name;
  s.start = start;
  s.count = count;
  s.time = ms;
  s.loopCount = loops;
  return s;
}

}  // namespace

MultiplyBaseballGame::MultiplyBaseballGame(App& app) : GameScene(app, kKey, NextGameForm::None) {}

MultiplyBaseballGame::~MultiplyBaseballGame() = default;

void MultiplyBaseballGame::registerScene(App& app) {
  // The factory below holds app by reference, so the App has to outlive the registration.
  installBaseballArt();
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<MultiplyBaseballGame>(app); });
}

// ---- Scene hooks ----

void MultiplyBaseballGame::onShowWill() { layBackground(); }

// Sets up what lasts for the whole showing. The field group is made before the counters, so these
// draw over it, and both exist before nextGame, because the first advance builds into field_ and
// may bring hud_ to the front. The exit button comes last, which is why moveChalkboard and
// askQuestion test exitUI() before using it.
void MultiplyBaseballGame::onShowDid() {
  loadSounds();
  field_ = eng::newGroup(view());
  field_->name = "battingField";
  hud_ = eng::newGroup(view());
  hud_->x = static_cast<float>(app().screenLeft) + 100;
  hud_->y = static_cast<float>(app().screenTop) + 50;
  lives_ = makeCounter("lives", "Lives:", kBallPicture, 0);
  strikes_ = makeCounter("strikes", "Strikes:", "images/x.png", 300);
  scoreText_ = app().qel.makeCustomText("Score:0", kAppFont, kCounterText, -2);
  scoreText_->name = "scoreText";
  scoreText_->x = static_cast<float>(app().screenLeft) + 145;
  scoreText_->y = 100;
  // The score hangs in the field group rather than with the counters, so it goes when the field is
  // removed and can be raised above the board, which is its sibling there.
  field_->insert(scoreText_);
  nextGame();  // the first advance; it counts one play of a running lesson plan
  makeExitUI();
}

void MultiplyBaseballGame::onHideWill() { clearQuestion(true); }

void MultiplyBaseballGame::startNextRound(const NextGameArgs&) { advance(false); }

// ---- Counters ----

MultiplyBaseballGame::Counter MultiplyBaseballGame::makeCounter(const std::string& name, const std::string& label,
                                                               const std::string& icon, float x) {
  // Lays out one row from the measured width of its label. For a label 100 wide the text is
  // centred at -10 and the three icons stand at 75, 125 and 175. The icons start dim; setCounter
  // lights them.
  Counter c;
  c.group = eng::newGroup(hud_.get());
  c.group->name = name;
  c.group->x = x;
  auto text = app().qel.makeCustomText(label, kAppFont, kCounterText, -2);
  c.group->insert(text);
  // The label starts at the counter's place; the icons follow it.
  float w = text->textWidth();
  text->x = w / 2 - 60;
  for (int i = 0; i < baseball::kMaxCount; ++i) {
    auto img = eng::newImage(c.group.get(), icon, kIconSize, kIconSize);
    img->x = w - 60 + 35 + kIconGap * static_cast<float>(i);
    img->alpha = 0.2f;
    c.icons.push_back(img);
  }
  return c;
}

// Changes the amount by the rule of countAfter, then redraws every icon from the result, so the
// row cannot drift from the number. The counter is taken by reference, and its address tells lives
// from strikes.
void MultiplyBaseballGame::setCounter(Counter& counter, int n, bool animate, const std::string& how) {
  counter.amount = baseball::countAfter(counter.amount, n, how);
  // Losing a life pops the glove that went dim; a strike pops the crosses that are lit.
  bool popDimmed = &counter == &lives_;
  for (std::size_t i = 0; i < counter.icons.size(); ++i) {
    auto& icon = counter.icons[i];
    // Icon i stands for amount i + 1, so an amount of 2 lights icons 0 and 1 and dims icon 2.
    bool lit = counter.amount >= static_cast<int>(i) + 1;
    icon->alpha = lit ? 1 : 0.2f;
    // Skips the icons whose state is not the one to pop. Falling from 2 lives to 1 pops both dim
    // gloves, and a second strike pops both lit crosses; setting strikes to 0 pops nothing.
    if (!animate || lit == popDimmed) continue;
    // A pop still running is dropped and the size put back to 1 first, or two pops would pull at
    // the same scale.
    engine().tweens().cancelObject(icon.get());
    icon->xScale = icon->yScale = 1;
    std::weak_ptr<eng::Image> weak = icon;
    tweenTo(icon, {{"xScale", 1.5f}, {"yScale", 1.5f}}, {.onComplete = [this, weak] {
                                                          if (auto i = weak.lock()) tweenTo(i, {{"xScale", 1}, {"yScale", 1}});
                                                        }});
  }
}

// ---- The round advance and the chalkboard ----

void MultiplyBaseballGame::advance(bool restart) {
  // The first advance builds the field and then the board, in that order, so that the board draws
  // over everything on the field. A restart skips this branch, since it comes from moveChalkboard
  // while a board is already there.
  if (!fieldBuilt_ && !restart) {
    buildField();
    makeParkedChalkboard();
    if (mode_ == Mode::Play) {
      startGame();
    } else {
      moveChalkboard();
    }
    return;
  }
  if (mode_ == Mode::Play) {
    // With the board down, play goes on by raising it, and moveChalkboard then calls back with
    // restart set. The flag leads that second call to nextPitch; without it the two methods would
    // call each other without end.
    if (boardShowing_ && !restart) {
      moveChalkboard();
    } else {
      nextPitch();
    }
    return;
  }
  // A question needs the board in place. If it is parked, it is lowered first and askQuestion
  // follows when it lands.
  if (boardShowing_) {
    askQuestion();
  } else {
    moveChalkboard();
  }
}

// Makes a new board whose centre is half a screen above the top edge, so its full-screen cover
// just clears the view. The half-black cover travels with the board and darkens the field while
// the board is down. A new one is made after each rise, because the old one carries the diamond
// and runners of its last use.
void MultiplyBaseballGame::makeParkedChalkboard() {
  if (!field_) return;
  board_ = eng::newGroup(field_.get());
  board_->name = "chalkboard";
  board_->x = static_cast<float>(app().screenMiddleX);
  board_->y = static_cast<float>(app().screenTop - app().screenHeight / 2);
  auto cover = eng::newRect(board_.get(), 0, 0, static_cast<float>(app().screenWidth), static_cast<float>(app().screenHeight));
  cover->setFillColor(0, 0, 0);
  cover->alpha = 0.5f;
  eng::newImage(board_.get(), "images/multiplyBaseball/chalkboard.png", 1192, 769);
  boardShowing_ = false;
}

bool MultiplyBaseballGame::boardMoving() const {
  // 0 stands for no board tween; the landing and parking callbacks put it back.
  return boardTween_ != 0 && engine().tweens().isActive(boardTween_);
}

// Lowers a parked board or raises a lowered one, by boardShowing_. On the way down in play, a hit
// draws its runners on the board; in a lesson the landing asks the next question.
void MultiplyBaseballGame::moveChalkboard(Outcome hit) {
  if (!board_) return;
  if (!boardShowing_) {
    if (mode_ == Mode::Play) {
      if (baseball::isHit(hit)) runBases(hit);
      // In play the score is lifted above the board because runs are counted while it covers the
      // field. In a lesson the counters are lifted instead, as right answers add lives.
      scoreText_->toFront();
    } else {
      hud_->toFront();
      if (exitUI()) exitUI()->toFront();
    }
    // Set at the start of the fall, not at the landing, so a second call during the move would
    // raise the board rather than lower it again.
    boardShowing_ = true;
    boardTween_ = tweenTo(board_, {{"y", static_cast<float>(app().screenMiddleY)}},
                          {.time = kBoardMs, .onComplete = [this] {
                             boardTween_ = 0;
                             if (mode_ == Mode::Lesson) askQuestion();
                           }});
    return;
  }
  // Up: the next pitch gets ready while the board rises.
  if (mode_ == Mode::Play) advance(true);
  // Cleared only after advance(true) has run. That call also makes a new batter, and makeBatter
  // puts the board back on top so the batter does not show through it as it rises.
  boardShowing_ = false;
  // The callback keeps its own pointer to the board that rose. It removes that one, and parks a
  // new board only if board_ has not been changed or cleared in the meantime.
  auto board = board_;
  boardTween_ = tweenTo(board_, {{"y", static_cast<float>(app().screenTop - app().screenHeight / 2)}},
                        {.time = kBoardMs, .onComplete = [this, board] {
                           boardTween_ = 0;
                           // Whatever was drawn on it goes with it.
                           board->removeSelf();
                           if (board_ == board) makeParkedChalkboard();
                         }});
}

// ---- Questions ----

std::shared_ptr<CustomText> MultiplyBaseballGame::bigText(const std::string& text, float size, float x, float y) {
  auto t = multiply::equationText(*this, *question_, text, size, x, y);
  // Everything a question draws is listed in items_, so that clearQuestion can take it away.
  items_.push_back(t);
  return t;
}

// With all false, removes only the question and leaves the field, the board and the counters for
// the next one. With all true, it also takes down the field and the sounds, as on leaving the
// scene.
void MultiplyBaseballGame::clearQuestion(bool all) {
  for (auto& item : items_) item->removeSelf();
  if (question_) question_->removeSelf();
  question_.reset();
  items_.clear();
  pictures_.clear();
  dots_.clear();
  answers_.clear();
  if (!all) return;
  // The scene's own tweens only: the menu's scenery and the experience bar go on.
  cancelTweens();
  boardTween_ = 0;
  if (field_) field_->removeSelf();
  // The pointers into the field are all dropped with it, since the accessors and several callbacks
  // take a null pointer as a sign that the field is gone.
  field_.reset();
  board_.reset();
  scoreText_.reset();
  pitcher_.reset();
  batter_.reset();
  ballGroup_.reset();
  swing_.reset();
  meterGroup_.reset();
  ballImage_.reset();
  pw_.reset();
  bat_.reset();
  marker_.reset();
  hitBox_.reset();
  red_.reset();
  green_.reset();
  // Turned off so that timers still pending return early, and so that a later advance builds the
  // field anew.
  fieldBuilt_ = false;
  boardShowing_ = false;
  meter_ = Meter::Off;
  releaseSounds();
}

// Draws a random kind and two factors, then stages the question by delays: pictures and answers
// appear from 1000 ms, dots from 2300 ms, so the groups are seen before what they hold. It runs
// from the board's landing as well as from advance, hence the check that the scene is still
// active.
void MultiplyBaseballGame::askQuestion() {
  if (!isActive()) return;
  clearQuestion(false);
  question_ = eng::newGroup(view());
  question_->name = "question";
  if (exitUI()) exitUI()->toFront();

  auto& random = engine().service<eng::Random>();
  kind_ = std::string(baseball::kinds()[static_cast<std::size_t>(random.random(0, 3))]);
  a_ = static_cast<int>(random.random(1, multiply::kMaxFactor));
  b_ = static_cast<int>(random.random(1, multiply::kMaxFactor));
  // The style is drawn for every kind, though only the player's dots differ by it.
  dotStyle_ = static_cast<int>(random.random(1, 3));
  app().qel.sayWords(multiply::questionVoices(true, a_, b_));

  float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  float rowY = my - multiply::kRowAbove;
  auto numberA = bigText(std::to_string(a_), multiply::kNumberSize, mx - 360, rowY);
  numberA->name = "factorA";
  bigText("x", multiply::kTimesSize, mx - 180, rowY);
  auto numberB = bigText(std::to_string(b_), multiply::kNumberSize, mx, rowY);
  numberB->name = "factorB";
  bigText("=", multiply::kNumberSize, mx + 180, rowY);

  // The pictures come out of the A, then the dots out of the B onto every picture.
  auto places = multiply::picturePlaces(a_, mx - 50, my + 100);
  auto pictureSize = baseball::pictureSize(kind_);
  std::string picturePath = baseball::picturePath(kind_);
  for (std::size_t i = 0; i < places.size(); ++i) {
    auto p = eng::newImage(question_.get(), picturePath, pictureSize.w, pictureSize.h);
    p->name = "picture" + std::to_string(i + 1);
    // Each picture starts small and unseen just above the A, and each dot later starts above the
    // B, which shows which factor it comes from.
    p->x = numberA->x;
    p->y = numberA->y - kAboveNumber;
    p->xScale = p->yScale = 0.2f;
    p->alpha = 0;
    items_.push_back(p);
    pictures_.push_back(p);
    const auto& to = places[i];
    tweenTo(p, {{"alpha", 1}}, {.time = 400, .delay = 1000});
    tweenTo(p, {{"x", to.x}, {"y", to.y}, {"xScale", to.scale}, {"yScale", to.scale}},
            {.time = 500, .delay = 1000, .easing = Easing::outBack});
  }
  auto dotSize = baseball::dotSize(kind_, dotStyle_);
  std::string dotPath = baseball::dotPath(kind_, dotStyle_);
  int n = 0;
  // One full set of B dots is laid on each of the pictures, using their final places rather than
  // where they are at the moment. For 3 x 4 that makes 12 dots, numbered through from dot1 to
  // dot12.
  for (const auto& picture : places) {
    for (const auto& to : baseball::dotPlaces(kind_, dotStyle_, b_, picture)) {
      auto d = eng::newImage(question_.get(), dotPath, dotSize.w, dotSize.h);
      d->name = "dot" + std::to_string(++n);
      d->x = numberB->x;
      d->y = numberB->y - kAboveNumber;
      d->xScale = d->yScale = 0.5f;
      d->alpha = 0;
      items_.push_back(d);
      dots_.push_back(d);
      tweenTo(d, {{"alpha", 1}}, {.time = 500, .delay = 2300});
      tweenTo(d, {{"x", to.x}, {"y", to.y}, {"xScale", to.scale}, {"yScale", to.scale}},
              {.time = 500, .delay = 2500, .easing = Easing::outBack});
    }
  }

  auto values = multiply::drawAnswers(random, a_, b_);
  // Offsets for the four answer rows, shuffled so that the right answer has no fixed place. The
  // heights come out at -82.5, 42.5, 167.5 and 292.5 from the middle, 125 apart. rows[k] is read
  // for each value, so there must be at least as many rows as values.
  std::vector<float> rows = {-1.5f, -0.5f, 0.5f, 1.5f};
  app().qel.shuffle(rows);
  for (std::size_t k = 0; k < values.size(); ++k) {
    auto b = multiply::answerButton(*this, values[k], [this, k] { pickAnswer(k); });
    b->name = "answer" + std::to_string(k + 1);
    b->x = mx + 450;
    b->y = my + 105 + 125 * rows[k];
    b->alpha = 0;
    question_->insert(b);
    tweenTo(b, {{"alpha", 1}}, {.time = 500, .delay = 1000});
    items_.push_back(b);
    // The order of the values matters: the entry numbered 1 is the one pickAnswer takes as right,
    // whatever its value, so drawAnswers has to give the product first.
    answers_.push_back({b, static_cast<int>(k) + 1, values[k]});
  }
}

void MultiplyBaseballGame::pickAnswer(std::size_t index) {
  // The index is checked because clearQuestion empties answers_, and a button already hidden is
  // passed over so that one wrong choice is counted once.
  if (!isActive() || inputLocked() || index >= answers_.size()) return;
  Answer& chosen = answers_[index];
  if (!chosen.button->isVisible) return;
  if (chosen.i != 1) {
    // A wrong answer only disappears; the question stays open until the right one is picked.
    chosen.button->isVisible = false;
    playSound("spring");
    app().qel.statsAdd(kKey, "wrong");
    return;
  }
  app().qel.stopSFX();
  // All buttons are hidden at once, the chosen one too, because flyProduct starts from it and
  // shows the product in its stead.
  for (auto& a : answers_) a.button->isVisible = false;
  items_.push_back(multiply::flyProduct(*this, *question_, *chosen.button, chosen.value));
  app().qel.sayWords({"numbers/" + std::to_string(chosen.value)});
  rightAnswer();
  app().qel.statsAdd(kKey, "correct");
}

void MultiplyBaseballGame::rightAnswer() {
  // Locked for the praise and the wait that follow, since pickAnswer refuses taps while the lock
  // is on.
  setInputLock(true);
  app().qel.addExp(1);
  after(750, [this] {
    if (question_) items_.push_back(multiply::risePraise(*this, *question_));
  });
  ++rightCount_;
  // Answers 2, 4 and 6 each add a life, so a spell begun with none ends with the full three.
  if (baseball::earnsLife(rightCount_)) setCounter(lives_, 1, false, "add");
  after(2750, [this] {
    // The spell's end is handled after the praise, not at the answer. The mode changes before
    // nextGame, so that the advance finds Play with the board still down and raises it.
    if (rightCount_ >= baseball::kAnswersPerSpell) {
      clearQuestion(false);
      rightCount_ = 0;
      mode_ = Mode::Play;
    }
    nextGame();
  });
}

// ---- The batting field ----

void MultiplyBaseballGame::buildField() {
  float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  pitcher_ = eng::newSprite(engine(), field_.get(), eng::newImageSheet(kPitcherSheet),
                            {sequence("idle", 1, 18, 1500, 0), sequence("throw", 19, 1, 100, 1)});
  pitcher_->name = "pitcher";
  pitcher_->x = mx;
  pitcher_->y = my - 10;
  pitcher_->xScale = pitcher_->yScale = 0.75f;
  pitcher_->setSequence("idle");
  pitcher_->play();

  ballGroup_ = eng::newGroup(field_.get());
  ballGroup_->name = "ball";
  ballGroup_->x = mx - 20;
  ballGroup_->y = my - 50;
  // The ball looks distant at 0.08 of its size, 180 x 0.08 = 14.4 units across, and grows as it
  // nears.
  ballGroup_->xScale = ballGroup_->yScale = 0.08f;
  ballGroup_->isVisible = false;
  ballImage_ = eng::newImage(ballGroup_.get(), kBallPicture, 180, 180);
  ballImage_->isVisible = false;
  // The box sits inside the ball's group, so it moves and scales with it: 7.2 units wide at scale
  // 0.08 and 72 at 0.8. It is smaller than the picture, so the ball's edge alone makes no contact.
  hitBox_ = eng::newRect(ballGroup_.get(), 0, 0, 90, 90);
  hitBox_->name = "hitBox";
  hitBox_->isVisible = false;

  makeBatter(false);

  // The strike zone: two invisible squares that the ball's box is tested against, drawn as
  // the outline of the red one and a cross through the green one.
  float zx = mx - 30, zy = my + 140;
  // Red covers 35 units either way from the zone's centre and green 6.5. Both share that centre,
  // which contactOf relies on when it tests green first.
  red_ = eng::newRect(field_.get(), zx, zy, 70, 70);
  red_->name = "strikeRed";
  red_->isVisible = false;
  green_ = eng::newRect(field_.get(), zx, zy, 13, 13);
  green_->name = "strikeGreen";
  green_->isVisible = false;
  auto outline = eng::newRect(field_.get(), zx, zy, 70, 70);
  outline->name = "redOutline";
  outline->setFillNone();
  outline->strokeWidth = 4;
  outline->setStrokeColor(0.9f, 0.15f, 0.15f);
  for (auto [dx, dy] : {std::pair{8.f, 0.f}, std::pair{0.f, 8.f}}) {
    auto line = eng::newLine(field_.get(), zx - dx, zy - dy, zx + dx, zy + dy);
    line->name = "greenCross";
    line->strokeWidth = 3;
    line->setStrokeColor(0.2f, 0.85f, 0.3f);
  }

  swing_ = eng::newGroup(field_.get());
  swing_->name = "swingButton";
  swing_->x = static_cast<float>(app().screenRight) - 150;
  swing_->y = static_cast<float>(app().screenBottom) - 150;
  // The button's alpha is also its switch: tapSwing ignores taps until it is back at 1.
  swing_->alpha = 0.5f;
  auto bg = eng::newCircle(swing_.get(), 0, 0, 100);
  bg->setFillColor(0.8f, 0, 0);
  bg->strokeWidth = 10;
  bg->setStrokeColor(0, 0, 0);
  bg->addEventListener("tap", [this](eng::TouchEvent&) {
    tapSwing();
    return true;
  });
  pw_ = eng::newImage(swing_.get(), kPowerPicture, 80, 160);
  bat_ = eng::newImage(swing_.get(), kBatPicture, 180, 20);
  bat_->rotation = 300;
  bat_->isVisible = false;

  meterGroup_ = eng::newGroup(field_.get());
  meterGroup_->name = "powerMeter";
  meterGroup_->x = static_cast<float>(app().screenLeft) + 100;
  meterGroup_->y = my;
  meterGroup_->isVisible = false;
  eng::newImage(meterGroup_.get(), "images/multiplyBaseball/powerbar.png", 100, 400);
  auto maxTxt = app().qel.makeCustomText("MAX", kAppFont, 30, -2);
  maxTxt->y = -200 + 25;
  meterGroup_->insert(maxTxt);
  marker_ = eng::newImage(meterGroup_.get(), kBatPicture, 150, 15);
  marker_->name = "powerMarker";
  marker_->y = baseball::kMarkerBottom;
  auto icon = eng::newImage(meterGroup_.get(), kPowerPicture, 30, 60);
  icon->y = baseball::kMarkerTop - 45;
  meter_ = Meter::Off;
  // Set last, as it tells the other methods that every pointer made above can be used.
  fieldBuilt_ = true;
}

// Replaces the batter with a new sprite, because idling and swinging use different sheets. The
// swing sheet holds the pullback in frames 1 to 4 and the swing in 5 to 18.
void MultiplyBaseballGame::makeBatter(bool swing) {
  if (!field_) return;
  if (batter_) batter_->removeSelf();
  if (swing) {
    batter_ = eng::newSprite(engine(), field_.get(), eng::newImageSheet(kSwingSheet),
                             {sequence("pullback", 1, 4, 300, 1), sequence("swing", 5, 14, 300, 1)});
    batter_->setSequence("pullback");
  } else {
    batter_ = eng::newSprite(engine(), field_.get(), eng::newImageSheet(kIdleSheet), {sequence("idle", 1, 18, 1500, 0)});
    batter_->setSequence("idle");
  }
  batter_->name = "batter";
  batter_->x = static_cast<float>(app().screenMiddleX) - 190;
  batter_->y = static_cast<float>(app().screenMiddleY) + 120;
  batter_->xScale = batter_->yScale = 0.9f;
  batter_->play();
  // Remembered for tapSwing, since only the swinging sprite has a "swing" sequence to play.
  isSwingPos_ = swing;
  // The new sprite is the last child of the field and would cover the board, so the board is
  // raised again.
  if (board_) board_->toFront();
}

// ---- The at-bat ----

void MultiplyBaseballGame::startGame() {
  introShown_ = true;
  auto text = app().qel.makeCustomText(kIntroText, kAppFont, kAnnounceSize, -2);
  text->name = "introText";
  text->x = static_cast<float>(app().screenMiddleX);
  text->y = static_cast<float>(app().screenMiddleY);
  field_->insert(text);
  std::weak_ptr<CustomText> weak = text;
  // Timed to the text's own delay, so the sound falls on the start of the slide.
  after(2000, [this] { playSound("swish"); });
  tweenFrom(text, {{"x", static_cast<float>(2 * app().screenRight)}},
            {.time = 1500, .delay = 2000, .onComplete = [this, weak] {
               playSceneSound("buildup");
               after(3000, [this, weak] {
                 auto t = weak.lock();
                 if (!t) return;
                 playSound("swish");
                 tweenTo(t, {{"x", -500}}, {.time = 500, .onComplete = [this, weak] {
                                              if (auto t = weak.lock()) t->removeSelf();
                                              runPowerBar();
                                              if (swing_) swing_->alpha = 1;
                                            }});
               });
             }});
}

void MultiplyBaseballGame::nextPitch() {
  // Gives up without a field. The intro takes the place of the first pitch when play begins after
  // a lesson, and startGame then starts the meter itself.
  if (!fieldBuilt_) return;
  if (!introShown_) {
    startGame();
    return;
  }
  auto& tweens = engine().tweens();
  // The old motions must end before the places are reset, or a leftover tween would go on moving
  // the ball, the marker or the pitcher.
  tweens.cancelObject(ballGroup_.get());
  tweens.cancelObject(marker_.get());
  tweens.cancelObject(pitcher_.get());
  ballGroup_->x = static_cast<float>(app().screenMiddleX) - 20;
  ballGroup_->y = static_cast<float>(app().screenMiddleY) - 50;
  ballGroup_->xScale = ballGroup_->yScale = 0.08f;
  ballGroup_->rotation = 0;
  ballGroup_->isVisible = false;
  ballImage_->isVisible = false;
  marker_->y = baseball::kMarkerBottom;
  meter_ = Meter::Off;
  makeBatter(false);
  // The wind-up may have been cut short while the pitcher was squeezed to 0.7.
  pitcher_->xScale = 0.75f;
  pitcher_->setSequence("idle");
  pitcher_->play();
  pw_->isVisible = true;
  bat_->isVisible = false;
  // The button is not at full alpha during this pause, so no tap gets through before the meter
  // runs. By then the field may be gone or the lesson on, hence the check.
  after(2000, [this] {
    if (!fieldBuilt_ || mode_ != Mode::Play) return;
    runPowerBar();
    swing_->alpha = 1;
  });
}

void MultiplyBaseballGame::runPowerBar() {
  if (!fieldBuilt_) return;
  meter_ = Meter::Running;
  meterGroup_->isVisible = true;
  markerLeg(true);
}

// Sends the marker one way and, on arrival, calls itself for the other, so it swings until meter_
// leaves Running. Each leg draws its own time, 300 to 500 ms up and 200 to 500 down, which keeps
// the rhythm from being learned.
void MultiplyBaseballGame::markerLeg(bool up) {
  if (!marker_ || meter_ != Meter::Running) return;
  auto& random = engine().service<eng::Random>();
  double ms = static_cast<double>(up ? random.random(300, 500) : random.random(200, 500));
  tweenTo(marker_, {{"y", up ? baseball::kMarkerTop : baseball::kMarkerBottom}},
          {.time = ms, .onComplete = [this, up] { markerLeg(!up); }, .tag = kPowerMove});
}

// One button does two jobs, told apart by meter_: the first tap locks the power, the second swings
// at the ball. Either way it fades to 0.2 afterwards, so a pitch gets one swing at most.
void MultiplyBaseballGame::tapSwing() {
  if (!isActive() || !fieldBuilt_ || swing_->alpha < 0.999f) return;
  auto& tweens = engine().tweens();
  if (meter_ == Meter::Running) {
    // The first tap fixes the power where the marker stands and brings the pitch.
    tweens.pauseTag(kPowerMove);
    // The marker stays where the pause caught it, and powerNow reads that height at the second
    // tap. The meter therefore must not be reset between the two taps.
    meter_ = Meter::Locked;
    makeBatter(true);
    windUp();
    pitchBall(static_cast<double>(engine().service<eng::Random>().random(1500, 2000)));
    // The 1000 ms match the ball's own delay in pitchBall, so the bat replaces the power sign and
    // the button wakes as the ball appears.
    after(1000, [this] {
      if (!fieldBuilt_ || meter_ != Meter::Locked) return;
      pw_->isVisible = false;
      bat_->isVisible = true;
      swing_->alpha = 1;
    });
  } else if (meter_ == Meter::Locked) {
    tweens.pauseTag(kBallMove);
    // Power and contact are read while the ball is paused and before hitBall changes its rotation
    // or motion.
    Power power = powerNow();
    Contact contact = contactNow();
    if (isSwingPos_) {
      batter_->setSequence("swing");
      batter_->play();
    }
    hitBall(power, contact);
  }
  swing_->alpha = 0.2f;
}

// Holds one idle frame, squeezes the pitcher for 500 ms and lets him out for 500, so the throw
// comes at 1000 ms, just when the ball appears.
void MultiplyBaseballGame::windUp() {
  pitcher_->setSequence("idle");
  pitcher_->setFrame(9);
  pitcher_->pause();
  std::weak_ptr<eng::Sprite> weak = pitcher_;
  tweenTo(pitcher_, {{"xScale", 0.7f}}, {.time = 500, .onComplete = [this, weak] {
                                          auto p = weak.lock();
                                          if (!p) return;
                                          tweenTo(p, {{"xScale", 0.75f}}, {.time = 500, .onComplete = [weak] {
                                                                             if (auto p = weak.lock()) {
                                                                               p->setSequence("throw");
                                                                               p->play();
                                                                             }
                                                                           }});
                                        }});
}

// Picks one of three paths, all ending 100 below the screen. Two of them bend: they drift to one
// side for t / 6 and then cross to the other in 0.6 t. With t = 1800 a bending pitch takes 300 +
// 1080 = 1380 ms, a straight one the full 1800.
void MultiplyBaseballGame::pitchBall(double t) {
  float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  float below = static_cast<float>(app().screenBottom) + 100;
  float ms = static_cast<float>(t);
  // Each leg: time, x, y, scale, rotation.
  std::vector<std::vector<float>> legs;
  switch (engine().service<eng::Random>().random(1, 3)) {
    case 1: legs = {{ms / 6, mx + 35, my + 50, 0.2f, -400}, {0.6f * ms, mx - 185, below, 0.8f, -800}}; break;
    case 2: legs = {{ms / 6, mx - 50, my + 50, 0.2f, 400}, {0.6f * ms, mx + 160, below, 0.8f, 800}}; break;
    default: legs = {{ms, mx, below, 0.8f, 360}}; break;
  }
  after(1000, [this] {
    // The ball is shown only if the pitch is still on.
    if (!ballGroup_ || meter_ != Meter::Locked) return;
    ballGroup_->isVisible = true;
    ballImage_->isVisible = true;
  });
  ballLeg(legs, 0);
}

// Plays one leg and starts the next when it ends; a ball that completes the last leg was not hit
// and counts as a strike. Only the first leg waits for the wind-up.
void MultiplyBaseballGame::ballLeg(const std::vector<std::vector<float>>& legs, std::size_t index) {
  const auto& leg = legs[index];
  bool last = index + 1 >= legs.size();
  tweenTo(ballGroup_, {{"x", leg[1]}, {"y", leg[2]}, {"xScale", leg[3]}, {"yScale", leg[3]}, {"rotation", leg[4]}},
          {.time = leg[0],
           .delay = index == 0 ? 1000.0 : 0.0,
           .onComplete =
               [this, legs, index, last] {
                 if (last) {
                   strike();
                 } else {
                   ballLeg(legs, index + 1);
                 }
               },
           .tag = kBallMove});
}

// Reached both when no swing was made and when a swing missed. The strike is counted before the
// announcement, which reads the new amount: the third strike brings it to 3 and so to a strike
// out.
void MultiplyBaseballGame::strike() {
  lastOutcome_ = Outcome::Strike;
  engine().tweens().cancelObject(marker_.get());
  meter_ = Meter::Off;
  swing_->alpha = 0.5f;
  setCounter(strikes_, 1, true, "add");
  announce(strikes_.amount >= baseball::kMaxCount ? Outcome::StrikeOut : Outcome::Strike);
}

baseball::Power MultiplyBaseballGame::powerNow() const {
  // Without a marker the bottom of the meter is taken, which reads as Low.
  return baseball::powerAt(marker_ ? marker_->y : baseball::kMarkerBottom);
}

baseball::Contact MultiplyBaseballGame::contactNow() const {
  // Without a field there is nothing to touch, so the swing counts as a miss.
  if (!hitBox_ || !red_ || !green_) return Contact::None;
  return baseball::contactOf(hitBox_->contentBounds(), red_->contentBounds(), green_->contentBounds());
}

// Turns the swing into an outcome, then flies the ball off in two stages and announces the result
// when it comes down.
void MultiplyBaseballGame::hitBall(Power power, Contact contact) {
  ballGroup_->rotation = 0;
  Outcome outcome = baseball::outcomeOf(power, contact);
  if (outcome == Outcome::None) {
    // A swing through thin air: the pitch goes on from where it stopped.
    engine().tweens().resumeTag(kBallMove);
    return;
  }
  lastOutcome_ = outcome;
  auto& tweens = engine().tweens();
  // The paused pitch has to be cancelled, not left, because its last leg would end in strike() for
  // a ball already hit.
  tweens.cancelTag(kBallMove);
  tweens.cancelObject(marker_.get());
  meter_ = Meter::Off;
  switch (outcome) {
    case Outcome::Out:
    case Outcome::Single: playSceneSound("batLight"); break;
    case Outcome::Double:
    case Outcome::Triple: playSceneSound("batMed"); break;
    // Only a home run is left for this case, as None has returned above.
    default: playSceneSound("batHard"); break;
  }
  auto& random = engine().service<eng::Random>();
  float x = ballGroup_->x, y = ballGroup_->y, s = ballGroup_->xScale;
  float my = static_cast<float>(app().screenMiddleY);
  // The flight goes to x and y1 at scale s1 in t1 ms, then on to y2 at s2 in t2 ms. An out met at
  // scale 0.5 shrinks to 0.3 while it rises 180 units, then to 0.1 as it drops to 70 below the
  // middle.
  struct Flight {
    float x, y1, s1, y2, s2;
    double t1, t2;
  } f{};
  switch (outcome) {
    case Outcome::Out:
      f = {x + static_cast<float>(random.random(150, 350)), y - 180, s - 0.2f, my + 70, 0.1f, 800, 600};
      break;
    case Outcome::Single:
      f = {x - static_cast<float>(random.random(300, 350)), y - 140, s - 0.2f, my + 45, 0.1f, 1000, 800};
      break;
    case Outcome::Double:
      f = {x + static_cast<float>(random.random(150, 350)), y - 250, s - 0.2f, my + 35, 0.03f, 800, 600};
      break;
    case Outcome::Triple:
      f = {x - 150 + static_cast<float>(random.random(1, 300)), y - 350, 0.03f, y - 300, 0.01f, 800, 600};
      break;
    default:
      f = {x - 150 + static_cast<float>(random.random(1, 300)), y - 400, 0.03f, y - 350, 0.01f, 800, 600};
      break;
  }
  // A ball met near its start may be small already; it never turns inside out.
  f.s1 = std::max(f.s1, 0.01f);
  tweenTo(ballGroup_, {{"x", f.x}, {"y", f.y1}, {"xScale", f.s1}, {"yScale", f.s1}},
          {.time = f.t1, .onComplete = [this, f, outcome] {
             tweenTo(ballGroup_, {{"x", f.x}, {"y", f.y2}, {"xScale", f.s2}, {"yScale", f.s2}},
                     {.time = f.t2, .onComplete = [this, outcome] {
                        // The two longest hits leave the park, so the ball vanishes; after an out,
                        // a single or a double it stays lying on the field.
                        if (outcome == Outcome::Triple || outcome == Outcome::HomeRun) ballGroup_->isVisible = false;
                        announce(outcome);
                      }});
           }});
}

// Shows the result and then decides how play goes on. The words slide in for 500 ms, stay for 2000
// and leave while a last 1000 ms runs, so the next step comes about 3.5 seconds after the call.
void MultiplyBaseballGame::announce(Outcome outcome) {
  if (!field_) return;
  std::string words(baseball::outcomeName(outcome));
  auto text = app().qel.makeCustomText(QelLibrary::firstToUpper(words) + "!", kAppFont, kAnnounceSize, -2);
  text->name = "announcement";
  text->x = static_cast<float>(app().screenMiddleX);
  text->y = static_cast<float>(app().screenMiddleY);
  field_->insert(text);
  playSound("swish");
  std::weak_ptr<CustomText> weak = text;
  tweenFrom(text, {{"x", static_cast<float>(app().screenRight + 500)}},
            {.time = 500, .onComplete = [this, weak, outcome] {
               switch (outcome) {
                 case Outcome::Strike: playSceneSound("strike"); break;
                 case Outcome::StrikeOut: playSceneSound("strikeout"); break;
                 case Outcome::Single: playSceneSound("single"); break;
                 case Outcome::Double: playSceneSound("double"); break;
                 case Outcome::Triple: playSceneSound("triple"); break;
                 case Outcome::HomeRun:
                   playSound("cheer");
                   playSceneSound("homerun");
                   break;
                 default: break;
               }
               after(2000, [this, weak, outcome] {
                 if (auto t = weak.lock()) {
                   playSound("swish");
                   tweenTo(t, {{"x", -500}}, {.time = 500, .onComplete = [weak] {
                                                if (auto t = weak.lock()) t->removeSelf();
                                              }});
                 }
                 after(1000, [this, outcome] {
                   // The scene may have been left during the wait; without a field there is
                   // nothing to go on with.
                   if (!fieldBuilt_) return;
                   // A hit lowers the board for the runners, a plain strike brings another pitch,
                   // and both an out and a strike out cost a life.
                   if (baseball::isHit(outcome)) {
                     moveChalkboard(outcome);
                   } else if (outcome == Outcome::Strike) {
                     nextPitch();
                   } else {
                     makeOut();
                   }
                 });
               });
             }});
}

// The strikes are cleared before the life is taken, so the next batter starts at none. With the
// last life gone the mode turns to Lesson before the board moves, because moveChalkboard reads it
// to choose between runners and a question.
void MultiplyBaseballGame::makeOut() {
  setCounter(strikes_, 0, true, "set");
  setCounter(lives_, 1, true, "sub");
  if (lives_.amount == 0) {
    mode_ = Mode::Lesson;
    moveChalkboard();
  } else {
    nextPitch();
  }
}

// ---- Runners and runs ----

void MultiplyBaseballGame::runBases(Outcome hit) {
  if (!board_) return;
  eng::newImage(board_.get(), "images/multiplyBaseball/baseballChalk.png", 650, 650);
  int bases = baseball::basesOf(hit);
  auto figureAt = [this](int pos, std::size_t number) {
    auto figure = eng::newImage(board_.get(), "images/multiplyBaseball/field_dot.png", 60, 75);
    figure->name = "runner" + std::to_string(number);
    auto p = baseball::basePlace(pos);
    figure->x = p.x;
    figure->y = p.y;
    return figure;
  };
  // The earlier runners are copied before the batter joins, so that he is drawn and numbered last
  // and can be told apart as the one who ends the scene.
  std::vector<std::shared_ptr<Runner>> onBase = runners_;
  auto batter = std::make_shared<Runner>();
  runners_.push_back(batter);
  std::size_t number = 0;
  for (auto& runner : onBase) stepRunner(runner, figureAt(runner->pos, ++number), bases, false);
  stepRunner(batter, figureAt(0, ++number), bases, true);
}

// Walks a runner one base and calls itself for the rest, waiting 1000 ms and moving 1000 ms each
// time. On a double a runner from 2 goes to 3 and then home for a run, while the batter reaches 2
// after 4 seconds.
void MultiplyBaseballGame::stepRunner(const std::shared_ptr<Runner>& runner, const std::shared_ptr<eng::Image>& figure,
                                      int basesLeft, bool batter) {
  if (basesLeft <= 0) return;
  // From third this asks for base 4, which basePlace turns into home.
  auto to = baseball::basePlace(runner->pos + 1);
  std::weak_ptr<eng::Image> weak = figure;
  tweenTo(figure, {{"x", to.x}, {"y", to.y}},
          {.time = 1000, .delay = 1000, .onComplete = [this, runner, weak, basesLeft, batter] {
             auto figure = weak.lock();
             // The position changes on arrival, so runnerBases never shows a base not yet reached.
             ++runner->pos;
             bool last = basesLeft <= 1;
             if (runner->pos >= 4) {
               updateScore(1, true, "add");
               playSound("coin2");
               if (figure) figure->removeSelf();
               // The callback holds its own share of the runner, so erasing the entry here does
               // not end his life while he is in use.
               std::erase(runners_, runner);
               // A runner who is home stops, even with bases left: a home run takes a man from
               // third one step, not four.
               last = true;
             } else {
               if (batter) playSceneSound("brush");
               if (!last && figure) stepRunner(runner, figure, basesLeft - 1, batter);
             }
             // The batter is the last to stop; then the board goes back up.
             if (batter && last) after(1500, [this] {
                 // Checked because moveChalkboard goes both ways: with the board already up, this
                 // call would lower it again.
                 if (mode_ == Mode::Play && boardShowing_) moveChalkboard();
               });
           }});
}

// Follows the same words as the counters but has no limits. The number is kept even when the text
// is gone; only the drawing is skipped.
void MultiplyBaseballGame::updateScore(int n, bool animate, const std::string& how) {
  score_ = how == "sub" ? score_ - n : how == "set" ? n : score_ + n;
  if (!scoreText_) return;
  app().qel.setCustomText(*scoreText_, "Score:" + std::to_string(score_));
  if (!animate) return;
  // As with the counter icons, an unfinished pop is dropped and the size restored, since two runs
  // can come close together.
  engine().tweens().cancelObject(scoreText_.get());
  scoreText_->xScale = scoreText_->yScale = 1;
  std::weak_ptr<CustomText> weak = scoreText_;
  tweenTo(scoreText_, {{"xScale", 1.4f}, {"yScale", 1.4f}}, {.time = 400, .onComplete = [this, weak] {
                                                              if (auto t = weak.lock())
                                                                tweenTo(t, {{"xScale", 1}, {"yScale", 1}}, {.time = 400});
                                                            }});
}

std::vector<int> MultiplyBaseballGame::runnerBases() const {
  std::vector<int> out;
  // The list runs from the earliest batter to the latest, as each new one is added at the end.
  for (const auto& r : runners_) out.push_back(r->pos);
  return out;
}

// Reads 0 while no field is built; the marker and the ball are null then.
float MultiplyBaseballGame::swingAlpha() const { return swing_ ? swing_->alpha : 0; }

eng::DisplayObject* MultiplyBaseballGame::marker() const { return marker_.get(); }
eng::DisplayObject* MultiplyBaseballGame::ball() const { return ballGroup_.get(); }

// ---- Sounds ----

void MultiplyBaseballGame::loadSounds() {
  auto* audio = engine().findService<eng::Audio>();
  // Without an audio service the table stays empty and playSceneSound does nothing. A file that
  // fails to load is left out in the same way.
  if (!audio) return;
  for (const auto& [key, file] : soundTable()) {
    if (eng::Sound s = audio->loadSound(file)) sounds_[key] = s;
  }
}

// Gives the loaded sounds back and empties the table, so that a second call has nothing to release
// again.
void MultiplyBaseballGame::releaseSounds() {
  if (auto* audio = engine().findService<eng::Audio>()) {
    for (auto& [key, s] : sounds_) audio->release(s);
  }
  sounds_.clear();
}

void MultiplyBaseballGame::playSceneSound(const std::string& key) {
  auto it = sounds_.find(key);
  if (it == sounds_.end()) return;
  if (auto* audio = engine().findService<eng::Audio>()) audio->play(it->second);
}

}  // namespace lumora
