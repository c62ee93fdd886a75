#pragma once
// The kickable ball of the shoot-out. A swipe up kicks it; it flies under gravity, slows down,
// bounces, and at the goal line misses, strikes the frame or goes in, after which the net
// holds it. Each kick with a predicted crossing of the goal line is reported to onBallHit,
// each goal to onGoal. The ball moves only in update(), which its owner calls every frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "games/math/facts/soccer/world3d.h"

namespace eng {
class Circle;
class Engine;
class Group;
class Image;
}  // namespace eng

namespace lumora::soccer {

class Ball {
 public:
  static constexpr float kGravity = 0.0005f, kDeceleration = 0.0001f, kBounce = 0.65f;
  static constexpr float kGoalLine = 1200, kGoalWidth = 2633.4f, kGoalHeight = 998.4f;
  static constexpr double kLongestStepMs = 40;
  static constexpr float kSwipeRise = 100, kImageSize = 150;

  struct Prediction {
    float x, y;
    double time;
  };
  enum class Sound { Kick, Post };

  // Puts the ball in `world` at its spot, ready; `now` is the time of its first update.
  Ball(eng::Engine& engine, World3D& world, double now);
  ~Ball();

  // The swipe, by phase, with the finger's position and the time in ms.
  void swipeBegan(float x, float y, double now);
  void swipeMoved(float x, float y, double now);
  void swipeEnded();

  // Kicks the ball: false when it is not lying on its spot.
  bool hit(float angle, float speed, float power);
  // Where and when the present flight crosses the goal line (no bounce taken into account);
  // nothing when the ball stops short of it.
  std::optional<Prediction> calculateShoot() const;
  // Advances the flight by the time since the last update, at most kLongestStepMs.
  void update(double now);
  // The net for a ball that went in, then the world's move.
  void setPosition(float x, float y, float z);
  // Back on the spot, idle and visible.
  void reset();

  std::function<void(float destinyX, float destinyY, double time)> onBallHit;
  std::function<void()> onGoal;
  std::function<void(Sound)> onSound;

  const std::shared_ptr<Member>& member() const { return member_; }
  const std::shared_ptr<eng::Group>& group() const { return group_; }
  const std::shared_ptr<eng::Circle>& shadow() const { return shadow_; }
  const std::shared_ptr<eng::Image>& image() const { return image_; }
  float x() const { return member_->x; }
  float y() const { return member_->y; }
  float z() const { return member_->z; }
  bool idle() const { return idle_; }
  bool scored() const { return scored_; }
  bool goalReached() const { return goalReached_; }
  float dX() const { return dX_; }
  float dZ() const { return dZ_; }
  float speedMp() const { return speedMp_; }
  float speedY() const { return speedY_; }
  // For tests: a flight state set directly.
  void setFlight(float dX, float dZ, float speedMp, float speedY);

 private:
  void onPositionUpdate(float x, float y, float z);

  eng::Engine& engine_;
  World3D& world_;
  std::shared_ptr<eng::Group> group_;
  std::shared_ptr<eng::Circle> shadow_;
  std::shared_ptr<eng::Image> image_;
  std::shared_ptr<Member> member_;
  double prevTime_ = 0;
  std::optional<double> timeStart_;
  float startX_ = 0, startY_ = 0;
  float dX_ = 0, dZ_ = 0, speedMp_ = 0, speedY_ = 0;
  bool idle_ = true, goalReached_ = false, scored_ = false;
};

}  // namespace lumora::soccer
