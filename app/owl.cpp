/*
 * Stacks three images into an owl and keeps its eyes moving through a chain of one-shot timers.
 * Creation starts the first timer, and each glance moves the eyes and sets the next one. The
 * callbacks hold weak pointers, so a waiting timer does not keep the owl alive. The menu's shared
 * modules hold the single instance.
 */
#include "app/owl.h"

#include "app/App.h"
#include "app/splash.h"
#include "engine/core/Engine.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/tween/Tween.h"

namespace lumora {

Owl::Owl(eng::Engine& engine) : engine_(engine) { name = "owl"; }

// Timers and tweens of the owl name it as their owner, so they end quietly with it.
Owl::~Owl() = default;

std::shared_ptr<Owl> Owl::create(eng::Engine& engine) {
  auto owl = std::make_shared<Owl>(engine);
  // The origin is the bottom edge, so the body's centre lies at about -83.3 and the eyes rest at
  // about -114.8.
  const float centreY = -kBodySize / 2;
  owl->body_ = eng::newImage(owl.get(), "images/animations/owl/body.png", kBodySize, kBodySize);
  owl->body_->y = centreY;
  owl->body_->name = "owlBody";
  owl->eyes_ = eng::newImage(owl.get(), "images/animations/owl/eyes.png", kEyesW, kEyesH);
  owl->eyes_->x = eyesRestX();
  owl->eyes_->y = eyesRestY();
  owl->eyes_->name = "owlEyes";
  owl->blink_ = eng::newImage(owl.get(), "images/animations/owl/blink.png", kBodySize, kBodySize);
  owl->blink_->y = centreY;
  owl->blink_->isVisible = false;
  owl->blink_->name = "owlBlink";

  // This needs the finished shared pointer, so the first glance is scheduled here and not in the
  // constructor.
  std::weak_ptr<Owl> weak = owl;
  owl->nextLook_ = engine.timers().performWithDelay(
      kFirstLookMs,
      [weak](const eng::TimerEvent&) {
        if (auto o = weak.lock()) o->lookAround();
      },
      1, weak);
  return owl;
}

void Owl::look(int direction) {
  float dx = 0, dy = 0;
  switch (direction) {
    case 2: dx = 5; dy = -5; break;
    case 3: dx = 5; dy = 0; break;
    case 4: dx = 5; dy = 5; break;
    default: break;
  }
  // Stops a glance still under way, so two tweens do not pull the eyes to different places.
  engine_.tweens().cancelObject(eyes_.get());
  engine_.tweens().to(eyes_, {{"x", eyesRestX() + dx}, {"y", eyesRestY() + dy}}, {.time = kLookMs});
}

void Owl::blink() {
  blink_->isVisible = true;
  // A blink during a blink restarts the 200 ms; otherwise the older timer would hide the image
  // early.
  if (blinkTimer_) engine_.timers().cancel(blinkTimer_);
  std::weak_ptr<eng::Image> weakBlink = blink_;
  blinkTimer_ = engine_.timers().performWithDelay(
      kBlinkMs,
      [weakBlink](const eng::TimerEvent&) {
        if (auto b = weakBlink.lock()) b->isVisible = false;
      },
      1, weakBlink);
}

void Owl::lookAround() {
  auto& random = engine_.service<eng::Random>();
  int direction = static_cast<int>(random.random(2, 4));
  // 9 has no case in look, so the eyes return to rest. Directions 2, 3 and 4 keep a 1 in 4 chance
  // each.
  if (random.random(1, 4) == 1) direction = 9;
  lastDirection_ = direction;
  look(direction);
  // shared_from_this requires an owl already owned by a shared pointer, as create provides.
  std::weak_ptr<Owl> weak = std::static_pointer_cast<Owl>(shared_from_this());
  double pause = static_cast<double>(random.random(1500, 3500));
  nextLook_ = engine_.timers().performWithDelay(
      pause,
      [weak](const eng::TimerEvent&) {
        if (auto o = weak.lock()) o->lookAround();
      },
      1, weak);
  if (random.random(1, 5) == 1) blink();
}

std::shared_ptr<Owl> owlPtr(App& app) {
  MenuModules& m = menuModules(app);
  // Only the first call builds the owl and starts its timer; later calls return the same one.
  if (!m.owl) m.owl = Owl::create(app.engine);
  return m.owl;
}

Owl& owlOf(App& app) { return *owlPtr(app); }

}  // namespace lumora
