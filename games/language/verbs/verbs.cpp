/*
 * Runs the wagon phase of a two-phase word game, and the white flash that swaps it with the
 * runner. Control goes round a loop: nextStep builds the train or moves it on, moveTrain rolls a
 * wagon to the centre, openBoard and showSentence lay out the question, and wordTap counts right
 * taps until celebrateWagon schedules the next step. k_ is the wagon being served; past 3 the
 * train leaves and switchMode takes over. The steps are chained by timers and tween callbacks,
 * which hold weak pointers to display objects because a phase change can remove those objects
 * midway.
 */
#include "games/language/verbs/verbs.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "app/ui.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/files/Files.h"
#include "engine/particles/Emitter.h"
#include "engine/particles/ParticleService.h"
#include "games/language/verbs/verbs_art.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

constexpr const char* kSmokePath = "particles/smoke/smoke.pex";
constexpr const char* kTrackImage = "images/train/track.png";
constexpr const char* kLocoImage = "images/train/train1.png";
constexpr const char* kWagonImage = "images/train/train2.png";
constexpr const char* kIconImage = "images/train/trainIcon.png";
constexpr float kStatusSize = 40, kIconSide = 50, kDimAlpha = 0.4f;
constexpr float kHeadingSize = 168, kHeadingOutline = -6, kDefinitionSize = 38, kDefinitionOutline = -2;
constexpr float kHeadingDy = 120, kDefinitionDy = 100, kExamplesDy = 50, kButtonDy = 140;
constexpr float kButtonSide = 90, kButtonPressed = 88;
// The praise caption starts kPraiseBelow under the bottom edge and rises to kPraiseRest above it.
// It later leaves to kPraiseRest below the edge, so that one constant serves both ends of the
// exit.
constexpr float kPraiseSize = 118, kPraiseShadow = 4, kPraiseBelow = 200, kPraiseRest = 120;
constexpr double kPraiseMs = 600, kPraiseHoldMs = 2000, kLineGrowMs = 500, kWordGrowMs = 300, kWordShrinkMs = 200;
constexpr float kBoardInsetW = 100, kBoardInsetH = 80, kBoardBorder = 8, kClosed = 0.0001f;
constexpr float kTreeJitterX = 30, kTreeJitterY = 20, kTreeEdge = 75, kTreeGap = 200;
// Where the smoke leaves the locomotive: its chimney, near the front.
constexpr float kChimneyDx = 118, kChimneyDy = -62;

const eng::Color kGreen(4 / 255.f, 152 / 255.f, 6 / 255.f);

// The centre of wagon k (1 to 3) relative to the locomotive's centre.
float wagonCentre(int k) {
  // With the sizes in the header the centres are -391, -772 and -1153: half the locomotive, the
  // coupling and half a wagon (198.5 + 2 + 190.5), then one wagon width more for each further
  // wagon.
  return -(VerbsGame::kLocoW / 2 + VerbsGame::kCoupling + VerbsGame::kWagonW / 2) - VerbsGame::kWagonW * static_cast<float>(k - 1);
}

}  // namespace

VerbsGame::VerbsGame(App& app) : GameScene(app, kKey, NextGameForm::None) {
  // Each visit takes the table afresh and in a new order, drawn from the app's one generator
  // (which a --seed option fixes); the generator is never seeded here.
  if (auto* files = engine().findService<eng::Files>()) {
    sentences_ = verbs::loadSentences(*files);
    if (auto text = files->readResource(kSmokePath)) {
      if (nlohmann::json::accept(*text)) {
        // The text is kept only once it is known to parse, because makeSmoke parses it again for
        // every emitter. While smokeText_ stays unset, makeSmoke makes nothing.
        smokeText_ = *text;
      } else {
        eng::logLine(std::string("verbs: ") + kSmokePath + " is not JSON; the trains run without smoke");
      }
    } else {
      eng::logLine(std::string("verbs: no ") + kSmokePath + "; the trains run without smoke");
    }
  }
  if (sentences_.empty()) eng::logLine("verbs: no sentences; the wagons pass without a board");
  app.qel.shuffle(sentences_);
}

VerbsGame::~VerbsGame() = default;

