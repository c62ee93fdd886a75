#pragma once
// The keeper of the shoot-out, a member of the perspective world standing on the goal line.
// At a kick he decides at once whether he will catch the ball and plans a jump (a near shot)
// or a dive (a wide one) that ends where and when the ball crosses the line. His moves are
// tweens, made through the owner's tween function, of a hidden target that update() carries
// to the screen.
#include <functional>
#include <memory>
#include <optional>

#include "engine/tween/Tween.h"
#include "games/math/facts/soccer/world3d.h"

namespace eng {
class Circle;
class Group;
class Image;
}  // namespace eng

namespace lumora::soccer {

class Goalkeeper {
 public:
  static constexpr float kNear = 400, kJumpReach = 948.48f, kLongestDive = 1000, kDiveReach = 529.2f, kLow = 50;
  static constexpr float kImageHeight = 756, kImageWidth = 252;
  static constexpr double kLongestMoveMs = 700;

  using TweenFn = std::function<eng::TweenId(const std::shared_ptr<eng::DisplayObject>&, const eng::TweenProps&,
                                             eng::TweenOptions)>;
  using RandomFn = std::function<int(int, int)>;

  Goalkeeper(World3D& world, TweenFn tween, RandomFn random, float x, float y, float z);

  // Plans the move toward the predicted crossing (x, y) `time` ms from now; true when he will
  // catch the ball.
  bool intercept(float x, float y, double time);
  // Carries the planned position to the screen (depth unchanged).
  void update();
  // Standing again, where he is.
  void idle();
  void reset() { idle(); }
  void catchBall();

  const std::shared_ptr<Member>& member() const { return member_; }
  const std::shared_ptr<eng::Group>& group() const { return group_; }
  const std::shared_ptr<eng::Image>& idleImage() const { return idleImage_; }
  const std::shared_ptr<eng::Image>& interceptingImage() const { return intercepting_; }
  const std::shared_ptr<eng::Image>& heldBall() const { return ball_; }
  const std::shared_ptr<eng::Circle>& shadow() const { return shadow_; }
  // The planned position, when there is one.
  std::optional<std::pair<float, float>> target() const;
  // The last plan: the move's sideways offset and height, and when it starts and how long it
  // lasts (ms after the kick).
  struct Plan {
    bool dive = false;
    float dx = 0, dy = 0;
    double delay = 0, duration = 0;
  };
  const Plan& lastPlan() const { return plan_; }

 private:
  void dive(float dx, float dy, double time, bool caught);
  void jump(float dx, float dy, double time, bool caught);
  void showIntercepting(bool on);
  void onPositionUpdate(float x, float y, float z);

  World3D& world_;
  TweenFn tween_;
  RandomFn random_;
  std::shared_ptr<eng::Group> group_;
  std::shared_ptr<eng::Circle> shadow_;
  std::shared_ptr<eng::Image> idleImage_, intercepting_, ball_;
  // The hidden object whose x and y the moves tween.
  std::shared_ptr<eng::Group> target_;
  bool hasTarget_ = false;
  std::shared_ptr<Member> member_;
  Plan plan_;
};

}  // namespace lumora::soccer
