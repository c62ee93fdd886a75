#pragma once
// Multiplication baseball (scene "multiplybaseball"): a times-tables game in two modes.
//
// Lesson: a chalkboard hangs over the ball park and asks "A x B =" with a picture model (A
// pictures of a player, a glove, a fan or a field, B small things on each) and four answer
// buttons. A wrong button hides; the right one completes the equation, gives 1 experience
// point and, every second time, a life. The sixth right answer of a spell sends the board up
// and the child to bat with three lives.
//
// Play: the child bats against the pitcher. The first tap on the swing button fixes the power
// (where the running marker of the meter stands) and the pitch comes; the second swings. The
// swing's power and where the ball meets the strike zone make a strike, an out, a single, a
// double, a triple or a home run; a hit brings the board down with the runners going round the
// chalk diamond and scoring runs. Three strikes or a weak shank is an out, which costs a life;
// with none left the board comes back with a question. The runners and the score last for the
// visit; batting records nothing and gives no experience.
//
// Results: "correct" for each right answer, "wrong" for each wrong button. nextGame takes no
// argument: the first advance (when the scene shows) and every answered question count one
// lesson-plan play.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/sprite/Sprite.h"
#include "games/common/GameScene.h"
#include "games/math/multiplybaseball/baseball_model.h"

namespace eng {
class DisplayObject;
class Group;
class Image;
class Rect;
class Text;
}  // namespace eng

namespace lumora {

class Button;
class CustomText;

class MultiplyBaseballGame : public GameScene {
 public:
  static constexpr const char* kKey = "multiplybaseball";
  // Names of display objects (for tests and scripts): "answer1".."answer4" (answer1 is the
  // product), "product", "praiseCaption", "picture1".., "dot1"..; "chalkboard", "lives",
  // "strikes", "scoreText"; "pitcher", "batter", "ball", "hitBox", "strikeRed", "strikeGreen",
  // "swingButton", "powerMeter", "powerMarker"; "introText", "announcement"; "runner1".. (the
  // figures on the board, in batting order).

  enum class Mode { Lesson, Play };
  // Where the meter stands: not running, running (the first tap fixes the power), locked (the
  // next tap swings).
  enum class Meter { Off, Running, Locked };

  struct Answer {
    std::shared_ptr<Button> button;
    int i = 0;  // 1 for the right answer
    int value = 0;
  };
  struct Counter {
    std::shared_ptr<eng::Group> group;
    std::vector<std::shared_ptr<eng::Image>> icons;
    int amount = 0;
  };
  struct Runner {
    int pos = 0;  // 0 home (the batter), 1 first, 2 second, 3 third
  };

  explicit MultiplyBaseballGame(App& app);
  ~MultiplyBaseballGame() override;

  static void registerScene(App& app);

  // ---- What a test may read ----
  Mode mode() const { return mode_; }
  int rightCount() const { return rightCount_; }
  int lives() const { return lives_.amount; }
  int strikes() const { return strikes_.amount; }
  int score() const { return score_; }
  bool fieldBuilt() const { return fieldBuilt_; }
  bool introShown() const { return introShown_; }
  bool boardShowing() const { return boardShowing_; }
  bool boardMoving() const;
  Meter meter() const { return meter_; }
  const std::string& kind() const { return kind_; }
  int a() const { return a_; }
  int b() const { return b_; }
  int dotStyle() const { return dotStyle_; }
  const std::vector<Answer>& answers() const { return answers_; }
  const std::vector<std::shared_ptr<eng::DisplayObject>>& pictures() const { return pictures_; }
  const std::vector<std::shared_ptr<eng::DisplayObject>>& dots() const { return dots_; }
  // The bases of the runners on base, in batting order.
  std::vector<int> runnerBases() const;
  // The swing button's state: 1 ready, 0.5 waiting, 0.2 just tapped (0 before the field).
  float swingAlpha() const;
  // The power and contact a swing would read now.
  baseball::Power powerNow() const;
  baseball::Contact contactNow() const;
  // The outcome of the last swing or pitch that ended (None before the first).
  baseball::Outcome lastOutcome() const { return lastOutcome_; }
  eng::DisplayObject* marker() const;
  eng::DisplayObject* ball() const;

  // ---- Actions (what the touches do) ----
  void pickAnswer(std::size_t answer);
  void tapSwing();

 protected:
  void onShowWill() override;
  void onShowDid() override;
  void onHideWill() override;
  void startNextRound(const NextGameArgs& args) override;

 private:
  // Lesson mode.
  void advance(bool restart);
  void askQuestion();
  void clearQuestion(bool all);
  void rightAnswer();
  void moveChalkboard(baseball::Outcome hit = baseball::Outcome::None);
  void makeParkedChalkboard();
  Counter makeCounter(const std::string& name, const std::string& label, const std::string& icon, float x);
  void setCounter(Counter& counter, int n, bool animate, const std::string& how);
  std::shared_ptr<CustomText> bigText(const std::string& text, float size, float x, float y);

  // Play mode.
  void buildField();
  void makeBatter(bool swing);
  void startGame();
  void nextPitch();
  void runPowerBar();
  void markerLeg(bool up);
  void windUp();
  void pitchBall(double ms);
  void ballLeg(const std::vector<std::vector<float>>& legs, std::size_t index);
  void strike();
  void hitBall(baseball::Power power, baseball::Contact contact);
  void announce(baseball::Outcome outcome);
  void makeOut();
  void runBases(baseball::Outcome hit);
  void stepRunner(const std::shared_ptr<Runner>& runner, const std::shared_ptr<eng::Image>& figure, int basesLeft,
                  bool batter);
  void updateScore(int n, bool animate, const std::string& how);
  void playSceneSound(const std::string& key);
  void loadSounds();
  void releaseSounds();

  Mode mode_ = Mode::Lesson;
  int rightCount_ = 0;
  int a_ = 1, b_ = 1, dotStyle_ = 1;
  std::string kind_;
  std::shared_ptr<eng::Group> question_;
  std::vector<std::shared_ptr<eng::DisplayObject>> items_, pictures_, dots_;
  std::vector<Answer> answers_;

  std::shared_ptr<eng::Group> field_, hud_, board_;
  Counter lives_, strikes_;
  std::shared_ptr<CustomText> scoreText_;
  bool fieldBuilt_ = false, boardShowing_ = false;
  eng::TweenId boardTween_ = 0;
  std::map<std::string, eng::Sound> sounds_;

  std::shared_ptr<eng::Sprite> pitcher_, batter_;
  bool isSwingPos_ = false;
  std::shared_ptr<eng::Group> ballGroup_, swing_, meterGroup_;
  std::shared_ptr<eng::Image> ballImage_, pw_, bat_, marker_;
  std::shared_ptr<eng::Rect> hitBox_, red_, green_;
  Meter meter_ = Meter::Off;
  bool introShown_ = false;
  std::vector<std::shared_ptr<Runner>> runners_;
  int score_ = 0;
  baseball::Outcome lastOutcome_ = baseball::Outcome::None;
};

}  // namespace lumora
