/*
 * Runs the common course of a science game: it loads the clips and the quiz, lays the scenery, may
 * play an intro slideshow, and then steps through a cycle of rounds. startNextRound enters
 * nextRound, which clears the last round and asks startRound for the next step; a right quiz
 * answer or an award asks for the next game after a wait. Quiz and label rounds share the input
 * lock, the round's objects and the voice channels. Late callbacks check a weak pointer to the
 * scene before they touch it.
 */
#include "games/science/common/ScienceScene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "app/ui.h"
#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/files/Files.h"
#include "engine/input/Input.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

constexpr float kQuizTextSize = 62, kQuizTextBorder = 3;
constexpr float kAnswerGap = 295, kAnswerRise = 65;
constexpr float kAwardSize = 118, kAwardBorder = 4;
constexpr double kAwardRiseMs = 600, kSlideFadeMs = 600, kGrowMs = 400, kAnswerMoveMs = 400;

// The text of a JSON value that is a non-empty string (after trimming), else empty.
std::string textOf(const eng::Json& value) {
  if (!value.is_string()) return {};
  std::string s = value.get<std::string>();
  // Trimming serves only to detect a blank string. The text is returned with its outer spaces, so
  // " Sun" and "Sun" count as two different answers.
  auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s;
}

}  // namespace

// ---- The quiz table ----

QuizTable parseQuizTable(std::string_view json, int voices) {
  // A bad row is left out with a reason and the others still count. The checks run in the order
  // question, answers, voice, and a row is dropped at its first failure, so each skipped row gives
  // one reason.
  QuizTable out;
  auto parsed = eng::parseJson(json, "quiz table");
  if (!parsed || !parsed->is_array()) {
    out.skipped.push_back("the quiz table is not a list of questions");
    return out;
  }
  std::set<int> used;
  int rowNumber = 0;
  for (const auto& row : *parsed) {
    // Skipped rows are counted too, so the number in a reason is the row's place in the list,
    // starting at 1.
    ++rowNumber;
    std::string where = "row " + std::to_string(rowNumber) + ": ";
    if (!row.is_object()) {
      out.skipped.push_back(where + "not a question");
      continue;
    }
    QuizQuestion q;
    q.question = row.contains("question") ? textOf(row["question"]) : std::string();
    if (q.question.empty()) {
      out.skipped.push_back(where + "no question");
      continue;
    }
    const eng::Json* answers = row.contains("answers") ? &row["answers"] : nullptr;
    bool fourAnswers = answers && answers->is_array() && answers->size() == 4;
    std::set<std::string> distinct;
    if (fourAnswers) {
      for (std::size_t i = 0; i < 4; ++i) {
        q.answers[i] = textOf((*answers)[i]);
        if (q.answers[i].empty()) fourAnswers = false;
        // The set folds equal texts together: Sun, Moon, Sun, Mars leaves three entries and the
        // row is skipped. The comparison is exact, so "sun" and "Sun" differ.
        distinct.insert(q.answers[i]);
      }
    }
    if (!fourAnswers || distinct.size() != 4) {
      out.skipped.push_back(where + "needs four different answers");
      continue;
    }
    const eng::Json* voice = row.contains("voice") ? &row["voice"] : nullptr;
    // The range is checked on the wide type before the number is narrowed to int, so a huge value
    // is refused and cannot wrap into the range. With voices at 0 no row can pass.
    if (!voice || !voice->is_number_integer() || voice->get<long long>() < 1 || voice->get<long long>() > voices) {
      out.skipped.push_back(where + "voice number out of range 1.." + std::to_string(voices));
      continue;
    }
    q.voice = static_cast<int>(voice->get<long long>());
    // Asked last, so a row refused for another reason does not use up its voice number. Of two
    // otherwise good rows with the same number, the first stays.
    if (!used.insert(q.voice).second) {
      out.skipped.push_back(where + "voice number " + std::to_string(q.voice) + " used twice");
      continue;
    }
    out.rows.push_back(std::move(q));
  }
  return out;
}

// ---- Borrowed buttons ----

