/*
 * Runs one round after another of a clock game. Each round clears the last one, builds a clock and
 * then either offers four written times for the one shown or lets the hands be dragged to an asked
 * time. The mode comes from a stored setting read at the start of each round. Touches lead to
 * pickAnswer or testClock, and a right result goes through solvedTell or solvedSet, which lock
 * input, give the reward and schedule the next round. What a round puts on screen is held in
 * items_ and clock_, so that clearRound can take it all away.
 */
#include "games/math/time/time_scene.h"

#include <algorithm>

#include "app/ui.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "games/common/OptionsOverlay.h"
#include "games/math/time/time_art.h"
#include "toolkit/owl_furniture.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;
using telltime::ClockTime;

// The minute hand reaches 310.2 from the pivot and the face has a radius of 330, so its tip stays
// inside the picture.
constexpr float kMinuteHandW = 55, kMinuteHandH = 310.2f, kHourHandW = 66, kHourHandH = 187;
// The pressed size is about 97 percent of the normal one in both directions, so the button shrinks
// evenly under a finger.
constexpr float kAnswerW = 241.33f, kAnswerH = 125.33f, kAnswerPressedW = 233.55f, kAnswerPressedH = 121.29f;
constexpr float kAnswerDigits = 62, kAnswerWords = 28;
// Prompts are made large and then scaled down: digits of size 140 at scale 0.55 show at 77, words
// of size 100 at 55.
constexpr float kPromptDigits = 140, kPromptWords = 100, kPromptScale = 0.55f, kSolvedScale = 0.7f;
constexpr float kPraiseSize = 118;
// The owl's picture reaches this far right of the screen's left edge.
constexpr float kOwlRight = 240;

const char* kTellVoice = "time/whattime";

}  // namespace

TimeGame::TimeGame(App& app) : GameScene(app, kKey, NextGameForm::None) { readSettings(); }

TimeGame::~TimeGame() = default;

// The factory holds app by reference, so the App must outlive the registration.
void TimeGame::registerScene(App& app) {
  installTimeArt();
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<TimeGame>(app); });
}

// ---- Settings ----

void TimeGame::readSettings() {
  // Read once when the state is made, so that the first read stores every default.
  childSetting("time_gt", 0);
  childSetting("time_accuracy", telltime::kDefaultAccuracy);
  childSetting("time_text", false);
}

// The setting is compared as text, so any stored form other than "true" means digits.
bool TimeGame::textTimes() { return childSetting("time_text", false).text() == "true"; }

// ---- Scene hooks ----

void TimeGame::onShowWill() {
  layBackground();
  owl_ = layOwlAndBranch();
}

void TimeGame::onShowDid() {
  // The panel comes before the first round because startNextRound shows its button and lifts it
  // above the clock. With options_ still null both steps would be skipped.
  buildOptions();
  nextGame();  // the first round; it counts one play of a running lesson plan
  makeExitUI();
}

void TimeGame::onHideWill() {
  // A finger still holding a hand lets go of it.
  for (Hand* h : {&hour_, &minute_}) {
    // Focus is released only when a hand of this scene has it, so another object's focus is left
    // alone.
    if (h->isFocus) engine().input().setFocus(nullptr);
    h->isFocus = h->dragging = false;
  }
}

// ---- Options ----

void TimeGame::buildOptions() {
  float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  OptionsConfig c;
  auto types = OptionRow::selector("Game Types", {"Both", "Tell Time", "Set Time"}, "time_gt", 0, mx - 350, my - 60);
  types.stored = OptionRow::StoredForm::Number;
  // The numbers follow the order of the labels: Both stores 0, Tell Time 2 and Set Time 1.
  // startNextRound relies on these values, so a reordered label needs its number moved with it.
  types.numbers = {0, 2, 1};
  auto accuracy = OptionRow::selector("Accuracy", {"Easy", "Normal", "Hard"}, "time_accuracy",
                                      telltime::kDefaultAccuracy, mx, my - 60);
  accuracy.stored = OptionRow::StoredForm::AsShown;
  c.rows = {types, accuracy, OptionRow::toggle("Text Times", "time_text", false, mx + 350, my - 60, false)};
  options_ = OptionsOverlay::create(*this, std::move(c));
}

void TimeGame::setOptionsVisible(bool visible) {
  if (options_) options_->setButtonVisible(visible);
}

// ---- Rounds ----

float TimeGame::clockX() const { return static_cast<float>(app().screenMiddleX) + kFaceDx; }
float TimeGame::clockY() const { return static_cast<float>(app().screenMiddleY); }