void VerbsGame::registerScene(App& app) {
  installVerbsArt();
  // The factory keeps a reference to app, so app must outlive the registration.
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<VerbsGame>(app); });
}

// ---- Scene hooks ----

void VerbsGame::onShowWill() {
  backgrounds_ = layBackground(2);
  // The second copy stands one screen width (less 4 units) to the right of the first.
  if (backgrounds_.size() == 2)
    backgrounds_[1]->x = backgrounds_[0]->x + static_cast<float>(app().screenWidth) - 4;
}

void VerbsGame::onShowDid() {
  // The content group has to exist before nextGame runs, since the first step builds the train
  // inside it.
  content_ = eng::newGroup(view());
  buildStatus();
  nextGame();  // the first train counts one lesson-plan play
  app().qel.makeExitUI(*status_);
}

void VerbsGame::onHideWill() {
  counts_ = {};
  tapped_ = 0;
  removeRunnerListeners();
  for (auto& id : introTweens_) cancelTween(id);
  introTweens_.clear();
}

void VerbsGame::startNextRound(const NextGameArgs&) { nextStep(); }

// Reached from nextGame through startNextRound, and directly from switchMode.
void VerbsGame::nextStep() {
  if (!isActive()) return;
  if (mode_ == Mode::Lesson) {
    // fresh_ marks the first step of a phase, which builds the train instead of advancing it.
    // Without it the first call would run nextLesson, lighting an icon for a wagon nobody has
    // served and starting at wagon 2.
    if (fresh_) {
      fresh_ = false;
      buildTrain();
    } else {
      nextLesson();
    }
  } else {
    fresh_ = false;
    buildRunner();
  }
  // After a phase change content_ is newer than the status line and would cover it. This also
  // lifts the status line above the flash, which is why switchMode keeps it at alpha 0 until the
  // flash has gone.
  if (status_) status_->toFront();
}

// ---- Status line and score ----

void VerbsGame::buildStatus() {
  const float left = static_cast<float>(app().screenLeft), top = static_cast<float>(app().screenTop);
  status_ = eng::newGroup(view());
  eng::TextOptions o;
  o.parent = status_.get();
  o.font = kAppFont;
  o.fontSize = kStatusSize;
  o.text = "Score: 0";
  scoreText_ = eng::newText(o);
  scoreText_->name = "scoreText";
  scoreText_->anchorX = 0;
  scoreText_->x = left + 20;
  scoreText_->y = top + 35;
  o.text = "Lives:";
  auto lives = eng::newText(o);
  lives->name = "livesText";
  lives->anchorX = 0;
  lives->x = left + 20;
  lives->y = top + 85;
  // The label is anchored at its left edge, so x plus width is its right end; 15 units of space
  // and half an icon then give the centre of the first icon.
  float x = lives->x + lives->width() + 15 + kIconSide / 2;
  for (int i = 0; i < 3; ++i) {
    auto icon = eng::newImage(status_.get(), kIconImage, kIconSide, kIconSide);
    icon->name = "trainIcon" + std::to_string(i + 1);
    icon->x = x + kIconSide * static_cast<float>(i);
    icon->y = lives->y;
    icon->alpha = kDimAlpha;
    icons_[static_cast<std::size_t>(i)] = icon;
  }
}

void VerbsGame::setScore(double amount, bool add) {
  // Adding goes through the rule in addToScore, while setting replaces the score outright; wordTap
  // uses the first for a finished wagon and the second to wipe the score.
  score_ = add ? verbs::addToScore(score_, amount) : amount;
  if (scoreText_) scoreText_->setText(verbs::scoreText(score_));
}

// ---- The train of wagons ----

