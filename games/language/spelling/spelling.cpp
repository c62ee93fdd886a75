/*
 * Runs a spelling game in which letter cards are dragged onto empty slots until the spoken word is
 * complete. startNextRound picks and announces a word and buildWord lays it out; touchCard then
 * follows the finger and cardReleased settles each drop as a tap, a right letter or a wrong one.
 * When placed_ reaches the word's length, afterDrop leads to finishWord, which spells the word
 * aloud and schedules the next round. The delayed steps of a word compare a saved round number
 * with round_, so they do nothing once another word has begun. Level and streak change with the
 * drops and are written to the child's settings at set points.
 */
#include "games/language/spelling/spelling.h"

#include <algorithm>
#include <cmath>

#include "app/ui.h"
#include "engine/audio/Audio.h"
#include "engine/audio/TextToSpeech.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "games/language/spelling/spelling_options.h"
#include "games/language/words.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

constexpr const char* kSpellTheWord = "spelling/spelltheword";
constexpr const char* kNewRecord = "spelling/newrecord";
constexpr float kButtonSide = 100, kButtonPressed = 98, kButtonInset = 60;
constexpr float kStreakSize = 84, kStreakBorder = -4, kStreakScale = 0.5f, kStreakGap = 4;
constexpr float kSlotRise = 120, kCardBelow = 20, kWideLift = 40, kLetterLift = 8;
constexpr double kRiseMs = 800, kRiseDelayMs = 500, kRiseFrom = 800;
constexpr double kHintMs = 2000, kHintGlideMs = 600;
constexpr double kTapBackMs = 350, kWrongBackMs = 350;
constexpr double kCelebrateWaitMs = 2000, kPulseMs = 600;
// kLetterMs paces both the letters' pulses and the wait before a custom word is spoken in
// finishWord, so changing it moves the two together.
constexpr double kCustomSpeakMs = 1200, kLettersAfterMs = 500, kLetterMs = 650;

std::string letterClip(char letter) { return std::string("spelling/") + letter; }

}  // namespace

// Both button states use the same image, so the slightly smaller pressed size is what shows the
// press.
std::shared_ptr<Button> spelling::squareButton(App& app, eng::Group& parent, const std::string& image, float side,
                                               float pressed, float x, float y, std::function<void()> onRelease) {
  ButtonOptions o;
  o.defaultSrc = o.overSrc = image;
  o.defaultX = o.defaultY = side;
  o.overX = o.overY = pressed;
  o.onRelease = [fn = std::move(onRelease)](eng::TouchEvent&) { fn(); };
  auto b = app.ui.newButton(o);
  b->x = x;
  b->y = y;
  parent.insert(b);
  return b;
}

SpellingGame::SpellingGame(App& app) : GameScene(app, kKey, NextGameForm::Flag) { readSettings(); }

SpellingGame::~SpellingGame() = default;

void SpellingGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<SpellingGame>(app); });
}

// ---- Settings ----

void SpellingGame::readSettings() {
  level_ = spelling::readLevel(childSetting("spelling_ailevel_", spelling::kDefaultLevel));
  streak_.streak = std::max(0, static_cast<int>(childSetting("spelling_streak_", 0).numberOr(0)));
  streak_.record = std::max(0, static_cast<int>(childSetting("spelling_record_", 5).numberOr(5)));
  // With the defaults, 0 and 5, this is true; a child who comes back with a streak equal to the
  // record starts unarmed.
  streak_.armed = streak_.streak != streak_.record;
  casing_ = childSetting("spelling_casing_", "lower").text() == "upper" ? "upper" : "lower";
  source_ = childSetting("spelling_list_", "default").text() == "custom" ? "custom" : "default";
  customList_ = spelling::parseCustomList(childSetting("spelling_customlist_", "").text());

  // Text-to-speech exists on the phone and tablet builds only.
  if (app().deviceBuild == "ios" || app().deviceBuild == "android") {
    if (auto* audio = engine().findService<eng::Audio>()) {
      // tts_ doubles as the flag for having a voice: it stays null without the audio service and
      // is reset when init fails, and custom words are asked only while it is set.
      tts_ = std::make_unique<eng::TextToSpeech>(*audio);
      if (!tts_->init()) {
        eng::logLine("spelling: text-to-speech is not available");
        tts_.reset();
      }
    }
  }
  // Custom words need a list and a voice; otherwise the built-in lists serve for this visit.
  if (source_ == "custom" && (customList_.empty() || !tts_)) source_ = "default";
}

