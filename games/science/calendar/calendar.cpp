/*
 * Shows the twelve months of the current year as flying cards and then asks one question after
 * another about a randomly chosen month. The intro ends by its timer or by the skip button, and
 * both lead to endIntro, which starts the first round. Each round shows a month card, waits, then
 * brings in the question and four answers, the first of which is the right one. The year and the
 * parsed content are fixed in the constructor and shared by all rounds.
 */
#include "games/science/calendar/calendar.h"

#include "app/ui.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/data/LocalTime.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/display/Shapes.h"
#include "engine/display/Text.h"
#include "engine/files/Files.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

// The twelfth card sets off at 12 * 500 = 6000 and lands at 6600, well before the intro ends at
// 11500.
constexpr double kIntroMs = 11500, kCardFlyMs = 600, kCardStepMs = 500;
constexpr double kCardHoldMs = 1000, kCardMoveMs = 600, kRiseMs = 600, kNextMs = 2500, kSlideMs = 400;
constexpr float kIntroScale = 0.35f, kQuestionCardScale = 0.65f;

struct Rgb {
  float r, g, b;
};
Rgb monthColour(int month) {
  switch (month) {
    case 2: return {237, 68, 159};
    case 3: return {101, 181, 83};
    case 5: case 11: return {225, 111, 0};
    case 7: case 9: case 12: return {181, 26, 26};
    case 8: case 10: return {116, 69, 22};
    default: return {39, 43, 219};  // January, April, June
  }
}

std::shared_ptr<eng::Text> plainText(eng::Group* parent, const std::string& words, float size, float x, float y,
                                     float width = 0) {
  eng::TextOptions o;
  o.parent = parent;
  o.text = words;
  o.font = kAppFont;
  o.fontSize = size;
  o.width = width;
  o.align = eng::TextAlign::Center;
  o.x = x;
  o.y = y;
  auto t = eng::newText(o);
  t->setFillColor(1, 1, 1);
  return t;
}

ScienceScene::Setup calendarSetup() {
  ScienceScene::Setup s;
  s.background = "images/bg/corkboard.jpg";
  s.backgroundVeil = 0.2f;
  s.start = ScienceScene::Start::ExitThenNextGame;
  s.clips = {{"intro", "voices/calendar/intro.mp3"}};
  s.cycleLength = 1;
  return s;
}

}  // namespace

CalendarGame::CalendarGame(App& app) : ScienceScene(app, kKey, calendarSetup()) {
  // The year of the device's local date, fixed for the visit.
  year_ = calendar::YearCalendar::build(app.engine.service<eng::LocalTime>().now().year);
  std::optional<std::string> json;
  // A missing Files service and a resource that can't be read both leave json empty. The parser
  // then gets an empty object, so content_ is set in either case.
  if (auto* files = app.engine.findService<eng::Files>()) json = files->readResource("science/calendar.json");
  if (!json) eng::logLine("calendar: no content file; questions about holidays are left out");
  content_ = calendar::parseContent(json.value_or("{}"));
}

CalendarGame::~CalendarGame() = default;

void CalendarGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<CalendarGame>(app); });
}

// ---- Month cards ----

std::shared_ptr<eng::Group> CalendarGame::makeMonthCard(int month) {
  auto card = eng::newGroup();
  card->name = "monthCard" + std::to_string(month);
  Rgb c = monthColour(month);
  auto back = eng::newRoundedRect(card.get(), 0, 0, 600, 620, 24);
  back->setFillColor(c.r / 255, c.g / 255, c.b / 255);
  // The month counts from 1 and the table from 0, so a month outside 1 to 12 would read past the
  // table.
  plainText(card.get(), calendar::kMonths[static_cast<std::size_t>(month - 1)], 54, 0, -274);
  const char* initials[7] = {"S", "M", "T", "W", "T", "F", "S"};
  for (int k = 1; k <= 7; ++k) plainText(card.get(), initials[k - 1], 32, 80.f * static_cast<float>(k - 4), -210);
  // Weekdays run from 1 for Sunday to 7 for Saturday, and a new row begins after each 7. If day 1
  // is a Wednesday, it has w = 4 and lies at x 0, y -140; day 4 ends the row at x 240, and day 5
  // starts the next at x -240, y -60. Six rows reach down to 300, still inside the card's half
  // height of 310.
  int row = 1;
  for (int d = 1; d <= year_.length(month); ++d) {
    int w = year_.weekday(month, d);
    float x = 80.f * static_cast<float>(w - 4), y = -220.f + 80.f * static_cast<float>(row);
    auto square = eng::newRect(card.get(), x, y, 80, 80);
    square->setFillNone();
    square->strokeWidth = 3;
    square->setStrokeColor(1, 1, 1);
    plainText(card.get(), std::to_string(d), 32, x - 16, y - 20);
    if (w == 7) ++row;
  }
  return card;
}

// ---- The intro ----

void CalendarGame::onShowDid() {
  makeExitUI();
  startIntro();
}

