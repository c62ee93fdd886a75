#pragma once
// The missing-numbers game: a diver floats in a sea without gravity and is pushed toward every
// touch; under it stands a fact with one number missing. Swimming into the bubble with the
// missing number solves it (a new bubble and fact follow); a wrong bubble or the shark loses
// the round; five right answers win it and 2 experience points.
//
// Names for tests and scripts: "missingInstructions" (the cover), "diver", "diverText",
// "shark", "bubble1".. (in the order added), "missingCaption".
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "games/common/GameScene.h"
#include "games/math/missing/missing_facts.h"

namespace eng {
class DisplayObject;
class Group;
class Image;
class PhysicsBody;
class Rect;
class Sprite;
struct CollisionEvent;
}  // namespace eng

namespace lumora {

class CustomText;

class MissingGame : public GameScene {
 public:
  static constexpr const char* kKey = "missing";
  static constexpr int kRightToWin = 5;
  static constexpr float kDiverSpeed = 140, kSharkSpeed = 120;
  // Collision categories and masks: the diver meets walls, sharks and bubbles; a shark meets
  // the diver and the walls and swims through bubbles; a bubble meets only the diver.
  struct Filter {
    std::uint16_t category, mask;
  };
  static constexpr Filter kDiverFilter{1, 7}, kSharkFilter{2, 1}, kBubbleFilter{3, 1}, kWallFilter{1, 0xFFFF};

  struct Bubble {
    std::shared_ptr<eng::Group> group;
    std::shared_ptr<eng::Image> image;
    std::shared_ptr<CustomText> text;
    std::shared_ptr<eng::PhysicsBody> body;
    int value = 0;
    bool hit = false;
    bool visible() const;
  };
  struct Shark {
    std::shared_ptr<eng::Sprite> sprite;
    std::shared_ptr<eng::PhysicsBody> body;
    eng::TimerId wander = 0;
  };

  explicit MissingGame(App& app);
  ~MissingGame() override;
  static void registerScene(App& app);

  // A touch that began on the background at (x, y): pushes the diver toward it.
  void push(float x, float y);

  // ---- For tests ----
  bool instructionsShowing() const { return cover_ != nullptr; }
  int rightThisVisit() const { return rightVisit_; }
  int rightThisRound() const { return rightRound_; }
  const missing::Fact& fact() const { return fact_; }
  const std::vector<Bubble>& bubbles() const { return bubbles_; }
  const std::vector<Shark>& sharks() const { return sharks_; }
  const std::shared_ptr<eng::Group>& diver() const { return diver_; }
  const std::shared_ptr<eng::PhysicsBody>& diverBody() const { return diverBody_; }
  const std::shared_ptr<CustomText>& diverText() const { return diverText_; }
  const std::shared_ptr<eng::Sprite>& idleSprite() const { return idle_; }
  const std::shared_ptr<eng::Sprite>& moveSprite() const { return move_; }
  const std::shared_ptr<eng::Sprite>& winSprite() const { return win_; }
  int roundsWon() const { return roundsWon_; }
  int roundsLost() const { return roundsLost_; }
  // Runs the diver's contact with `other` as the physics world reports it.
  void diverContact(const std::shared_ptr<eng::DisplayObject>& other);

 protected:
  void onShowWill() override;
  void onShowDid() override;
  void onHideWill() override;
  void startNextRound(const NextGameArgs& args) override;

 private:
  void buildDiver();
  void buildWalls();
  void showInstructions();
  void resetDiver();
  void addShark(std::pair<int, int> place);
  void wander(std::size_t shark);
  void addBubble(float x, float y);
  std::pair<float, float> freeSpot();
  void newFact();
  void bubbleHit(std::size_t index);
  void winRound();
  void loseRound(float x, float y);
  void stopWandering();
  void hideDiver();
  void squish();
  int randomInt(int a, int b);
  void showMoveSequence(bool moving);

  int rightVisit_ = 0, rightRound_ = 0;
  int roundsWon_ = 0, roundsLost_ = 0;
  missing::Fact fact_;
  std::shared_ptr<eng::Image> background_;
  std::shared_ptr<eng::Group> diver_;
  std::shared_ptr<eng::Sprite> idle_, move_, win_;
  std::shared_ptr<eng::PhysicsBody> diverBody_;
  std::shared_ptr<CustomText> diverText_, caption_;
  std::vector<std::shared_ptr<eng::Rect>> walls_;
  std::shared_ptr<eng::Rect> cover_;
  std::shared_ptr<eng::Image> instructions_;
  std::vector<Bubble> bubbles_;
  std::vector<Shark> sharks_;
  std::array<std::pair<int, int>, 8> places_{{{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}};
  eng::TimerId idleTimer_ = 0;
  int nextBubble_ = 1;
};

}  // namespace lumora
