#pragma once
// The spelling game (scene "spelling"): a voice asks for a word; under a row of empty slots,
// one per letter, lie the word's letters on shuffled cards, and the child drags each card onto
// a slot of its letter. A per-child level (0 to 60) rises with every right letter and falls
// with every wrong drop; it picks among three built-in lists of growing word length, lets one
// card place itself at low levels and adds two decoy letters at high ones. The streak of right
// letters shows at the top left; passing the child's record is celebrated once per run of
// right letters. A finished word is spelled out by the voice, gives one experience point and
// leads to the next word.
//
// The game has its own options panel (spelling_options.cpp): the letter case of the cards and,
// on builds with text-to-speech, a custom word list that a grown-up types in an editor.
//
// Results: a right letter records "correct", a wrong drop "wrong". nextGame has its flag form;
// the first word and every finished word count one lesson-plan play.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "games/common/GameScene.h"
#include "games/language/spelling/spelling_rules.h"

namespace eng {
class DisplayObject;
class Engine;
class Group;
class Image;
class TextToSpeech;
struct TouchEvent;
}  // namespace eng

namespace lumora {

class Button;
class CustomText;
class SpellingOptions;

namespace spelling {
// A square image button of the game (pressed: the side drawn while a finger holds it) at
// (x, y) in `parent`; `onRelease` runs when a touch ends on it.
std::shared_ptr<Button> squareButton(App& app, eng::Group& parent, const std::string& image, float side,
                                     float pressed, float x, float y, std::function<void()> onRelease);
// The burst of a right letter: 101 small dots of random colours flying out from (x, y) in
// `group` as bodies of the physics world (touching nothing), fading out after 2500 ms over
// 1500 ms and removed with their bodies.
constexpr int kBurstDots = 101;
void dotBurst(eng::Engine& engine, eng::Group& group, float x, float y);
}  // namespace spelling

class SpellingGame : public GameScene {
 public:
  static constexpr const char* kKey = "spelling";
  // Names of display objects (for tests and scripts): "slot1".."slotN" in word order, "card"
  // + letter for the cards ("cardc", a decoy too), "playButton", "streakText", "spellingOptions".
  explicit SpellingGame(App& app);
  ~SpellingGame() override;

  // Replaces the stand-in scene of "spelling".
  static void registerScene(App& app);

  struct Card {
    std::shared_ptr<eng::Group> group;
    std::shared_ptr<eng::Image> bg;
    std::shared_ptr<CustomText> text;
    char letter = 0;
    float origX = 0, origY = 0;
    bool placed = false;
    bool decoy = false;
    float bigScale = 1, smallScale = 1;
    bool hasScales = false;
    float grabDx = 0, grabDy = 0;
    bool dragging = false;
  };
  struct Slot {
    std::shared_ptr<eng::Image> image;
    char letter = 0;
    bool placed = false;
    Card* card = nullptr;
  };

  // ---- What a test and the options panel read ----
  const std::string& word() const { return word_; }
  // Counts the words built in this visit (1 for the first).
  int wordNumber() const { return round_; }
  bool customWord() const { return wordIsCustom_; }
  int level() const { return level_; }
  const spelling::Streak& streak() const { return streak_; }
  bool celebrating() const { return celebrating_; }
  int placedCount() const { return placed_; }
  const std::vector<Slot>& slots() const { return slots_; }
  const std::vector<std::shared_ptr<Card>>& cards() const { return cards_; }
  const std::string& casing() const { return casing_; }
  const std::string& source() const { return source_; }
  const std::vector<std::string>& customList() const { return customList_; }
  bool hasSpeech() const { return tts_ != nullptr; }
  SpellingOptions* options() const { return options_.get(); }

  // ---- What the options panel changes ----
  void setCasing(const std::string& casing);
  void setSource(const std::string& source) { source_ = source; }
  void setCustomList(std::vector<std::string> words);
  // Shows every current card's letter in the current casing.
  void recaseCards();
  // Speaks the current custom word (only with text-to-speech, a word current and the scene
  // active).
  void speakCustomWord();
  // Whether the options button may open the panel now.
  bool canOpenOptions() const { return isActive() && !inputLocked(); }

  // ---- Actions (what the touches do) ----
  void replayWord();
  // A card's touch; true (consumed) always.
  bool touchCard(const std::shared_ptr<Card>& card, eng::TouchEvent& event);

 protected:
  void onShowWill() override;
  void onShowDid() override;
  void startNextRound(const NextGameArgs& args) override;

 private:
  void readSettings();
  std::string takeBuiltInWord();
  std::string takeCustomWord();
  void buildWord(const std::string& word);
  std::shared_ptr<Card> makeCard(char letter, float x, float y, float s);
  std::string shown(char letter) const;
  void giveHint();
  void addDecoys();
  void cardReleased(const std::shared_ptr<Card>& card);
  void rightLetter(const std::shared_ptr<Card>& card, Slot& slot);
  void wrongDrop(const std::shared_ptr<Card>& card);
  void afterDrop();
  void finishWord();
  void celebrateRecord();
  void updateStreakText();
  void storeStreak();
  void keep(const std::shared_ptr<eng::DisplayObject>& object);

  int level_ = spelling::kDefaultLevel;
  spelling::Streak streak_;
  std::string casing_ = "lower";
  std::string source_ = "default";
  std::vector<std::string> customList_;
  bool celebrating_ = false;

  std::string word_;
  bool wordIsCustom_ = false;
  int placed_ = 0;
  int round_ = 0;  // which word is in play; delayed steps of an earlier word do nothing
  std::vector<Slot> slots_;
  std::vector<std::shared_ptr<Card>> cards_;
  std::vector<std::weak_ptr<eng::DisplayObject>> wordObjects_;

  std::shared_ptr<Button> optionsButton_;
  std::shared_ptr<eng::Group> streakHolder_;
  std::shared_ptr<CustomText> streakText_;
  std::unique_ptr<eng::TextToSpeech> tts_;
  std::shared_ptr<SpellingOptions> options_;
};

}  // namespace lumora