void CalendarGame::startIntro() {
  const float mx = midX(), my = midY();
  auto group = eng::newGroup(view());
  group->name = "calendarIntro";
  // Cards and skip button are children of this group, so endIntro can remove the whole intro in
  // one step.
  intro_ = group;
  for (int m = 1; m <= 12; ++m) {
    auto card = makeMonthCard(m);
    group->insert(card);
    card->x = mx;
    card->y = static_cast<float>(app().screenBottom) + 500;
    keep(card);
    const float cols[4] = {-1.5f, -0.5f, 0.5f, 1.5f};
    const float rows[3] = {-1, 0, 1};
    // Four columns and three rows, filled from left to right. July has index 6, so column 2 and
    // row 1, which puts it at mx + 120, my - 20.
    float tx = mx + 240.f * cols[(m - 1) % 4], ty = my + 230.f * rows[(m - 1) / 4] - 20;
    tweenTo(card, {{"x", tx}, {"y", ty}, {"xScale", kIntroScale}, {"yScale", kIntroScale}},
            {.time = kCardFlyMs, .delay = kCardStepMs * m, .easing = Easing::outBack});
  }
  auto skip = makeSkipButton(app(), [this] { endIntro(); });
  group->insert(skip);
  playDefinition("intro");
  introTimer_ = after(kIntroMs, [this] {
    // The timer has fired, so its id is cleared before endIntro passes it to cancelTimer.
    introTimer_ = 0;
    endIntro();
  });
  if (exitUI()) exitUI()->toFront();
}

// The skip button can come long before the timer. Cancelling the timer keeps it from ending the
// intro a second time and starting another round over the first.
void CalendarGame::endIntro() {
  auto group = intro_.lock();
  if (!isActive() || !group) return;
  if (definitionChannel() > 0 && audio()) audio()->stop(definitionChannel());
  cancelTimer(introTimer_);
  group->removeSelf();
  nextGame();  // counts a plan play, or opens a reward that is due
}

// ---- Questions ----

bool CalendarGame::startRound(int) {
  int month = 0;
  // Draws until the month differs from the last one asked. In the first round lastMonth_ is empty
  // and any month will do.
  do {
    month = randomInt(1, 12);
  } while (lastMonth_ && month == *lastMonth_);
  lastMonth_ = month;
  showQuestion(month);
  return true;
}

void CalendarGame::showQuestion(int month) {
  const float mx = midX(), my = midY();
  // Emptied at once although the new buttons come a second later, so answerTapped refuses every
  // index in between.
  answers_.clear();
  auto card = keep(makeMonthCard(month));
  view()->insert(card);
  card->x = mx;
  card->y = my;
  std::weak_ptr<eng::Group> weakCard = card;
  after(kCardHoldMs, [this, weakCard, month] {
    // The card may be gone when the wait is over; then no question is built either.
    auto c = weakCard.lock();
    if (!c) return;
    tweenTo(c, {{"y", midY() - 170}, {"xScale", kQuestionCardScale}, {"yScale", kQuestionCardScale}},
            {.time = kCardMoveMs, .easing = Easing::outBack});
    question_ = calendar::makeQuestion(app().qel, engine().service<eng::Random>(), year_, content_, month);
    const float sw = static_cast<float>(app().screenWidth) - (app().extraWideScreen ? 145.f : 60.f);
    const float bottom = static_cast<float>(app().screenBottom);
    // The shadow is made before the face so that it lies behind it. It keeps 4 units to the right
    // and below, because both rise the same distance in the same time.
    auto shadow = keep(plainText(view(), question_.text, 42, midX() + 4, bottom + 204, sw));
    shadow->setFillColor(0, 0, 0);
    auto face = keep(plainText(view(), question_.text, 42, midX(), bottom + 200, sw));
    face->name = "calendarQuestion";
    tweenTo(face, {{"y", midY() + 100}}, {.time = kRiseMs, .easing = Easing::outBack});
    tweenTo(shadow, {{"y", midY() + 104}}, {.time = kRiseMs, .easing = Easing::outBack});
    std::vector<float> slots = {-1.5f, -0.5f, 0.5f, 1.5f};
    app().qel.shuffle(slots);
    // Button k carries answer k and sits at index k in answers_, whatever slot it gets. The slots
    // put the buttons at -442.5, -147.5, 147.5 and 442.5 from the middle.
    for (std::size_t k = 0; k < 4; ++k) {
      auto b = keep(makeAnswerButton(app(), question_.answers[k], [this, k](Button&) { answerTapped(k); }));
      b->name = "calendarAnswer" + std::to_string(k + 1);
      view()->insert(b);
      b->x = midX() + 295.f * slots[k];
      b->y = bottom + 260;
      tweenTo(b, {{"y", bottom - 160}}, {.time = kRiseMs, .easing = Easing::outBack});
      answers_.push_back(b);
    }
    if (exitUI()) exitUI()->toFront();
  });
}

// A wrong answer costs only its button, which is hidden so that it can't be tapped again, and the
// round goes on. The right one locks input before the rest, so no further tap can give the point
// twice.
void CalendarGame::answerTapped(std::size_t index) {
  if (!isActive() || busy() || index >= answers_.size()) return;
  auto& qel = app().qel;
  if (index != 0) {
    qel.statsAdd(kKey, "wrong");
    qel.playTryAgain();
    answers_[index]->isVisible = false;
    return;
  }
  setInputLock(true);
  for (std::size_t i = 1; i < answers_.size(); ++i) answers_[i]->isVisible = false;
  qel.playBonusSound();
  nextGameAfter(kNextMs);
  qel.addExp(1);
  qel.statsAdd(kKey, "correct");
  tweenTo(answers_[0], {{"x", midX()}}, {.time = kSlideMs, .easing = Easing::outBack});
}

}  // namespace lumora