// Stores the choice but does not redraw; recaseCards brings the cards already on screen into line.
void SpellingGame::setCasing(const std::string& casing) {
  casing_ = casing == "upper" ? "upper" : "lower";
  setChildSetting("spelling_casing_", casing_);
}

// Changes the list in memory only. The word being spelled is untouched, and startNextRound checks
// for an empty list before it draws from this one.
void SpellingGame::setCustomList(std::vector<std::string> words) { customList_ = std::move(words); }

// Only the face of a card changes. card->letter keeps its own case, so slot matching and clip
// names do not depend on this setting. Characters outside a to z are shown as they are.
std::string SpellingGame::shown(char letter) const {
  char c = casing_ == "upper" && letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  return std::string(1, c);
}

void SpellingGame::recaseCards() {
  for (auto& card : cards_) app().qel.setCustomText(*card->text, shown(card->letter));
}

// Called from timers as well as from the play button, so it checks for itself that the scene is
// active and that the current word is a custom one.
void SpellingGame::speakCustomWord() {
  if (!tts_ || !wordIsCustom_ || word_.empty() || !isActive()) return;
  if (app().options.desktopSimulator) {
    playSound("pop");
    return;
  }
  tts_->speak(word_, 1.0);
}

// ---- Scene hooks ----

void SpellingGame::onShowWill() {
  layBackground();
  float left = static_cast<float>(app().screenLeft), top = static_cast<float>(app().screenTop);

  // The button callbacks capture `this` but touch it only after this weak pointer locks, so a
  // release that arrives after the scene is gone does nothing.
  std::weak_ptr<GameScene> weak = weak_from_this();
  optionsButton_ = spelling::squareButton(app(), *view(), "images/spelling/options.png", kButtonSide, kButtonPressed,
                                          left + kButtonInset, top + kButtonInset, [this, weak] {
                                            if (weak.lock() && canOpenOptions()) options_->open();
                                          });
  optionsButton_->name = "spellingOptions";

  // The streak text hangs in a holder whose origin is its left edge, so it grows rightwards.
  streakHolder_ = eng::newGroup(view());
  streakHolder_->name = "streakText";
  // Half a button plus a small gap to the right of the options button's x: 60 + 50 + 4 = 114 from
  // the screen's left edge.
  streakHolder_->x = left + kButtonInset + kButtonSide / 2 + kStreakGap;
  streakHolder_->y = top + kButtonInset;
  streakHolder_->xScale = streakHolder_->yScale = kStreakScale;
  streakText_ = app().qel.makeCustomText("Streak: 0", kAppFont, kStreakSize, kStreakBorder);
  streakHolder_->insert(streakText_);
  updateStreakText();

  makeExitUI();
  options_ = std::make_shared<SpellingOptions>(*this);
}

void SpellingGame::onShowDid() { nextGame(); }

// ---- Words ----

