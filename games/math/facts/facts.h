#pragma once
// The timed-facts game: one addition or subtraction fact at a time on a notepad with three
// answer buttons, against a timer bar. A right answer scores 10 and lights one of five balls;
// a wrong answer or an empty bar puts them all out. Five right answers in a row earn 2
// experience points and a shoot-out of five kicks against a diving keeper, each goal another
// 10; then the questions go on.
//
// Names for tests and scripts: "answer1" (the right answer's button), "answer2" and "answer3"
// (the others, left to right), "factCard", "factBar", "scoreText", "ball1".."ball5" (the
// icons), "soccerField", "soccerBall", "goalkeeper", "soccerGoal" (its "goalPostLeft",
// "goalPostRight", "goalBar", "goalNet").
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "games/common/GameScene.h"
#include "games/math/facts/facts_rules.h"

namespace eng {
class DisplayObject;
class Group;
class Image;
class Rect;
}  // namespace eng

namespace lumora {

class Button;
class CustomText;
class OptionsOverlay;

namespace soccer {
class World3D;
class Ball;
class Goalkeeper;
struct Member;
}  // namespace soccer

class FactsGame : public GameScene {
 public:
  static constexpr const char* kKey = "facts";
  static constexpr int kBalls = 5, kPoints = 10;
  static constexpr double kAnswerNextMs = 1600, kKickMs = 4000, kSlideMs = 400, kZoomMs = 2000;
  static constexpr float kGoalDepth = 1400, kKeeperDepth = 1200;

  explicit FactsGame(App& app);
  ~FactsGame() override;
  static void registerScene(App& app);

  // A release of answer button `index` (0 left .. 2 right).
  void pickAnswer(std::size_t index);

  // ---- For tests ----
  int score() const { return score_; }
  int balls() const { return balls_; }
  int currentMax() const { return max_; }
  const std::string& currentTimer() const { return timer_; }
  const facts::FactQuestion& question() const { return question_; }
  // The value on each answer button, left to right, and whether it shows.
  std::array<int, 3> buttonValues() const { return values_; }
  std::shared_ptr<Button> answerButton(std::size_t index) const;
  bool inShootout() const { return field_ != nullptr; }
  soccer::Ball* ball() const { return ball_.get(); }
  soccer::Goalkeeper* keeper() const { return keeper_.get(); }
  const std::shared_ptr<eng::Group>& field() const { return field_; }
  const std::shared_ptr<eng::Rect>& timerBar() const { return barFront_; }
  OptionsOverlay* options() const { return options_.get(); }
  bool caughtBall() const { return caughtBall_; }
  // The index of the answer among the buttons.
  std::size_t rightIndex() const;

 protected:
  void onShowWill() override;
  void onShowDid() override;
  void onHideWill() override;
  void onDestroy() override;
  void startNextRound(const NextGameArgs& args) override;

 private:
  void readSettings();
  int pickType();
  void buildScoreLine();
  void setScore(int score);
  void refreshBalls();
  void buildOptions();
  void clearQuestion();
  void buildCard();
  void startBar();
  void timeUp();
  void showAnswerMoving(std::size_t index);
  void hideButtons();
  void startShootout();
  void onBallHit(float destinyX, float destinyY, double time);
  void onGoal();
  void zoomIn(float x, float y);
  void restart();
  void endShootout();
  void frame(double now);
  eng::TweenId fieldTween(const std::shared_ptr<eng::DisplayObject>& object, const eng::TweenProps& props,
                          eng::TweenOptions options);

  int score_ = 0, balls_ = 0;
  int max_ = facts::kDefaultMax;
  std::string timer_ = facts::kDefaultTimer;
  facts::FactQuestion question_;
  std::array<int, 3> values_{};
  std::shared_ptr<CustomText> scoreLabel_, scoreText_, ballsLabel_;
  std::array<std::shared_ptr<eng::Image>, kBalls> icons_{};
  std::shared_ptr<OptionsOverlay> options_;
  std::vector<std::shared_ptr<eng::DisplayObject>> questionGroups_;
  std::shared_ptr<eng::Group> card_;
  std::array<std::shared_ptr<Button>, 3> buttons_{};
  float answerRowY_ = 0;
  std::shared_ptr<eng::Rect> barFront_;
  eng::TweenId barTween_ = 0;

  std::shared_ptr<eng::Group> field_;
  std::unique_ptr<soccer::World3D> world_;
  std::shared_ptr<soccer::Member> goal_;
  std::shared_ptr<eng::Group> goalFrame_;
  std::unique_ptr<soccer::Goalkeeper> keeper_;
  std::unique_ptr<soccer::Ball> ball_;
  std::vector<eng::TweenId> fieldTweens_;
  eng::HookId frameHook_ = 0;
  eng::TimerId kickTimer_ = 0;
  bool caughtBall_ = false, ringShown_ = false;
  eng::Sound kick_;
};

}  // namespace lumora
