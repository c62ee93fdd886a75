/*
 * Runs the race as a cycle of driving and questions. Picking a car leads to startNextRound, which
 * sets both cars at the start and then calls startDriving; its timer calls askQuestion, and answer
 * moves one car and starts the driving again. When a car's move ends with enough progress, endRace
 * shows the result and schedules the next round. paused_ holds the road still outside the driving
 * phases, and the timer, sound channel and move handles are cleared as they end so that later
 * steps do not act on old ones.
 */
#include "games/math/place/place_scene.h"

#include <algorithm>

#include "app/ui.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "games/common/OptionsOverlay.h"
#include "games/math/place/place_art.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

// The wheel offsets below are measured on a car of this size, and the painted arches use the same
// two numbers, so a new car size means new values in all three places.
constexpr float kCarW = 418.5f, kCarH = 134.5f, kWheelSize = 84.5f;
constexpr float kStartDx = 140, kPlayerLaneDy = 110, kOpponentLaneDy = 300, kOpponentEntryDx = -200;
constexpr float kSteeringSize = 400, kSteeringPressed = 396, kSteeringDx = 390, kSteeringDy = 210;
constexpr float kSteeringText = 72, kPromptSize = 68, kChosenSize = 144, kCaptionSize = 112;
constexpr float kPickTitleSize = 96, kDriveOff = 1500;
constexpr double kDriveOffTime = 1000, kGrowMs = 500, kChosenGrowMs = 1500, kFadeMs = 300;

const char* const kRoads[] = {"road", "highway2", "highway3"};
const char* kBrakeClip = "sounds/brake.mp3";
const char* kEngineClip = "sounds/accel.mp3";

// Wheel offsets from each body's centre: left (x, y), right (x, y).
const float kWheelAt[PlaceGame::kCars][4] = {
    {-119, 34, 95, 34},
    {-112, 24, 108, 24},
    {-123, 25, 97, 25},
};

std::string carImage(int car) { return "images/place/car" + std::to_string(car) + ".png"; }
std::string placeVoice(int k) { return "place/type" + std::to_string(k); }
std::string digitVoice(int d) { return "numbers/" + std::to_string(d); }

}  // namespace

// The settings are read here because onShowWill already needs the road picture drawn by
// readSettings.
PlaceGame::PlaceGame(App& app) : GameScene(app, kKey, NextGameForm::None) { readSettings(); }

PlaceGame::~PlaceGame() = default;

// The painter is registered before the scene can be made, so it is in place when the first picture
// is loaded.
void PlaceGame::registerScene(App& app) {
  installPlaceArt();
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<PlaceGame>(app); });
}

// ---- Settings ----

void PlaceGame::readSettings() {
  auto& random = engine().service<eng::Random>();
  roadImage_ = kRoads[random.random(1, 3) - 1];
  // Read once when the state is made, so that the first read stores every default.
  difficulty_ = childSetting("places_difficulty", place::kDefaultDifficulty).text();
  places();
}

// The settings are read afresh on each call, so a place switched in the options counts from the
// next question without any copy to update. Only the text "true" switches a place on; anything
// else counts as off.
place::Places PlaceGame::places() {
  place::Places on{};
  for (int k = 1; k <= place::kPlaces; ++k) {
    on[static_cast<std::size_t>(k - 1)] = childSetting("places_type" + std::to_string(k), true).text() == "true";
  }
  if (std::none_of(on.begin(), on.end(), [](bool b) { return b; })) {
    // The panel never stores all four off; an edited file falls back to asking every place.
    eng::logLine("place: every place is off in the settings; asking all of them again");
    for (int k = 1; k <= place::kPlaces; ++k) setChildSetting("places_type" + std::to_string(k), true);
    on.fill(true);
  }
  return on;
}

// ---- Scene hooks ----

void PlaceGame::onShowWill() {
  road_ = layBackground(2, "images/bg/" + roadImage_ + ".jpg");
  if (auto* audio = engine().findService<eng::Audio>()) {
    brakeSound_ = audio->loadSound(kBrakeClip);
    engineSound_ = audio->loadSound(kEngineClip);
  }
}

void PlaceGame::onShowDid() {
  // The road stands still on the pick screen and stays so until startDriving clears this flag.
  paused_ = true;
  showPickScreen();
  addEnterFrame([this](double) { scrollRoad(); });
  buildOptions();
  // The button is built now but stays hidden until the first drive, as there is no play to hold
  // before that.
  setOptionsVisible(false);
  makeExitUI();
}

