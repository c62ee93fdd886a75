// Tween effects. The endless ones chain one tween to the next from its completion; the chain
// holds its object weakly, and the tween service drops the tweens of a removed object without
// calling back, so removing the object ends the cycle.
#include <cmath>

#include "app/App.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Group.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

// The object, while it still lives and stands in a tree (or was never put in one).
std::shared_ptr<eng::DisplayObject> live(const std::weak_ptr<eng::DisplayObject>& w) {
  auto o = w.lock();
  if (!o || o->isRemoved()) return nullptr;
  return o;
}

}  // namespace

// ---- pulse

void QelLibrary::pulse(const std::shared_ptr<eng::DisplayObject>& object, float amount, double time) {
  if (!object) return;
  pulseStep(object, amount, time, true);
}

void QelLibrary::pulseStep(std::weak_ptr<eng::DisplayObject> weak, float amount, double time, bool down) {
  auto o = live(weak);
  if (!o) return;
  // Both axes follow the y-scale: down by amount, then back up by amount.
  float target = down ? o->yScale - amount : o->yScale + amount;
  eng::TweenOptions opt;
  opt.time = time;
  std::weak_ptr<const void> token = lifeToken();
  opt.onComplete = [this, token, weak, amount, time, down] {
    if (token.expired()) return;
    pulseStep(weak, amount, time, !down);
  };
  engine().tweens().to(o, {{"xScale", target}, {"yScale", target}}, opt);
}

// ---- spinWheel

void QelLibrary::spinWheel(const std::shared_ptr<eng::DisplayObject>& object, double time) {
  if (!object) return;
  spinWheelStep(object, time);
}

void QelLibrary::spinWheelStep(std::weak_ptr<eng::DisplayObject> weak, double time) {
  auto o = live(weak);
  if (!o) return;
  eng::TweenOptions opt;
  opt.time = time;
  std::weak_ptr<const void> token = lifeToken();
  opt.onComplete = [this, token, weak, time] {
    if (token.expired()) return;
    if (auto obj = live(weak)) obj->rotation = 0;
    spinWheelStep(weak, time);
  };
  engine().tweens().to(o, {{"rotation", 360}}, opt);
}

// ---- rock

void QelLibrary::rock(const std::shared_ptr<eng::DisplayObject>& object, float angle, double time,
                      std::optional<int> side) {
  if (!object) return;
  int s = side ? *side : randomInt(1, 2);
  rockStep(object, angle, time, s == 1);
}

void QelLibrary::rockStep(std::weak_ptr<eng::DisplayObject> weak, float angle, double time, bool negative) {
  auto o = live(weak);
  if (!o) return;
  eng::TweenOptions opt;
  opt.time = time;
  std::weak_ptr<const void> token = lifeToken();
  opt.onComplete = [this, token, weak, angle, time, negative] {
    if (token.expired()) return;
    rockStep(weak, angle, time, !negative);
  };
  engine().tweens().to(o, {{"rotation", negative ? -angle : angle}}, opt);
}

// ---- flutter

void QelLibrary::flutter(const std::shared_ptr<eng::DisplayObject>& object) {
  if (!object) return;
  object->xScale = 0.7f;
  // The first step "tweens" to 0.7 and so holds the narrow wing for 400 ms.
  flutterStep(object, true);
}

void QelLibrary::flutterStep(std::weak_ptr<eng::DisplayObject> weak, bool toNarrow) {
  auto o = live(weak);
  if (!o) return;
  eng::TweenOptions opt;
  opt.time = 400;
  std::weak_ptr<const void> token = lifeToken();
  opt.onComplete = [this, token, weak, toNarrow] {
    if (token.expired()) return;
    flutterStep(weak, !toNarrow);
  };
  engine().tweens().to(o, {{"xScale", toNarrow ? 0.7f : 1.f}}, opt);
}

// ---- bf_move

void QelLibrary::bf_move(const std::shared_ptr<eng::DisplayObject>& object) {
  auto o = object;
  if (!o || o->isRemoved()) return;
  int left = static_cast<int>(std::ceil(app_.screenLeft));
  int right = static_cast<int>(std::floor(app_.screenRight));
  int top = static_cast<int>(std::ceil(app_.screenTop));
  int bottom = static_cast<int>(std::floor(app_.screenBottom));
  float tx = static_cast<float>(randomInt(left, std::max(left, right)));
  float ty = static_cast<float>(randomInt(top, std::max(top, bottom)));
  double distance = std::hypot(tx - o->x, ty - o->y);
  eng::TweenOptions opt;
  opt.time = distance / 0.1;  // 0.1 units per ms; a zero-length step ends on the next frame
  opt.easing = eng::Easing::outSine;
  std::weak_ptr<eng::DisplayObject> weak = o;
  std::weak_ptr<const void> token = lifeToken();
  opt.onComplete = [this, token, weak] {
    if (token.expired()) return;
    if (auto obj = live(weak)) bf_move(obj);
  };
  engine().tweens().to(o, {{"x", tx}, {"y", ty}}, opt);
}