std::shared_ptr<Button> makeSkipButton(App& app, std::function<void()> onRelease) {
  ButtonOptions o;
  o.defaultSrc = o.overSrc = "images/button_blue.png";
  o.defaultX = 181;
  o.defaultY = 94;
  o.overX = 180;
  o.overY = 93;
  o.text = "Skip";
  o.font = kAppFont;
  o.size = 56;
  o.emboss = true;
  o.onRelease = [fn = std::move(onRelease)](eng::TouchEvent&) {
    if (fn) fn();
  };
  auto button = app.ui.newButton(o);
  button->name = "skipButton";
  button->x = static_cast<float>(app.screenRight - 140);
  button->y = static_cast<float>(app.screenBottom - 100);
  return button;
}

std::shared_ptr<Button> makeAnswerButton(App& app, const std::string& text, std::function<void(Button&)> onRelease) {
  ButtonOptions o;
  o.defaultSrc = o.overSrc = "images/button_blue.png";
  o.defaultX = 278.46f;
  o.defaultY = 125.33f;
  o.overX = 268.15f;
  o.overY = 121.29f;
  o.text = QelLibrary::firstToUpper(text);
  o.font = kAppFont;
  o.size = 36;
  o.emboss = true;
  o.onRelease = [fn = std::move(onRelease)](eng::TouchEvent& e) {
    // The released button is handed on, so one handler can serve all four answers and tell them
    // apart by their index.
    if (fn && e.target) fn(*static_cast<Button*>(e.target));
  };
  return app.ui.newButton(o);
}

// ---- The scene ----

ScienceScene::ScienceScene(App& app, std::string key, Setup setup)
    : GameScene(app, std::move(key), NextGameForm::None), setup_(std::move(setup)) {
  // The visit's state: the quiz in a new order, the cycle and the cursor at their starts.
  loadQuiz();
  // Any order will do, because each row carries its own voice number and its place in the list is
  // not used to find the voice.
  app.qel.shuffle(quiz_);
}

ScienceScene::~ScienceScene() = default;

// Rows given in the setup win over the file. With neither, or with an unreadable file, the quiz
// stays empty and quizRound reports that it has nothing to play.
void ScienceScene::loadQuiz() {
  if (!setup_.quizRows.empty()) {
    quiz_ = setup_.quizRows;
    return;
  }
  if (setup_.quizFile.empty()) return;
  auto* files = engine().findService<eng::Files>();
  auto text = files ? files->readResource(setup_.quizFile) : std::nullopt;
  if (!text) {
    eng::logLine(key() + ": the quiz file " + setup_.quizFile + " cannot be read; the quiz rounds are passed over");
    return;
  }
  // The number of answer waits is also the highest voice allowed, so every row read from the file
  // has a wait of its own: 12 waits admit the voices 1 to 12.
  QuizTable table = parseQuizTable(*text, static_cast<int>(setup_.answerWaits.size()));
  for (const auto& why : table.skipped) eng::logLine(key() + ": " + setup_.quizFile + ": skipped " + why);
  quiz_ = std::move(table.rows);
}

float ScienceScene::midX() const { return static_cast<float>(app().screenMiddleX); }
float ScienceScene::midY() const { return static_cast<float>(app().screenMiddleY); }

int ScienceScene::randomInt(int a, int b) {
  return static_cast<int>(engine().service<eng::Random>().random(a, b));
}

// May be null when there is no audio service, so each use checks it and goes on in silence.
eng::Audio* ScienceScene::audio() const { return app().engine.findService<eng::Audio>(); }

// ---- Scene hooks ----

void ScienceScene::onCreate() { loadClips(); }

void ScienceScene::loadClips() {
  if (clipsLoaded_) return;
  // Set before the audio is looked for, so loading is not tried again until releaseClips clears
  // the flag.
  clipsLoaded_ = true;
  auto* a = audio();
  if (!a) return;
  for (const auto& [k, path] : setup_.clips) {
    eng::Sound s = a->loadSound(path);
    // A clip that fails to load gets no entry, and playDefinition then finds nothing to play.
    if (s) clips_[k] = s;
  }
}

// Can run at both hide steps: the second call finds the maps empty. Clearing the flag is what lets
// the next showing load the clips again.
void ScienceScene::releaseClips() {
  if (auto* a = audio()) {
    for (auto& [k, s] : clips_) a->release(s);
    for (auto& [k, s] : wordClips_) a->release(s);
  }
  clips_.clear();
  wordClips_.clear();
  clipsLoaded_ = false;
  // The channels may carry other sounds from now on.
  definitionChannel_ = 0;
  wordChannel_ = 0;
}