void VerbsGame::buildTrain() {
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  const float left = static_cast<float>(app().screenLeft);
  auto group = eng::newGroup(content_.get());
  // The two track pictures meet at the middle of the screen and together cover 1176 units to
  // either side of it.
  for (float dx : {-kTrackW / 2, kTrackW / 2}) {
    auto track = eng::newImage(group.get(), kTrackImage, kTrackW, kTrainH);
    track->x = mx + dx;
    track->y = my;
  }
  // The locomotive sits at the group's origin and the wagons at negative x, so moving the group's
  // x alone moves the whole train.
  train_ = eng::newGroup(group.get());
  train_->name = "train";
  train_->x = left;
  train_->y = my;
  auto loco = eng::newImage(train_.get(), kLocoImage, kLocoW, kTrainH);
  loco->name = "locomotive";
  for (int k = 1; k <= 3; ++k) {
    auto wagon = eng::newImage(train_.get(), kWagonImage, kWagonW, kTrainH);
    wagon->name = "wagon" + std::to_string(k);
    wagon->x = wagonCentre(k);
  }
  // Seven trees along each edge.
  const float firstX = mx - 3 * kTreeGap;
  for (float y : {static_cast<float>(app().screenTop) + kTreeEdge, static_cast<float>(app().screenBottom) - kTreeEdge}) {
    for (int i = 0; i < 7; ++i) makeTree(*group, firstX + kTreeGap * static_cast<float>(i), y);
  }

  // The board, closed to a point at the screen's centre.
  board_ = eng::newGroup(group.get());
  board_->name = "board";
  board_->x = mx;
  board_->y = my;
  auto shade = eng::newRect(board_.get(), 0, 0, static_cast<float>(app().screenWidth), static_cast<float>(app().screenHeight));
  shade->setFillColor(0, 0, 0, 0.5f);
  auto panel = eng::newRoundedRect(board_.get(), 0, 0, static_cast<float>(app().screenWidth) - kBoardInsetW,
                                   static_cast<float>(app().screenHeight) - kBoardInsetH, 24);
  panel->setFillColor(eng::Color(222 / 255.f, 190 / 255.f, 140 / 255.f));
  panel->setStrokeColor(eng::Color(120 / 255.f, 72 / 255.f, 30 / 255.f));
  panel->strokeWidth = kBoardBorder;
  board_->xScale = board_->yScale = kClosed;
  boardOpen_ = false;

  // k_ is 1 here: it starts so, and switchMode resets it before a new train is built.
  moveTrain(k_, kArriveMs);
  std::weak_ptr<eng::Group> weakTrain = train_;
  // The train sets off after kMoveWaitMs (500 ms), so smoke and horn come half a second into the
  // ride. The weak pointer lets the timer do nothing if the train has been dropped by then.
  after(kSmokeAfterMs, [this, weakTrain] {
    auto t = weakTrain.lock();
    if (!t || t->isRemoved()) return;
    makeSmoke(*t, kChimneyDx, kChimneyDy);
    playSound("trainHorn");
  });
}

std::shared_ptr<eng::Image> VerbsGame::makeTree(eng::Group& parent, float x, float y) {
  auto& random = engine().service<eng::Random>();
  int k = static_cast<int>(random.random(1, 4));
  // Tree 2 is laid out wider than the others at the same height.
  auto tree = eng::newImage(&parent, "images/train/tree" + std::to_string(k) + ".png", k == 2 ? 234.f : 168.f, 134);
  tree->x = x + static_cast<float>(random.random(-static_cast<int>(kTreeJitterX), static_cast<int>(kTreeJitterX)));
  tree->y = y + static_cast<float>(random.random(-static_cast<int>(kTreeJitterY), static_cast<int>(kTreeJitterY)));
  return tree;
}

// Returns null when there are no smoke parameters, so a caller that uses the emitter must check
// it.
std::shared_ptr<eng::ParticleEmitter> VerbsGame::makeSmoke(eng::Group& parent, float x, float y) {
  if (smokeText_.empty()) return nullptr;
  auto params = eng::ParticleParams::fromJson(smokeText_, kSmokePath);
  auto emitter = eng::ParticleService::of(engine()).newEmitter(&parent, std::move(params), x, y);
  emitter->name = "smoke";
  // Behind the locomotive's chimney, not over it.
  emitter->toBack();
  return emitter;
}

