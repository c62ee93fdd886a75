/*
 * Builds the crane truck and runs its pick and place trip as a chain of tweens and timers, each
 * step started by the end of the one before. The order is drive, lower, show the carrier, wait,
 * raise, drive, lower, hide the carrier, and then drive back while the hook rises. The crane only
 * moves and reports; the listener hangs the tile on the hook with attachObjToHook and takes it
 * over again. The stored tween and timer ids let setAtStart and stop break into the chain, and
 * busy_ keeps a second trip from starting inside the first.
 */
#include "games/language/punctuation/punctuation_crane.h"

#include <cmath>

#include "app/App.h"
#include "engine/display/Display.h"

namespace lumora::punctuation {

namespace {
constexpr float kBodyW = 563, kBodyH = 530, kTyre = 77, kTyreY = 255;
constexpr float kRopeW = 25.2f, kRopeH = 378, kHookW = 33.5f, kHookH = 84, kCarrierW = 73.5f, kCarrierH = 59.5f;
constexpr float kRopeX = 264, kRopeY = -55, kCarrierBelow = 68;
// The mask's top edge lies at -100 in the rope group, which itself sits at -55, so the rope shows
// from about 155 above the crane's middle downwards.
constexpr float kMaskW = 60, kMaskH = 900, kMaskTop = -100;
constexpr double kCarrierMs = 100, kPickLiftMs = 200, kDropLiftMs = 100;
}  // namespace

CraneTyre::CraneTyre(App& app) : app_(app) {
  eng::newImage(this, "images/punctuation/crane_tyre.png", kTyre, kTyre);
}

CraneTyre::~CraneTyre() = default;

void CraneTyre::play() {
  // A second call while turning must not add another hook, or the tyre would turn at double speed.
  if (hook_) return;
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  // The callback reads forward_ in each frame, so a change of direction takes effect without a
  // restart. The turn is a fixed 6 degrees a frame and does not depend on the time passed. The
  // weak reference ends the work once the tyre is gone.
  hook_ = app_.engine.addFrameHook(eng::FramePhase::EnterFrame, [weak, this](double) {
    if (weak.expired()) return;
    rotation += forward_ ? kDegreesPerFrame : -kDegreesPerFrame;
  });
}

void CraneTyre::stop() {
  if (hook_) app_.engine.removeFrameHook(hook_);
  // Zero means "not turning" and lets play start again.
  hook_ = 0;
}

Crane::Crane(App& app) : app_(app) {}

// Cranes are made here and not by the constructor alone, which leaves the group empty. The shared
// pointer must exist first, because the tweens and timers take weak references to the crane.
std::shared_ptr<Crane> Crane::init(App& app) {
  auto c = std::make_shared<Crane>(app);
  c->startX_ = 0;
  c->startY_ = static_cast<float>(app.screenMiddleY + 35);
  eng::newImage(c.get(), "images/punctuation/crane.png", kBodyW, kBodyH);
  const float tyreX[2] = {-222, 60};
  for (int i = 0; i < 2; ++i) {
    c->tyres_[i] = std::make_shared<CraneTyre>(app);
    c->tyres_[i]->x = tyreX[i];
    c->tyres_[i]->y = kTyreY;
    c->insert(c->tyres_[i]);
  }
  // Rope and hook are sibling groups, so the mask set on the rope group does not cut off the hook
  // or the tile hanging from it.
  auto ropeAndHook = eng::newGroup(c.get());
  c->ropeGroup_ = eng::newGroup(ropeAndHook.get());
  c->ropeGroup_->x = kRopeX;
  c->ropeGroup_->y = kRopeY;
  // Only the stretch of rope below the boom's tip shows: the mask's top edge lies there and it
  // reaches below the deepest drop.
  auto mask = eng::newImage(nullptr, "images/punctuation/crane_mask.png", kMaskW, kMaskH);
  c->ropeGroup_->setMask(mask);
  c->ropeGroup_->maskY = kMaskTop + kMaskH / 2;
  c->ropeGroup_->isHitTestMasked = false;
  c->rope_ = eng::newImage(c->ropeGroup_.get(), "images/punctuation/crane_long_roop.png", kRopeW, kRopeH);
  c->rope_->y = kRopeRestY;
  c->hook_ = eng::newGroup(ropeAndHook.get());
  c->hook_->x = kHookX;
  c->hook_->y = kHookRestY;
  eng::newImage(c->hook_.get(), "images/punctuation/crane_hook.png", kHookW, kHookH);
  c->carrier_ = eng::newGroup(c->hook_.get());
  c->carrierLarge_ = eng::newImage(c->carrier_.get(), "images/punctuation/crane_triangle_roop.png", kCarrierW, kCarrierH);
  c->carrierSmall_ =
      eng::newImage(c->carrier_.get(), "images/punctuation/crane_triangle_roop_2.png", kCarrierW, kCarrierH);
  // Both carriers lie in the same place. A trip shows one of them, and the group's alpha hides or
  // reveals it.
  c->carrierLarge_->y = c->carrierSmall_->y = kCarrierBelow;
  c->carrier_->alpha = 0;
  c->setAtStart();
  return c;
}

// Comes to y - startY_ + 51 + yFactor. A target 183 below startY_ with yFactor 0 gives a depth of
// 234.
float Crane::depthTo(float y, float yFactor) const {
  float h = startY_ + kHookRestY + 36;
  return y - h - 58 + yFactor;
}

eng::TweenId Crane::move(const std::shared_ptr<eng::DisplayObject>& o, const char* prop, float to, float speed,
                         std::function<void()> done) {
  float from = 0;
  o->getProperty(prop, from);
  eng::TweenOptions opt;
  // The time follows from the distance, so the speed is the same for short and long ways: 1000
  // units at 500 a second take 2000 ms. Starting from the current value also lets a move begin
  // halfway.
  opt.time = std::abs(to - from) / speed * 1000.0;
  std::weak_ptr<DisplayObject> weak = weak_from_this();
  opt.onComplete = [weak, done = std::move(done)] {
    if (!weak.expired() && done) done();
  };
  return app_.engine.tweens().to(o, {{prop, to}}, opt);
}

void Crane::driveTo(float tx, bool forward, std::function<void()> done) {
  for (auto& t : tyres_) {
    t->setRotationState(forward ? "forward" : "backward");
    t->play();
  }
  if (drive_) app_.engine.tweens().cancel(drive_);
  drive_ = move(sharedAs<Crane>(), "x", tx, kDriveSpeed, [this, done = std::move(done)] {
    // The id is cleared and the tyres stopped before done runs, because done may start the next
    // drive, whose id and turning tyres would otherwise be undone here.
    drive_ = 0;
    for (auto& t : tyres_) t->stop();
    if (done) done();
  });
}

// Rope and hook run side by side, but only the hook's arrival calls done. For a depth of 234 the
// hook goes from -145 to 84 in 916 ms, while the rope takes 936 ms.
void Crane::lower(float depth, std::function<void()> done) {
  ropeTween_ = move(rope_, "y", kRopeRestY + depth, kRopeSpeed, {});
  hookTween_ = move(hook_, "y", depth - 150, kRopeSpeed, std::move(done));
}

void Crane::raise(std::function<void()> done) {
  ropeTween_ = move(rope_, "y", kRopeRestY, kRopeSpeed, {});
  hookTween_ = move(hook_, "y", kHookRestY, kRopeSpeed, std::move(done));
}

void Crane::moveInPickAndPlace(Request r) {
  if (busy_) return;
  busy_ = true;
  auto report = orNothing(r.callback);
  // The hook hangs kHookX to the right of the crane's own x, so the crane stops that much short:
  // with startX_ 0 and a tile at 600 it drives to 335.
  float pickX = startX_ - kHookX + r.pickPosition.x, dropX = startX_ - kHookX + r.dropPosition.x;
  float pickDepth = depthTo(r.pickPosition.y, r.yFactor), dropDepth = depthTo(r.dropPosition.y, r.yFactor);
  bool small = r.hookType == "small";
  driveTo(pickX, true, [=, this] {
    lower(pickDepth, [=, this] {
      carrierLarge_->isVisible = !small;
      carrierSmall_->isVisible = small;
      eng::TweenOptions o;
      o.time = kCarrierMs;
      std::weak_ptr<DisplayObject> weak = weak_from_this();
      o.onComplete = [=, this] {
        if (weak.expired()) return;
        lift_ = app_.engine.timers().performWithDelay(
            kPickLiftMs,
            [=, this](const eng::TimerEvent&) {
              lift_ = 0;
              raise([=, this] {
                driveTo(dropX, true, [=, this] {
                  lower(dropDepth, [=, this] {
                    eng::TweenOptions f;
                    f.time = kCarrierMs;
                    f.onComplete = [=, this] {
                      if (weak.expired()) return;
                      lift_ = app_.engine.timers().performWithDelay(
                          kDropLiftMs, [=, this](const eng::TimerEvent&) {
                            lift_ = 0;
                            raise({});
                          }, 1, weak);
                      // The way back starts at once, while the hook still waits 100 ms before it
                      // rises.
                      driveTo(startX_, false, [=, this] {
                        // Cleared before the report, so a listener can ask for the next trip from
                        // within its callback.
                        busy_ = false;
                        report(PhaseEvent{"crane_moved_to_start"});
                        // Completes a lift that is still under way: driving back 335 units takes
                        // 670 ms, less than raising the hook from a depth of 234.
                        setAtStart();
                      });
                      report(PhaseEvent{"package_placed"});
                    };
                    carrierTween_ = app_.engine.tweens().to(carrier_, {{"alpha", 0}}, f);
                  });
                });
              });
            },
            1, weak);
        // Sent when the carrier is fully visible and 200 ms before the lift, so the listener can
        // hang the tile on a hook that stands still.
        report(PhaseEvent{"package_picked"});
      };
      carrierTween_ = app_.engine.tweens().to(carrier_, {{"alpha", 1}}, o);
    });
  });
}

void Crane::attachObjToHook(const std::shared_ptr<eng::DisplayObject>& object, Point at) {
  if (!object) return;
  package_ = object;
  hook_->insert(object);
  // The canvas point is converted into the hook's own coordinates; from then on the object moves
  // with the hook and the truck.
  auto p = hook_->contentToLocal(at.x, at.y);
  object->x = p.x;
  object->y = p.y;
}

void Crane::rotateTyre() {
  for (auto& t : tyres_) {
    t->setRotationState("forward");
    t->play();
  }
}

void Crane::stopRotationTyre() {
  for (auto& t : tyres_) t->stop();
}

void Crane::setAtStart() {
  auto& tw = app_.engine.tweens();
  // The tweens go first, since one still running would overwrite the resting positions set below.
  // The drive and the carrier are left alone.
  for (auto id : {ropeTween_, hookTween_}) if (id) tw.cancel(id);
  ropeTween_ = hookTween_ = 0;
  if (lift_) app_.engine.timers().cancel(lift_);
  lift_ = 0;
  x = startX_;
  y = startY_;
  rope_->y = kRopeRestY;
  hook_->y = kHookRestY;
}

// Freezes the crane where it is, unlike setAtStart, and cancels the drive and the carrier's fade
// as well.
void Crane::stop() {
  auto& tw = app_.engine.tweens();
  for (auto id : {drive_, ropeTween_, hookTween_, carrierTween_}) if (id) tw.cancel(id);
  drive_ = ropeTween_ = hookTween_ = carrierTween_ = 0;
  if (lift_) app_.engine.timers().cancel(lift_);
  lift_ = 0;
  stopRotationTyre();
}

}  // namespace lumora::punctuation
