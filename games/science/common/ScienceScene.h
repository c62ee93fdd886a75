#pragma once
// The science-scene template: the scene frame of the quiz-and-label science games.
//
// A science game is a ScienceScene subclass that fills in a Setup (its clips, slides, quiz
// file, waits, cycle length, award delay, drag radius) and starts its own rounds in
// startRound(step). The template supplies the pieces the games share:
//
//   award(praise)        the round is won: the input lock, 1 experience point, an optional
//                        rising caption (awardText()), nextGame after awardDelay()
//   playDefinition(key)  stops the definition and word voices, plays clips()[key]
//   playSlideshow()      the intro slides with a Skip button; endSlideshow() hands over
//   quizRound()          one question of the quiz table with four answer buttons
//   label drags          addLabelTile() / addTargetOutline() and the drop test
//   makeDraggable()      the drag pattern every drag round follows
//
// The frame's input lock is the template's `busy`; the frame's nextGame ends a round (every
// call counts a lesson-plan play), and startNextRound() runs nextRound(): clearRound(), then
// the round at cycleStep(), which moves on only when a round starts.
//
// Lifetime: the clips load on create and are released when the scene hides ("did", or
// "will" where the Setup says so); a scene shown again without being created anew loads them
// again in show "will". No timer or tween is cancelled at hide: every delayed step runs only
// while the scene is active (GameScene::after / tweenTo).
//
//   class MyGame : public ScienceScene {
//    public:
//     explicit MyGame(App& app) : ScienceScene(app, "oceans", setup()) {}
//    protected:
//     bool startRound(int step) override { return step == 1 ? (myRound(), true) : quizRound(); }
//   };
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "games/common/GameScene.h"

namespace eng {
class DisplayObject;
class Group;
class RoundedRect;
}  // namespace eng

namespace lumora {

class Button;
class CustomText;

// One quiz question: the question text (it may hold line breaks), four answers with the
// right one first, and the voice number N: "<game>/q"N asks it, the clip "N" answers it, and
// N picks its wait before the next round.
struct QuizQuestion {
  std::string question;
  std::array<std::string, 4> answers;
  int voice = 0;
};

// One intro slide: the picture, how long it shows, and its y shift on extra-wide screens.
struct IntroSlide {
  std::string image;
  double ms = 0;
  float wideShift = 0;
};

// One label of a label round. Games that lay a picture per label use the picture fields
// (size, scale, and the picture's offset from the screen centre); games with one shared
// picture give the target's offset from that picture's centre, and the angle the placed
// word turns to. The key names the label's voices and pictures.
struct LabelItem {
  std::string key;
  std::string text;
  float dx = 0, dy = 0;
  float pictureW = 0, pictureH = 0, pictureScale = 1;
  float angle = 0;
};

// A quiz table read from its JSON text: an array of rows
//   {"question": "...", "answers": ["right", "b", "c", "d"], "voice": N}
// A row without a question, without four different non-empty answers, or with a voice number
// outside 1..voices or used before is skipped, and a line saying why goes into `skipped`.
// Text that is not a JSON array gives no rows.
struct QuizTable {
  std::vector<QuizQuestion> rows;
  std::vector<std::string> skipped;
};
QuizTable parseQuizTable(std::string_view json, int voices);

// Something the child drags: a label tile with its word, a piece of rubbish, a picture.
struct DragItem {
  std::shared_ptr<eng::DisplayObject> object;  // what the finger moves
  std::shared_ptr<eng::DisplayObject> word;    // moves with it (a tile's text); may be null
  std::shared_ptr<eng::DisplayObject> goal;    // its target; null: every drop misses
  std::string what;                            // the item key
  bool placed = false;                         // reached its target; takes no more drags
  float origX = 0, origY = 0;                  // home, where a miss sends it back
  float goalAngle = 0;                         // the angle a placed word turns to
  int idx = 0;                                 // a game's own number for it
  // While a finger holds it: the finger's offset from its centre.
  bool held = false;
  float offsetX = 0, offsetY = 0;
};

// A drop is a hit strictly inside the radius; a drop at the radius misses.
inline bool withinRadius(double distance, double radius) { return distance < radius; }

// The template's Skip button ("Skip" on the blue button at the bottom right), not inserted
// anywhere. Games with an intro of their own borrow it.
std::shared_ptr<Button> makeSkipButton(App& app, std::function<void()> onRelease);
// A quiz answer button (the blue button at quiz size, its text with a capital first letter),
// at the origin and not inserted anywhere.
std::shared_ptr<Button> makeAnswerButton(App& app, const std::string& text, std::function<void(Button&)> onRelease);

class ScienceScene : public GameScene {
 public:
  // The order of the first steps in show "did".
  enum class Start {
    ExitThenSlideshow,   // the slides lie over the exit control
    SlideshowThenExit,   // the exit control stays above the slides
    ExitThenNextGame,    // no intro
    NextGameThenExit,
  };