void PlaceGame::onHideWill() {
  // The wheels turn by the toolkit's endless tweens, which the frame does not hold.
  stopWheels();
  stopEngine();
}

void PlaceGame::onDestroy() {
  if (auto* audio = engine().findService<eng::Audio>()) {
    audio->release(engineSound_);
    audio->release(brakeSound_);
  }
  // Emptied handles make the checks in startEngine and askQuestion skip the sounds instead of
  // playing a released clip.
  engineSound_ = brakeSound_ = {};
}

void PlaceGame::scrollRoad() {
  if (!paused_) scrollBackground(road_, kRoadPerFrame);
}

// ---- Options ----

void PlaceGame::buildOptions() {
  float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  OptionsConfig c;
  // The difficulty on the left, the four places in two rows on the right (their captions are
  // too wide for one row).
  c.rows = {OptionRow::selector("Difficulty", {"Easy", "Normal", "Hard"}, "places_difficulty",
                                place::kDefaultDifficulty, mx - 330, my - 45)};
  const char* captions[] = {"Thousands", "Hundreds", "Tens", "Ones"};
  for (int k = 1; k <= place::kPlaces; ++k) {
    // Odd k goes in the left column and even k in the right, with 1 and 2 in the upper row. So k =
    // 3 lands at (mx + 40, my + 60).
    float x = mx + ((k - 1) % 2 == 0 ? 40.f : 380.f), y = my + ((k - 1) / 2 == 0 ? -150.f : 60.f);
    c.rows.push_back(OptionRow::toggle(captions[k - 1], "places_type" + std::to_string(k), true, x, y, true));
  }
  // While the panel is open the frame holds the play: the road's listener, every tween of the
  // view (the cars' moves and the turning wheels) and the question timer wait.
  c.onOpen = [this] { paused_ = true; };
  // Setting false without remembering the earlier value works because the button is shown only
  // while the cars drive. Showing it during a question would let the road run on behind the wheels
  // once the panel closes.
  c.onClose = [this] { paused_ = false; };
  // Only the difficulty is kept in a field, so it is the one setting to refresh here. It applies
  // from the opponent's next step, and progress already made stays.
  c.onSaved = [this] { difficulty_ = childSetting("places_difficulty", place::kDefaultDifficulty).text(); };
  options_ = OptionsOverlay::create(*this, std::move(c));
}

void PlaceGame::setOptionsVisible(bool visible) {
  if (options_) options_->setButtonVisible(visible);
}

// ---- Cars ----

std::shared_ptr<RaceCar> PlaceGame::makeCar(int car, float x, float y) {
  // Body and wheels are children of one group, so moving the group moves the whole car while the
  // wheels can turn on their own. The wheels are added after the body and so lie on top of it.
  auto group = eng::newObject<RaceCar>(view());
  group->i = car;
  group->x = x;
  group->y = y;
  // The clamp keeps the table index valid for a car number outside 1 to 3.
  const float* at = kWheelAt[std::clamp(car, 1, kCars) - 1];
  group->car = eng::newImage(group.get(), carImage(car), kCarW, kCarH);
  group->wheelL = eng::newImage(group.get(), "images/place/wheel.png", kWheelSize, kWheelSize);
  group->wheelL->x = at[0];
  group->wheelL->y = at[1];
  group->wheelR = eng::newImage(group.get(), "images/place/wheel.png", kWheelSize, kWheelSize);
  group->wheelR->x = at[2];
  group->wheelR->y = at[3];
  return group;
}

void PlaceGame::spinWheels() {
  for (auto* c : {&playerCar_, &opponentCar_}) {
    if (!*c) continue;
    app().qel.spinWheel((*c)->wheelL, 1000);
    app().qel.spinWheel((*c)->wheelR, 1000);
  }
}

void PlaceGame::stopWheels() {
  // Before the first race there is no opponent and no wheel has been set turning, so there is
  // nothing to stop. Past this line both pointers can be used without a test.
  if (!playerCar_ || !opponentCar_) return;
  for (auto* c : {&playerCar_, &opponentCar_}) {
    for (auto* w : {&(*c)->wheelL, &(*c)->wheelR}) {
      engine().tweens().cancelObject(w->get());
      (*w)->rotation = 0;
    }
  }
}

