/*
 * Drives the punctuation game from laid-out sentence to finished house. buildSentence() fills
 * blanks_, and blankIndex_ picks the mark that showBox() highlights and layTiles() offers. A right
 * tap passes through rightAnswer() to the crane, whose reports come back to onCraneReport(): the
 * part is picked, then placed, and only when the crane is home do the blank and floor indices move
 * on. nextAnswers() then chooses between the next blank and the next sentence. Delays and fades go
 * through after() and tween(), so callbacks are dropped once the controller is gone and stop() can
 * cancel what is pending.
 */
#include "games/language/punctuation/punctuation_play.h"

#include <algorithm>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/files/Files.h"
#include "engine/scene/SceneManager.h"
#include "toolkit/qel.h"

namespace lumora::punctuation {

namespace {
constexpr float kWordSize = 70, kTileMarkSize = 120, kTipSize = 24;
constexpr float kMarkBox = 80, kWordBox = 20, kBoxBelow = 8;
constexpr float kSentenceAbove = 140, kTilesBelow = 300, kTipAbove = 290;
constexpr float kSiteX = 500, kSiteY = 218;
// The slots lie 190 apart, and the row's centre is 45 left of the screen's middle.
constexpr float kSlotX[4] = {-330, -140, 50, 240};
constexpr double kFadeMs = 100, kTipFadeMs = 220, kGrowMs = 280;
const eng::Color kYellow(1, 0.85f, 0.2f, 1);
}  // namespace

PunctuationPlay::PunctuationPlay(App& app, PhaseCallback callback)
    : GamePlay(app, [&] {
        GamePlaySetup s;
        s.callback = std::move(callback);
        s.stagesAtScreenCentre = true;  // the controller stays at the origin: canvas coordinates
        return s;
      }()) {
  // Both lists need at least one entry whichever branch fills them: later code draws from 1 to
  // houses_.size() and takes a remainder by sentences_.size().
  if (auto* files = app.engine.findService<eng::Files>()) {
    sentences_ = loadSentences(*files);
    houses_ = loadHouses(*files);
  } else {
    sentences_ = parseSentences("");
    houses_ = parseHouses("");
  }
  // Insertion order sets the stacking: parts marked setBack go into the layer behind the other
  // parts, and the crane passes in front of both.
  tileLayer_ = eng::newGroup(this);
  backLayer_ = eng::newGroup(this);
  partLayer_ = eng::newGroup(this);
  crane_ = Crane::init(app);
  insert(crane_);
  sentence_ = eng::newGroup(this);
  sentence_->x = static_cast<float>(app.screenMiddleX);
  sentence_->y = static_cast<float>(app.screenMiddleY - kSentenceAbove);
  tip_ = eng::newGroup(this);
  tip_->x = static_cast<float>(app.screenMiddleX);
  tip_->y = static_cast<float>(app.screenMiddleY - kTipAbove);
  tip_->alpha = 0;
  eng::newImage(tip_.get(), "images/punctuation/hint_box.png", 800, 165);
  tipLabel_ = app.qel.makeCustomText(" ", kAppFont, kTipSize, -1, "white");
  tipLabel_->y = -25;
  tip_->insert(tipLabel_);
}

PunctuationPlay::~PunctuationPlay() = default;

Point PunctuationPlay::site() const {
  return {static_cast<float>(app().screenMiddleX + kSiteX), static_cast<float>(app().screenMiddleY + kSiteY)};
}

// A tip that is fading counts as shown only while its alpha is above one half.
bool PunctuationPlay::tipShown() const { return tipInProgress_ && tip_->alpha > 0.5f; }

// Runs fn once after ms. The weak check comes before fn, so fn may capture a plain this. It can't
// be used from the constructor: weak_from_this() is still empty there and fn would never run.
eng::TimerId PunctuationPlay::after(double ms, std::function<void()> fn) {
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  return app().engine.timers().performWithDelay(
      ms, [weak, fn = std::move(fn)](const eng::TimerEvent&) {
        if (!weak.expired()) fn();
      }, 1, weak);
}

// An id of 0 means nothing is pending. Callbacks also zero their own id when they fire, so a later
// cancel doesn't reach for a spent timer.
void PunctuationPlay::cancel(eng::TimerId& id) {
  if (id) app().engine.timers().cancel(id);
  id = 0;
}

// Starts a tween and records its id for stop(). Finished ids are dropped first, otherwise the
// endless pulse of showBox() would make tweens_ grow without limit.
eng::TweenId PunctuationPlay::tween(const std::shared_ptr<eng::DisplayObject>& o, const eng::TweenProps& p,
                                    eng::TweenOptions opt) {
  if (opt.onComplete) {
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    opt.onComplete = [weak, fn = std::move(opt.onComplete)] {
      if (!weak.expired()) fn();
    };
  }
  auto& tw = app().engine.tweens();
  std::erase_if(tweens_, [&](eng::TweenId id) { return !tw.isActive(id); });
  eng::TweenId id = tw.to(o, p, std::move(opt));
  if (id) tweens_.push_back(id);
  return id;
}

// ---- Start and houses ----

void PunctuationPlay::resetHouse() {
  // The draw runs from 1 to the number of houses, so 1 is taken off to get an index: a draw of 3
  // selects houses_[2]. The previous house is not excluded.
  house_ = static_cast<std::size_t>(app().engine.service<eng::Random>().random(1, static_cast<std::int64_t>(houses_.size())) - 1);
  floorIndex_ = 0;
}

void PunctuationPlay::start() {
  // stop() leaves started_ set, so a second start() does nothing.
  if (started_) return;
  started_ = true;
  // Shuffled once only; nextAnswers() then walks the list in order, so no entry returns before all
  // the others have been played.
  app().qel.shuffle(sentences_);
  sentenceIndex_ = 0;
  resetHouse();
  cancel(startTimer_);
  startTimer_ = after(kFirstSentenceMs, [this] {
    startTimer_ = 0;
    buildSentence();
    showBox();
    layTiles();
    promptAfter(100);
  });
}

// Both delays count from now: with ms = 200 the voice comes at 200 and the tiles open at 2200. The
// earlier pair is cancelled first, or an old enable timer could open the tiles too soon.
void PunctuationPlay::promptAfter(double ms) {
  cancel(promptTimer_);
  cancel(enableTimer_);
  promptTimer_ = after(ms, [this] {
    promptTimer_ = 0;
    app().qel.sayWords({"punctuation/build"});
  });
  enableTimer_ = after(ms + kEnableMs, [this] {
    enableTimer_ = 0;
    enabled_ = true;
  });
}

// Hands over the parts and then waits for the street's reports. placed_ is emptied and a new house
// drawn only on the completed report; play resumes from there, not from this call.
void PunctuationPlay::continuePlay() {
  PhaseEvent e{"add_house_in_bg_layer"};
  e.houseParts = placed_;
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  e.bgLayerHouseAddListener = [weak, this](const PhaseEvent& s) {
    if (weak.expired()) return;
    if (s.is("house_move_shifting_start")) {
      crane_->rotateTyre();
    } else if (s.is("house_move_shifting_completed")) {
      crane_->stopRotationTyre();
      placed_.clear();
      resetHouse();
      nextAnswers(true, [this] { promptAfter(200); });
    }
  };
  report(e);
}

void PunctuationPlay::stop() {
  app().qel.stopSFX();
  cancel(tipHide_);
  crane_->stop();
  for (auto* t : {&startTimer_, &promptTimer_, &enableTimer_, &nextTimer_, &tipTimer_}) cancel(*t);
  for (auto id : tweens_) app().engine.tweens().cancel(id);
  tweens_.clear();
  enabled_ = false;
}

// ---- The sentence ----

void PunctuationPlay::buildSentence() {
  // Tokens become words placed left to right on their line; afterwards lines are centred and
  // stacked around the group's origin. blanks_ holds the marks in reading order, so blankIndex_
  // must restart with it.
  sentence_->removeAll();
  words_.clear();
  blanks_.clear();
  blankIndex_ = 0;
  const PunctuationSentence& row = sentences_[sentenceIndex_];
  std::vector<std::shared_ptr<eng::Group>> lines{eng::newGroup(sentence_.get())};
  std::vector<std::vector<std::shared_ptr<WordObject>>> lineWords(1);
  for (const SentenceToken& t : row.textData) {
    // This token only breaks the line and makes no word.
    if (t.text == "newline") {
      lines.push_back(eng::newGroup(sentence_.get()));
      lineWords.emplace_back();
      continue;
    }
    auto w = std::make_shared<WordObject>();
    w->text = t.text;
    w->isPunctuationWord = isMark(t.text);
    float side = w->isPunctuationWord ? kMarkBox : kWordBox;
    w->box = eng::newImage(w.get(), "images/punctuation/empty_box.png", side, side);
    w->box->y = kBoxBelow;
    w->box->setFillColor(kYellow);
    w->glow = eng::newImage(w.get(), "images/punctuation/empty_box.png", side, side);
    w->glow->y = kBoxBelow;
    w->label = app().qel.makeCustomText(t.text, kAppFont, kWordSize, -2, "white");
    w->label->x = t.offset.x;
    w->label->y = t.offset.y;
    w->insert(w->label);
    w->box->alpha = w->glow->alpha = 0;
    if (w->isPunctuationWord) {
      w->label->alpha = 0;
      blanks_.push_back(w);
    }
    auto& line = lineWords.back();
    if (line.empty()) {
      w->x = 0;
    } else {
      const auto& prev = line.back();
      // x is a centre, so the step is both half widths plus the gap: widths 100 and 60 with a gap
      // of 10 give 90. A mark is pulled in to -15. After a mark, a further 26 comes off and the
      // token's spacingX is added, except for a word whose only predecessor on the line is that
      // mark.
      float gap = w->isPunctuationWord ? -15.f : 10.f;
      if (prev->isPunctuationWord && (w->isPunctuationWord || line.size() > 1)) gap += -26.f + t.spacingX;
      w->x = prev->x + prev->width() / 2 + w->width() / 2 + gap;
    }
    lines.back()->insert(w);
    line.push_back(w);
    words_.push_back(w);
  }
  // Marks in front of the words of their line; each line centred, set below the one before.
  float y = 0, prevH = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (auto& w : lineWords[i])
      if (w->isPunctuationWord) w->toFront();
    auto b = lines[i]->localBounds();
    float h = b.yMax > b.yMin ? b.yMax - b.yMin : 0;
    lines[i]->x = b.xMax > b.xMin ? -(b.xMin + b.xMax) / 2 : 0;
    if (i > 0) y += (prevH + h) / 2;
    lines[i]->y = y - (b.yMax > b.yMin ? (b.yMin + b.yMax) / 2 : 0);
    prevH = h;
  }
  // y now holds the last line's centre, so half of it centres the block: 0 and 90 become -45 and
  // 45.
  for (auto& l : lines) l->y -= y / 2;
  // Each sentence takes its own scale: a long one shrinks to fit, a short one after it does not
  // keep that smaller size.
  auto block = sentence_->localBounds();
  float width = block.xMax > block.xMin ? block.xMax - block.xMin : 0;
  // A block 1660 wide gets 830 / 1660 = 0.5; one of 830 or less stays at 1.
  float scale = width > kMaxWidth ? kMaxWidth / width : 1.f;
  sentence_->xScale = sentence_->yScale = scale;
}