std::string SpellingGame::takeBuiltInWord() {
  const Vocabulary& vocab = Vocabulary::get(engine());
  auto& random = engine().service<eng::Random>();
  auto lists = spelling::listsForLevel(level_);
  int list = lists[static_cast<std::size_t>(random.random(1, static_cast<std::int64_t>(lists.size())) - 1)];
  if (vocab.spelling[static_cast<std::size_t>(list - 1)].empty()) {
    // A damaged resource: any list that has words.
    for (int i = 1; i <= 3; ++i) {
      if (!vocab.spelling[static_cast<std::size_t>(i - 1)].empty()) list = i;
    }
  }
  const auto& words = vocab.spelling[static_cast<std::size_t>(list - 1)];
  // With all three lists empty a fixed word keeps the round going, and no stored position is
  // moved.
  if (words.empty()) return "spell";
  std::string key = "spelling_idx" + std::to_string(list) + "_";
  // A child's first word of a list comes from a random place in it; the first read stores it.
  auto start = random.random(1, static_cast<std::int64_t>(words.size()));
  int pos = spelling::readPosition(childSetting(key, static_cast<double>(start)), words.size());
  // The stored position is that of the next word to ask: this one is read first, then the position
  // moves on. takeCustomWord works the other way round.
  setChildSetting(key, spelling::nextPosition(pos, words.size()));
  return words[static_cast<std::size_t>(pos - 1)];
}

// Needs a non-empty customList_, which startNextRound checks. The stored position is that of the
// word last asked, so it is advanced first and then both saved and used.
std::string SpellingGame::takeCustomWord() {
  int pos = spelling::readCustomPosition(childSetting("spelling_customidx_", 1), customList_.size());
  pos = spelling::nextPosition(pos, customList_.size());
  setChildSetting("spelling_customidx_", pos);
  return customList_[static_cast<std::size_t>(pos - 1)];
}

void SpellingGame::startNextRound(const NextGameArgs&) {
  // Comes before anything is scheduled: timers left from the previous word hold the old number and
  // drop out, while those set below hold the new one.
  ++round_;
  // The source may have been left as "custom" with a list emptied since; never ask from it.
  bool custom = source_ == "custom" && !customList_.empty() && tts_;
  std::string word = custom ? takeCustomWord() : takeBuiltInWord();
  wordIsCustom_ = custom;
  if (custom) {
    app().qel.sayWords({kSpellTheWord});
    int round = round_;
    // The recorded prompt and the synthetic voice are started separately, so the word is held back
    // by a fixed delay to follow the prompt.
    after(kCustomSpeakMs, [this, round] {
      if (round == round_) speakCustomWord();
    });
  } else {
    app().qel.sayWords({kSpellTheWord, word});
  }
  buildWord(word);
}

// The list holds weak references, so an object that has already gone is simply skipped when
// buildWord clears the old word.
void SpellingGame::keep(const std::shared_ptr<eng::DisplayObject>& object) { wordObjects_.push_back(object); }

// origX and origY are the card's resting place: taps and wrong drops return there, and
// cardReleased measures from it. The scale s sizes the image and letter themselves, leaving the
// group's own scale at its initial value for addDecoys to change.
std::shared_ptr<SpellingGame::Card> SpellingGame::makeCard(char letter, float x, float y, float s) {
  auto card = std::make_shared<Card>();
  card->letter = letter;
  card->group = eng::newGroup(view());
  card->group->name = std::string("card") + letter;
  card->group->x = card->origX = x;
  card->group->y = card->origY = y;
  card->bg = eng::newImage(card->group.get(), "images/spelling/card.png", spelling::kCardSide * s,
                           spelling::kCardSide * s);
  card->text = app().qel.makeCustomText(shown(letter), kAppFont, spelling::kLetterSize * s, -3);
  card->text->y = -kLetterLift;
  card->group->insert(card->text);
  std::weak_ptr<GameScene> weakGame = weak_from_this();
  // The card owns its group and the group keeps this listener, so a strong pointer here would form
  // a cycle and neither would be freed.
  std::weak_ptr<Card> weakCard = card;
  card->group->addEventListener("touch", [this, weakGame, weakCard](eng::TouchEvent& e) {
    auto game = weakGame.lock();
    auto c = weakCard.lock();
    if (game && c) touchCard(c, e);
    return true;
  });
  keep(card->group);
  return card;
}

