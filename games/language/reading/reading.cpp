/*
 * Runs the reading lesson as two screens side by side: a scrolling story, and its questions one
 * screen width to the right. Each round enters through startNextRound(), and startStory() clears
 * the old round, chooses a story, lays it out and builds the first question off screen. slide()
 * moves both sides together, using the resting positions kept in the fields ending in X_.
 * answerTapped() steps question_ forward and, after the last question, asks the base scene for
 * another round. The input lock and onQuestions_ decide which taps count.
 */
#include "games/language/reading/reading.h"

#include <algorithm>

#include "app/ui.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/display/Shapes.h"
#include "engine/display/Text.h"
#include "engine/files/Files.h"
#include "engine/widgets/ScrollView.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

constexpr const char* kBackground = "images/bg/bingo.jpg";
constexpr const char* kIntroVoice = "reading/intro";
// The praise rises for 400 ms, holds for 400 and fades for 400, so it is gone at 1200, 200 ms
// before the next question appears.
constexpr double kSlideMs = 280, kNextQuestionMs = 1400, kPraiseRiseMs = 400, kPraiseFadeMs = 400;
constexpr float kScrollWidth = 800, kScrollLeftOfMiddle = 35, kColumnInset = 15;
constexpr float kTitleSize = 44, kParagraphSize = 36, kFooterSize = 16, kParagraphGap = 48, kTitleTop = 50;
constexpr float kNextW = 218.4f, kNextH = 195, kNextScale = 0.8f;
constexpr float kArticleW = 140.4f, kArticleH = 130;
constexpr float kHelpSize = 80, kEdgeInset = 24;
constexpr float kQuestionSize = 62, kQuestionWidth = 800, kQuestionAboveMiddle = 150;
constexpr float kAnswerW = 460, kAnswerH = 110, kAnswerColumn = 244, kAnswerRow1 = 100, kAnswerRow2 = 260;
constexpr float kPraiseSize = 118;
constexpr float kTitleButtonW = 325, kTitleButtonH = 121, kTitleColumn = 210;
constexpr float kCloseSize = 103.5f;

const eng::Color kBlack(0, 0, 0, 1);

}  // namespace

// Story numbers start at 1 and index stories_ less one, and the picker walks all kStories of them.
// Without a file service the list is therefore still given its full length.
ReadingGame::ReadingGame(App& app) : GameScene(app, kKey, NextGameForm::Value) {
  if (auto* files = app.engine.findService<eng::Files>()) stories_ = reading::loadStories(*files);
  else stories_.resize(reading::kStories);
}

ReadingGame::~ReadingGame() = default;

// The factory keeps a reference to app, so app has to outlive the registration.
void ReadingGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<ReadingGame>(app); });
}

// ---- Scene hooks ----

void ReadingGame::onShowWill() {
  layBackground(1, kBackground);
  // A white veil, so the picture shows only faintly behind the text.
  auto veil = eng::newRect(view(), static_cast<float>(app().screenMiddleX), static_cast<float>(app().screenMiddleY),
                           static_cast<float>(app().bg_sizes.w), static_cast<float>(app().bg_sizes.h));
  veil->setFillColor(1, 1, 1);
  veil->alpha = 0.85f;
}

// The help button and exit control must exist before nextGame(), because laying a story brings
// them to the front and startStory() resets the help button's place.
void ReadingGame::onShowDid() {
  ButtonOptions o;
  o.defaultSrc = o.overSrc = "images/button_help.png";
  o.defaultX = o.defaultY = kHelpSize;
  o.overX = o.overY = 78;
  o.onRelease = [this](eng::TouchEvent&) { showStoryPicker(); };
  help_ = app().ui.newButton(o);
  help_->name = "readingHelp";
  // A resting centre 64 in from the left edge, kept because slide() moves the button off screen
  // and has to bring it back.
  helpX_ = static_cast<float>(app().screenLeft) + kEdgeInset + kHelpSize / 2;
  help_->x = helpX_;
  help_->y = static_cast<float>(app().screenTop) + kEdgeInset + kHelpSize / 2;
  view()->insert(help_);
  makeExitUI();
  nextGame();  // the first story; counts one play of a running lesson plan
}