void ScienceScene::onShowWill() {
  // Shown again without being made anew (a lesson plan going to the same game): the clips
  // released at the last hide come back.
  loadClips();
  auto* v = view();
  // The scenery outlives a hide, so without this flag each new showing would lay another
  // background over the last.
  if (!v || furnitureLaid_) return;
  furnitureLaid_ = true;
  float w = static_cast<float>(app().bg_sizes.w / 1.25), h = static_cast<float>(app().bg_sizes.h / 1.25);
  auto bgs = layBackground(1, setup_.background);
  // y is the image's centre, so half its height brings its top edge to the top of the screen: a
  // top of 0 and a height of 960 give 480.
  if (!bgs.empty() && setup_.backgroundAtTop) bgs[0]->y = static_cast<float>(app().screenTop) + h / 2;
  if (setup_.backgroundVeil > 0) {
    auto veil = eng::newRect(v, midX(), midY(), w, h);
    veil->setFillColor(0, 0, 0, 1);
    veil->alpha = setup_.backgroundVeil;
  }
  if (setup_.whiteCover && !whiteCover_.lock()) {
    auto cover = eng::newRect(v, midX(), static_cast<float>(app().screenTop) - 2 + h / 2, w, h);
    cover->setFillColor(1, 1, 1, 1);
    cover->name = "whiteCover";
    whiteCover_ = cover;
  }
}

void ScienceScene::onShowDid() {
  // Shown again: the exit control and an unfinished slideshow of the last showing go.
  if (exitUI()) exitUI()->removeSelf();
  if (auto old = slideshow_.lock()) old->removeSelf();
  // A timer left from the last showing would otherwise push the new slideshow on too early.
  cancelTimer(slideTimer_);
  // Runs before any round or slideshow starts, so what it sets up is in place for the first one.
  onVisitStart();
  // The four starts differ in two choices: slideshow or game first, and whether the exit control
  // is made before or after it. With a slideshow, endSlideshow is what asks for the first game.
  switch (setup_.start) {
    case Start::ExitThenSlideshow:
      makeExitUI();
      playSlideshow();
      break;
    case Start::SlideshowThenExit:
      playSlideshow();
      makeExitUI();
      break;
    case Start::ExitThenNextGame:
      makeExitUI();
      nextGame();
      break;
    case Start::NextGameThenExit:
      nextGame();
      makeExitUI();
      break;
  }
}

void ScienceScene::onHideWill() {
  if (setup_.releaseClipsAtHideWill) releaseClips();
}

void ScienceScene::onHideDid() { releaseClips(); }

// ---- Rounds ----

void ScienceScene::startNextRound(const NextGameArgs&) { nextRound(); }

void ScienceScene::nextRound() {
  if (!isActive()) return;
  clearRound();
  // A cycle length of 0 or less is treated as 1, so at least one step is tried.
  int length = std::max(1, setup_.cycleLength);
  // A step with nothing to play (an empty quiz) hands over to the next one.
  for (int tries = 0; tries < length; ++tries) {
    int step = cycleStep_;
    // The cycle moves on before the round starts, so a step that cannot play is already passed. A
    // length of 3 gives the steps 1, 2, 3, 1. The loop tries at most one full cycle, so it ends
    // even when no step can play.
    cycleStep_ = cycleStep_ >= length ? 1 : cycleStep_ + 1;
    if (startRound(step)) return;
  }
  eng::logLine(key() + ": no round of the cycle has anything to play");
}

// The objects are held weakly, and those already gone are passed over. The input lock set by award
// or a right answer is lifted here, so it lasts until the next round begins.
void ScienceScene::clearRound() {
  for (auto& weak : roundObjects_) {
    if (auto o = weak.lock()) o->removeSelf();
  }
  roundObjects_.clear();
  answerButtons_.clear();
  labels_.clear();
  setInputLock(false);
}

// ---- Award ----

std::string ScienceScene::awardText() { return app().qel.playCongrats(); }

float ScienceScene::awardCaptionY() { return static_cast<float>(app().screenBottom - 110); }