void SpellingGame::buildWord(const std::string& word) {
  for (auto& weak : wordObjects_) {
    if (auto o = weak.lock()) {
      // Tweens are cancelled before removal so that none goes on moving a card of the old word.
      engine().tweens().cancelObject(o.get());
      o->removeSelf();
    }
  }
  wordObjects_.clear();
  slots_.clear();
  cards_.clear();
  placed_ = 0;
  word_ = word;

  const std::size_t n = word.size();
  const spelling::Sizes size = spelling::sizesFor(n);
  const float s = size.s;
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  const float top = static_cast<float>(app().screenTop), bottom = static_cast<float>(app().screenBottom);

  std::weak_ptr<GameScene> weak = weak_from_this();
  auto play = spelling::squareButton(app(), *view(), "images/spelling/play.png", kButtonSide, kButtonPressed, mx,
                                     top + kButtonInset, [this, weak] {
                                       if (weak.lock()) replayWord();
                                     });
  play->name = "playButton";
  keep(play);

  // Shuffled until the cards do not spell the word (a word of one repeated letter keeps its
  // first shuffle: no other order exists).
  std::vector<char> letters(word.begin(), word.end());
  app().qel.shuffle(letters);
  bool oneLetter = std::all_of(word.begin(), word.end(), [&](char c) { return c == word[0]; });
  while (!oneLetter && std::string(letters.begin(), letters.end()) == word) app().qel.shuffle(letters);

  // With s = 1 and size.d = 0 the cards rest 150 + 20 = 170 above the bottom edge, or 210 on an
  // extra-wide screen.
  float cardY = bottom - 150 * s - kCardBelow - size.d - (app().extraWideScreen ? kWideLift : 0);
  for (std::size_t i = 1; i <= n; ++i) {
    // Centres the row on mx: for four letters the factors are -1.5, -0.5, 0.5 and 1.5. Slots and
    // cards share the same x here; addDecoys later moves the cards alone.
    float x = mx + spelling::kSpacing * s * (static_cast<float>(i) - static_cast<float>(n) / 2 - 0.5f);
    Slot slot;
    slot.letter = word[i - 1];
    // Two units smaller than a card, so a card that has landed covers its slot.
    slot.image = eng::newImage(view(), "images/spelling/empty.png", spelling::kCardSide * s - 2,
                               spelling::kCardSide * s - 2);
    slot.image->name = "slot" + std::to_string(i);
    slot.image->x = x;
    slot.image->y = my - kSlotRise;
    keep(slot.image);
    slots_.push_back(slot);
    cards_.push_back(makeCard(letters[i - 1], x, cardY, s));
  }

  // A hint and decoys never come together: decoys are considered only at levels without a hint.
  if (spelling::hasHint(level_)) {
    giveHint();
  } else if (spelling::hasDecoys(level_, n)) {
    addDecoys();
  }
  if (!wordIsCustom_) {
    for (auto& card : cards_) {
      // Must follow addDecoys, so that the decoys exist and rise too. The cards already stand at
      // their resting y, and the tween starts them 800 lower. Custom words skip the rise and
      // appear in place.
      tweenFrom(card->group, {{"y", card->origY + static_cast<float>(kRiseFrom)}},
                {.time = kRiseMs, .delay = kRiseDelayMs, .easing = Easing::outBack});
    }
  }
  // The new word's objects were added to the view after the exit button and would otherwise be
  // drawn over it.
  if (exitUI()) exitUI()->toFront();
}