// A story number comes with a pick from the picker; without one, chooseStory() decides.
void ReadingGame::startNextRound(const NextGameArgs& args) { startStory(args.story); }

// ---- A story ----

void ReadingGame::cancelSlides() {
  // Old slides must end before a new one starts or positions are reset, or two tweens would pull
  // the same object to different places.
  for (auto& id : slides_) cancelTween(id);
  slides_.clear();
}

// answers_ and answerX_ run in parallel and are cleared together, since slide() reads answerX_[i]
// for each answer.
void ReadingGame::clearQuestion() {
  if (questionText_) questionText_->removeSelf();
  questionText_.reset();
  for (auto& a : answers_) a->removeSelf();
  answers_.clear();
  answerX_.clear();
}

// Everything from the last round is taken down before a story is chosen, so this works from either
// screen and in the middle of a slide.
void ReadingGame::startStory(std::optional<int> given) {
  if (!isActive()) return;
  cancelSlides();
  // Faded praise texts remain in the view until this point. The view owns them, so the list holds
  // weak pointers and skips those already gone.
  for (auto& weak : praise_) {
    if (auto p = weak.lock()) {
      engine().tweens().cancelObject(p.get());
      p->removeSelf();
    }
  }
  praise_.clear();
  // When the last round ended on the questions, the button is still one screen to the left; it is
  // put back without a slide.
  if (help_) {
    help_->x = helpX_;
    help_->isVisible = true;
  }
  question_ = 1;
  onQuestions_ = false;
  // The last right answer of a story leaves the lock set, and this releases it for the new one.
  setInputLock(false);
  if (scroll_) scroll_->removeSelf();
  scroll_.reset();
  title_.reset();
  paragraphs_.clear();
  if (next_) next_->removeSelf();
  next_.reset();
  if (article_) article_->removeSelf();
  article_.reset();
  clearQuestion();

  // last_ tells the chooser which story was shown before. If it returns nothing, the round stops
  // here with the old story already cleared.
  auto chosen = reading::chooseStory(engine().service<eng::Random>(), stories_, given, last_);
  if (!chosen) {
    eng::logLine("reading: no story can be shown");
    return;
  }
  story_ = last_ = chosen;
  layStory(stories_[static_cast<std::size_t>(*story_ - 1)], *story_);
  app().qel.sayWords({kIntroVoice});
  // The first question is built now, although unseen, so that slide() has something to bring in.
  buildQuestion();
}