void PlaceGame::startEngine() {
  auto* audio = engine().findService<eng::Audio>();
  if (!audio || !engineSound_) return;
  // Stopping the earlier clip first keeps a single engine sound at a time; otherwise its channel
  // number would be overwritten and it could no longer be stopped.
  stopEngine();
  eng::PlayOptions o;
  // The clip may end after the scene is gone. The callback therefore holds a weak pointer and
  // touches the field only if that can still be locked.
  std::weak_ptr<GameScene> weak = weak_from_this();
  o.onComplete = [weak, this](bool) {
    // Once the clip is over its channel is free for other sounds, which must not be stopped.
    if (weak.lock()) engineChannel_ = 0;
  };
  engineChannel_ = audio->play(engineSound_, std::move(o));
}

void PlaceGame::stopEngine() {
  // The field is cleared before the stop call, so a second call finds 0 and leaves alone whatever
  // sound has the channel by then.
  int channel = engineChannel_;
  engineChannel_ = 0;
  if (channel == 0) return;
  if (auto* audio = engine().findService<eng::Audio>()) audio->stop(channel);
}

// ---- Pick screen ----

void PlaceGame::showPickScreen() {
  float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  pickTitle_ = app().qel.makeCustomText("Pick your car!", kAppFont, kPickTitleSize, 4);
  pickTitle_->x = mx;
  pickTitle_->y = static_cast<float>(app().screenTop + 80);
  pickTitle_->name = "pickTitle";
  view()->insert(pickTitle_);
  for (int i = 1; i <= kCars; ++i) {
    // The three cars stand 200 apart, at my - 140, my + 60 and my + 260.
    auto car = makeCar(i, mx, my + 200.f * static_cast<float>(i) - 340.f);
    car->name = "car" + std::to_string(i);
    car->addEventListener("touch", [this, i](eng::TouchEvent& e) {
      if (e.phase == eng::TouchPhase::Ended) pickCar(i);
      return true;  // every phase: nothing beneath the cars sees the touch
    });
    choices_.push_back(car);
  }
  app().qel.sayWords({"place/pickyourcar"});
}

void PlaceGame::pickCar(int car) {
  // A set playerCar_ means the choice has been made, so a second tap cannot swap the car or
  // schedule another first race.
  if (!isActive() || playerCar_ || car < 1 || car > kCars) return;
  playerCar_ = choices_[static_cast<std::size_t>(car - 1)];
  for (auto& c : choices_) {
    // The chosen car loses its listener too. It stays on screen through the races and would
    // otherwise go on swallowing touches.
    c->removeEventListeners("touch");
    if (c != playerCar_) c->removeSelf();
  }
  choices_.clear();
  playerCar_->name = "playerCar";
  playerCar_->player = true;
  playSound("pop");
  // Only the position is animated here. The start that steps are measured from is recorded later,
  // in startNextRound.
  tweenTo(playerCar_,
          {{"x", static_cast<float>(app().screenLeft + kStartDx)},
           {"y", static_cast<float>(app().screenMiddleY + kPlayerLaneDy)}},
          {.time = kBaseMs, .easing = Easing::outBack});
  tweenTo(pickTitle_, {{"y", static_cast<float>(app().screenTop - 400)}}, {.time = kBaseMs});
  // The first race; this call counts one play of a running lesson plan.
  nextGameAfter(kFirstRaceMs);
}

// ---- Races ----

