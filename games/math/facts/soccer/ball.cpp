/*
 * Flies a football from a swipe to the goal. A swipe that rises far enough calls hit, which sets
 * the speeds and announces the predicted landing point through onBallHit. From then on update
 * advances the flight frame by frame, and onPositionUpdate judges the shot once, as the ball
 * reaches the goal line. Height is negative y, depth grows toward the goal, and times are in
 * milliseconds. After a shot the ball takes no new one until reset.
 */
#include "games/math/facts/soccer/ball.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/display/Image.h"
#include "engine/display/Shapes.h"
#include "engine/input/Input.h"

namespace lumora::soccer {

namespace {
constexpr float kShadowRadius = 70, kShadowUp = 0.3f;
constexpr float kDegrees = 180.f / 3.14159265f;
}  // namespace

Ball::Ball(eng::Engine& engine, World3D& world, double now) : engine_(engine), world_(world), prevTime_(now) {
  group_ = eng::newGroup(nullptr);
  group_->name = "soccerBall";
  shadow_ = eng::newCircle(group_.get(), 0, 0, kShadowRadius);
  shadow_->setFillColor(0, 0, 0, 0.5f);
  shadow_->yScale = kShadowUp;
  image_ = eng::newImage(group_.get(), "images/soccer/ball.png", kImageSize, kImageSize);
  // Lifts the picture by half its size, so the group's origin is the point where the ball touches
  // the ground.
  image_->y = -kImageSize / 2;
  member_ = std::make_shared<Member>();
  member_->object = group_;
  member_->onPositionUpdate = [this](float x, float y, float z) { onPositionUpdate(x, y, z); };
  group_->addEventListener("touch", [this](eng::TouchEvent& e) {
    switch (e.phase) {
      case eng::TouchPhase::Began:
        swipeBegan(e.x, e.y, engine_.nowMs());
        // Ties the touch to the ball, because a swipe soon leaves its picture. The focus is given
        // back on Ended and Cancelled alike.
        engine_.input().setFocus(group_.get(), e.id);
        break;
      case eng::TouchPhase::Moved:
        swipeMoved(e.x, e.y, engine_.nowMs());
        break;
      case eng::TouchPhase::Ended:
      case eng::TouchPhase::Cancelled:
        swipeEnded();
        engine_.input().setFocus(nullptr, e.id);
        break;
    }
    return true;
  });
  world_.insert(member_, 0, 0, 0);
  reset();
}

Ball::~Ball() = default;

void Ball::swipeBegan(float x, float y, double now) {
  timeStart_ = now;
  startX_ = x;
  startY_ = y;
}

void Ball::swipeMoved(float x, float y, double now) {
  if (!timeStart_ || startY_ - y <= kSwipeRise) return;
  // A swipe that rose within the millisecond it began counts as 1 ms.
  const double dt = std::max(1.0, now - *timeStart_);
  // Clearing the start time gives one kick per swipe, however far the finger moves on.
  timeStart_.reset();
  const float dx = x - startX_;
  const float angle = std::atan2(dx, kSwipeRise);
  const float speed = static_cast<float>(kSwipeRise / dt);
  // A straight swipe has dx = 0 and power 1. A sideways shift of 350 gives the root of 4/3, about
  // 1.15, so slanted shots get more force for their longer way.
  const float power = std::sqrt(dx * dx / 3 + 350.f * 350.f) / 350.f;
  hit(angle, speed, power);
}

void Ball::swipeEnded() { timeStart_.reset(); }

bool Ball::hit(float angle, float speed, float power) {
  // False means a ball was already in flight. A shot too weak for the goal line returns true,
  // although it is put back on its spot at once.
  if (!idle_) return false;
  idle_ = false;
  if (onSound) onSound(Sound::Kick);
  dX_ = std::sin(angle);
  dZ_ = std::cos(angle);
  // Forward speed depends on power alone. The speed of the swipe goes into the lift, which is
  // negative because up is negative y.
  speedMp_ = 1.5f * power;
  speedY_ = -1.1f * power * speed;
  auto p = calculateShoot();
  if (!p) {
    reset();
    return true;
  }
  if (onBallHit) onBallHit(p->x, p->y, p->time);
  return true;
}

std::optional<Ball::Prediction> Ball::calculateShoot() const {
  const double d = kGoalLine - member_->z;
  const double vx = speedMp_ * dX_, vz = speedMp_ * dZ_, vy = speedY_;
  const double a = kDeceleration;
  // The ball stops short of the line when the discriminant is negative.
  const double disc = vz * vz - 2 * a * d;
  if (disc < 0 || vz <= 0) return std::nullopt;
  // Of the two solutions the smaller is the first arrival at the line.
  const double t = (vz - std::sqrt(disc)) / a;
  const double x = member_->x + vx * t - (a / 2) * dX_ * t * t;
  const double y = member_->y + vy * t + (kGravity / 2.0) * t * t;
  return Prediction{static_cast<float>(x), static_cast<float>(y), t};
}

void Ball::update(double now) {
  // A long pause counts as one longest step, and a clock that went back counts as none. prevTime_
  // also moves on while the ball rests, so the first step of a flight does not include the wait.
  const float dt = static_cast<float>(std::clamp(now - prevTime_, 0.0, kLongestStepMs));
  prevTime_ = now;
  // A ball on its spot stays there: with uneven frame times the bounce rule alone would let
  // it hop by a fraction of a unit.
  if (idle_) return;
  speedMp_ = std::max(speedMp_ - kDeceleration * dt, 0.f);
  speedY_ += kGravity * dt;
  float x = member_->x + dX_ * speedMp_ * dt;
  float y = member_->y + speedY_ * dt;
  float z = member_->z + dZ_ * speedMp_ * dt;
  image_->rotation += dX_ * speedMp_ * dt * 0.2f;
  if (y > 0) {
    y = 0;
    speedY_ = -speedY_ * kBounce;
  }
  setPosition(x, y, z);
}

void Ball::setPosition(float x, float y, float z) {
  // Inside the goal the net slows the ball: the back turns it round at a tenth of its speed, the
  // sides and the roof likewise push it inward. The direction tests make each turn happen once,
  // not again on the next frame while the ball is still past the limit.
  if (scored_) {
    if (z > 1350 && dZ_ > 0) {
      dZ_ = -dZ_;
      speedMp_ *= 0.1f;
      speedY_ *= 0.5f;
    } else if (z > kGoalLine) {
      if ((dX_ > 0 && x > 0.4f * kGoalWidth) || (dX_ < 0 && x < -0.4f * kGoalWidth)) {
        dX_ = -dX_;
        speedMp_ *= 0.1f;
        speedY_ *= 0.2f;
      }
      if (speedY_ < 0 && -y > 0.9f * kGoalHeight) speedY_ = -speedY_ * 0.1f;
    }
  }
  world_.setPosition(*member_, x, y, z);
}

void Ball::onPositionUpdate(float x, float y, float z) {
  // At y = -500 the shadow has half its size, and from -1000 upward it is hidden. Its own y
  // cancels the ball's height, so it stays on the ground.
  const float f = 1 + y / 1000;
  shadow_->x = 0;
  shadow_->y = -y;
  shadow_->xScale = f;
  shadow_->yScale = kShadowUp * f;
  shadow_->alpha = std::clamp(f, 0.f, 1.f);
  shadow_->isVisible = f > 0;
  if (goalReached_ || z < kGoalLine) return;
  // Set before judging, so a ball coming back off the post is not judged again.
  goalReached_ = true;
  const float h = -y, ax = std::abs(x);
  if (ax > 0.51f * kGoalWidth || h > 1.05f * kGoalHeight) return;  // wide or over
  // Past 0.43 of the width from the centre, or above 0.8 of the height, the ball meets the frame
  // and turns back. At 0.45 of the width it hits the post, at 0.4 and low enough it scores.
  if (ax > 0.43f * kGoalWidth || h > 0.8f * kGoalHeight) {
    if (onSound) onSound(Sound::Post);
    dZ_ = -dZ_;
    return;
  }
  scored_ = true;
  if (onGoal) onGoal();
}

// Puts the ball in flight directly, without the prediction, the kick sound or onBallHit.
void Ball::setFlight(float dX, float dZ, float speedMp, float speedY) {
  idle_ = false;
  dX_ = dX;
  dZ_ = dZ;
  speedMp_ = speedMp;
  speedY_ = speedY;
}

void Ball::reset() {
  goalReached_ = false;
  scored_ = false;
  dX_ = dZ_ = speedMp_ = speedY_ = 0;
  world_.setPosition(*member_, 0, 0, 0);
  image_->rotation = 0;
  image_->xScale = image_->yScale = 1;
  idle_ = true;
  // A caught ball was hidden by the game and has to show again for the next kick.
  group_->isVisible = true;
  timeStart_.reset();
}

}  // namespace lumora::soccer