// Places one card for the child. Input stays locked from here until the card lands, 2000 + 600 =
// 2600 ms later, or is unlocked at once if no free slot matches.
void SpellingGame::giveHint() {
  setInputLock(true);
  auto& random = engine().service<eng::Random>();
  auto card = cards_[static_cast<std::size_t>(random.random(1, static_cast<std::int64_t>(cards_.size())) - 1)];
  std::size_t slotIndex = 0;
  // Finds the first free slot with the card's letter: in "book" either o card goes to index 1.
  while (slotIndex < slots_.size() && (slots_[slotIndex].letter != card->letter || slots_[slotIndex].placed)) {
    ++slotIndex;
  }
  if (slotIndex >= slots_.size()) {
    setInputLock(false);
    return;
  }
  int round = round_;
  // The delay outlasts the cards' rise, which ends at 500 + 800 = 1300 ms. If it were shorter, two
  // tweens would pull on the card's y at once.
  after(kHintMs, [this, round, card, slotIndex] {
    if (round != round_) return;
    Slot& slot = slots_[slotIndex];
    slot.placed = true;  // taken now, so no drop lands on it while the card glides
    card->placed = true;
    card->group->toFront();
    tweenTo(card->group, {{"x", slot.image->x}, {"y", slot.image->y}},
            {.time = kHintGlideMs, .easing = Easing::inQuad, .onComplete = [this, round, card, slotIndex] {
               if (round != round_) return;
               // The slot learns its card and placed_ grows only on landing. A hinted letter
               // leaves level and streak alone, since it does not pass through rightLetter.
               slots_[slotIndex].card = card.get();
               ++placed_;
               setInputLock(false);
             }});
  });
}

// Adds two wrong letters and respaces the whole row for n + 2 cards, while the slots keep the size
// for n. It reads the resting y from the first card, so the word's own cards must already be made.
void SpellingGame::addDecoys() {
  std::vector<char> alphabet;
  for (char c = 'a'; c <= 'z'; ++c) alphabet.push_back(c);
  auto inWord = [&](char c) { return word_.find(c) != std::string::npos; };
  // The alphabet holds each letter once, so the two decoys always differ. The loop ends only for
  // words that leave at least two letters unused.
  do {
    app().qel.shuffle(alphabet);
  } while (inWord(alphabet[0]) || inWord(alphabet[1]));

  const std::size_t n = word_.size();
  const float s = spelling::sizesFor(n).s;
  const float y = cards_.front()->origY;
  for (int i = 0; i < 2; ++i) {
    // The x of 0 is a placeholder; the loop below gives the shuffled cards their real places.
    auto decoy = makeCard(alphabet[static_cast<std::size_t>(i)], 0, y, s);
    decoy->decoy = true;
    cards_.push_back(decoy);
  }
  app().qel.shuffle(cards_);
  const std::size_t m = n + 2;
  const float s2 = spelling::sizesFor(m).s;
  const float mx = static_cast<float>(app().screenMiddleX);
  for (std::size_t i = 1; i <= m; ++i) {
    auto& card = cards_[i - 1];
    card->hasScales = true;
    card->bigScale = 1;
    // The cards were drawn for n letters, so the ratio shrinks them to fit the longer row. If s
    // were 1 and s2 were 0.8, they would rest at scale 0.8 and return to 1, the slots' size, when
    // dragged or placed.
    card->smallScale = s2 / s;
    card->group->xScale = card->group->yScale = card->smallScale;
    card->group->x = card->origX =
        mx + spelling::kSpacing * s2 * (static_cast<float>(i) - static_cast<float>(m) / 2 - 0.5f);
  }
}

void SpellingGame::replayWord() {
  if (!isActive() || inputLocked() || word_.empty()) return;
  // Cuts off whatever is still playing, so that repeated presses do not pile the word up on
  // itself.
  app().qel.stopSFX();
  if (wordIsCustom_) {
    speakCustomWord();
  } else {
    app().qel.sayWords({word_});
  }
}

// ---- Dragging ----