// Fades in the box of the current blank and starts its pulse; does nothing when the sentence has
// no blank left.
void PunctuationPlay::showBox() {
  if (blankIndex_ >= blanks_.size()) return;
  auto w = blanks_[blankIndex_];
  eng::TweenOptions o;
  o.time = kFadeMs;
  tween(w->box, {{"alpha", 1}}, o);
  // The box breathes until it is answered.
  std::weak_ptr<WordObject> weak = w;
  auto pulse = std::make_shared<std::function<void(bool)>>();
  // The step holds itself only weakly; the running tween's completion keeps it alive.
  std::weak_ptr<std::function<void(bool)>> self = pulse;
  *pulse = [this, weak, self](bool shrink) {
    auto word = weak.lock();
    auto step = self.lock();
    // A label past half alpha means the mark has been answered, so the pulse ends at its next step
    // without needing a cancel.
    if (!word || !step || word->label->alpha > 0.5f) return;
    eng::TweenOptions p;
    // One cycle lasts 1200 ms: a wait of 200, a shrink to 0.8 in 400, then a return in 600. The
    // glow has no delay and so leads the shrinking box by 200 ms. Only the box's completion drives
    // the next step.
    p.time = shrink ? 400 : 600;
    p.delay = shrink ? 200 : 0;
    p.easing = shrink ? eng::Easing::inBounce : eng::Easing::linear;
    p.onComplete = [step, shrink] { (*step)(!shrink); };
    float s = shrink ? 0.8f : 1.f;
    tween(word->box, {{"xScale", s}, {"yScale", s}}, p);
    eng::TweenOptions g;
    g.time = shrink ? 400 : 600;
    tween(word->glow, {{"alpha", shrink ? 0.4f : 0.f}}, g);
  };
  (*pulse)(true);
}

