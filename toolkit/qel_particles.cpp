// Particle bursts and paint splashes: short-lived display objects that fly apart as bodies of
// the app's physics world, fade and remove themselves.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "engine/tween/Tween.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

// Effect bodies sit in category 4 and collide only with category 8, which no body of the app
// uses: they pass through everything.
constexpr uint16_t kEffectCategory = 4;
constexpr uint16_t kEffectMask = 8;

// How one kind of particle looks and moves. The defaults describe an untinted image that starts
// exactly at the burst point and may fly in any direction, and specOf overrides only what differs.
struct KindSpec {
  enum class Shape { Dot, Image };
  Shape shape = Shape::Image;
  std::string image;         // fixed image path, or the prefix of a numbered one
  int variants = 0;          // > 0: image + random 1..variants + ".png"
  float w = 0, h = 0;
  bool tinted = false;
  int offsetXY = 0;          // random start offset in x and y, -n..n
  int raiseMin = 0, raiseMax = 0;  // y raised by random raiseMin..raiseMax
  int vxMin = -250, vxMax = 250, vyMin = -250, vyMax = 250;
};

constexpr const char* kFeather = "images/feather.png";

// A kind that matches no branch becomes a tinted feather. The named "feather" has the same size
// but keeps the colours of its image.
KindSpec specOf(std::string_view kind) {
  KindSpec s;
  // Dots leave w and h at 0, because createParticles draws a random radius for each one.
  if (kind == "dots" || kind == "bubble") {
    s.shape = KindSpec::Shape::Dot;
    s.tinted = true;
  } else if (kind == "stars" || kind == "star") {
    s.image = "images/star_particle.png";
    s.w = s.h = 30;
    s.tinted = true;
  } else if (kind == "leafs" || kind == "leaf") {
    s.image = "images/farm/leaf.png";
    s.w = 37.5f;
    s.h = 48;
    s.tinted = true;
    s.offsetXY = 75;
    s.vxMin = -150;
    s.vxMax = 150;
    s.vyMin = 0;
    s.vyMax = 150;
  } else if (kind == "butterfly") {
    s.image = "images/star.png";
    s.w = s.h = 40;
  } else if (kind == "fall_leaf") {
    // A prefix without extension: with variants at 3, drawing 2 gives "images/core2/leafp2.png".
    s.image = "images/core2/leafp";
    s.variants = 3;
    s.w = s.h = 10;
  } else if (kind == "snow") {
    s.image = "images/core2/snow";
    s.variants = 4;
    s.w = s.h = 10;
  } else if (kind == "feathers") {
    s.image = kFeather;
    s.w = 40;
    s.h = 38.4f;
    s.raiseMin = 40;
    s.raiseMax = 120;
    s.vxMin = -160;
    s.vxMax = 160;
    s.vyMin = 0;
    s.vyMax = 25;
  } else if (kind == "feather") {
    s.image = kFeather;
    s.w = 40;
    s.h = 38.4f;
  } else {
    s.image = kFeather;
    s.w = 40;
    s.h = 38.4f;
    s.tinted = true;
  }
  return s;
}

// Colours a shape or an image, with components from 0 to 1. An object of another type is left
// unchanged.
void tint(eng::DisplayObject& obj, float r, float g, float b) {
  if (auto* shape = dynamic_cast<eng::Shape*>(&obj)) shape->setFillColor(r, g, b);
  else if (auto* image = dynamic_cast<eng::Image*>(&obj)) image->setFillColor(r, g, b);
}

// Fades an effect object out and then removes it with its body. A tween of an object that is
// already gone ends quietly, so an early removal (its group went away) is harmless.
void fadeAndRemove(eng::Engine& engine, const std::shared_ptr<eng::DisplayObject>& obj, double time,
                   double delay) {
  // Held weakly so that the waiting callback does not keep the object alive after its group has
  // let go of it.
  std::weak_ptr<eng::DisplayObject> weak = obj;
  engine.tweens().to(obj, {{"alpha", 0.f}}, {.time = time, .delay = delay, .onComplete = [&engine, weak] {
                       auto o = weak.lock();
                       if (!o) return;
                       // The body is looked up by the object's address, so it is removed while the
                       // local pointer still holds the object.
                       eng::physicsOf(engine).removeBody(o.get());
                       o->removeSelf();
                     }});
}

}  // namespace

// Components run from 0 to 255, so callers divide by 255 before tinting. An unknown name gives no
// value, which createParticles turns into random tints and createSplatter into an untinted splash.
std::optional<QelLibrary::Rgb> QelLibrary::paletteColour(std::string_view name) {
  static const std::unordered_map<std::string_view, Rgb> palette = {
      {"red", {255, 0, 0}},
      {"green", {0, 255, 0}},
      {"blue", {25, 50, 255}},
      {"purple", {160, 32, 160}},
      {"yellow", {255, 255, 0}},
      {"pink", {255, 160, 255}},
      {"white", {255, 255, 255}},
      {"orange", {255, 127.5f, 0}},
      {"black", {0, 0, 0}},
      {"gray", {127.5f, 127.5f, 127.5f}},
      {"brown", {145, 80, 20}},
      {"candy_red", {255, 62, 84}},
      {"candy_pink", {233, 120, 200}},
      {"candy_green", {128, 207, 89}},
      {"candy_blue", {78, 187, 207}},
      {"balloon_blue", {2, 207, 250}},
      {"balloon_green", {126, 219, 69}},
      {"balloon_orange", {255, 155, 41}},
      {"balloon_pink", {255, 102, 204}},
      {"balloon_purple", {197, 141, 232}},
      {"balloon_red", {248, 73, 80}},
      {"balloon_yellow", {254, 235, 69}},
      {"bubble_blue", {0, 255, 255}},
  };
  auto it = palette.find(name);
  if (it == palette.end()) return std::nullopt;
  return it->second;
}