// Brings the given wagon to the centre of the screen and then opens the board; a number above 3
// drives the train off and starts the phase change instead.
void VerbsGame::moveTrain(int wagon, double ms) {
  double wait = kMoveWaitMs;
  if (boardOpen_) {
    closeBoard();
    // closeBoard needs the same 500 + 700 = 1200 ms to wait and shrink, so the train does not move
    // until the board is shut. If the board's timing changes, this sum must follow it.
    wait = kBoardWaitMs + kBoardMs;
  }
  std::weak_ptr<eng::Group> weakTrain = train_;
  after(wait, [this, wagon, ms, weakTrain] {
    auto t = weakTrain.lock();
    if (!t) return;
    const float mx = static_cast<float>(app().screenMiddleX);
    eng::TweenOptions o;
    o.easing = Easing::inOutQuad;
    if (wagon <= 3) {
      o.time = ms;
      o.onComplete = [this] { openBoard(); };
      // The wagon's offset is negative, so subtracting it puts the train's origin right of the
      // middle: mx + 391 for wagon 1, mx + 772 for wagon 2. The wagon itself then stands at mx.
      tweenTo(t, {{"x", mx - wagonCentre(wagon)}}, std::move(o));
    } else {
      playSound("trainHorn");
      o.time = kLeaveMs;
      o.onComplete = [this] { switchMode(); };
      // The last wagon's centre ends one wagon width past the right edge, so its tail clears the
      // screen by half a wagon, 190.5 units.
      tweenTo(t, {{"x", static_cast<float>(app().screenRight) + kWagonW - wagonCentre(3)}}, std::move(o));
    }
  });
}

void VerbsGame::openBoard() {
  std::weak_ptr<eng::Group> weakBoard = board_;
  after(kBoardWaitMs, [this, weakBoard] {
    auto b = weakBoard.lock();
    if (!b) return;
    // Set when the board starts to grow, not when it is full size, so a moveTrain call in between
    // still closes it.
    boardOpen_ = true;
    eng::TweenOptions o;
    o.time = kBoardMs;
    o.onComplete = [this, weakBoard] {
      // switchMode may have replaced or dropped the board while it was growing; the sentence is
      // laid out only on the board that is still current.
      if (auto live = weakBoard.lock(); live && live == board_ && !live->isRemoved()) showSentence();
    };
    tweenTo(b, {{"xScale", 1}, {"yScale", 1}}, std::move(o));
  });
}

void VerbsGame::closeBoard(std::function<void()> then) {
  // Taps stop counting at once, though the sentence stays visible through the wait and the
  // shrinking.
  sentenceLive_ = false;
  boardOpen_ = false;
  std::weak_ptr<eng::Group> weakBoard = board_;
  after(kBoardWaitMs, [this, weakBoard, then = std::move(then)] {
    auto b = weakBoard.lock();
    if (!b) return;
    eng::TweenOptions o;
    o.time = kBoardMs;
    o.onComplete = [this, weakBoard, then] {
      // The sentence is removed only after the board has shrunk, and only if this is still the
      // current board; the follow-up, when given, runs after that.
      if (weakBoard.lock() == board_) clearSentence();
      if (then) then();
    };
    tweenTo(b, {{"xScale", kClosed}, {"yScale", kClosed}}, std::move(o));
  });
}

void VerbsGame::clearSentence() {
  // The words are children of the line groups in boardParts_, so removing the groups takes the
  // words off the screen too.
  for (auto& p : boardParts_) p->removeSelf();
  boardParts_.clear();
  words_.clear();
  target_.clear();
}