// ---- Tiles ----

std::shared_ptr<AnswerTile> PunctuationPlay::makeTile(const HousePart& part, const std::string& mark, bool hideText) {
  // Builds both the tiles to tap and the package on the hook. The package is made with hideText,
  // since the tile's mark has faded by then. Answer flags and setBack keep their defaults and are
  // the caller's to set.
  auto t = std::make_shared<AnswerTile>();
  t->prms = part;
  t->answerText = mark;
  t->image = eng::newImage(t.get(), part.path, part.width, part.height);
  t->image->xScale = t->image->yScale = part.startScale;
  t->mark = app().qel.makeCustomText(mark, kAppFont, kTileMarkSize, -4, part.textColor);
  t->mark->x = part.textPoint.x;
  t->mark->y = part.textPoint.y - ((mark == "," || mark == ".") ? 5.f : 0.f);
  t->mark->isVisible = !hideText;
  t->insert(t->mark);
  return t;
}

void PunctuationPlay::layTiles() {
  clearTiles();
  if (blankIndex_ >= blanks_.size()) return;
  const std::string right = blanks_[blankIndex_]->text;
  auto& random = app().engine.service<eng::Random>();
  struct Option {
    std::string mark;
    bool right;
  };
  std::vector<Option> options;
  // The loop below reads four options, so wrongOptions() has to supply at least three.
  for (auto& m : wrongOptions(right, random)) options.push_back({m, false});
  options.push_back({right, true});
  app().qel.shuffle(options);
  // The clamp keeps to the top floor if floorIndex_ has run past the end.
  const HouseFloor& floor = house().at(std::min(floorIndex_, house().size() - 1));
  // A floor with fewer than four parts repeats its first one: A, B becomes A, B, A, A. It needs at
  // least one part. Parts and marks are shuffled separately, so the picture gives no hint of the
  // answer.
  std::vector<HousePart> parts = floor.partPrms;
  while (parts.size() < 4) parts.push_back(floor.partPrms.front());
  app().qel.shuffle(parts);
  // With the right mark in the third slot, the names run tile2, tile3, tile1, tile4.
  int wrongName = 2;
  for (std::size_t i = 0; i < 4; ++i) {
    auto t = makeTile(parts[i], options[i].mark, false);
    // Scripts find the right tile by its name: "tile1"; the others are "tile2".."tile4".
    t->name = "tile" + std::to_string(options[i].right ? 1 : wrongName++);
    t->x = static_cast<float>(app().screenMiddleX + kSlotX[i]);
    t->y = static_cast<float>(app().screenMiddleY + kTilesBelow);
    t->isAnswer = options[i].right;
    t->actualAnswer = right;
    t->placementPoint = floor.positionPoints;
    t->setBack = floor.setBack;
    // The tile owns this listener, so a strong pointer to itself would keep it alive for good.
    std::weak_ptr<AnswerTile> weak = t;
    t->addEventListener("touch", [this, weak](eng::TouchEvent& e) {
      if (e.phase != eng::TouchPhase::Ended) return true;
      if (auto tile = weak.lock()) onTileTap(tile);
      return true;
    });
    tileLayer_->insert(t);
    tiles_.push_back(t);
  }
}

