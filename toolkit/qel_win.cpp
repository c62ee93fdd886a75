// Win celebrations: one of ten showers of objects that fly, rise or fall across the screen,
// pop, burst or fly off when tapped, and remove themselves after a fixed lifetime.
//
// Lifetimes. Every object gets a one-shot timer owned (weakly) by the object: when the object
// was destroyed the timer is dropped, and when it fires on an object that is no longer in the
// display tree (tapped away, or removed with the caller's view) it does nothing. Tweens of a
// removed object end without calling back, so no chained step ever touches a removed object.
//
// Falling objects, sparks and smoke are bodies of the app's physics world in collision
// category 4 with mask 8: nothing is in category 8, so they touch nothing and move only by
// their start velocity, their spin and the world's gravity.
#include <cmath>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/input/TouchEvent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "engine/sprite/Sprite.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "toolkit/qel.h"
#include "toolkit/qel_sprites.h"

namespace lumora {

namespace {

constexpr uint16_t kEffectCategory = 4;
constexpr uint16_t kEffectMask = 8;

// A weak pointer that still locks is not enough here: a removed object can be kept in memory by
// someone else's strong reference. Both cases come back as null, so callers need one test before
// they touch the object.
std::shared_ptr<eng::DisplayObject> live(const std::weak_ptr<eng::DisplayObject>& w) {
  auto o = w.lock();
  if (!o || o->isRemoved()) return nullptr;
  return o;
}

// Takes an effect object away with its body. Nothing happens when it is gone already.
void removeEffectObject(eng::Engine& engine, const std::weak_ptr<eng::DisplayObject>& weak) {
  // The strong pointer held in o keeps the object valid through both steps, and the body is taken
  // off while the object is still in the display tree. Bubbles, balloons and rockets come through
  // here too, although they were given no body.
  auto o = live(weak);
  if (!o) return;
  if (auto* world = engine.findService<eng::PhysicsWorld>()) world->removeBody(o.get());
  o->removeSelf();
}

// A dynamic body of radius half the object's width that touches nothing.
std::shared_ptr<eng::PhysicsBody> addEffectBody(eng::Engine& engine, const std::shared_ptr<eng::DisplayObject>& obj,
                                                float radius, float density) {
  // The radius comes from the caller, for example 125 for a star 250 wide. Callers test the
  // returned body before setting velocities, so without one the object is still registered and
  // still gets its lifetime.
  return eng::physicsOf(engine).addBody(
      obj, eng::BodyType::Dynamic,
      {eng::ShapeDef::circle(radius).material(density, 0.3f, 0.2f).filter(kEffectCategory, kEffectMask)});
}

const char* objectName(QelLibrary::Celebration kind) {
  using C = QelLibrary::Celebration;
  // There is no default case, so a compiler that checks enum switches can point out a new
  // celebration that has no name. The return after the switch covers a value outside the listed
  // ones.
  switch (kind) {
    case C::FireworkRockets: return "winRocket";
    case C::Bubbles: return "winBubble";
    case C::FallingStars: return "winStar";
    case C::Butterflies: return "winButterfly";
    case C::Candy: return "winCandy";
    case C::HotAirBalloons: return "winHotAir";
    case C::FallingLeaves: return "winLeaf";
    case C::Snowflakes: return "winSnowflake";
    case C::SmokeRockets: return "winSmokeRocket";
    case C::Balloons: return "winBalloon";
  }
  return "winObject";
}

}  // namespace

// ---- choice

QelLibrary::Celebration QelLibrary::celebrationFor(int r) {
  // Values 1 to 9 are cast directly, so the enumerators' numbers must stay in step with this
  // range. Everything from 10 up is Balloons: doWinEffects draws from 1 to 11, so both 10 and 11
  // lead there.
  if (r >= 10) return Celebration::Balloons;
  if (r < 1) return Celebration::FireworkRockets;
  return static_cast<Celebration>(r);
}

// The times are tied to the motion set in startCelebration. A rise takes 7000 to 8000 ms, so the
// default of 8000 covers it. A rocket flight can take 8500 ms after a 500 ms delay, so the slowest
// rockets are taken away at 8500 ms, just before their goal. Change the two together.
double QelLibrary::celebrationLifetime(Celebration kind) {
  switch (kind) {
    case Celebration::FireworkRockets:
    case Celebration::SmokeRockets: return 8500;
    case Celebration::FallingStars:
    case Celebration::Candy: return 5000;
    case Celebration::FallingLeaves:
    case Celebration::Snowflakes: return 6000;
    default: return 8000;
  }
}

void QelLibrary::doWinEffects(eng::Group& group) {
  startCelebration(group, celebrationFor(randomInt(1, 11)));
  playEffect("cheer");
}

// Both sides of the map are weak, so a lookup keeps nothing alive. The result is null for a null
// object, for one that was not registered here, and for one whose fields have gone with its touch
// listener.
std::shared_ptr<QelLibrary::WinItem> QelLibrary::winItemOf(const std::shared_ptr<eng::DisplayObject>& object) const {
  if (!object) return nullptr;
  auto it = winItems_.find(std::weak_ptr<const eng::DisplayObject>(object));
  return it == winItems_.end() ? nullptr : it->second.lock();
}

// Set item->kind before calling this, because the name and the lifetime are read from it at once.
// The other fields are shared through the pointer, so later changes to them are seen by the tap
// handler.
void QelLibrary::addWinItem(const std::shared_ptr<eng::DisplayObject>& object, const std::shared_ptr<WinItem>& item) {
  object->name = objectName(item->kind);
  winItems_[object] = item;

  // The lifetime, counted from now.
  eng::Engine* e = &engine();
  std::weak_ptr<eng::DisplayObject> weak = object;
  engine().timers().performWithDelay(
      celebrationLifetime(item->kind), [e, weak](const eng::TimerEvent&) { removeEffectObject(*e, weak); }, 1,
      weak);

  // A tap is the end of a touch on the object; every phase is reported as handled. The
  // listener holds the fields, so they live as long as the object.
  std::weak_ptr<const void> token = lifeToken();
  // The object is captured weakly because it owns this listener: a strong pointer to itself would
  // form a cycle and keep it alive for ever. The item can be held strongly, since it has only a
  // weak link back to a display object, the flame.
  object->addEventListener("touch", [this, token, weak, item](eng::TouchEvent& event) {
    if (token.expired()) return true;
    if (event.phase == eng::TouchPhase::Ended) {
      if (auto o = live(weak)) onWinTap(o, item);
    }
    return true;
  });
}

// ---- the ten celebrations

void QelLibrary::startCelebration(eng::Group& group, Celebration kind) {
  // Entries of destroyed objects are dropped here, at the start of the next celebration, as
  // removing an object does not touch the map. Taking the iterator that erase returns keeps the
  // loop valid.
  for (auto it = winItems_.begin(); it != winItems_.end();) {
    it = it->first.expired() ? winItems_.erase(it) : std::next(it);
  }

  const float midX = static_cast<float>(app_.screenMiddleX);
  const float left = static_cast<float>(app_.screenLeft), right = static_cast<float>(app_.screenRight);
  const float top = static_cast<float>(app_.screenTop), bottom = static_cast<float>(app_.screenBottom);
  auto rnd = [this](int a, int b) { return static_cast<float>(randomInt(a, b)); };
  auto sign = [this] { return randomInt(1, 2) == 1 ? 1.f : -1.f; };
  eng::Engine& e = engine();

  // Rising: from below the screen to above it, about 7.5 s.
  auto rise = [&](const std::shared_ptr<eng::DisplayObject>& o, float imageH) {
    o->x = midX + rnd(-600, 600);
    // Half the image height puts the whole image below the edge, and the random part staggers the
    // arrivals. With a height of 172 the centre starts 87 to 686 below the bottom. The rise time
    // does not depend on this distance, so objects that start lower move faster on average.
    o->y = bottom + imageH / 2 + rnd(1, 600);
    o->alpha = 0.95f;
    o->toFront();
    e.tweens().to(o, {{"y", top - 300}}, {.time = 7500 + rnd(-500, 500)});
  };
  // Rocket flight: diagonally up across the screen from one side, 1500 across and 1500 up.
  auto flight = [&](const std::shared_ptr<eng::DisplayObject>& o, float imageH, WinItem& item) {
    // Side 1 starts on the left and flies right, side 2 the reverse. With midX at 500, a left
    // start lies between x = 75 and x = -500, and its goal between 1575 and 1000. The side and the
    // goal are stored because a tap needs them: firework rockets use the side for their dash,
    // smoke rockets fly on to the same goal.
    item.leftOrRight = randomInt(1, 2);
    const bool fromLeft = item.leftOrRight == 1;
    o->x = fromLeft ? midX - 400 - rnd(25, 600) : midX + 400 + rnd(25, 600);
    o->y = bottom + imageH / 2 + rnd(1, 400);
    const double time = fromLeft ? rnd(6000, 7500) : rnd(7000, 8500);
    const double delay = rnd(0, 500);
    item.goalX = fromLeft ? o->x + 1500 : o->x - 1500;
    item.goalY = o->y - 1500;
    o->alpha = 1;
    o->toFront();
    e.tweens().to(o, {{"x", item.goalX}, {"y", item.goalY}}, {.time = time, .delay = delay});
  };
  auto newItem = [kind] {
    auto item = std::make_shared<WinItem>();
    item->kind = kind;
    return item;
  };
  // An endless effect that starts a little later, only while `still` holds.
  auto later = [&](const std::shared_ptr<eng::DisplayObject>& o, double delay, std::function<void()> start) {
    std::weak_ptr<const void> token = lifeToken();
    std::weak_ptr<eng::DisplayObject> weak = o;
    e.timers().performWithDelay(
        delay,
        [token, weak, start](const eng::TimerEvent&) {
          // The token is tested first because the start functions call methods of this library.
          // The object may have been tapped away during the delay, so it is checked as well.
          if (token.expired() || !live(weak)) return;
          start();
        },
        1, weak);
  };

  switch (kind) {
    case Celebration::FireworkRockets:
      for (int i = 0; i < 12; ++i) {
        auto item = newItem();
        auto o = eng::newImage(&group, "images/rocket.png", 130, 240);
        flight(o, 240, *item);
        // The flight covers equal distances across and up, so a turn of 45 degrees to either side
        // follows its path. The dash after a tap, 150 across and 150 up, keeps the same angle.
        o->rotation = item->leftOrRight == 1 ? 45.f : -45.f;
        addWinItem(o, item);
      }
      break;

    case Celebration::Bubbles: {
      static const char* const colours[] = {"red", "purple", "yellow", "blue", "green"};
      for (int i = 0; i < 12; ++i) {
        auto item = newItem();
        // The colour name picks the image here and is used again on a tap for the particles and
        // the splatter, so a new colour has to be known in all three places.
        item->color = colours[randomInt(1, 5) - 1];
        auto o = eng::newImage(&group, "images/bubble_" + item->color + ".png", 185, 172);
        rise(o, 172);
        std::weak_ptr<eng::DisplayObject> weak = o;
        double time = rnd(800, 1200);
        later(o, rnd(0, 1000), [this, weak, time] {
          if (auto b = live(weak)) pulse(b, 0.2f, time);
        });
        addWinItem(o, item);
      }
      break;
    }

    case Celebration::FallingStars: {
      static const char* const colours[] = {"red", "purple", "yellow", "blue", "green"};
      for (int i = 0; i < 14; ++i) {
        auto item = newItem();
        item->color = colours[randomInt(1, 5) - 1];
        auto o = eng::newImage(&group, "images/alphabet/star_" + item->color + ".png", 250, 250);
        o->x = midX + rnd(-500, 500);
        // Half of the 250 high image plus at least 1 puts the star wholly above the screen; the
        // rest of the random offset spreads out the moments at which the stars come into view.
        o->y = top - 125 - rnd(1, 400);
        if (auto body = addEffectBody(e, o, 125, 0.01f)) {
          body->setLinearVelocity(0, rnd(110, 130));
          body->setAngularVelocity(rnd(-40, 40));
        }
        addWinItem(o, item);
      }
      break;
    }

    case Celebration::Butterflies: {
      static const char* const colours[] = {"red", "green", "blue", "yellow", "purple"};
      for (int i = 0; i < 8; ++i) {
        auto sprite = makeSprite("butterfly");
        // A sprite that cannot be made ends the loop instead of failing eight times over.
        // Butterflies made before that keep flying.
        if (!sprite) break;  // logged by makeSprite
        auto item = newItem();
        item->color = colours[randomInt(1, 5) - 1];
        group.insert(sprite);
        // All butterflies share one sprite and get their colour from a tint. item->color keeps
        // only the name, which the tap passes on to the particles.
        if (item->color == "red") sprite->setFillColor(0.9f, 0, 0);
        else if (item->color == "green") sprite->setFillColor(0, 0.8f, 0);
        else if (item->color == "blue") sprite->setFillColor(0, 0.45f, 1);
        else if (item->color == "yellow") sprite->setFillColor(1, 200.f / 255.f, 0);
        else sprite->setFillColor(1, 0, 1);
        sprite->xScale = randomInt(1, 2) == 2 ? -1.2f : 1.2f;
        sprite->yScale = 1.2f;
        rise(sprite, sprite->height());
        // The sway: right by dx and back to its x, t ms each way, for ever. A tap cancels
        // the butterfly's tweens, and with them the sway, pending first step included.
        const float homeX = sprite->x;
        // The centre line must be read after rise, which sets x. With homeX at 400 and dx at 30
        // the butterfly moves between 400 and 430, while the separate rise tween changes only y.
        const float dx = rnd(10, 50);
        const double t = rnd(800, 1200);
        auto step = std::make_shared<std::function<void(bool, double)>>();
        std::weak_ptr<eng::DisplayObject> weak = sprite;
        // The step function refers to itself weakly, as a strong self-reference would never be
        // freed. What keeps it alive between steps is the completion callback of the running
        // tween, so cancelling the tweens ends the chain and lets the function go.
        std::weak_ptr<std::function<void(bool, double)>> weakStep = step;
        eng::Engine* ep = &e;
        *step = [ep, weak, weakStep, homeX, dx, t](bool out, double delay) {
          auto b = live(weak);
          auto self = weakStep.lock();
          if (!b || !self) return;
          ep->tweens().to(b, {{"x", out ? homeX + dx : homeX}},
                        {.time = t, .delay = delay, .onComplete = [self, out] { (*self)(!out, 0); }});
        };
        (*step)(true, rnd(10, 1000));
        sprite->setFrame(randomInt(1, 3));
        sprite->play();
        addWinItem(sprite, item);
      }
      break;
    }

    case Celebration::Candy: {
      static const char* const colours[] = {"blue", "green", "pink", "red"};
      for (int i = 0; i < 10; ++i) {
        auto item = newItem();
        item->color = colours[randomInt(1, 4) - 1];
        // Form 1 is a bean of 140 by 140, form 2 a jelly of 140 by 120, form 3 the same bean image
        // at 160 by 160. The start height follows h and the body radius follows w, giving 70, 70
        // and 80.
        const int form = randomInt(1, 3);
        float w = 140, h = 140;
        std::string path = "images/candy/bean_" + item->color + ".png";
        if (form == 2) {
          h = 120;
          path = "images/candy/jelly_" + item->color + ".png";
        } else if (form == 3) {
          w = h = 160;
        }
        auto o = eng::newImage(&group, path, w, h);
        o->x = midX + rnd(-500, 500);
        o->y = top - h / 2 - rnd(1, 400);
        if (auto body = addEffectBody(e, o, w / 2, 0.01f)) {
          body->setLinearVelocity(0, rnd(110, 130));
          body->setAngularVelocity(rnd(160, 220) * sign());
        }
        addWinItem(o, item);
      }
      break;
    }

    case Celebration::HotAirBalloons:
      for (int i = 0; i < 8; ++i) {
        auto item = newItem();
        auto o = eng::newGroup(&group);
        auto flame = eng::newImage(o.get(), "images/hotair/flame.png", 228, 285);
        // The flame's alpha also serves as the balloon's state: 0 means not tapped yet. The
        // delayed rock below and the tap handler both test for exactly 0, so do not fade the flame
        // in or give it another starting value.
        flame->alpha = 0;
        eng::newImage(o.get(), "images/hotair/haballoon" + std::to_string(randomInt(1, 6)) + ".png", 228, 285);
        item->flame = flame;
        rise(o, 285);
        std::weak_ptr<eng::DisplayObject> weak = o;
        std::weak_ptr<eng::DisplayObject> weakFlame = flame;
        double time = rnd(1300, 1800);
        // A balloon tapped before its rock begins keeps still.
        later(o, rnd(0, 1000), [this, weak, weakFlame, time] {
          auto b = live(weak);
          auto f = weakFlame.lock();
          if (b && f && f->alpha == 0) rock(b, 3, time);
        });
        addWinItem(o, item);
      }
      break;

    case Celebration::FallingLeaves:
      // The sounds are loaded with the first leaf shower and kept for later ones. A failed load
      // still takes its place in the list, so it is not tried again, and the tap handler skips the
      // empty entry.
      if (crunchSounds_.empty()) {
        for (int i = 1; i <= 3; ++i)
          crunchSounds_.push_back(audio().loadSound("images/core2/crunch" + std::to_string(i) + ".mp3"));
      }
      for (int i = 0; i < 14; ++i) {
        auto item = newItem();
        auto o = eng::newImage(&group, "images/core2/leaf" + std::to_string(randomInt(1, 9)) + ".png", 240, 280);
        // Rounding goes inwards, so the centre stays within the screen's width: edges of -10.5 and
        // 1034.5 give a range of -10 to 1034. Half a leaf can still hang over the side.
        o->x = rnd(static_cast<int>(std::ceil(left)), static_cast<int>(std::floor(right)));
        o->y = top - 140 - rnd(1, 400);
        if (auto body = addEffectBody(e, o, 120, 0.01f)) {
          body->setLinearVelocity(rnd(-30, 30), rnd(5, 25));
          body->setAngularVelocity(rnd(10, 40) * sign());
        }
        addWinItem(o, item);
      }
      break;

    case Celebration::Snowflakes:
      // Size 4 is the largest flake. The two zeros are not used, because atTop makes the flake
      // choose its own place above the screen.
      for (int i = 0; i < 10; ++i) makeSnowflake(group, 4, 0, 0, true);
      break;

    case Celebration::SmokeRockets:
      for (int i = 0; i < 12; ++i) {
        auto item = newItem();
        auto o = eng::newImage(&group, "images/core2/rocket" + std::to_string(randomInt(1, 6)) + ".png", 180, 180);
        flight(o, 180, *item);
        // Besides mirroring the image, the sign of xScale tells the tap handler which way the
        // rocket faces, and so which way its smoke drifts.
        if (item->leftOrRight == 2) o->xScale = -1;
        addWinItem(o, item);
      }
      break;

    case Celebration::Balloons: {
      static const char* const colours[] = {"red", "purple", "yellow", "blue", "orange", "pink", "green"};
      for (int i = 0; i < 12; ++i) {
        auto item = newItem();
        const std::string colour = colours[randomInt(1, 7) - 1];
        // The stored name carries the prefix, so the tap branch shared with the bubbles passes on
        // "balloon_red" here and plain "red" for a bubble.
        item->color = "balloon_" + colour;
        auto o = eng::newImage(&group, "images/balloon/balloon_" + colour + ".png", 288, 404);
        o->xScale = o->yScale = 0.8f;
        // The height given is the unscaled 404 although the balloon is drawn at 0.8, so it starts
        // about 40 lower than it strictly needs to.
        rise(o, 404);
        std::weak_ptr<eng::DisplayObject> weak = o;
        double time = rnd(1300, 1800);
        later(o, rnd(0, 1000), [this, weak, time] {
          if (auto b = live(weak)) rock(b, 10, time);
        });
        addWinItem(o, item);
      }
      break;
    }
  }
}

std::shared_ptr<eng::DisplayObject> QelLibrary::makeSnowflake(eng::Group& group, int size, float x, float y,
                                                              bool atTop) {
  auto rnd = [this](int a, int b) { return static_cast<float>(randomInt(a, b)); };
  auto sign = [this] { return randomInt(1, 2) == 1 ? 1.f : -1.f; };
  auto item = std::make_shared<WinItem>();
  item->kind = Celebration::Snowflakes;
  item->size = size;
  // Sizes 4, 3, 2 and 1 give sides of 240, 180, 120 and 60. As a tap splits a flake into two of
  // the next size down, one large flake can take 1 + 2 + 4 + 8 = 15 taps, and each new flake
  // starts a lifetime of its own.
  const float side = 60.f * static_cast<float>(size);
  auto o = eng::newImage(&group, "images/core2/snow" + std::to_string(randomInt(1, 4)) + ".png", side, side);
  switch (randomInt(1, 5)) {
    case 1: o->setFillColor(249.f / 255.f, 210.f / 255.f, 1); break;
    case 2: o->setFillColor(175.f / 255.f, 155.f / 255.f, 254.f / 255.f); break;
    case 3: o->setFillColor(155.f / 255.f, 220.f / 255.f, 254.f / 255.f); break;
    case 4: o->setFillColor(211.f / 255.f, 235.f / 255.f, 1); break;
    default: break;  // its own colours
  }
  if (atTop) {
    o->x = rnd(static_cast<int>(std::ceil(app_.screenLeft)), static_cast<int>(std::floor(app_.screenRight)));
    o->y = static_cast<float>(app_.screenTop) - rnd(100, 200);
  } else {
    o->x = x;
    o->y = y;
  }
  if (auto body = addEffectBody(engine(), o, side / 2, 0.01f)) {
    // Flakes of size 4 and 3 only drift. The smaller ones are thrown sideways at 60 to 160, each
    // with its own random direction, so a pair born at the same point usually separates.
    if (size >= 3) body->setLinearVelocity(rnd(-30, 30), 0);
    else body->setLinearVelocity(rnd(60, 160) * sign(), rnd(0, 25));
    body->setAngularVelocity(rnd(10, 40) * sign());
  }
  addWinItem(o, item);
  return o;
}

// ---- taps

void QelLibrary::onWinTap(const std::shared_ptr<eng::DisplayObject>& o, const std::shared_ptr<WinItem>& item) {
  // The bursts go into the object's own parent, so they vanish with the caller's view. An object
  // without a parent has nowhere to show them, and the tap is dropped.
  eng::Group* group = o->parent();
  if (!group) return;
  eng::Engine& e = engine();
  eng::Engine* ep = &e;
  const float top = static_cast<float>(app_.screenTop);
  std::weak_ptr<eng::DisplayObject> weak = o;
  auto squish = [this] { playEffect(randomInt(1, 2) == 1 ? "squish_quiet1" : "squish_quiet2"); };
  // The burst reads the object's position, so the branches below call this before they remove the
  // object.
  auto burstAndSplat = [&](const char* kind, const std::string& colour) {
    createParticles(group, kind, ParticleColour(colour), 15, o->x, o->y);
    createSplatter(*group, colour, o->x, o->y);
  };

  switch (item->kind) {
    case Celebration::FireworkRockets: {
      // A second tap during the dash must do nothing: it would cancel the dash together with its
      // completion callback, start another and put off the burst.
      if (item->launched) return;
      item->launched = true;
      playEffect("launch");
      // The flight still drives x and y, or is waiting out its delay to do so. It has to be
      // cancelled before the dash starts, as the two would otherwise move the same properties.
      e.tweens().cancelObject(o.get());
      const float dx = item->leftOrRight == 1 ? 150.f : -150.f;
      std::weak_ptr<const void> token = lifeToken();
      // A rocket whose lifetime ends during the dash is gone, and its dash ends quietly.
      e.tweens().to(o, {{"x", o->x + dx}, {"y", o->y - 150}},
                    {.time = 325, .onComplete = [this, token, ep, weak] {
                       if (token.expired()) return;
                       auto r = live(weak);
                       if (!r || !r->parent()) return;
                       fireworkBurst(*r->parent(), r->x, r->y);
                       removeEffectObject(*ep, weak);
                     }});
      break;
    }
    case Celebration::Bubbles:
    case Celebration::Balloons:
      squish();
      burstAndSplat("dots", item->color);
      removeEffectObject(e, weak);
      break;
    case Celebration::FallingStars:
      playBonusSound();
      burstAndSplat("stars", item->color);
      removeEffectObject(e, weak);
      break;
    case Celebration::Butterflies:
      // It stays until its lifetime ends; every tap does this again.
      playBonusSound();
      createParticles(group, "butterfly", ParticleColour(item->color), 10, o->x, o->y);
      // This stops both the rise and the sway, so the butterfly leaves straight up from its
      // present x. Each tap allows a full 1000 ms for whatever distance is left.
      e.tweens().cancelObject(o.get());
      e.tweens().to(o, {{"y", top - 300}}, {.time = 1000});
      break;
    case Celebration::Candy:
      squish();
      burstAndSplat("dots", "candy_" + item->color);
      removeEffectObject(e, weak);
      break;
    case Celebration::HotAirBalloons: {
      auto flame = item->flame.lock();
      // A lit flame means the balloon is already on its way, so further taps return before the
      // sound.
      if (!flame || flame->alpha != 0) return;
      playEffect("hotair");
      // This ends the rise and any rocking already under way. Rocking that is still waiting on its
      // timer is not a tween and is not cancelled; it is held back by the flame's alpha, set just
      // below.
      e.tweens().cancelObject(o.get());
      flame->alpha = 1;
      e.tweens().to(o, {{"rotation", 0.f}, {"y", top - 300}}, {.time = 1600});
      break;
    }
    case Celebration::FallingLeaves: {
      if (!crunchSounds_.empty()) {
        // The draw gives 0 to 2, and the remainder keeps the index inside the list if it ever
        // holds fewer than three sounds: with two, index 2 becomes 0.
        const eng::Sound& s = crunchSounds_[static_cast<std::size_t>(randomInt(1, 3) - 1) % crunchSounds_.size()];
        if (s) audio().play(s);
      }
      createParticles(group, "fall_leaf", ParticleColour(), 25, o->x, o->y);
      removeEffectObject(e, weak);
      break;
    }
    case Celebration::Snowflakes:
      // A flake of size 1 does not split, which ends the chain. The new flakes copy the position
      // of the old one, so they are made before it is removed.
      if (item->size > 1) {
        makeSnowflake(*group, item->size - 1, o->x, o->y, false);
        makeSnowflake(*group, item->size - 1, o->x, o->y, false);
      }
      createParticles(group, "snow", ParticleColour(), 24, o->x, o->y);
      playBonusSound();
      removeEffectObject(e, weak);
      break;
    case Celebration::SmokeRockets:
      if (item->launched) return;
      item->launched = true;
      playEffect("launch");
      e.tweens().cancelObject(o.get());
      // The rocket keeps its original goal but gets there in one second from wherever it was
      // tapped. It is not removed on arrival; its lifetime timer does that.
      e.tweens().to(o, {{"x", item->goalX}, {"y", item->goalY}}, {.time = 1000});
      smokePuff(*group, o->x, o->y, o->xScale > 0);
      // The puffs have just been added to the same group, so the rocket is brought forward again
      // to stay above them.
      o->toFront();
      break;
  }
}

// ---- bursts

void QelLibrary::fireworkBurst(eng::Group& group, float x, float y) {
  eng::Engine& e = engine();
  // The callbacks below hold the engine and weak pointers, not this library, so sparks and flash
  // still clean up if the library goes first. They are not registered with addWinItem: they take
  // no taps and have no lifetime timer, and depend on their last tween to remove them.
  eng::Engine* ep = &e;
  playEffect("fw" + std::to_string(randomInt(1, 4)));
  struct Rgb3 {
    float r, g, b;
  };
  static const Rgb3 colours[] = {{1, 0, 0}, {1, 0, 1}, {1, 200.f / 255.f, 0}, {0, 0.45f, 1}, {0, 0.8f, 0}};
  for (int i = 0; i < 13; ++i) {
    auto spark = eng::newImage(&group, "images/star_particle.png", 30, 30);
    spark->name = "winSpark";
    spark->x = x;
    spark->y = y;
    spark->rotation = static_cast<float>(randomInt(-20, 20));
    const Rgb3& c = colours[randomInt(1, 5) - 1];
    spark->setFillColor(c.r, c.g, c.b);
    if (auto body = addEffectBody(e, spark, 15, 1)) {
      body->setLinearVelocity(static_cast<float>(randomInt(-400, 400)), static_cast<float>(randomInt(-400, 400)));
    }
    std::weak_ptr<eng::DisplayObject> weak = spark;
    // A spark flies at full size for two seconds, shrinks during the third and is removed at 3000
    // ms.
    e.tweens().to(spark, {{"width", 0.f}, {"height", 0.f}},
                  {.time = 1000, .delay = 2000, .onComplete = [ep, weak] { removeEffectObject(*ep, weak); }});
  }
  auto flash = eng::newImage(&group, "images/core2/fireworks" + std::to_string(randomInt(1, 4)) + ".png", 600, 600);
  flash->name = "winFlash";
  flash->x = x;
  flash->y = y;
  flash->rotation = static_cast<float>(randomInt(-20, 20));
  flash->xScale = flash->yScale = 0.1f;
  flash->alpha = 0;
  // Growth and fading are separate tweens because their times differ. The flash grows from 60 to
  // 600 across in 1200 ms, while its alpha rises for 600 ms and falls for 800, so it is at full
  // size for the last 200 ms before it is removed.
  e.tweens().to(flash, {{"xScale", 1.f}, {"yScale", 1.f}}, {.time = 1200});
  std::weak_ptr<eng::DisplayObject> weakFlash = flash;
  e.tweens().to(flash, {{"alpha", 1.f}}, {.time = 600, .onComplete = [ep, weakFlash] {
                  auto f = live(weakFlash);
                  if (!f) return;
                  ep->tweens().to(f, {{"alpha", 0.f}}, {.time = 800, .onComplete = [ep, weakFlash] {
                                    removeEffectObject(*ep, weakFlash);
                                  }});
                }});
}

void QelLibrary::smokePuff(eng::Group& group, float x, float y, bool facingRight) {
  eng::Engine& e = engine();
  eng::Engine* ep = &e;
  for (int i = 0; i < 33; ++i) {
    const float r = static_cast<float>(randomInt(7, 12));
    auto puff = eng::newCircle(&group, x + static_cast<float>(randomInt(-20, 20)),
                               y + static_cast<float>(randomInt(-20, 20)), r);
    puff->name = "winSmoke";
    puff->setFillColor(1, 1, 1);
    puff->alpha = static_cast<float>(randomInt(8, 10)) / 10.f;
    // The smoke trails behind the rocket: sideways against its heading and downwards, as y grows
    // towards the bottom of the screen.
    if (auto body = addEffectBody(e, puff, r, 0.01f)) body->setLinearVelocity(facingRight ? -40.f : 40.f, 40);
    std::weak_ptr<eng::DisplayObject> weak = puff;
    // Each puff waits 500 to 1000 ms before it fades, so the cloud thins out gradually and the
    // last puff is gone after 1750 ms at the latest.
    e.tweens().to(puff, {{"alpha", 0.f}},
                  {.time = 750, .delay = 500.0 + randomInt(0, 500),
                   .onComplete = [ep, weak] { removeEffectObject(*ep, weak); }});
  }
}

}  // namespace lumora