bool SpellingGame::touchCard(const std::shared_ptr<Card>& card, eng::TouchEvent& e) {
  if (!isActive()) return true;
  auto& input = engine().input();
  auto& g = *card->group;
  // A placed card can no longer be moved; releasing a touch on it just names its letter. The
  // dragging test lets a drag that is under way run to its end.
  if (card->placed && !card->dragging) {
    if (e.phase == eng::TouchPhase::Ended && !inputLocked()) app().qel.sayWords({letterClip(card->letter)});
    return true;
  }
  switch (e.phase) {
    case eng::TouchPhase::Began:
      // The lock is tested only where a drag starts; the later phases go by card->dragging
      // instead.
      if (inputLocked()) return true;
      app().qel.sayWords({letterClip(card->letter)});
      input.setFocus(&g, e.id);
      // A card caught while it rises stops where the finger took it.
      engine().tweens().cancelObject(&g);
      g.toFront();
      card->dragging = true;
      // Keeps the card from jumping to the finger: with the card at 100 and the touch at 110 the
      // offset is -10, so moving the finger to 150 puts the card at 140.
      card->grabDx = g.x - e.x;
      card->grabDy = g.y - e.y;
      break;
    case eng::TouchPhase::Moved:
      if (!card->dragging) return true;
      if (card->hasScales) g.xScale = g.yScale = card->bigScale;
      g.x = e.x + card->grabDx;
      g.y = e.y + card->grabDy;
      break;
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled:
      if (!card->dragging) return true;
      card->dragging = false;
      // A cancelled touch skips this and leaves the card where the last move put it, but is still
      // judged like a drop.
      if (e.phase == eng::TouchPhase::Ended) {
        // The card lies where the finger lifted.
        g.x = e.x + card->grabDx;
        g.y = e.y + card->grabDy;
      }
      cardReleased(card);
      input.setFocus(nullptr, e.id);
      break;
  }
  return true;
}

void SpellingGame::cardReleased(const std::shared_ptr<Card>& card) {
  auto& g = *card->group;
  // Measured from the resting place, not from where the finger went down.
  if (spelling::isTap(g.x - card->origX, g.y - card->origY)) {
    // Sets the card 5 units off so that the tween back shows as a small hop, even if the card
    // never moved.
    g.x = card->origX + 5;
    g.y = card->origY - 5;
    if (card->hasScales) g.xScale = g.yScale = card->smallScale;
    tweenTo(card->group, {{"x", card->origX}, {"y", card->origY}}, {.time = kTapBackMs, .easing = Easing::outQuad});
  } else {
    std::vector<spelling::SlotSpot> spots;
    // The spots are copied in the order of slots_, so the index that slotFor returns fits both
    // lists.
    for (const auto& s : slots_) spots.push_back({s.letter, s.placed, s.image->x, s.image->y});
    if (auto i = spelling::slotFor(spots, card->letter, g.x, g.y)) {
      rightLetter(card, slots_[*i]);
    } else {
      wrongDrop(card);
    }
  }
  // Runs after every release, taps and wrong drops included; it returns at once while slots are
  // still open.
  afterDrop();
}

void SpellingGame::rightLetter(const std::shared_ptr<Card>& card, Slot& slot) {
  auto& g = *card->group;
  g.x = slot.image->x;
  g.y = slot.image->y;
  if (card->hasScales) g.xScale = g.yScale = card->bigScale;
  slot.card = card.get();
  app().qel.playBonusSound();
  ++placed_;
  if (auto* v = view()) spelling::dotBurst(engine(), *v, slot.image->x, slot.image->y);
  card->placed = slot.placed = true;
  app().qel.statsAdd(kKey, "correct");
  // Moves one step per letter, not per word, and stays within the limits. The new level is saved
  // only when the word is complete.
  level_ = std::min(spelling::kMaxLevel, level_ + 1);
  // The record is remembered before right() can change it, so the setting is written only when it
  // really grew.
  int record = streak_.record;
  if (streak_.right()) celebrateRecord();
  if (streak_.record != record) setChildSetting("spelling_record_", streak_.record);
  updateStreakText();
}