void PlaceGame::startNextRound(const NextGameArgs&) {
  // Without a chosen car there is nothing to race, so a call from the pick screen changes nothing.
  if (!playerCar_) return;
  paused_ = true;
  raceOver_ = childWon_ = false;
  // The list holds weak pointers because a chosen number removes itself when it has grown. Those
  // no longer lock and are skipped.
  for (auto& weak : captions_) {
    if (auto c = weak.lock()) c->removeSelf();
  }
  captions_.clear();
  stopEngine();
  clearQuestion();
  if (pickTitle_) {
    pickTitle_->removeSelf();
    pickTitle_.reset();
  }

  auto& random = engine().service<eng::Random>();
  int other;
  // Each draw has a two in three chance of being another car, so the loop is short, and the child
  // never races against the same car.
  do {
    other = static_cast<int>(random.random(1, kCars));
  } while (other == playerCar_->i);

  // Both cars come back to the start: the child's where it started, a new opponent driving in.
  engine().tweens().cancelObject(playerCar_.get());
  // The tween behind this handle was just cancelled. Cancelling comes before the reset of x,
  // because a drive-off still running would pull the car away from the start again.
  playerCar_->move = 0;
  // In the first race no start has been recorded yet, so the car keeps the x it has.
  if (playerCar_->hasOrigX) playerCar_->x = playerCar_->origX;
  if (opponentCar_) opponentCar_->removeSelf();
  opponentCar_ = makeCar(other, static_cast<float>(app().screenLeft + kOpponentEntryDx),
                         static_cast<float>(app().screenMiddleY + kOpponentLaneDy));
  opponentCar_->name = "opponentCar";
  tweenTo(opponentCar_, {{"x", static_cast<float>(app().screenLeft + kStartDx)}},
          {.time = kBaseMs, .easing = Easing::outBack});
  // Both counts go back to 0 together; a leftover value would give one car a head start and could
  // end the race on its first step.
  playerCar_->progress = opponentCar_->progress = 0;
  playerCar_->player = true;
  opponentCar_->player = false;
  stopWheels();
  // The options button and the exit control stay above the cars.
  if (options_ && options_->button()) options_->button()->toFront();
  if (exitUI()) exitUI()->toFront();

  app().qel.sayWords({"place/instructions"});
  // The start is taken from where the cars stand when this fires, so the wait must outlast the
  // entry move. Read in mid-move, origX would shift every later step and the finish with it.
  after(kDriveOffMs, [this] {
    for (auto* c : {&playerCar_, &opponentCar_}) {
      (*c)->origX = (*c)->x;
      (*c)->hasOrigX = true;
    }
    startDriving();
  });
}

// Called at the start of a race and after each answer. Each call restarts the wheels, the engine
// sound and the wait for the next question.
void PlaceGame::startDriving() {
  paused_ = false;
  spinWheels();
  startEngine();
  // Cancelling first keeps at most one question pending, however often driving starts.
  cancelTimer(questionTimer_);
  questionTimer_ = after(kQuestionDelayMs, [this] {
    // The handle is cleared before the question is asked, so questionTimerRunning is already false
    // while the wheels are on screen.
    questionTimer_ = 0;
    askQuestion();
  });
  setOptionsVisible(true);
}

bool PlaceGame::questionTimerRunning() const {
  return questionTimer_ != 0 && engine().timers().isActive(questionTimer_);
}

// ---- Questions ----

