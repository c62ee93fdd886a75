/*
 * Creates short-lived images in the caller's group and animates them with the engine's tweens.
 * Stars and feathers take the same path: random end values are drawn, then fadeAndRemove tweens
 * the image to them and takes it out of its group. The jump creates nothing and only queues
 * delayed tweens on an existing object.
 */
#include "app/menu_effects.h"

#include <cmath>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/tween/Tween.h"

namespace lumora {

namespace {

float randomIn(eng::Random& r, float a, float b) { return a + static_cast<float>(r.random()) * (b - a); }

// The callback holds a weak pointer, so it does not keep the object alive. If the object is
// already gone by then, nothing happens.
void fadeAndRemove(App& app, const std::shared_ptr<eng::DisplayObject>& obj, const eng::TweenProps& props,
                   double time, eng::Easing easing) {
  std::weak_ptr<eng::DisplayObject> weak = obj;
  app.engine.tweens().to(obj, props, {.time = time, .easing = easing, .onComplete = [weak] {
                                        if (auto o = weak.lock()) o->removeSelf();
                                      }});
}

}  // namespace

void menuStarBurst(App& app, eng::Group& parent, float x, float y, int count) {
  auto& random = app.engine.service<eng::Random>();
  for (int i = 0; i < count; ++i) {
    auto star = eng::newImage(&parent, "images/ui/star_full.png", 28, 28);
    star->x = x;
    star->y = y;
    star->name = "menuSparkle";
    float angle = randomIn(random, 0, 6.2832f);
    float dist = randomIn(random, 140, 320);
    // The extra 60 pulls every end point down, so the burst sags: from (100, 100), angle 0 and
    // distance 200 end at (300, 160).
    fadeAndRemove(app, star,
                  {{"x", x + std::cos(angle) * dist},
                   {"y", y + std::sin(angle) * dist + 60},
                   {"rotation", randomIn(random, -360, 360)},
                   {"alpha", 0}},
                  randomIn(random, 800, 1200), eng::Easing::outQuad);
  }
}

void menuFeathers(App& app, eng::Group& parent, float x, float y, int count) {
  auto& random = app.engine.service<eng::Random>();
  for (int i = 0; i < count; ++i) {
    auto feather = eng::newImage(&parent, "images/feather.png", 34, 18);
    feather->x = x + randomIn(random, -30, 30);
    feather->y = y;
    feather->rotation = randomIn(random, -40, 40);
    feather->name = "menuFeather";
    // Sideways drift starts from the shifted x, so a feather ends at most 80 units from the given
    // x.
    fadeAndRemove(app, feather,
                  {{"x", feather->x + randomIn(random, -50, 50)},
                   {"y", y + randomIn(random, 90, 150)},
                   {"rotation", randomIn(random, -120, 120)},
                   {"alpha", 0}},
                  randomIn(random, 1200, 1600), eng::Easing::outSine);
  }
}

void menuJump(App& app, const std::shared_ptr<eng::DisplayObject>& object) {
  if (!object) return;
  // Both hops land on the height read here, so the object must be at rest when this is called.
  float baseY = object->y;
  auto& tweens = app.engine.tweens();
  for (int hop = 0; hop < 2; ++hop) {
    // Hop 0 rises from 0 to 250 ms and falls until 500; hop 1 does the same from 500 to 1000.
    double start = hop * 500.0;
    tweens.to(object, {{"y", baseY - 60}}, {.time = 250, .delay = start, .easing = eng::Easing::outQuad});
    tweens.to(object, {{"y", baseY}}, {.time = 250, .delay = start + 250, .easing = eng::Easing::inQuad});
  }
}

}  // namespace lumora