void PunctuationPlay::clearTiles() {
  for (auto& t : tiles_) t->removeSelf();
  tiles_.clear();
}

// isHidden is set at once, not when the fade ends, so a tile on its way out ignores taps and can't
// be hidden twice. It stays in tiles_ until clearTiles().
void PunctuationPlay::hideTile(AnswerTile& t, bool shrink) {
  if (t.isHidden) return;
  t.isHidden = true;
  eng::TweenOptions o;
  o.time = kFadeMs;
  o.easing = eng::Easing::inQuad;
  eng::TweenProps p{{"alpha", 0}};
  if (shrink) {
    p.push_back({"xScale", 0.3f});
    p.push_back({"yScale", 0.3f});
  }
  tween(t.sharedAs<AnswerTile>(), p, o);
}

// enabled_ stays true after a right tap; further taps are stopped by isTouched on the chosen tile
// and isHidden on the rest.
void PunctuationPlay::onTileTap(const std::shared_ptr<AnswerTile>& tile) {
  if (!enabled_ || tile->isTouched || tile->isHidden) return;
  const std::string scene = app().engine.scenes().currentName();
  cancel(tipTimer_);
  if (tile->isAnswer) {
    tile->isTouched = true;
    cancel(tipHide_);
    hideTip();
    rightAnswer(tile);
    app().qel.playSound("engine");
    app().qel.statsAdd(scene, "correct");
    return;
  }
  hideTile(*tile, true);
  std::string right = tile->actualAnswer;
  // The tip concerns the mark that was wanted, not the one tapped. Another tap within the delay
  // cancels this timer and restarts the wait.
  tipTimer_ = after(kTipDelayMs, [this, right] {
    tipTimer_ = 0;
    showTip(right);
  });
  app().qel.playTryAgain();
  app().qel.playSound("spring");
  app().qel.statsAdd(scene, "wrong");
}

