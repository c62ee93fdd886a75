/*
 * Turns one predicted crossing into a timed move: intercept settles catch or miss first, then jump
 * or dive starts tweens on an undrawn target, and update copies that target into the world on
 * later frames. The world answers each placement through the member's callback, which redraws the
 * shadow for the new height and tilt. A move has to end at the crossing time, because its
 * completion handler shows the held ball. idle drops the target, and update then leaves the keeper
 * where he is.
 */
#include "games/math/facts/soccer/goalkeeper.h"

#include <algorithm>
#include <cmath>

#include "engine/display/Display.h"
#include "engine/display/Image.h"
#include "engine/display/Shapes.h"

namespace lumora::soccer {

namespace {
constexpr float kShadowRadius = 120, kShadowUp = 0.3f;
constexpr float kIdleW = 308, kIdleH = 640.5f;
constexpr float kRadians = 3.14159265f / 180.f;
}  // namespace

Goalkeeper::Goalkeeper(World3D& world, TweenFn tween, RandomFn random, float x, float y, float z)
    : world_(world), tween_(std::move(tween)), random_(std::move(random)) {
  group_ = eng::newGroup(nullptr);
  group_->name = "goalkeeper";
  shadow_ = eng::newCircle(group_.get(), 0, 0, kShadowRadius);
  shadow_->setFillColor(0, 0, 0, 0.5f);
  shadow_->yScale = kShadowUp;
  idleImage_ = eng::newImage(group_.get(), "images/soccer/goalkeeper_idle.png", kIdleW, kIdleH);
  idleImage_->anchorY = 1;
  intercepting_ = eng::newImage(group_.get(), "images/soccer/goalkeeper_intercepting.png", kImageWidth, kImageHeight);
  intercepting_->anchorY = 1;
  ball_ = eng::newImage(group_.get(), "images/soccer/ball.png", 150, 150);
  target_ = eng::newGroup(nullptr);
  member_ = std::make_shared<Member>();
  member_->object = group_;
  member_->onPositionUpdate = [this](float px, float py, float pz) { onPositionUpdate(px, py, pz); };
  // Placing the member calls onPositionUpdate at once, so the shadow and the intercepting image
  // must exist by now.
  world_.insert(member_, x, y, z);
  reset();
}

std::optional<std::pair<float, float>> Goalkeeper::target() const {
  if (!hasTarget_) return std::nullopt;
  return std::make_pair(target_->x, target_->y);
}

void Goalkeeper::showIntercepting(bool on) {
  intercepting_->isVisible = on;
  idleImage_->isVisible = !on;
}

void Goalkeeper::idle() {
  showIntercepting(false);
  intercepting_->anchorY = 1;
  intercepting_->rotation = 0;
  shadow_->xScale = 1;
  ball_->isVisible = false;
  hasTarget_ = false;
  onPositionUpdate(member_->x, member_->y, member_->z);
}

bool Goalkeeper::intercept(float x, float y, double time) {
  bool caught = true;
  float dx = x - member_->x;
  // Height is negative upward, so a crossing below the feet counts as one at the feet.
  float dy = std::min(y - member_->y, 0.f);
  if (std::abs(dx) <= kNear) {
    if (-dy > kJumpReach) {
      dy = -kJumpReach;
      caught = false;
    }
    jump(dx, dy, time, caught);
    return caught;
  }
  showIntercepting(true);
  if (std::abs(dx) > kLongestDive) {
    dx = dx < 0 ? kLongestDive : -kLongestDive;
    caught = false;
  }
  if (random_(1, 4) == 1) {
    dx = -dx;
    caught = false;
  }
  if (dy > -kLow) {
    if (random_(1, 4) == 1) {
      dy += 200;
      caught = false;
    }
  } else if (-dy > kDiveReach) {
    dy = -kDiveReach;
    caught = false;
  }
  dive(dx, dy, time, caught);
  return caught;
}

void Goalkeeper::dive(float dx, float dy, double time, bool caught) {
  const float side = dx < 0 ? -1.f : 1.f;
  showIntercepting(true);
  target_->x = member_->x;
  target_->y = member_->y;
  hasTarget_ = true;
  // The lean is set before any delay and depends on height: dy -378 is half of 756 and gives 45
  // degrees, dy 0 gives the full 90.
  intercepting_->rotation = 90 * side * (1 + dy / kImageHeight);
  // Delay and duration add up to time: 1000 ms gives a wait of 300 and a move of 700, 500 ms gives
  // no wait and a move of 500.
  const double duration = std::min(kLongestMoveMs, time), delay = std::max(0.0, time - kLongestMoveMs);
  plan_ = {true, dx, dy, delay, duration};
  const float endX = member_->x + dx;
  tween_(intercepting_, {{"rotation", 90 * side}, {"anchorY", 0}},
         {.time = duration, .delay = delay, .easing = eng::Easing::outQuad});
  tween_(target_, {{"x", endX}, {"y", dy}},
         {.time = duration,
          .delay = delay,
          .easing = eng::Easing::outQuad,
          .onComplete =
              [this, caught, endX, dx] {
                if (caught) catchBall();
                tween_(target_, {{"x", endX + 0.3f * dx}, {"y", 0}}, {.time = 700, .easing = eng::Easing::inQuad});
              }});
}

void Goalkeeper::jump(float dx, float dy, double time, bool caught) {
  target_->x = member_->x;
  target_->y = member_->y;
  hasTarget_ = true;
  // The standing image already covers the lowest 756, so dy -900 lifts him by only 144 and dy -500
  // leaves him on the ground.
  const float rise = std::min(dy + kImageHeight, 0.f);
  if (rise < 0) showIntercepting(true);
  const double duration = std::min(kLongestMoveMs, time), delay = std::max(0.0, time - kLongestMoveMs);
  plan_ = {false, dx, rise, delay, duration};
  tween_(target_, {{"x", member_->x + dx}, {"y", rise}},
         {.time = duration,
          .delay = delay,
          .easing = eng::Easing::outQuad,
          .onComplete =
              [this, caught] {
                if (caught) catchBall();
                showIntercepting(true);
                tween_(target_, {{"y", 0}}, {.time = 300, .easing = eng::Easing::inQuad});
              }});
}

void Goalkeeper::catchBall() {
  ball_->x = 0;
  // A jump leaves anchorY at 1, which puts the ball 756 up, at the image's top; a dive brings it
  // to 0, so the ball sits at the group's origin.
  ball_->y = -intercepting_->anchorY * kImageHeight;
  ball_->isVisible = true;
}

void Goalkeeper::update() {
  if (hasTarget_) world_.setPosition(*member_, target_->x, target_->y, std::nullopt);
}

void Goalkeeper::onPositionUpdate(float, float y, float) {
  const float f = 1 + y / 1000;
  const float r = intercepting_->isVisible ? std::sin(intercepting_->rotation * kRadians) : 0.f;
  // At rotation 90 length is -756 and width 252, so the shadow's centre lies 378 to the side away
  // from the dive. Subtracting y below cancels the group's rise and keeps the shadow on the
  // ground, while f shrinks it: y -200 gives 0.8.
  const float length = -r * kImageHeight, width = std::abs(r) * kImageWidth;
  shadow_->x = length / 2;
  shadow_->y = kShadowUp * width - y;
  shadow_->xScale = (std::abs(length) / (2 * kShadowRadius) + 1) * f;
  shadow_->yScale = kShadowUp * f;
  shadow_->alpha = std::clamp(f, 0.f, 1.f);
}

}  // namespace lumora::soccer
