#pragma once
// Times tables with pictures (scene "multiply"): each question shows "A x B =" in big numbers;
// A pictures of one object fly out of the A and B dots fly out of the B onto every picture,
// while two voice prompts ask the question and explain it as A objects with B dots on each.
// The child taps the product among four buttons; the owl on its branch dances at every right
// answer, which gives 1 experience point.
//
// Results: "correct" for the right answer, "wrong" for each wrong button. nextGame takes no
// flag: the first question (at once when the scene shows) and every later one count one
// lesson-plan play.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "games/common/GameScene.h"

namespace eng {
class DisplayObject;
}

namespace lumora {

class Button;
class CustomText;
class GameOwl;

class MultiplyGame : public GameScene {
 public:
  static constexpr const char* kKey = "multiply";
  // Names of display objects (for tests and scripts): "factorA", "factorB", "picture1".., 
  // "dot1".., "answer1".."answer4" (answer1 is the product), "product", "praiseCaption".

  explicit MultiplyGame(App& app);
  ~MultiplyGame() override;

  static void registerScene(App& app);

  struct Answer {
    std::shared_ptr<Button> button;
    int value = 0;
    bool right = false;
  };

  // ---- What a test may read ----
  int a() const { return a_; }
  int b() const { return b_; }
  const std::string& object() const { return object_; }
  bool answered() const { return answered_; }
  bool firstQuestion() const { return first_; }
  const std::vector<Answer>& answers() const { return answers_; }
  const std::vector<std::shared_ptr<eng::DisplayObject>>& pictures() const { return pictures_; }
  const std::vector<std::shared_ptr<eng::DisplayObject>>& dots() const { return dots_; }
  bool examplePending() const;

  // ---- Actions (what the touches do) ----
  void pickAnswer(std::size_t answer);

 protected:
  void onShowWill() override;
  void onShowDid() override;
  void onHideWill() override;
  void startNextRound(const NextGameArgs& args) override;

 private:
  void clearQuestion();
  std::shared_ptr<CustomText> bigNumber(const std::string& text, float size, float x);
  void award();

  bool first_ = true, answered_ = false;
  int a_ = 1, b_ = 1;
  std::string object_;
  eng::TimerId exampleTimer_ = 0;
  std::vector<Answer> answers_;
  std::vector<std::shared_ptr<eng::DisplayObject>> items_, pictures_, dots_;
  std::shared_ptr<GameOwl> owl_;
};

}  // namespace lumora