// The praise is optional: without it, or without a view, the point is still given and the next
// game still comes after awardDelay().
void ScienceScene::award(bool praise) {
  if (!isActive()) return;
  setInputLock(true);
  app().qel.addExp(1);
  if (praise && view()) {
    auto caption = keep(app().qel.makeCustomText(awardText(), kAppFont, kAwardSize, kAwardBorder));
    caption->name = "awardCaption";
    caption->x = midX();
    // Starts 200 px below the bottom edge, out of sight. With the height given by awardCaptionY
    // above, it rises 310 px to rest 110 px inside the screen.
    caption->y = static_cast<float>(app().screenBottom + 200);
    view()->insert(caption);
    tweenTo(caption, {{"y", awardCaptionY()}}, {.time = kAwardRiseMs, .easing = Easing::outBack});
  }
  nextGameAfter(awardDelay());
}

// ---- Voices ----

int ScienceScene::playTracked(const eng::Sound& clip, int ScienceScene::*channel) {
  // The member pointer chooses which of the two voice channels is tracked. A result of 0 means
  // that nothing was played, and the tracked channel is then left as it was.
  auto* a = audio();
  if (!a || !clip) return 0;
  // The channel is forgotten only when the clip ends by itself; a stopped clip leaves it.
  auto slot = std::make_shared<int>(0);
  // play returns the channel number only after the callback has been made, so the callback reads
  // it from a shared slot filled afterwards. Comparing it with the member keeps the end of an old
  // clip from wiping the number of a newer one.
  std::weak_ptr<GameScene> weak = weak_from_this();
  *slot = a->play(clip, {.onComplete = [this, weak, slot, channel](bool completed) {
                           if (!weak.lock()) return;
                           if (completed && this->*channel == *slot) this->*channel = 0;
                         }});
  this->*channel = *slot;
  return *slot;
}

// Silences both voices first, so a definition does not overlap a word or another definition. An
// unknown key still stops them and then plays nothing.
void ScienceScene::playDefinition(const std::string& key) {
  auto* a = audio();
  if (!a) return;
  if (definitionChannel_) {
    a->stop(definitionChannel_);
    definitionChannel_ = 0;
  }
  if (wordChannel_) {
    a->stop(wordChannel_);
    wordChannel_ = 0;
  }
  auto it = clips_.find(key);
  if (it != clips_.end()) playTracked(it->second, &ScienceScene::definitionChannel_);
}

void ScienceScene::playWord(const std::string& path) {
  auto* a = audio();
  if (!a) return;
  // Words are loaded on first use and kept by path until releaseClips. A failed load is not
  // stored, so the next call tries again, and the word now playing goes on.
  auto it = wordClips_.find(path);
  if (it == wordClips_.end()) {
    eng::Sound s = a->loadSound(path);
    if (!s) return;
    it = wordClips_.emplace(path, s).first;
  }
  // Only the word channel is stopped, so a word can sound over a running definition.
  if (wordChannel_) a->stop(wordChannel_);
  wordChannel_ = 0;
  playTracked(it->second, &ScienceScene::wordChannel_);
}

// ---- Slideshow ----

void ScienceScene::playSlideshow() {
  auto* v = view();
  if (!v || !isActive()) return;
  auto group = eng::newGroup(v);
  group->name = "slideshow";
  slideshow_ = group;
  std::weak_ptr<GameScene> weak = weak_from_this();
  auto skip = makeSkipButton(app(), [this, weak] {
    if (weak.lock()) endSlideshow();
  });
  group->insert(skip);
  skipButton_ = skip;
  // slideStep counts up before it shows anything, so 0 leads to the first slide.
  slide_ = 0;
  slideStep();
  // The narration runs over the slides, on the definition channel.
  auto it = clips_.find("intro");
  if (it != clips_.end()) playTracked(it->second, &ScienceScene::definitionChannel_);
}