  struct Setup {
    // Background laid in show "will": a resource path, or empty for the game's bgList picture.
    std::string background;
    bool backgroundAtTop = false;   // top edge at screenTop instead of centred
    float backgroundVeil = 0;       // a black veil over it at this alpha (0: none)
    bool whiteCover = false;        // a white cover until the slideshow ends
    Start start = Start::ExitThenNextGame;
    std::vector<IntroSlide> slides;
    // Clips loaded on create: key -> resource path ("intro", "1".."N", item keys, "splash").
    std::vector<std::pair<std::string, std::string>> clips;
    bool releaseClipsAtHideWill = false;
    // The quiz: its file under assets ("science/oceans_quiz.json") or rows given directly,
    // and the wait after each answer voice, by voice number (index N - 1).
    std::string quizFile;
    std::vector<QuizQuestion> quizRows;
    std::vector<double> answerWaits;
    int cycleLength = 1;
    double awardDelayMs = 6200;
    float labelRadius = 65;
    double dragCloseMs = 0;         // label drags closed this long after a hit (0: never)
    bool keepGoalOnHit = false;     // a placed label's target outline stays visible
  };

  // Light blue of the label tiles.
  static constexpr float kTileRed = 97, kTileGreen = 192, kTileBlue = 235;
  static constexpr double kFlyBackMs = 300, kAnswerVoiceDelayMs = 250;

  ScienceScene(App& app, std::string key, Setup setup);
  ~ScienceScene() override;

  // ---- State (for the game and for tests) ----
  bool busy() const { return inputLocked(); }
  int cycleStep() const { return cycleStep_; }
  int quizCursor() const { return quizCursor_; }
  const std::vector<QuizQuestion>& quizTable() const { return quiz_; }
  int definitionChannel() const { return definitionChannel_; }
  int wordChannel() const { return wordChannel_; }
  int hits() const { return hits_; }
  int targetCount() const { return targetCount_; }
  bool dragOpen() const { return dragOpen_; }
  const std::map<std::string, eng::Sound>& clips() const { return clips_; }
  std::size_t wordClipCount() const { return wordClips_.size(); }
  const std::vector<std::weak_ptr<eng::DisplayObject>>& roundObjects() const { return roundObjects_; }
  const std::vector<std::shared_ptr<Button>>& answerButtons() const { return answerButtons_; }
  const std::vector<std::shared_ptr<DragItem>>& labels() const { return labels_; }
  bool slideshowRunning() const { return static_cast<bool>(slideshow_.lock()); }
  const Setup& setup() const { return setup_; }

  // ---- Template steps ----
  void nextRound();
  void clearRound();
  // praise: the caption of awardText(); nextGame follows after awardDelay().
  void award(bool praise = true);
  void playDefinition(const std::string& key);
  void playSlideshow();
  void endSlideshow();
  // Asks the question at the cursor; false (nothing shown) when the quiz table is empty.
  bool quizRound();
  // A release on answer button i (0..3 as made; 0 is the right answer).
  void tapAnswer(Button& button);
  // The word recording of a dragged item: loaded once per visit, played on wordChannel.
  void playWord(const std::string& path);