void SpellingGame::wrongDrop(const std::shared_ptr<Card>& card) {
  eng::TweenProps props{{"x", card->origX}, {"y", card->origY}};
  if (card->hasScales) {
    props.push_back({"xScale", card->smallScale});
    props.push_back({"yScale", card->smallScale});
  }
  tweenTo(card->group, props, {.time = kWrongBackMs, .easing = Easing::outBack});
  // Silences the letter's name, started when the card was picked up, before the try-again sound.
  app().qel.stopSFX();
  app().qel.playTryAgain();
  app().qel.statsAdd(kKey, "wrong");
  level_ = std::max(spelling::kMinLevel, level_ - 1);
  streak_.wrong();
  // A broken streak is saved at once, so leaving in the middle of a word does not bring it back;
  // the level waits for afterDrop.
  storeStreak();
  updateStreakText();
}

void SpellingGame::afterDrop() {
  if (placed_ != static_cast<int>(word_.size())) return;
  setChildSetting("spelling_ailevel_", level_);
  storeStreak();
  // Only decoys are still unplaced at this point; they are hidden here and removed by the next
  // buildWord.
  for (auto& card : cards_) {
    if (!card->placed) card->group->isVisible = false;
  }
  if (celebrating_) {
    setInputLock(true);
    int round = round_;
    // The pulse takes 600 + 600 = 1200 ms, so the 2000 ms wait lets it end before the letters are
    // spelled. Input is locked meanwhile because finishWord, which also locks it, has not run yet.
    after(kCelebrateWaitMs, [this, round] {
      if (round == round_) finishWord();
    });
  } else {
    finishWord();
  }
}

void SpellingGame::storeStreak() { setChildSetting("spelling_streak_", streak_.streak); }

// ---- Streak ----

void SpellingGame::updateStreakText() {
  if (!streakText_) return;
  app().qel.setCustomText(*streakText_, "Streak: " + std::to_string(streak_.streak));
  // The text is placed by its centre, so half its width puts the left edge on the holder's origin:
  // a width of 200 gives x = 100. It must be redone after each change of text.
  streakText_->x = streakText_->textWidth() / 2;
}

void SpellingGame::celebrateRecord() {
  celebrating_ = true;
  // A pulse still running is stopped and the scale reset, so a new one starts from the normal
  // size.
  engine().tweens().cancelObject(streakHolder_.get());
  streakHolder_->xScale = streakHolder_->yScale = kStreakScale;
  std::weak_ptr<eng::Group> holder = streakHolder_;
  tweenTo(streakHolder_, {{"xScale", 1}, {"yScale", 1}},
          {.time = kPulseMs, .easing = Easing::outQuad, .onComplete = [this, holder] {
             auto h = holder.lock();
             if (!h) return;
             // The shrinking half starts when the growing half ends, and celebrating_ stays true
             // until both are over; afterDrop reads it to decide whether to wait.
             tweenTo(h, {{"xScale", kStreakScale}, {"yScale", kStreakScale}},
                     {.time = kPulseMs, .easing = Easing::inQuad, .onComplete = [this] { celebrating_ = false; }});
           }});
  app().qel.sayWords({kNewRecord});
}

// ---- A finished word ----

