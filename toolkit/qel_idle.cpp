// Idle motions: endless chains of tweens, each step started by the end of the one before.
// A chain holds its object weakly and the tween service ends the tweens of a removed object
// without calling back, so removing the object ends the motion at the end of the running step.
#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/display/DisplayObject.h"
#include "engine/tween/Tween.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

std::shared_ptr<eng::DisplayObject> liveObject(const std::weak_ptr<eng::DisplayObject>& w) {
  auto o = w.lock();
  if (!o || o->isRemoved()) return nullptr;
  return o;
}

}  // namespace

void QelLibrary::pulseAndRotate(const std::shared_ptr<eng::DisplayObject>& object) {
  if (!object) return;
  IdleSteps steps;
  steps.rotation = 2;
  steps.dxScale = -0.02f;
  steps.dyScale = -0.02f;
  steps.time = 2000;
  idleStep(object, steps, randomInt(1, 2) == 1);
}

void QelLibrary::wobbleSticker(const std::shared_ptr<eng::DisplayObject>& object) {
  if (!object) return;
  IdleSteps steps;
  steps.rotation = 2;
  steps.dxScale = -0.03f;
  steps.dyScale = 0.03f;
  steps.time = randomInt(600, 1200);
  idleStep(object, steps, randomInt(1, 2) == 1);
}

void QelLibrary::idleStep(std::weak_ptr<eng::DisplayObject> weak, IdleSteps steps, bool stepA) {
  auto o = liveObject(weak);
  if (!o) return;
  // Scales move relative to where this step starts, so a pair of steps returns to them.
  float sign = stepA ? 1.f : -1.f;
  eng::TweenOptions opt;
  opt.time = steps.time;
  opt.easing = eng::Easing::linear;
  std::weak_ptr<const void> token = lifeToken();
  opt.onComplete = [this, token, weak, steps, stepA] {
    if (token.expired()) return;
    idleStep(weak, steps, !stepA);
  };
  engine().tweens().to(o,
                       {{"rotation", sign * steps.rotation},
                        {"xScale", o->xScale + sign * steps.dxScale},
                        {"yScale", o->yScale + sign * steps.dyScale}},
                       opt);
}

void QelLibrary::keepSpinning(const std::shared_ptr<eng::DisplayObject>& object) {
  if (!object) return;
  double time = randomInt(12000, 18000);
  float turn = randomInt(1, 2) == 1 ? 360.f : -360.f;
  spinTurn(object, time, turn);
}

void QelLibrary::spinTurn(std::weak_ptr<eng::DisplayObject> weak, double time, float turn) {
  auto o = liveObject(weak);
  if (!o) return;
  o->rotation = 0;
  eng::TweenOptions opt;
  opt.time = time;
  opt.easing = eng::Easing::linear;
  std::weak_ptr<const void> token = lifeToken();
  opt.onComplete = [this, token, weak, time, turn] {
    if (token.expired()) return;
    spinTurn(weak, time, turn);
  };
  engine().tweens().to(o, {{"rotation", turn}}, opt);
}

}  // namespace lumora