// Each slide sets the timer for the next call. With three slides the calls one to three show them,
// and the fourth, once the last slide's time is up, ends the show.
void ScienceScene::slideStep() {
  // The timer that led here has fired, so its id must not be cancelled later.
  slideTimer_ = 0;
  auto group = slideshow_.lock();
  if (!isActive() || !group) return;
  ++slide_;
  if (slide_ > static_cast<int>(setup_.slides.size())) {
    endSlideshow();
    return;
  }
  const IntroSlide& s = setup_.slides[static_cast<std::size_t>(slide_ - 1)];
  float w = static_cast<float>(app().bg_sizes.w / 1.25), h = static_cast<float>(app().bg_sizes.h / 1.25);
  auto image = eng::newImage(group.get(), s.image, w, h);
  image->x = midX();
  image->y = static_cast<float>(app().screenTop) + h / 2 - 50 + (app().extraWideScreen ? s.wideShift : 0);
  // Earlier slides stay in the group, so a new one fades in over the last without a gap. The first
  // has no slide beneath it and appears at once.
  if (slide_ > 1) {
    image->alpha = 0;
    tweenTo(image, {{"alpha", 1}}, {.time = kSlideFadeMs});
  }
  // The new slide was added over the button and would cover it.
  if (auto skip = skipButton_.lock()) skip->toFront();
  slideTimer_ = after(s.ms, [this] { slideStep(); });
}

void ScienceScene::endSlideshow() {
  // Both the skip button and the last slide's timer lead here. Whichever comes first removes the
  // group, so the other finds none and nextGame is not asked for twice.
  auto group = slideshow_.lock();
  if (!isActive() || !group) return;
  // The intro narration runs on this channel and would otherwise go on into the first game.
  if (definitionChannel_) {
    if (auto* a = audio()) a->stop(definitionChannel_);
    definitionChannel_ = 0;
  }
  cancelTimer(slideTimer_);
  group->removeSelf();
  slideshow_.reset();
  if (auto cover = whiteCover_.lock()) cover->removeSelf();
  whiteCover_.reset();
  nextGame();
}

// ---- Quiz ----

void ScienceScene::showQuestion(const std::string& text) {
  auto caption = keep(app().qel.makeCustomText(text, kAppFont, kQuizTextSize, kQuizTextBorder));
  caption->name = "quizQuestion";
  caption->x = midX();
  caption->y = midY() - 100;
  view()->insert(caption);
}

// False tells the caller that there is nothing to play, so nextRound can pass to the next step of
// the cycle.
bool ScienceScene::quizRound() {
  if (!isActive() || quiz_.empty() || !view()) return false;
  // The cursor counts from 1, and a value outside the list goes back to the first question.
  if (quizCursor_ < 1 || quizCursor_ > static_cast<int>(quiz_.size())) quizCursor_ = 1;
  const QuizQuestion& q = quiz_[static_cast<std::size_t>(quizCursor_ - 1)];
  showQuestion(q.question);
  app().qel.sayWords({key() + "/q" + std::to_string(q.voice)});
  // Places are counted in answer gaps from the middle, which gives -442.5, -147.5, 147.5 and 442.5
  // px. The places are shuffled and the answers are not, so the answer with index 0 stays the
  // right one wherever it stands.
  std::vector<float> slots{-1.5f, -0.5f, 0.5f, 1.5f};
  app().qel.shuffle(slots);
  for (std::size_t i = 0; i < 4; ++i) {
    std::weak_ptr<GameScene> weak = weak_from_this();
    auto button = makeAnswerButton(app(), q.answers[i], [this, weak](Button& b) {
      if (weak.lock()) tapAnswer(b);
    });
    button->index = static_cast<int>(i);
    // Must be stored as an int, because tapAnswer reads it back with any_cast<int>, which throws
    // on another type.
    button->data = q.voice;
    button->name = "answer" + std::to_string(i + 1);
    button->x = midX() + slots[i] * kAnswerGap;
    button->y = static_cast<float>(app().screenBottom - 200);
    view()->insert(button);
    keep(button);
    answerButtons_.push_back(button);
  }
  return true;
}