void SpellingGame::finishWord() {
  setInputLock(true);
  const std::size_t n = word_.size();
  // The row closes up into a readable word; w and m are wide letters and get more room.
  const float spacing = word_.find_first_of("wm") != std::string::npos ? 112.f : 100.f;
  const float mx = static_cast<float>(app().screenMiddleX), my = static_cast<float>(app().screenMiddleY);
  std::vector<std::string> clips;
  for (std::size_t i = 1; i <= n; ++i) {
    Slot& slot = slots_[i - 1];
    clips.push_back(letterClip(slot.letter));
    slot.image->isVisible = false;
    // A plain pointer into cards_, which stays valid until buildWord clears slots and cards
    // together.
    Card* card = slot.card;
    if (!card) continue;
    float x = mx + (static_cast<float>(i) - static_cast<float>(n + 1) / 2) * spacing;
    tweenTo(card->group, {{"x", x}, {"y", my - 8}}, {.time = 400, .easing = Easing::outBack});
    tweenTo(card->bg, {{"alpha", 0}}, {.time = 250});
    std::weak_ptr<CustomText> text = card->text;
    // Letter i swells at 650 * i ms, so the first does so at 650, shortly after the clips start at
    // 500, and the rest follow at the same pace.
    tweenTo(card->text, {{"xScale", 1.3f}, {"yScale", 1.3f}},
            {.time = 400, .delay = kLetterMs * static_cast<double>(i), .easing = Easing::outBack,
             .onComplete = [this, text] {
               if (auto t = text.lock()) tweenTo(t, {{"xScale", 1}, {"yScale", 1}}, {.time = 400, .easing = Easing::outBack});
             }});
  }
  if (!wordIsCustom_) clips.push_back(word_);
  int round = round_;
  after(kLettersAfterMs, [this, round, clips, n] {
    if (round != round_) return;
    app().qel.sayWords(clips);
    if (wordIsCustom_) {
      // There is no recorded clip for a custom word, so the voice says it after the letters: for
      // four letters, 4 * 650 + 50 = 2650 ms after the clips start.
      after(kLetterMs * static_cast<double>(n) + 50, [this, round] {
        if (round == round_) speakCustomWord();
      });
    }
  });
  app().qel.addExp(1);
  // Longer words get more time to be spelled: four letters wait 2500 + 2000 = 4500 ms. One time in
  // three the win effects play, and the next round then waits 6500 ms instead of 1000.
  after(2500 + 500 * static_cast<double>(n), [this, round] {
    if (round != round_) return;
    if (engine().service<eng::Random>().random(1, 3) == 1) {
      app().qel.doWinEffects(*view());
      nextGameAfter(6500);
    } else {
      nextGameAfter(1000);
    }
  });
}

// ---- Dot burst ----

void spelling::dotBurst(eng::Engine& engine, eng::Group& group, float x, float y) {
  // The dots are not handed to keep(), so a new word does not clear them; each one fades and
  // removes itself 2500 + 1500 = 4000 ms after it appears.
  auto& random = engine.service<eng::Random>();
  auto& world = eng::physicsOf(engine);
  auto roll = [&](int a, int b) { return static_cast<float>(random.random(a, b)); };
  eng::Engine* eng = &engine;
  for (int i = 0; i < kBurstDots; ++i) {
    float r = roll(2, 4);
    auto dot = eng::newCircle(&group, x, y, r);
    dot->name = "dot";
    dot->setFillColor(roll(0, 255) / 255.f, roll(0, 255) / 255.f, roll(0, 255) / 255.f);
    dot->rotation = roll(0, 359);
    auto body = world.addBody(dot, eng::BodyType::Dynamic,
                              {eng::ShapeDef::circle(r).material(0.01f, 0.3f, 0.2f).filter(4, 8)});
    // Without a body the dot just stays where it is and fades like the others.
    if (body) {
      body->setLinearVelocity(roll(-250, 250), roll(-250, 250));
      body->setAngularVelocity(roll(-150, 150));
    }
    std::weak_ptr<eng::Circle> weak = dot;
    engine.tweens().to(dot, {{"alpha", 0.f}}, {.time = 1500, .delay = 2500, .onComplete = [eng, weak] {
                         // The dot may have gone with its group before the fade ends. If it is
                         // still there, its body is taken out of the physics world before the dot
                         // leaves the display.
                         auto d = weak.lock();
                         if (!d) return;
                         eng::physicsOf(*eng).removeBody(d.get());
                         d->removeSelf();
                       }});
  }
}

}  // namespace lumora