void PlaceGame::askQuestion() {
  // A finished race sets raceOver_ and locks the input, so a question that comes due then is
  // dropped and does not cover the result.
  if (inputLocked() || raceOver_) return;
  setOptionsVisible(false);
  paused_ = true;
  stopEngine();
  if (auto* audio = engine().findService<eng::Audio>(); audio && brakeSound_) audio->play(brakeSound_);
  // The wheels are stopped by hand, as paused_ is read only by the road's listener.
  stopWheels();

  auto& random = engine().service<eng::Random>();
  place_ = place::drawPlace(random, places());
  // Each digit becomes one wheel's number with that digit in the asked place. As the four differ,
  // only the first wheel can be right: for the hundreds, digits 4, 7, 1 and 9 might give 462,
  // 3715, 108 and 980, and only 462 has 4 hundreds.
  auto digits = place::drawDigits(random);
  digit_ = digits[0];

  float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  std::vector<std::pair<float, float>> spots = {{mx - kSteeringDx, my + kSteeringDy},
                                                {mx - kSteeringDx, my - kSteeringDy},
                                                {mx + kSteeringDx, my + kSteeringDy},
                                                {mx + kSteeringDx, my - kSteeringDy}};
  // The right answer is always at index 0, so without the shuffle it would stay at the lower left
  // in every question.
  app().qel.shuffle(spots);

  // Both lists must be empty before they are filled, because answer uses the button's index to
  // look up its entry in wheels_.
  clearQuestion();
  for (std::size_t i = 0; i < digits.size(); ++i) {
    Wheel w;
    w.number = place::buildNumber(random, place_, digits[i]);
    w.text = place::withCommas(w.number);
    w.correct = i == 0;
    ButtonOptions o;
    o.defaultSrc = o.overSrc = "images/place/steering.png";
    o.defaultX = o.defaultY = kSteeringSize;
    o.overX = o.overY = kSteeringPressed;
    o.text = w.text;
    o.font = kAppFont;
    o.size = kSteeringText;
    o.emboss = true;
    // The index is captured rather than the wheel, which is about to be moved into the list.
    // answer checks it against the list's size, so a late release after the question has gone does
    // nothing.
    o.onRelease = [this, i](eng::TouchEvent&) { answer(i); };
    w.button = app().ui.newButton(o);
    // The number follows the order of the digits and not the place on screen, so "steering1" is
    // the right wheel wherever it lands.
    w.button->name = "steering" + std::to_string(i + 1);
    w.button->x = spots[i].first;
    w.button->y = spots[i].second;
    view()->insert(w.button);
    tweenFrom(w.button, {{"xScale", 0.01f}, {"yScale", 0.01f}}, {.time = kGrowMs, .easing = Easing::outBack});
    // Each button is also listed as a question part, so clearQuestion removes wheels, prompt lines
    // and the speak button in one loop.
    questionParts_.push_back(w.button);
    wheels_.push_back(std::move(w));
  }

  // For digit 4 and place 2 the two lines read "4 in the" and "hundreds place".
  const std::string lines[] = {std::to_string(digit_) + " in the", std::string(place::placeWord(place_)) + " place"};
  for (int i = 0; i < 2; ++i) {
    auto line = app().qel.makeCustomText(lines[i], kAppFont, kPromptSize, 3);
    line->x = mx;
    line->y = my - 40 + 80.f * static_cast<float>(i);
    line->name = "placePrompt" + std::to_string(i + 1);
    view()->insert(line);
    tweenFrom(line, {{"xScale", 0.01f}, {"yScale", 0.01f}}, {.time = kGrowMs, .easing = Easing::outBack});
    questionParts_.push_back(line);
  }

  ButtonOptions s;
  s.defaultSrc = s.overSrc = "images/speak.png";
  s.defaultX = s.defaultY = 100;
  s.overX = s.overY = 98;
  s.onRelease = [this](eng::TouchEvent&) { speakQuestion(); };
  auto speak = app().ui.newButton(s);
  speak->name = "speakButton";
  speak->x = mx;
  speak->y = my + 130;
  view()->insert(speak);
  tweenFrom(speak, {{"xScale", 0.01f}, {"yScale", 0.01f}}, {.time = kGrowMs, .easing = Easing::outBack});
  questionParts_.push_back(speak);

  if (exitUI()) exitUI()->toFront();
  // For the same example the keys are "place/whichsteering", "numbers/4" and "place/type2", said
  // in that order.
  app().qel.sayWords({"place/whichsteering", digitVoice(digit_), placeVoice(place_)});
}

void PlaceGame::speakQuestion() {
  // An empty wheels_ means that no question is open, so there is nothing to repeat.
  if (!isActive() || wheels_.empty()) return;
  // The words still being said are cut off first, so repeated taps do not pile up voices.
  app().qel.stopSFX();
  app().qel.sayWords({"place/whichhasa", digitVoice(digit_), placeVoice(place_)});
}

void PlaceGame::clearQuestion() {
  for (auto& part : questionParts_) {
    // The growing tween is cancelled before the part is removed, so it does not go on scaling an
    // object that has left the view.
    engine().tweens().cancelObject(part.get());
    part->removeSelf();
  }
  questionParts_.clear();
  wheels_.clear();
}

void PlaceGame::dropCaption(const std::string& text, float toY, bool fadeAfterHold, const std::string& name) {
  auto caption = app().qel.makeCustomText(text, kAppFont, kCaptionSize, 4);
  caption->x = static_cast<float>(app().screenMiddleX);
  caption->y = static_cast<float>(app().screenTop - 200);
  caption->name = name;
  view()->insert(caption);
  captions_.push_back(caption);
  // startNextRound may remove the caption while it is still held, so the callback keeps only a
  // weak pointer and skips the fade if the caption is gone.
  std::weak_ptr<eng::DisplayObject> weak = caption;
  eng::TweenOptions o{.time = kBaseMs, .easing = Easing::outBack};
  // Praise fades after its hold, while the race result stays up until startNextRound removes it.
  if (fadeAfterHold) {
    o.onComplete = [this, weak] {
      if (auto c = weak.lock()) tweenTo(c, {{"alpha", 0}}, {.time = kFadeMs, .delay = kCaptionHoldMs});
    };
  }
  tweenTo(caption, {{"y", toY}}, o);
}