void ReadingGame::layStory(const reading::Story& story, int number) {
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  const float sw = static_cast<float>(app().screenWidth), sh = static_cast<float>(app().screenHeight);

  eng::ScrollViewOptions so;
  // x is the view's centre, remembered in scrollX_ as its resting place on the story screen.
  so.x = scrollX_ = mx - kScrollLeftOfMiddle;
  so.y = my;
  so.width = kScrollWidth;
  so.height = sh;
  so.axis = eng::ScrollAxis::Vertical;
  so.friction = 0.972f;
  scroll_ = eng::newScrollView(engine(), view(), so);
  scroll_->name = "readingScroll";

  const float column = kScrollWidth - kColumnInset;
  // Adds a text block to the scroll view with its top left corner at the given height. Text wraps
  // at 785, so a block's height is known only once it is made; each block is therefore placed from
  // the measured height of the one before.
  auto text = [&](const std::string& words, const std::string& font, float size, float top) {
    eng::TextOptions o;
    o.text = words;
    o.font = font;
    o.fontSize = size;
    o.width = column;
    o.align = eng::TextAlign::Left;
    auto t = eng::newText(o);
    t->anchorX = 0;
    t->anchorY = 0;
    t->x = 0;
    t->y = top;
    t->setFillColor(kBlack);
    scroll_->insert(t);
    return t;
  };
  title_ = text(story.title, kAppFont, kTitleSize, kTitleTop);
  title_->name = "readingTitle";
  // With a title 60 high, the first paragraph starts at 50 + 30 + 48 = 128. If that paragraph is
  // 200 high it ends at 328, and the next starts at 376.
  float top = kTitleTop + title_->height() / 2 + kParagraphGap;
  // An unreadable body counts as an empty one: the title shows alone.
  auto body = engine().findService<eng::Files>() ? engine().service<eng::Files>().readResource(reading::bodyPath(number))
                                                 : std::nullopt;
  if (!body) eng::logLine("reading: no body for story " + std::to_string(number));
  // Starts at the title's lower edge so that the footer still has a place when there are no
  // paragraphs.
  float bottom = kTitleTop + title_->height();
  for (const auto& p : reading::paragraphs(body.value_or(""))) {
    auto t = text(p, "", kParagraphSize, top);
    paragraphs_.push_back(t);
    bottom = top + t->height();
    top = bottom + kParagraphGap;
  }
  // The footer's trailing line breaks let the story scroll clear of the screen's bottom.
  auto footer = text(story.footer + "\n\n\n\n", "", kFooterSize, bottom);
  // Moved down by its own height, which leaves a gap of that size above it: a footer 80 high under
  // text ending at 328 starts at 408.
  footer->y = bottom + footer->height();

  ButtonOptions n;
  n.defaultSrc = n.overSrc = "images/next.png";
  n.defaultX = kNextW;
  n.defaultY = kNextH;
  n.overX = 215.8f;
  n.overY = 192.4f;
  n.text = "Next";
  n.font = kAppFont;
  n.size = 42;
  n.emboss = true;
  n.onRelease = [this](eng::TouchEvent&) { showQuestions(); };
  next_ = app().ui.newButton(n);
  next_->name = "readingNext";
  next_->xScale = next_->yScale = kNextScale;
  // Half the scaled width is 87.36, so with the margin of 10 the centre lies 97.36 in from the
  // right edge.
  nextX_ = static_cast<float>(app().screenRight) - kNextW * kNextScale / 2 - 10;
  next_->x = nextX_;
  next_->y = my;
  view()->insert(next_);

  ButtonOptions a;
  a.defaultSrc = a.overSrc = "images/next_b.png";
  a.defaultX = kArticleW;
  a.defaultY = kArticleH;
  a.overX = 137.8f;
  a.overY = 127.4f;
  a.text = "Article";
  a.font = kAppFont;
  a.size = 22;
  a.emboss = true;
  a.onRelease = [this](eng::TouchEvent&) { showArticle(); };
  article_ = app().ui.newButton(a);
  article_->name = "readingArticle";
  articleX_ = static_cast<float>(app().screenLeft) + kNextW * kNextScale / 2;
  // Starts one screen to the right with the questions; articleX_ is where it rests after the
  // slide.
  article_->x = articleX_ + sw;
  article_->y = static_cast<float>(app().screenTop) + 4 + kArticleH / 2;
  view()->insert(article_);

  // The help button and the exit control stay above the story.
  if (help_) help_->toFront();
  if (exitUI()) exitUI()->toFront();
}

// ---- Questions ----