void VerbsGame::showSentence() {
  if (!isActive() || !board_) return;
  clearSentence();
  if (sentences_.empty()) {
    // Nothing to ask: the wagon is served without a question.
    setInputLock(true);
    // The next step goes to nextLesson, so the icon still lights and the train moves on, without
    // points or experience.
    nextGameAfter(kNextWagonAfterMs);
    return;
  }
  // The first sentence shown is number 0 of the shuffled list; after that the index steps by one
  // and wraps, so three sentences come as 0, 1, 2, 0. position_ is not reset between trains, so
  // the whole list is used before a sentence returns.
  if (shownAny_) position_ = (position_ + 1) % sentences_.size();
  shownAny_ = true;
  const verbs::Sentence& sentence = sentences_[position_];
  const float boardW = static_cast<float>(app().screenWidth) - kBoardInsetW;
  // The board's origin is the screen's centre, so the top edge is negative in its coordinates.
  // With a top of -384 the heading lands at -264, the definition at -164, the examples at -114 and
  // the button at -24, above the sentence lines at 120 and 220.
  const float top = static_cast<float>(app().screenTop) - static_cast<float>(app().screenMiddleY);

  // The two lines, each laid left to right and then centred; a line too wide for the board
  // is shown smaller.
  counts_ = {};
  tapped_ = 0;
  std::array<std::shared_ptr<eng::Group>, 2> lines{eng::newGroup(board_.get()), eng::newGroup(board_.get())};
  std::array<float, 2> cursor{0, 0};
  std::array<bool, 2> started{false, false};
  std::size_t line = 0;
  std::weak_ptr<GameScene> weak = weak_from_this();
  for (const auto& w : sentence) {
    if (w.isNewline()) {
      // Any further newline leaves the index at 1, so it cannot run past the two lines.
      line = 1;
      continue;
    }
    eng::TextOptions o;
    o.parent = lines[line].get();
    o.text = w.text;
    o.font = kAppFont;
    o.fontSize = kWordSize;
    auto word = eng::newObject<BoardWord>(lines[line].get(), o);
    word->tag = w.tag;
    word->setFillColor(0, 0, 0);
    word->name = "word" + std::to_string(words_.size() + 1);
    // The gap goes before a word, not after it, so a line has none at its ends and a full stop
    // sits close to the word before it. Words 100 and 60 wide get centres 50 and 152 and a line
    // width of 182; the centring below shifts them to -41 and 61.
    if (started[line] && w.text != ".") cursor[line] += kWordGap;
    word->x = cursor[line] + word->width() / 2;
    cursor[line] += word->width();
    started[line] = true;
    counts_.add(w.tag);
    // The weak pointer keeps a word's handler from holding the scene alive, and the check stops it
    // from using a scene that is gone.
    word->addEventListener("touch", [weak, this](eng::TouchEvent& e) {
      if (!weak.lock()) return false;
      return onTouch(e);
    });
    words_.push_back(word);
  }
  for (std::size_t i = 0; i < 2; ++i) {
    for (const auto& c : lines[i]->children()) c->x -= cursor[i] / 2;
    // Leaves 60 units free across the board: on a board 1000 wide, a line of 1175 is scaled to 940
    // / 1175 = 0.8, while a line of up to 940 keeps its size.
    float fit = cursor[i] > boardW - 60 ? (boardW - 60) / cursor[i] : 1.f;
    lines[i]->y = i == 0 ? kLine1Dy : kLine2Dy;
    lines[i]->xScale = lines[i]->yScale = 0.01f;
    eng::TweenOptions o;
    o.time = kLineGrowMs;
    o.easing = Easing::outBack;
    tweenTo(lines[i], {{"xScale", fit}, {"yScale", fit}}, std::move(o));
    boardParts_.push_back(lines[i]);
  }

  // The draw uses the tag counts, so every word must have been counted before it.
  target_ = verbs::drawTag(engine().service<eng::Random>(), counts_);
  const verbs::ClassText* text = verbs::classText(target_);
  if (!text) return;
  app().qel.sayWords({"verbs/tapallthe", "verbs/" + target_});

  auto& qel = app().qel;
  auto heading = qel.makeCustomText(text->heading, kAppFont, kHeadingSize, kHeadingOutline);
  heading->name = "heading";
  // "ADJECTIVE" at its full size would run under the corner controls of a narrow screen.
  fitToWidth(*heading, captionRoom());
  heading->y = top + kHeadingDy;
  board_->insert(heading);
  auto definition = qel.makeCustomText(text->definition, kAppFont, kDefinitionSize, kDefinitionOutline);
  definition->y = heading->y + kDefinitionDy;
  board_->insert(definition);
  auto examples = qel.makeCustomText(text->examples, kAppFont, kDefinitionSize, kDefinitionOutline);
  examples->y = definition->y + kExamplesDy;
  board_->insert(examples);
  ButtonOptions b;
  b.defaultSrc = b.overSrc = "images/spelling/play.png";
  b.defaultX = b.defaultY = kButtonSide;
  b.overX = b.overY = kButtonPressed;
  b.onRelease = [weak, this](eng::TouchEvent&) {
    if (weak.lock()) sayDefinition();
  };
  auto button = app().ui.newButton(b);
  button->name = "definitionButton";
  button->y = definition->y + kButtonDy;
  board_->insert(button);
  // The board group is reused for all three wagons, so whatever is inserted into it for one
  // sentence must be listed here, or clearSentence would leave it under the next one.
  boardParts_.insert(boardParts_.end(), {heading, definition, examples, button});
  sentenceLive_ = true;
}

