#pragma once
// The motion of a scroll view along its one axis, apart from any drawing, so it can be driven
// and checked on its own. Positions are the content's offset in the viewport: 0 shows the
// start of the content; scrolling towards the end makes it negative, down to
// viewport - content (when the content is longer than the viewport).
//
// A drag moves the content with the finger (past a limit only half as far, when bouncing);
// on release the content keeps the finger's speed and slows by `friction` per 1/30 s; past a
// limit it eases back to the limit (bounce) or stops at it (clamp). scrollTo animates to a
// position over a given time with a quadratic ease-out.
namespace eng {

class ScrollMotion {
 public:
  enum class State { Idle, Dragging, Momentum, Returning, Animating };

  float friction = 0.972f;     // share of the speed kept per 1000/30 ms
  bool bounce = true;          // ease back from past a limit; false: never go past one
  double returnTimeMs = 400;   // time of the bounce back to a limit

  void setExtent(float viewport, float content);
  float viewport() const { return viewport_; }
  float content() const { return content_; }
  // The allowed positions: [minPosition(), 0].
  float minPosition() const { return viewport_ < content_ ? viewport_ - content_ : 0.f; }
  float maxPosition() const { return 0.f; }

  float position() const { return position_; }
  // Places the content at once (clamped to the limits) and stops any motion.
  void setPosition(float position);

  // Finger input along the axis, in canvas units, at clock time `nowMs`.
  void beginDrag(float finger, double nowMs);
  void dragTo(float finger, double nowMs);
  void endDrag(double nowMs);

  // Animates to `target` (clamped) over `timeMs` from `nowMs`; 0 ms moves at once.
  void scrollTo(float target, double timeMs, double nowMs);

  // Advances momentum, bounce-back and animations to `nowMs`. Returns true while moving.
  bool update(double nowMs);

  State state() const { return state_; }
  bool isMoving() const { return state_ != State::Idle && state_ != State::Dragging; }
  float velocity() const { return velocity_; }  // units per ms
  // True once after the motion came to rest at a limit (for "limit reached" reports).
  bool takeLimitReached();

 private:
  float clampPos(float p) const;
  float overshoot(float p) const;  // how far p lies past the nearest limit (signed)
  void startTween(float target, double timeMs, double nowMs, State state);

  float viewport_ = 0;
  float content_ = 0;
  float position_ = 0;
  State state_ = State::Idle;

  // Drag
  float dragStartFinger_ = 0;
  float dragStartPos_ = 0;
  float lastFinger_ = 0;
  double lastMoveMs_ = 0;
  float velocity_ = 0;

  // Momentum
  double lastUpdateMs_ = 0;

  // Tween (animations and the bounce back)
  float tweenFrom_ = 0;
  float tweenTo_ = 0;
  double tweenStartMs_ = 0;
  double tweenTimeMs_ = 0;

  bool limitReached_ = false;
};

}  // namespace eng