void PunctuationPlay::rightAnswer(const std::shared_ptr<AnswerTile>& tile) {
  Crane::Request r;
  r.pickPosition = {tile->x, tile->y};
  Point s = site();
  // placementPoint is relative to the site: (0, -100) drops the part 500 right of and 118 below
  // the screen's middle.
  r.dropPosition = {s.x + tile->placementPoint.x, s.y + tile->placementPoint.y};
  r.yFactor = tile->prms.yFactor;
  r.hookType = tile->prms.hookType;
  std::weak_ptr<AnswerTile> weak = tile;
  // tiles_ keeps the tile alive until the last report, and the locked pointer holds it through
  // that report while clearTiles() empties the list.
  r.callback = [this, weak](const PhaseEvent& e) {
    if (auto t = weak.lock()) onCraneReport(e, t);
  };
  crane_->moveInPickAndPlace(std::move(r));
  for (auto& t : tiles_)
    if (t != tile) hideTile(*t, false);
  app().qel.createParticles(this, "butterfly", {}, 10, tile->x, tile->y);
}

void PunctuationPlay::onCraneReport(const PhaseEvent& e, const std::shared_ptr<AnswerTile>& tile) {
  if (e.is("package_picked")) {
    eng::TweenOptions o;
    o.time = kFadeMs;
    std::weak_ptr<AnswerTile> weak = tile;
    // Once the mark has faded, a textless copy takes the tile's place on the hook at the same
    // position, while the tile itself fades out.
    o.onComplete = [this, weak] {
      auto t = weak.lock();
      if (!t) return;
      auto package = makeTile(t->prms, t->answerText, true);
      package->setBack = t->setBack;
      hideTile(*t, false);
      crane_->attachObjToHook(package, {t->x, t->y});
    };
    tween(tile->mark, {{"alpha", 0}}, o);
    // The blank shows its mark at once.
    if (blankIndex_ < blanks_.size()) {
      auto w = blanks_[blankIndex_];
      eng::TweenOptions f;
      f.time = kFadeMs;
      tween(w->label, {{"alpha", 1}}, f);
      tween(w->box, {{"alpha", 0}}, f);
      tween(w->glow, {{"alpha", 0}}, f);
      // The word sits inside a moved and scaled sentence group, so its position must be converted
      // before particles are made outside that group.
      auto c = w->localToContent(0, 0);
      app().qel.createParticles(nullptr, "butterfly", {}, 10, c.x, c.y);
      app().qel.playBonusSound();
    }
  } else if (e.is("package_placed")) {
    auto package = std::dynamic_pointer_cast<AnswerTile>(crane_->packageObj());
    if (!package) return;
    Point s = site();
    (package->setBack ? backLayer_ : partLayer_)->insert(package);
    package->x = s.x + tile->placementPoint.x;
    package->y = s.y + tile->placementPoint.y;
    eng::TweenOptions g;
    g.time = kGrowMs;
    g.easing = eng::Easing::inQuad;
    // Only the picture grows from startScale to endScale; the package group keeps its own scale.
    tween(package->image, {{"xScale", package->prms.endScale}, {"yScale", package->prms.endScale}}, g);
    app().qel.createParticles(this, "butterfly", {}, 10, package->x, package->y);
    placed_.push_back(package);
    app().qel.playBonusSound();
  } else if (e.is("crane_moved_to_start")) {
    clearTiles();
    // Both indices advance before the house check. With three floors and five blanks, the third
    // answer completes the house with blankIndex_ at 3, and the next house takes up the same
    // sentence at its fourth blank.
    ++floorIndex_;
    ++blankIndex_;
    if (floorIndex_ >= house().size()) {
      enabled_ = false;
      report(PhaseEvent{"house_completed"});
      return;
    }
    nextAnswers(false, {});
  }
}