// Each particle is built, placed, tinted, given a body with random velocity and then handed to
// fadeAndRemove, which owns the clean-up. Without a group the particles go straight onto the
// stage.
void QelLibrary::createParticles(eng::Group* group, std::string_view kind, const ParticleColour& colour,
                                 int count, float x, float y) {
  eng::Engine& eng = engine();
  eng::PhysicsWorld& world = eng::physicsOf(eng);
  const KindSpec spec = specOf(kind);
  // Only "dots" gets the short life of 1500 ms plus a 500 ms fade. "bubble" draws the same circles
  // but lasts as long as the images, 2500 ms plus 1500 ms.
  const bool dots = kind == "dots";
  const double fadeTime = dots ? 500 : 1500;
  const double fadeDelay = dots ? 1500 : 2500;
  eng::Group* holder = group ? group : &eng.stage();

  // The fixed tint of the burst, if the colour gives one.
  std::optional<Rgb> fixed;
  // If this stays empty, as with a palette name that is not known, each tinted particle draws its
  // own random colour. Kinds that are not tinted ignore the colour altogether.
  if (colour.kind == ParticleColour::Kind::Components) fixed = colour.rgb;
  else if (colour.kind == ParticleColour::Kind::Named) fixed = paletteColour(colour.name);

  // One more than count is made, and at least one: 5 gives six particles, while 0 and negative
  // counts give one.
  const int n = count < 0 ? 1 : count + 1;
  for (int i = 0; i < n; ++i) {
    std::shared_ptr<eng::DisplayObject> p;
    float width = spec.w;
    if (spec.shape == KindSpec::Shape::Dot) {
      float r = static_cast<float>(randomInt(4, 12));
      p = eng::newCircle(holder, 0, 0, r);
      // The diameter, so that halving it for the body below gives back the circle's own radius.
      width = 2 * r;
    } else {
      std::string path = spec.image;
      if (spec.variants > 0) path += std::to_string(randomInt(1, spec.variants)) + ".png";
      p = eng::newImage(holder, path, spec.w, spec.h);
    }
    p->name = "particle";
    float px = x, py = y;
    if (spec.offsetXY > 0) {
      px += static_cast<float>(randomInt(-spec.offsetXY, spec.offsetXY));
      py += static_cast<float>(randomInt(-spec.offsetXY, spec.offsetXY));
    }
    // y grows downwards, so subtracting raises the start. Feathers begin 40 to 120 above the given
    // point.
    if (spec.raiseMax > 0) py -= static_cast<float>(randomInt(spec.raiseMin, spec.raiseMax));
    p->x = px;
    p->y = py;
    p->rotation = static_cast<float>(randomInt(1, 360));
    if (spec.tinted) {
      if (fixed) {
        tint(*p, fixed->r / 255.f, fixed->g / 255.f, fixed->b / 255.f);
      } else {
        // Drawn inside the loop, so a burst without a fixed tint is multicoloured.
        float r = static_cast<float>(randomInt(0, 255)) / 255.f;
        float g = static_cast<float>(randomInt(1, 255)) / 255.f;
        float b = static_cast<float>(randomInt(1, 255)) / 255.f;
        tint(*p, r, g, b);
      }
    }
    // The body is a circle sized from the width alone, whatever the height: a leaf of 37.5 by 48
    // gets a radius of 18.75.
    auto body = world.addBody(p, eng::BodyType::Dynamic,
                              {eng::ShapeDef::circle(width / 2).material(0.01f, 0.3f, 0.2f)
                                   .filter(kEffectCategory, kEffectMask)});
    float vx = static_cast<float>(randomInt(spec.vxMin, spec.vxMax));
    float vy = static_cast<float>(randomInt(spec.vyMin, spec.vyMax));
    float spin = static_cast<float>(randomInt(-150, 150));
    // Without a body the particle gets no velocity or spin, but it is still faded and removed
    // below.
    if (body) {
      body->setLinearVelocity(vx, vy);
      body->setAngularVelocity(spin);
    }
    fadeAndRemove(eng, p, fadeTime, fadeDelay);
  }
  // Only a group passed by the caller is brought forward. The stage is left alone when it served
  // as the holder.
  if (group) group->toFront();
}

// Places one of three splash images at a random angle. It has no physics body, so it stays where
// it lands and its clean-up only has to remove the image.
void QelLibrary::createSplatter(eng::Group& group, std::string_view colour, float x, float y) {
  auto splash = eng::newImage(&group, "images/splatter_" + std::to_string(randomInt(1, 3)) + ".png", 200, 200);
  splash->name = "splatter";
  if (auto c = paletteColour(colour)) splash->setFillColor(c->r / 255.f, c->g / 255.f, c->b / 255.f);
  splash->rotation = static_cast<float>(randomInt(1, 360));
  splash->x = x;
  splash->y = y;
  // The splash rests for 1500 to 2000 ms and then fades for 1200 ms, so it is gone 2700 to 3200 ms
  // after the call.
  double delay = randomInt(1500, 2000);
  std::weak_ptr<eng::Image> weak = splash;
  engine().tweens().to(splash, {{"alpha", 0.f}}, {.time = 1200, .delay = delay, .onComplete = [weak] {
                         if (auto s = weak.lock()) s->removeSelf();
                       }});
}

}  // namespace lumora