// Takes the middle between the screen's left edge and the face's left edge. With screenLeft 0 and
// screenMiddleX 600 the clock is centred at 860, its face begins at 530 and the result is 265.
float TimeGame::leftRegionCentre() const {
  return (static_cast<float>(app().screenLeft) + clockX() - kFaceSize / 2) / 2;
}

// Keeps 30 units free in the same strip: in the example of a face beginning at 530 the width is
// 500.
float TimeGame::leftRegionWidth() const {
  return clockX() - kFaceSize / 2 - static_cast<float>(app().screenLeft) - 30;
}

// Only ever shrinks: a text that fits keeps the given scale. A face 1000 wide at 0.55 measures
// 550, so for a width of 500 the scale becomes 0.55 * 500 / 550 = 0.5.
void TimeGame::fitWidth(const std::shared_ptr<CustomText>& text, float scale, float width) {
  float w = text->face()->width() * scale;
  if (w > width && w > 0) scale *= width / w;
  text->xScale = text->yScale = scale;
}

// Tweens are cancelled before their objects are removed, so that none goes on moving an object of
// the old round. It also works before the first round, when the lists are empty and clock_ is
// null.
void TimeGame::clearRound() {
  for (auto& item : items_) {
    engine().tweens().cancelObject(item.get());
    item->removeSelf();
  }
  items_.clear();
  answers_.clear();
  prompt1_.reset();
  prompt2_.reset();
  if (clock_) {
    engine().tweens().cancelObject(clock_.get());
    clock_->removeSelf();
    clock_.reset();
  }
  // The hands are children of the clock group and leave the screen with it; here only the scene's
  // own pointers are dropped.
  hour_.image.reset();
  minute_.image.reset();
  handsLive_ = false;
}

// The old round must be cleared first, because buildClock overwrites clock_ and both hands, and
// the old group could then no longer be reached for removal.
void TimeGame::startNextRound(const NextGameArgs&) {
  clearRound();
  solved_ = false;
  failedReleases_ = 0;
  setOptionsVisible(true);
  buildClock();

  int type = static_cast<int>(childSetting("time_gt", 0).numberOr(0));
  // A stored 0 means both modes, so one is drawn anew for each round. After that 1 is set mode and
  // any other number is tell mode.
  if (type == 0) type = static_cast<int>(engine().service<eng::Random>().random(1, 2));
  mode_ = type == 1 ? Mode::Set : Mode::Tell;
  if (mode_ == Mode::Set) {
    startSet();
  } else {
    startTell();
  }
  // The options button and the exit control stay above the round's items.
  if (options_ && options_->button()) options_->button()->toFront();
  if (exitUI()) exitUI()->toFront();
}

void TimeGame::buildClock() {
  clock_ = eng::newGroup(view());
  clock_->name = "clock";
  clock_->x = clockX();
  clock_->y = clockY();
  eng::newImage(clock_.get(), "images/time/clock.png", kFaceSize, kFaceSize);
  // Both hands turn about their bottom centre, which sits on the face's centre; the hour hand
  // lies above the minute hand.
  minute_ = Hand{eng::newImage(clock_.get(), "images/time/minutehand.png", kMinuteHandW, kMinuteHandH), true};
  minute_.image->anchorY = 1;
  minute_.image->name = "minuteHand";
  hour_ = Hand{eng::newImage(clock_.get(), "images/time/hourhand.png", kHourHandW, kHourHandH), false};
  hour_.image->anchorY = 1;
  hour_.image->name = "hourHand";
  clock_->alpha = 0;
  tweenTo(clock_, {{"alpha", 1}}, {.time = 500, .delay = 200});
}

void TimeGame::showOnClock(ClockTime t) {
  hour_.image->rotation = telltime::hourRotation(t);
  minute_.image->rotation = telltime::minuteRotation(t);
}

// ---- Tell mode ----