void VerbsGame::sayDefinition() {
  // Stays silent while the wagon is being celebrated and while the board is closing.
  if (inputLocked() || target_.empty() || !sentenceLive_) return;
  app().qel.sayWords({"verbs/" + target_ + "_def"});
}

// The runner gets every touch phase, since it has to follow a swipe. On the board only the end of
// a touch counts; the other phases are reported as handled but do nothing.
bool VerbsGame::onTouch(eng::TouchEvent& event) {
  if (!isActive()) return false;
  if (mode_ == Mode::Play) {
    runnerTouch(event);
    return true;
  }
  if (event.phase != eng::TouchPhase::Ended || inputLocked()) return true;
  auto* word = dynamic_cast<BoardWord*>(event.target);
  if (word && sentenceLive_) wordTap(*word, event.x, event.y);
  return true;
}

void VerbsGame::wordTap(BoardWord& word, float x, float y) {
  // Runs before the checks below, so a tap on an untagged or already green word also cuts off the
  // voice.
  if (app().voiceChannel != 0) {
    if (auto* audio = engine().findService<eng::Audio>()) audio->stop(app().voiceChannel);
    app().voiceChannel = 0;
  }
  if (word.touched || word.tag.empty()) return;
  // A wrong tap clears the score but not the progress: words already green stay green and still
  // count towards the wagon.
  if (word.tag != target_) {
    playSound("spring");
    app().qel.statsAdd(key(), "wrong");
    setScore(0, false);
    return;
  }
  word.touched = true;
  ++tapped_;
  word.setFillColor(kGreen);
  app().qel.statsAdd(key(), "correct");
  app().qel.playBonusSound();
  app().qel.createParticles(view(), "stars", {}, 15, x, y);
  // Tweens take a shared pointer and the handler has only a reference, so the owner is looked up
  // by address.
  std::shared_ptr<eng::DisplayObject> self;
  for (const auto& w : words_)
    if (w.get() == &word) self = w;
  if (self) {
    std::weak_ptr<eng::DisplayObject> weakWord = self;
    eng::TweenOptions grow;
    grow.time = kWordGrowMs;
    grow.easing = Easing::outQuad;
    // The word may be cleared with its sentence while it grows, in which case the shrink is
    // skipped.
    grow.onComplete = [this, weakWord] {
      auto w = weakWord.lock();
      if (!w) return;
      eng::TweenOptions back;
      back.time = kWordShrinkMs;
      back.easing = Easing::inQuad;
      tweenTo(w, {{"xScale", 1}, {"yScale", 1}}, std::move(back));
    };
    tweenTo(self, {{"xScale", 1.3f}, {"yScale", 1.3f}}, std::move(grow));
  }
  // tapped_ rises once per word because touched blocks repeats, so with two words of the asked
  // class the second right tap finishes the wagon.
  if (tapped_ >= counts_.of(target_)) {
    celebrateWagon();
    setScore(kPointsPerWagon, true);
  }
}