void ScienceScene::tapAnswer(Button& button) {
  if (!isActive() || busy() || !button.isVisible) return;
  // A wrong answer only disappears and the round goes on unlocked, so after three wrong taps just
  // the right one is left. The cursor does not move.
  if (button.index != 0) {
    app().qel.statsAdd(key(), "wrong");
    app().qel.playTryAgain();
    button.isVisible = false;
    return;
  }
  onRightAnswer();
  setInputLock(true);
  for (auto& b : answerButtons_) {
    if (b.get() != &button) b->isVisible = false;
  }
  // Moves on only after a right answer, so a question left unsolved comes up again. With 10
  // questions, 10 is followed by 1.
  quizCursor_ = quizCursor_ >= static_cast<int>(quiz_.size()) ? 1 : quizCursor_ + 1;
  app().qel.addExp(1);
  app().qel.statsAdd(key(), "correct");
  auto self = std::static_pointer_cast<eng::DisplayObject>(button.shared_from_this());
  tweenTo(self, {{"x", midX()}, {"y", button.y - kAnswerRise}}, {.time = kAnswerMoveMs, .easing = Easing::outBack});
  // Taken out of the button now, because the timer may fire when the button is gone.
  int voice = std::any_cast<int>(button.data);
  // The wait begins when the definition starts, not when the answer is tapped. Voice 3 uses
  // answerWaits[2]. Rows given directly in the setup are not checked against the waits, so a voice
  // without one gets 3000 ms.
  after(kAnswerVoiceDelayMs, [this, voice] {
    playDefinition(std::to_string(voice));
    double wait = voice >= 1 && voice <= static_cast<int>(setup_.answerWaits.size())
                      ? setup_.answerWaits[static_cast<std::size_t>(voice - 1)]
                      : 3000;
    nextGameAfter(wait);
  });
}

// ---- Drags and labels ----

double ScienceScene::distanceToGoal(const DragItem& item) {
  // Without a goal or an object the distance is endless, so the item counts as out of reach.
  if (!item.goal || !item.object) return std::numeric_limits<double>::infinity();
  return QelLibrary::distanceBetween(item.object->x, item.object->y, item.goal->x, item.goal->y);
}

// The listener holds the item and the scene weakly. The item owns the object and the object keeps
// the listener, so a strong pointer here would form a ring that keeps them alive. The handlers are
// kept in one shared copy.
void ScienceScene::makeDraggable(const std::shared_ptr<DragItem>& item, DragHandlers handlers) {
  if (!item || !item->object) return;
  std::weak_ptr<DragItem> weakItem = item;
  std::weak_ptr<GameScene> weakScene = weak_from_this();
  auto h = std::make_shared<DragHandlers>(std::move(handlers));
  item->object->addEventListener("touch", [this, weakItem, weakScene, h](eng::TouchEvent& e) {
    auto scene = weakScene.lock();
    auto it = weakItem.lock();
    if (!scene || !it || !isActive()) return true;
    auto& input = engine().input();
    switch (e.phase) {
      case eng::TouchPhase::Began: {
        // An item that is already placed, or held by another finger, takes no new drag. canStart
        // is asked only here, so a drag once begun is not stopped by it.
        if (it->placed || it->held || (h->canStart && !h->canStart(*it))) return true;
        it->object->toFront();
        if (it->word) it->word->toFront();
        // With the focus, moves keep coming to the object even when the finger runs ahead of it.
        input.setFocus(it->object.get(), e.id);
        it->held = true;
        // Keeps the point where the item was grabbed under the finger: an object at 100 touched at
        // 130 has an offset of -30, so a finger at 200 puts it at 170.
        it->offsetX = it->object->x - e.x;
        it->offsetY = it->object->y - e.y;
        if (h->began) h->began(*it);
        return true;
      }
      case eng::TouchPhase::Moved:
        if (it->held) {
          it->object->x = e.x + it->offsetX;
          it->object->y = e.y + it->offsetY;
          if (it->word) {
            it->word->x = it->object->x;
            it->word->y = it->object->y;
          }
        }
        return true;
      case eng::TouchPhase::Ended:
      case eng::TouchPhase::Cancelled:
        // A cancelled touch counts as a drop. The hold and the focus are given up before the
        // handler runs, so it finds the item free.
        if (it->held) {
          it->held = false;
          input.setFocus(nullptr, e.id);
          if (h->dropped) h->dropped(*it);
        }
        return true;
    }
    return true;
  });
}

// Tile and word are separate objects, so both fly with the same options to stay together. The item
// is not marked as placed and can be dragged again.
void ScienceScene::flyHome(DragItem& item) {
  eng::TweenOptions o{.time = kFlyBackMs, .easing = Easing::outBack};
  tweenTo(item.object, {{"x", item.origX}, {"y", item.origY}}, o);
  if (item.word) tweenTo(item.word, {{"x", item.origX}, {"y", item.origY}}, o);
}