// While blanks remain, the next one is asked at once, and without a prompt unless followUp gives
// one. At the end of a sentence it is read aloud and the next comes after a delay, but straight
// after a house the next sentence comes immediately and unread.
void PunctuationPlay::nextAnswers(bool afterHouse, std::function<void()> followUp) {
  if (blankIndex_ < blanks_.size()) {
    showBox();
    layTiles();
    if (followUp) followUp();
    return;
  }
  auto next = [this, afterHouse, followUp] {
    nextTimer_ = 0;
    sentenceIndex_ = (sentenceIndex_ + 1) % sentences_.size();
    buildSentence();
    // The new tiles stay closed until promptAfter() opens them. After a house that call comes from
    // followUp, so it isn't made here as well.
    enabled_ = false;
    if (!afterHouse) promptAfter(200);
    showBox();
    layTiles();
    if (followUp) followUp();
  };
  if (afterHouse) {
    next();
    return;
  }
  app().qel.sayWords({"punctuation/" + sentences_[sentenceIndex_].soundId});
  cancel(nextTimer_);
  nextTimer_ = after(kNextSentenceMs, next);
}

// ---- Tips ----

void PunctuationPlay::showTip(const std::string& right) {
  // A tip already up keeps its text and its time; further wrong taps don't extend it.
  if (tipInProgress_) return;
  tipInProgress_ = true;
  tipText_ = tipFor(right).text;
  app().qel.setCustomText(*tipLabel_, tipText_);
  eng::TweenOptions o;
  o.time = kTipFadeMs;
  o.easing = eng::Easing::outBack;
  tween(tip_, {{"alpha", 1}}, o);
  cancel(tipHide_);
  tipHide_ = after(kTipShowMs, [this] {
    tipHide_ = 0;
    hideTip();
  });
}

// tipInProgress_ stays true until the fade has ended, so no new tip can start on a box that is
// still fading out.
void PunctuationPlay::hideTip() {
  if (tipHiding_ || !tipInProgress_) return;
  tipHiding_ = true;
  eng::TweenOptions o;
  o.time = kTipFadeMs;
  o.easing = eng::Easing::inBack;
  o.onComplete = [this] {
    tipHiding_ = false;
    tipInProgress_ = false;
  };
  tween(tip_, {{"alpha", 0}}, o);
}

}  // namespace lumora::punctuation