void PlaceGame::answer(std::size_t index) {
  if (!isActive() || inputLocked() || index >= wheels_.size()) return;
  // Only the first release counts: the whole question goes at once.
  Wheel chosen = wheels_[index];
  // chosen is a copy, so its text and result can still be read after clearQuestion empties
  // wheels_. The position is taken now because the button leaves the view in the next step.
  float atX = chosen.button->x, atY = chosen.button->y;
  clearQuestion();
  app().qel.stopSFX();
  float praiseY = static_cast<float>(app().screenTop + 120);
  if (chosen.correct) {
    dropCaption(app().qel.playShortCongrats(), praiseY, true, "praiseCaption");
    app().qel.statsAdd(kKey, "correct");
    // The right answer moves the child's car and a wrong one the opponent's, so a question always
    // brings one of them nearer the finish.
    step(playerCar_);
  } else {
    step(opponentCar_);
    app().qel.statsAdd(kKey, "wrong");
    dropCaption(app().qel.playWrong(), praiseY, true, "praiseCaption");
  }

  auto number = app().qel.makeCustomText(chosen.text, kAppFont, kChosenSize, 4);
  number->x = atX;
  number->y = atY;
  // The number starts at half size where the wheel was and grows to full size there, then goes
  // away by itself.
  number->xScale = number->yScale = 0.5f;
  number->name = "chosenNumber";
  view()->insert(number);
  std::weak_ptr<eng::DisplayObject> weak = number;
  tweenTo(number, {{"xScale", 1}, {"yScale", 1}},
          {.time = kChosenGrowMs, .easing = Easing::outQuad, .onComplete = [weak] {
             if (auto n = weak.lock()) n->removeSelf();
           }});
  // It is listed with the captions as well, so a new round can remove it before its tween is over.
  captions_.push_back(number);

  // Driving resumes at once and the car makes its step while the road scrolls. The wait for the
  // next question starts here too.
  startDriving();
}

void PlaceGame::step(const std::shared_ptr<RaceCar>& car) {
  if (!car) return;
  // Progress counts steps and may be a fraction: on "easy" the opponent needs two wrong answers to
  // gain one whole step.
  car->progress += car->player ? 1.0 : place::opponentStep(difficulty_);
  double length = place::stepLength(app().screenRight, car->width(), car->origX);
  std::weak_ptr<RaceCar> weak = car;
  // A step still under way is replaced. No distance is lost, because the new target comes from
  // origX and the total progress and not from the current x: with a start at 100 and a length of
  // 140, progress 2 always leads to 380.
  cancelTween(car->move);
  car->move = tweenTo(car, {{"x", static_cast<float>(car->origX + length * car->progress)}},
                      {.time = kStepMs, .easing = Easing::linear, .onComplete = [this, weak] {
                         auto c = weak.lock();
                         if (!c) return;
                         c->move = 0;
                         // The finish is tested when the move ends, so the result appears once the
                         // car has arrived. The comparison is >= because "hard" goes from 4 to 6
                         // and skips 5.
                         if (c->progress >= place::kStepsToWin) endRace(c->player);
                       }});
}

void PlaceGame::endRace(bool childWon) {
  // The first car to finish decides the race; a step of the other car that ends later is ignored.
  if (raceOver_) return;
  raceOver_ = true;
  childWon_ = childWon;
  // The pending question goes first, since it would otherwise come up over the result. The lock
  // then makes answer ignore any release.
  cancelTimer(questionTimer_);
  setOptionsVisible(false);
  setInputLock(true);
  if (childWon) {
    app().qel.sayWords({"place/win"});
    dropCaption("YOU WON!", static_cast<float>(app().screenMiddleY), false, "raceResult");
    // Only a win gives experience points; a lost race leaves them as they are.
    app().qel.addExp(3);
  } else {
    app().qel.sayWords({"general/tryagain"});
    dropCaption("TRY AGAIN!", static_cast<float>(app().screenMiddleY), false, "raceResult");
  }
  for (auto* c : {&playerCar_, &opponentCar_}) {
    // Each car leaves from where it stands, so the winner keeps its lead on the way out. This move
    // is not stored in the car's move handle, which is why startNextRound cancels by object.
    tweenTo(*c, {{"x", (*c)->x + kDriveOff}}, {.time = kDriveOffTime});
  }
  nextGameAfter(kNextRaceMs);
}

}  // namespace lumora