std::shared_ptr<eng::RoundedRect> ScienceScene::addTargetOutline(float x, float y, float w, float h, float stroke,
                                                                 float red, float green, float blue) {
  auto outline = keep(eng::newRoundedRect(view(), x, y, w, h, 10));
  outline->setFillNone();
  outline->strokeWidth = stroke;
  outline->setStrokeColor(red / 255.f, green / 255.f, blue / 255.f, 1);
  return outline;
}

// The round is won when this many labels are placed, so the count must not exceed the labels that
// can reach a goal.
void ScienceScene::beginLabelRound(int count) {
  hits_ = 0;
  targetCount_ = count;
}

std::shared_ptr<DragItem> ScienceScene::addLabelTile(const std::string& key, const std::string& text, float x,
                                                     float y, std::shared_ptr<eng::DisplayObject> goal,
                                                     const TileLook& look) {
  auto item = std::make_shared<DragItem>();
  auto tile = keep(eng::newRoundedRect(view(), x, y, look.w, look.h, 10));
  tile->setFillColor(kTileRed / 255.f, kTileGreen / 255.f, kTileBlue / 255.f, 1);
  tile->strokeWidth = look.stroke;
  tile->setStrokeColor(0.1f, 0.1f, 0.1f, 1);
  tile->name = "label_" + key;
  auto word = keep(app().qel.makeCustomText(text, kAppFont, look.textSize, look.textBorder));
  word->x = x;
  word->y = y;
  view()->insert(word);
  item->object = tile;
  item->word = word;
  item->goal = std::move(goal);
  item->what = key;
  item->origX = x;
  item->origY = y;
  // Both start at a hundredth of their size and grow together, the tile to 1 and the word to the
  // look's own scale.
  tile->xScale = tile->yScale = 0.01f;
  word->xScale = word->yScale = 0.01f;
  tweenTo(tile, {{"xScale", 1}, {"yScale", 1}}, {.time = kGrowMs, .easing = Easing::outBack});
  tweenTo(word, {{"xScale", look.wordScale}, {"yScale", look.wordScale}}, {.time = kGrowMs, .easing = Easing::outBack});
  // dragOpen_ bars only new drags: a tile already in the hand when dragging closes can still be
  // dropped and counted.
  makeDraggable(item, {.canStart = [this](DragItem&) { return dragOpen_; },
                       .began = [this](DragItem& d) { onLabelPicked(d); },
                       .dropped = [this](DragItem& d) { dropLabel(d); }});
  labels_.push_back(item);
  return item;
}

void ScienceScene::dropLabel(DragItem& item) {
  if (!isActive()) return;
  if (!withinRadius(distanceToGoal(item), setup_.labelRadius)) {
    app().qel.statsAdd(key(), "wrong");
    playSound("spring");
    flyHome(item);
    return;
  }
  // The goal exists here, because an item without one has an endless distance and has flown home
  // above. Tile and word are set exactly on it, wherever within the radius they were dropped.
  float gx = item.goal->x, gy = item.goal->y;
  item.object->x = gx;
  item.object->y = gy;
  if (item.word) {
    item.word->x = gx;
    item.word->y = gy;
  }
  if (!setup_.keepGoalOnHit) item.goal->isVisible = false;
  // Bars further drags of this item, so it cannot be counted twice.
  item.placed = true;
  app().qel.statsAdd(key(), "correct");
  app().qel.playBonusSound();
  app().qel.createParticles(view(), "star", {}, 15, gx, gy);
  ++hits_;
  playDefinition(item.what);
  // With 0 or less dragging stays open between labels.
  if (setup_.dragCloseMs > 0) {
    dragOpen_ = false;
    // The reopening only sets the flag, whatever round is on by then.
    std::weak_ptr<GameScene> weak = weak_from_this();
    engine().timers().performWithDelay(
        setup_.dragCloseMs,
        [this, weak](const eng::TimerEvent&) {
          if (weak.lock()) dragOpen_ = true;
        },
        1, weak);
  }
  // Called before the count is checked, so the last label is also reported before the round is
  // won.
  onLabelPlaced(item);
  if (hits_ >= targetCount_) {
    // With a count of 4 the fourth hit gets here. The count is cleared before labelRoundWon, so
    // whatever that starts begins from 0.
    hits_ = 0;
    labelRoundWon();
  }
}

}  // namespace lumora