  // ---- Round objects ----
  // Adds an object to the current round (clearRound removes it).
  template <class T>
  std::shared_ptr<T> keep(std::shared_ptr<T> object) {
    if (object) roundObjects_.push_back(object);
    return object;
  }
  // A label target outline: w x h, corner radius 10, transparent, stroked.
  std::shared_ptr<eng::RoundedRect> addTargetOutline(float x, float y, float w, float h, float stroke,
                                                     float red = 0, float green = 0, float blue = 0);
  struct TileLook {
    float w = 210, h = 62;
    float stroke = 3;
    float textSize = 30, textBorder = 2;
    float wordScale = 1;   // the word's full scale
  };
  // A label tile with its word at (x, y), growing in; dragging it follows the label rules.
  std::shared_ptr<DragItem> addLabelTile(const std::string& key, const std::string& text, float x, float y,
                                         std::shared_ptr<eng::DisplayObject> goal, const TileLook& look);
  // Starts a label round of `count` labels.
  void beginLabelRound(int count);

  // The drag pattern: began (while canStart) takes the focus and the offset, moved follows,
  // ended or cancelled calls dropped; every touch on the object is swallowed.
  struct DragHandlers {
    std::function<bool(DragItem&)> canStart;
    std::function<void(DragItem&)> began;
    std::function<void(DragItem&)> dropped;
  };
  void makeDraggable(const std::shared_ptr<DragItem>& item, DragHandlers handlers);
  // Distance from the item's centre to its goal's (infinite without a goal).
  static double distanceToGoal(const DragItem& item);
  // Tile and word fly back home in 300 ms.
  void flyHome(DragItem& item);
  // The drop of a label tile: a hit or a miss by the label rules.
  void dropLabel(DragItem& item);

 protected:
  // Starts the round of cycle step `step` (1..cycleLength); false when it has nothing to
  // play (a quiz step with an empty table), and the next step is tried.
  virtual bool startRound(int step) = 0;
  // The first steps of show "did", before the order of Setup::start (shuffles per visit).
  virtual void onVisitStart() {}
  // The caption of a praised award, and the wait after an award.
  virtual std::string awardText();
  virtual double awardDelay() { return setup_.awardDelayMs; }
  virtual float awardCaptionY();
  // Shows the question text of a quiz round (a 62-point outlined text by default).
  virtual void showQuestion(const std::string& text);
  // Runs first when the right answer is tapped.
  virtual void onRightAnswer() {}
  // A label tile is picked up / placed (after the hit's effects, before the round's end test).
  virtual void onLabelPicked(DragItem&) {}
  virtual void onLabelPlaced(DragItem&) {}
  // The last label of a label round is placed (an award with praise by default).
  virtual void labelRoundWon() { award(); }

  void onCreate() override;
  void onShowWill() override;
  void onShowDid() override;
  void onHideWill() override;
  void onHideDid() override;
  void startNextRound(const NextGameArgs& args) override;

  float midX() const;
  float midY() const;
  // A whole random number from a to b.
  int randomInt(int a, int b);
  eng::Audio* audio() const;

 private:
  void loadClips();
  void releaseClips();
  void slideStep();
  void loadQuiz();
  // Plays a clip on a free channel kept in *channel until the clip completes by itself.
  int playTracked(const eng::Sound& clip, int ScienceScene::*channel);

  Setup setup_;
  int cycleStep_ = 1;
  int quizCursor_ = 1;
  std::vector<QuizQuestion> quiz_;
  int definitionChannel_ = 0;
  int wordChannel_ = 0;
  int hits_ = 0;
  int targetCount_ = 0;
  bool dragOpen_ = true;
  bool clipsLoaded_ = false;
  bool furnitureLaid_ = false;
  std::map<std::string, eng::Sound> clips_;
  std::map<std::string, eng::Sound> wordClips_;
  std::vector<std::weak_ptr<eng::DisplayObject>> roundObjects_;
  std::vector<std::shared_ptr<Button>> answerButtons_;
  std::vector<std::shared_ptr<DragItem>> labels_;
  std::weak_ptr<eng::Group> slideshow_;
  std::weak_ptr<eng::DisplayObject> whiteCover_;
  std::weak_ptr<eng::DisplayObject> skipButton_;
  int slide_ = 0;
  eng::TimerId slideTimer_ = 0;
};

}  // namespace lumora