void TimeGame::startTell() {
  // The right time is entered first and stays at index 0 in times, texts and answers_. Only the
  // rows are shuffled, so the index never gives a place on screen.
  auto& random = engine().service<eng::Random>();
  time_ = telltime::drawTellTime(random);
  showOnClock(time_);
  app().qel.sayWords({kTellVoice});

  bool words = textTimes();
  std::vector<ClockTime> times = {time_};
  std::vector<std::string> texts = {telltime::timeText(time_, words)};
  while (texts.size() < 4) {
    ClockTime t = telltime::drawTellTime(random);
    std::string text = telltime::timeText(t, words);
    // Candidates are compared by their written text, since two buttons that read the same could
    // not be told apart. The loop ends only if drawTellTime can yield four different texts.
    if (std::find(texts.begin(), texts.end(), text) != texts.end()) continue;
    times.push_back(t);
    texts.push_back(text);
  }

  float my = static_cast<float>(app().screenMiddleY);
  // The rows are 150 apart and a button is 125.33 high, which leaves a gap of about 25.
  std::vector<float> rows = {my - 225, my - 75, my + 75, my + 225};
  app().qel.shuffle(rows);
  // The column is centred between the owl's right edge and the face. With screenLeft 0 and the
  // face beginning at 530 that is (240 + 530) / 2 = 385.
  float x = (static_cast<float>(app().screenLeft) + kOwlRight + clockX() - kFaceSize / 2) / 2;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    ButtonOptions o;
    o.defaultSrc = o.overSrc = "images/button_blue.png";
    o.defaultX = kAnswerW;
    o.defaultY = kAnswerH;
    o.overX = kAnswerPressedW;
    o.overY = kAnswerPressedH;
    o.text = texts[i];
    o.font = kAppFont;
    o.size = words ? kAnswerWords : kAnswerDigits;
    o.emboss = true;
    o.onRelease = [this, i](eng::TouchEvent&) { pickAnswer(i); };
    auto b = app().ui.newButton(o);
    b->name = "answer" + std::to_string(i + 1);
    b->x = x;
    b->y = rows[i];
    view()->insert(b);
    items_.push_back(b);
    answers_.push_back({b, times[i], texts[i], i == 0});
  }
}

// A wrong button is hidden at once, and hidden buttons are refused, so each one can count as wrong
// only once a round. This also holds for direct calls that don't come from a touch.
void TimeGame::pickAnswer(std::size_t index) {
  if (!isActive() || inputLocked() || index >= answers_.size()) return;
  Answer& a = answers_[index];
  if (!a.button->isVisible) return;
  if (a.right) {
    for (auto& other : answers_) {
      if (!other.right) other.button->isVisible = false;
    }
    tweenTo(a.button, {{"y", static_cast<float>(app().screenMiddleY)}},
            {.time = 500, .delay = 100, .easing = Easing::outBack});
    solvedTell(a.button);
    return;
  }
  a.button->isVisible = false;
  playSound("spring");
  app().qel.statsAdd(kKey, "wrong");
}

void TimeGame::solvedTell(const std::shared_ptr<Button>& right) {
  if (!isActive()) return;
  setInputLock(true);
  solved_ = true;
  setOptionsVisible(false);
  app().qel.addExp(2);
  app().qel.statsAdd(kKey, "correct");
  app().qel.doOwlWin(owl_);
  // playCongrats returns the words of the praise it plays, so the caption matches the voice.
  auto caption = app().qel.makeCustomText(app().qel.playCongrats(), kAppFont, kPraiseSize, 4);
  caption->name = "praiseCaption";
  caption->x = right->x;
  caption->y = static_cast<float>(app().screenBottom + 150);
  fitWidth(caption, 1, leftRegionWidth());
  view()->insert(caption);
  // Listing the caption in items_ lets the next clearRound remove it along with the buttons.
  items_.push_back(caption);
  tweenTo(caption, {{"y", static_cast<float>(app().screenBottom - 210)}}, {.time = 600, .easing = Easing::outBack});
  celebrateAndMoveOn();
}

// ---- Set mode ----

void TimeGame::startSet() {
  time_ = telltime::drawSetTime(engine().service<eng::Random>());
  app().qel.sayWords(telltime::setPromptVoices(time_));
  bool words = textTimes();
  float size = words ? kPromptWords : kPromptDigits, outline = words ? -3.f : -4.f;
  const std::string lines[] = {"Set the clock", telltime::setPromptLine(time_, words)};
  float x = leftRegionCentre(), my = static_cast<float>(app().screenMiddleY);
  for (int i = 0; i < 2; ++i) {
    auto line = app().qel.makeCustomText(lines[i], kAppFont, size, outline);
    line->name = "setPrompt" + std::to_string(i + 1);
    line->x = x;
    // The second line sits 1.2 times the scaled text size below the first: 140 * 0.55 * 1.2 = 92.4
    // for digits, 66 for words.
    line->y = my - 200 + size * kPromptScale * 1.2f * static_cast<float>(i);
    fitWidth(line, kPromptScale, leftRegionWidth());
    view()->insert(line);
    items_.push_back(line);
    (i == 0 ? prompt1_ : prompt2_) = line;
  }

  handsLive_ = true;
  for (Hand* h : {&hour_, &minute_}) {
    // The listener keeps a pointer to the member hour_ or minute_, not to the image, so it works
    // on the hand's current state.
    h->image->addEventListener("touch", [this, h](eng::TouchEvent& e) { return onHandTouch(*h, e); });
  }
}