void VerbsGame::celebrateWagon() {
  // Locked before the delay, not inside it: otherwise a stray tap on a wrong word in that half
  // second could wipe the points just won.
  setInputLock(true);
  after(kCelebrateAfterMs, [this] {
    auto& qel = app().qel;
    qel.addExp(1);
    std::string caption = qel.playCongrats();
    auto praise = qel.makeCustomText(caption, kAppFont, kPraiseSize, kPraiseShadow);
    praise->name = "praiseCaption";
    praise->x = static_cast<float>(app().screenMiddleX);
    const float bottom = static_cast<float>(app().screenBottom);
    praise->y = bottom + kPraiseBelow;
    // The caption belongs to content_, so a phase change removes it with everything else there.
    content_->insert(praise);
    std::weak_ptr<eng::DisplayObject> weakPraise = praise;
    eng::TweenOptions in;
    in.time = kPraiseMs;
    in.easing = Easing::outBack;
    in.onComplete = [this, weakPraise, bottom] {
      auto p = weakPraise.lock();
      if (!p) return;
      eng::TweenOptions out;
      out.time = kPraiseMs;
      // Rise, hold and exit take 600 + 2000 + 600 = 3200 ms, so the caption is gone before the
      // shorter wait of 3750 ms ends.
      out.delay = kPraiseHoldMs;
      out.easing = Easing::outBack;
      out.onComplete = [weakPraise] {
        if (auto gone = weakPraise.lock()) gone->removeSelf();
      };
      tweenTo(p, {{"y", bottom + kPraiseRest}}, std::move(out));
    };
    tweenTo(praise, {{"y", bottom - kPraiseRest}}, std::move(in));
    // When the draw is 1 the larger win effects play, and the next step waits longer to give them
    // time.
    if (engine().service<eng::Random>().random(1, 3) == 1) {
      qel.doWinEffects(*view());
      nextGameAfter(kNextAfterWinMs);
    } else {
      nextGameAfter(kNextWagonAfterMs);
    }
  });
}

void VerbsGame::nextLesson() {
  // Lights the icon of the wagon just finished, before k_ moves on; the range check keeps the
  // index within the three icons.
  if (k_ >= 1 && k_ <= 3) icons_[static_cast<std::size_t>(k_ - 1)]->alpha = 1;
  ++k_;
  counts_ = {};
  tapped_ = 0;
  // After the third wagon k_ is 4, which moveTrain takes as the signal to drive off.
  moveTrain(k_, kNextWagonMs);
}

// ---- The change between the phases ----

void VerbsGame::switchMode() {
  // switching_ stays set until the flash has faded out, so a second request during the change is
  // ignored.
  if (!isActive() || switching_) return;
  switching_ = true;
  status_->alpha = 0;
  auto flash = eng::newRect(view(), static_cast<float>(app().screenMiddleX), static_cast<float>(app().screenMiddleY),
                            static_cast<float>(app().screenWidth), static_cast<float>(app().screenHeight));
  flash->name = "flash";
  flash->setFillColor(1, 1, 1);
  flash->alpha = 0;
  std::weak_ptr<eng::Rect> weakFlash = flash;
  eng::TweenOptions in;
  in.time = kFlashInMs;
  // The worlds are swapped here, when the flash has reached full white, so the child does not see
  // the old one vanish.
  in.onComplete = [this, weakFlash] {
    if (mode_ == Mode::Lesson) {
      mode_ = Mode::Play;
    } else {
      // The listeners go before runner_ is reset below, so no frame or swipe can reach a runner
      // that has been destroyed.
      removeRunnerListeners();
      k_ = 1;
      mode_ = Mode::Lesson;
    }
    fresh_ = true;
    clearSentence();
    // Dropping these lets timers and callbacks still waiting on the old train or board find that
    // it is gone and stop.
    train_.reset();
    board_.reset();
    boardOpen_ = sentenceLive_ = false;
    runner_.reset();
    content_->removeSelf();
    content_ = eng::newGroup(view());
    // The new content group was added above the flash, so the flash must be raised again to hide
    // the building of the next phase.
    if (auto f = weakFlash.lock()) f->toFront();
    // Called directly rather than through nextGame, so a phase change does not count as another
    // lesson-plan play.
    nextStep();
    // The new phase's own timers already run during this hold: a new train starts rolling after
    // 500 ms, and its smoke and horn fall due at 1000 ms, as the white begins to fade.
    after(kFlashHoldMs, [this, weakFlash] {
      auto f = weakFlash.lock();
      if (!f) return;
      eng::TweenOptions out;
      out.time = kFlashOutMs;
      out.onComplete = [this, weakFlash] {
        if (auto gone = weakFlash.lock()) gone->removeSelf();
        status_->alpha = 1;
        switching_ = false;
      };
      tweenTo(f, {{"alpha", 0}}, std::move(out));
    });
  };
  tweenTo(flash, {{"alpha", 1}}, std::move(in));
}

}  // namespace lumora