// ---- spin

void QelLibrary::spin(const std::shared_ptr<eng::DisplayObject>& object, std::string_view direction,
                      bool force) {
  if (!object) return;
  if (object->rotation != 0 && !force) return;
  eng::TweenOptions opt;
  opt.time = 1400;
  opt.easing = eng::Easing::outBack;
  std::weak_ptr<eng::DisplayObject> weak = object;
  opt.onComplete = [weak] {
    if (auto o = live(weak)) o->rotation = 0;
  };
  engine().tweens().to(object, {{"rotation", direction == "ccw" ? -360.f : 360.f}}, opt);
}

// ---- shake

void QelLibrary::shake(const std::shared_ptr<eng::DisplayObject>& object, bool force) {
  if (!object) return;
  if (object->rotation != 0) {
    if (!force) return;
    engine().tweens().cancelObject(object.get());
  }
  shakeStep(object, 0);
}

void QelLibrary::shakeStep(std::weak_ptr<eng::DisplayObject> weak, int step) {
  static const float kAngles[8] = {-5, 5, -5, 5, -5, 5, -5, 0};
  if (step >= 8) return;
  auto o = live(weak);
  if (!o) return;
  eng::TweenOptions opt;
  opt.time = 200;
  std::weak_ptr<const void> token = lifeToken();
  opt.onComplete = [this, token, weak, step] {
    if (token.expired()) return;
    shakeStep(weak, step + 1);
  };
  engine().tweens().to(o, {{"rotation", kAngles[step]}}, opt);
}

// ---- doZoomInStar

void QelLibrary::doZoomInStar(const std::vector<StarSlot>& stars) {
  if (!findSound("earn_star")) addSound("earn_star", "images/fishtank/star.mp3");

  std::shared_ptr<eng::DisplayObject> star;
  for (const auto& s : stars)
    if (s.what == "star_full" && s.image) star = s.image;
  if (!star) return;

  star->alpha = 0;
  std::weak_ptr<eng::DisplayObject> weak = star;
  std::weak_ptr<const void> token = lifeToken();
  engine().timers().performWithDelay(300, [this, token, weak](const eng::TimerEvent&) {
    if (token.expired()) return;
    auto s = live(weak);
    if (!s) return;
    if (eng::Sound snd = findSound("earn_star")) audio().play(snd);
    float homeX = s->x, homeY = s->y;
    s->alpha = 1;
    s->xScale = s->yScale = 17;
    s->rotation = -1080;
    s->toFront();
    // The star stays at the middle of the screen, in screen coordinates, until it flies home,
    // however its group moves meanwhile (the menu's sheet may still be sliding in, and the
    // child may scroll it).
    std::weak_ptr<eng::DisplayObject> held = s;
    eng::Vec2 screenMid{static_cast<float>(app_.screenMiddleX), static_cast<float>(app_.screenMiddleY)};
    auto keepInMiddle = [screenMid, held](float) {
      auto star = held.lock();
      if (!star) return;
      eng::Vec2 mid = screenMid;
      if (eng::Group* parent = star->parent()) mid = parent->contentToLocal(mid.x, mid.y);
      star->x = mid.x;
      star->y = mid.y;
    };
    keepInMiddle(0);

    auto& tweens = engine().tweens();
    eng::TweenOptions turn;
    turn.time = 2300;
    turn.easing = eng::Easing::outQuad;
    tweens.to(s, {{"rotation", 0}}, turn);
    eng::TweenOptions hold;
    hold.time = 1800;
    tweens.value(0, 1, keepInMiddle, hold, s);
    eng::TweenOptions land;
    land.time = 1000;
    land.delay = 1800;
    land.easing = eng::Easing::outQuad;
    tweens.to(s, {{"rotation", 0}, {"xScale", 1}, {"yScale", 1}, {"x", homeX}, {"y", homeY}}, land);
  }, 1, weak);
}

}  // namespace lumora