// Returns true for every phase, even while the hands are dead, so the touch counts as handled
// here. A drag runs from Began, which takes focus, through Moved to Ended or Cancelled, which
// gives it back and tests the clock.
bool TimeGame::onHandTouch(Hand& hand, eng::TouchEvent& e) {
  if (!handsLive_ || !isActive() || !hand.image) return true;
  auto& input = engine().input();
  switch (e.phase) {
    case eng::TouchPhase::Began: {
      hand.dragging = true;
      hand.image->toFront();
      hour_.image->toFront();  // the hour hand always lies above the minute hand
      input.setFocus(hand.image.get(), e.id);
      hand.isFocus = true;
      // The face's centre is the group's own origin. It is converted to content coordinates
      // because the touch positions are compared with it in dragAngle.
      auto pivot = clock_->localToContent(0, 0);
      hand.x0 = pivot.x;
      hand.y0 = pivot.y;
      break;
    }
    case eng::TouchPhase::Moved:
      if (hand.isFocus) hand.image->rotation = telltime::dragAngle(hand.x0, hand.y0, e.x, e.y);
      break;
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled:
      // An end without a begin on this hand is ignored and doesn't count as a release. A plain tap
      // does count, even though the hand hasn't moved.
      if (!hand.isFocus) break;
      hand.dragging = false;
      input.setFocus(nullptr, e.id);
      hand.isFocus = false;
      ++failedReleases_;
      testClock();
      break;
  }
  return true;
}

// Follows the same steps as the end of a drag: turn, count, test. Outside set mode handsLive_ is
// false and the call does nothing.
void TimeGame::releaseHand(bool minute, float rotation) {
  if (!handsLive_ || !isActive()) return;
  Hand& h = minute ? minute_ : hour_;
  h.image->rotation = rotation;
  ++failedReleases_;
  testClock();
}

void TimeGame::testClock() {
  // The accuracy is read at every release, so a change saved during the round applies now.
  auto tolerance = telltime::toleranceFor(childSetting("time_accuracy", telltime::kDefaultAccuracy).text());
  if (telltime::handsShow(hour_.image->rotation, minute_.image->rotation, time_, tolerance)) {
    solvedSet();
    return;
  }
  // The release is counted before the test. Two wrong releases bring the count to 2 and record
  // nothing; a third wrong one makes it 3, records one "wrong" and starts again from 0. A third
  // release that is right returns above without a mark.
  if (failedReleases_ > 2) {
    app().qel.statsAdd(kKey, "wrong");
    failedReleases_ = 0;
  }
}

void TimeGame::solvedSet() {
  if (!isActive()) return;
  setInputLock(true);
  solved_ = true;
  handsLive_ = false;
  for (Hand* h : {&hour_, &minute_}) h->image->removeEventListeners("touch");
  // The tolerance accepts hands that are slightly off, so they are set to the exact time once the
  // round is solved.
  showOnClock(time_);
  setOptionsVisible(false);
  app().qel.addExp(1);
  app().qel.statsAdd(kKey, "correct");
  app().qel.doOwlWin(owl_);
  std::string praise = app().qel.playShortCongrats();
  if (prompt1_ && prompt2_) {
    app().qel.setCustomText(*prompt1_, praise);
    prompt2_->alpha = 0;
    float scale = kSolvedScale;
    // The width is measured after the praise has replaced the prompt, as the scale depends on the
    // new text. It is worked out here because fitWidth would apply it at once, while here it is
    // the goal of the tween. A face 800 wide gives 560 at 0.7, so a width of 500 makes it 0.7 *
    // 500 / 560 = 0.625.
    float w = prompt1_->face()->width() * scale;
    if (w > leftRegionWidth() && w > 0) scale *= leftRegionWidth() / w;
    prompt1_->xScale = prompt1_->yScale = 0.01f;
    tweenTo(prompt1_, {{"xScale", scale}, {"yScale", scale}, {"y", static_cast<float>(app().screenMiddleY)}},
            {.time = 600, .easing = Easing::outBack});
  }
  celebrateAndMoveOn();
}

// One solved round in three gets the large effects and a wait of 7 seconds; the others move on
// after 1.75 seconds.
void TimeGame::celebrateAndMoveOn() {
  if (engine().service<eng::Random>().random(1, 3) == 1) {
    app().qel.doWinEffects(*view());
    nextGameAfter(kCelebrationWaitMs);
  } else {
    nextGameAfter(kShortWaitMs);
  }
}

}  // namespace lumora