void ReadingGame::buildQuestion() {
  // This is also called from a delayed callback, when the scene may no longer be active.
  if (!isActive() || !story_) return;
  const auto& story = stories_[static_cast<std::size_t>(*story_ - 1)];
  if (question_ < 1 || question_ > static_cast<int>(story.questions.size())) return;
  const auto& q = story.questions[static_cast<std::size_t>(question_ - 1)];
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  // Question 1 waits one screen to the right, to slide in with the Next button.
  const float offset = question_ == 1 ? static_cast<float>(app().screenWidth) : 0.f;

  // A right answer hides this button, so each new question has to bring it back.
  if (article_) {
    article_->isVisible = true;
    article_->alpha = 1;
  }
  clearQuestion();

  eng::TextOptions o;
  o.text = q.text;
  o.font = kAppFont;
  o.fontSize = kQuestionSize;
  o.width = kQuestionWidth;
  o.align = eng::TextAlign::Center;
  questionText_ = eng::newText(o);
  questionText_->setFillColor(kBlack);
  questionText_->name = "readingQuestion";
  // The resting place is stored without the offset, so slide() works the same for the first
  // question and the later ones, which are built in place.
  questionX_ = mx;
  questionText_->x = mx + offset;
  questionText_->y = my - kQuestionAboveMiddle;
  view()->insert(questionText_);

  std::vector<std::pair<float, float>> cells = {{mx - kAnswerColumn, my + kAnswerRow1},
                                                {mx + kAnswerColumn, my + kAnswerRow1},
                                                {mx - kAnswerColumn, my + kAnswerRow2},
                                                {mx + kAnswerColumn, my + kAnswerRow2}};
  // Only the positions are shuffled. The answers keep their order in the data, where the first is
  // the right one, so answerTapped() can judge by index alone. The four cells limit kAnswers to
  // four.
  app().qel.shuffle(cells);
  for (std::size_t i = 0; i < reading::kAnswers; ++i) {
    ButtonOptions b;
    b.defaultSrc = b.overSrc = "images/button_blue_long.png";
    b.defaultX = kAnswerW;
    b.defaultY = kAnswerH;
    b.overX = 452;
    b.overY = 108;
    b.text = q.answers[i];
    b.font = kAppFont;
    b.size = 38;
    b.emboss = true;
    b.onRelease = [this, i](eng::TouchEvent& e) { answerTapped(i, e.x, e.y); };
    auto button = app().ui.newButton(b);
    button->name = "readingAnswer" + std::to_string(i + 1);
    button->index = static_cast<int>(i + 1);
    button->x = cells[i].first + offset;
    button->y = cells[i].second;
    view()->insert(button);
    answerX_.push_back(cells[i].first);
    answers_.push_back(button);
  }
  if (exitUI()) exitUI()->toFront();
}

// A wrong answer is only made invisible and the others stay open for another try. A right one
// locks input, which also blocks slides and the picker, until the next question is built or a new
// story starts.
void ReadingGame::answerTapped(std::size_t place, float x, float y) {
  if (!isActive() || inputLocked() || !onQuestions_ || place >= answers_.size()) return;
  auto& button = answers_[place];
  // Zero alpha marks an answer already tried, so it can't be counted wrong twice.
  if (button->alpha <= 0) return;
  auto& qel = app().qel;
  if (place != 0) {
    qel.statsAdd(kKey, "wrong");
    qel.playTryAgain();
    button->alpha = 0;
    return;
  }
  setInputLock(true);
  if (article_) article_->isVisible = false;
  qel.addExp(0.5);
  qel.playBonusSound();
  qel.createParticles(view(), "stars", {}, 12, x, y);
  auto praise = qel.makeCustomText(qel.playCongrats(), kAppFont, kPraiseSize, 3);
  praise->name = "readingPraise";
  praise->x = static_cast<float>(app().screenMiddleX);
  praise->y = static_cast<float>(app().screenBottom) - 200;
  view()->insert(praise);
  praise_.push_back(praise);
  tweenTo(praise, {{"y", static_cast<float>(app().screenMiddleY)}}, {.time = kPraiseRiseMs, .easing = Easing::outBack});
  tweenTo(praise, {{"alpha", 0}}, {.time = kPraiseFadeMs, .delay = kPraiseRiseMs + 400});
  qel.statsAdd(kKey, "correct");
  if (questionText_) questionText_->alpha = 0;
  for (auto& a : answers_) a->alpha = 0;
  // After the last question this runs past kQuestions; startStory() sets it back to 1.
  ++question_;
  if (question_ > reading::kQuestions) {
    nextGameAfter(kNextQuestionMs);  // a finished story counts one play
  } else {
    // The new question is built before the lock opens, so no tap can reach the old answers.
    after(kNextQuestionMs, [this] {
      buildQuestion();
      setInputLock(false);
    });
  }
}

// ---- The two screens ----

void ReadingGame::slide(bool toQuestions) {
  // Asking for the screen already shown does nothing. On a screen 1280 wide, going to the
  // questions sends the story side to -1280 from rest and the question side to its resting place;
  // going back sends the story side to rest and the question side to +1280. Targets are measured
  // from rest, not from where things are now, so a slide that interrupts another still ends in the
  // right place.
  if (!isActive() || inputLocked() || !scroll_ || onQuestions_ == toQuestions) return;
  cancelSlides();
  onQuestions_ = toQuestions;
  const float away = toQuestions ? -static_cast<float>(app().screenWidth) : 0.f;
  const float incoming = toQuestions ? 0.f : static_cast<float>(app().screenWidth);
  auto move = [this](const std::shared_ptr<eng::DisplayObject>& o, float x) {
    if (o) slides_.push_back(tweenTo(o, {{"x", x}}, {.time = kSlideMs}));
  };
  move(next_, nextX_ + away);
  move(scroll_, scrollX_ + away);
  move(help_, helpX_ + away);
  move(article_, articleX_ + incoming);
  move(questionText_, questionX_ + incoming);
  for (std::size_t i = 0; i < answers_.size(); ++i) move(answers_[i], answerX_[i] + incoming);
}

void ReadingGame::showQuestions() { slide(true); }
void ReadingGame::showArticle() { slide(false); }

// ---- The story picker ----

void ReadingGame::showStoryPicker() {
  // picker_ doubles as the open flag, so a second tap can't stack another picker. It opens only
  // from the story screen.
  if (!isActive() || picker_ || onQuestions_ || inputLocked()) return;
  playSound("pop");
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  picker_ = eng::newGroup(view());
  picker_->name = "readingPicker";
  auto cover = eng::newImage(picker_.get(), kBackground, static_cast<float>(app().bg_sizes.w / 1.25),
                             static_cast<float>(app().bg_sizes.h / 1.25));
  cover->x = mx;
  cover->y = my;
  // The cover takes touches and taps so that the story and buttons beneath don't react while the
  // picker is open.
  cover->addEventListener("touch", App::catchTouch);
  cover->addEventListener("tap", App::catchTouch);
  auto white = eng::newRect(picker_.get(), mx, my, static_cast<float>(app().bg_sizes.w),
                            static_cast<float>(app().bg_sizes.h));
  white->setFillColor(1, 1, 1);
  white->alpha = 0.9f;
  white->addEventListener("touch", App::catchTouch);

  ButtonOptions c;
  c.defaultSrc = c.overSrc = "images/exit.png";
  c.defaultX = c.defaultY = kCloseSize;
  c.overX = c.overY = 92;
  c.onRelease = [this](eng::TouchEvent&) { closeStoryPicker(); };
  auto close = app().ui.newButton(c);
  close->name = "readingPickerClose";
  close->x = static_cast<float>(app().screenLeft) + kEdgeInset + kCloseSize / 2;
  close->y = static_cast<float>(app().screenTop) + kEdgeInset + kCloseSize / 2;
  picker_->insert(close);

  // Two columns by four rows hold at most eight stories. Odd numbers go left: story 5 lands in the
  // left column at rows[2], 88 below the middle.
  const float rows[] = {-264, -88, 88, 264};
  for (int n = 1; n <= reading::kStories; ++n) {
    const auto& story = stories_[static_cast<std::size_t>(n - 1)];
    // Places follow the story number, so a skipped story leaves its cell empty and the others
    // don't move up.
    if (!story.usable) continue;
    ButtonOptions t;
    t.defaultSrc = t.overSrc = "images/button_blue.png";
    t.defaultX = kTitleButtonW;
    t.defaultY = kTitleButtonH;
    t.overX = 322.5f;
    t.overY = 118.8f;
    t.text = story.title;
    t.font = kAppFont;
    t.size = 38;
    t.emboss = true;
    t.onRelease = [this, n](eng::TouchEvent&) {
      if (!picker_) return;
      // Closed before the round starts, so the new story isn't laid out with the picker still in
      // the view and picker_ still blocking a reopening.
      closeStoryPicker();
      nextGame(NextGameArgs{false, n});  // a pick counts no plan play
    };
    auto button = app().ui.newButton(t);
    button->name = "readingTitle" + std::to_string(n);
    button->index = n;
    button->x = mx + ((n % 2 == 1) ? -kTitleColumn : kTitleColumn);
    button->y = my + rows[(n - 1) / 2];
    picker_->insert(button);
  }
}

void ReadingGame::closeStoryPicker() {
  // With no picker open this returns before the sound; otherwise the reset below is what lets
  // showStoryPicker() open again.
  if (!picker_) return;
  picker_->removeSelf();
  picker_.reset();
  playSound("pop");
}

}  // namespace lumora
