// The tank view: building the overlay from the child's rows, the fish's swimming and taps, the
// items' sinking and dragging, bubbles, the food shaker, the algae cleaner and the algae, and
// saving on close.
#include "rewards/fish/fish_view.h"

#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/core.h"
#include "app/ui.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "rewards/fish/fish.h"
#include "toolkit/qel.h"

namespace lumora {

namespace fishtank {

// The keys are what play() is called with, as literals in the code below. onFishTouch builds
// tank_fish1 to tank_fish3 from a drawn number, so those three must stay numbered without a gap.
const std::vector<TankSound>& tankSounds() {
  static const std::vector<TankSound> list = {
      {"tank_bubbles", "images/fishtank/bubbles.mp3"},   {"tank_fish1", "images/fishtank/fish1.mp3"},
      {"tank_fish2", "images/fishtank/fish2.mp3"},       {"tank_fish3", "images/fishtank/fish3.mp3"},
      {"tank_squeegee", "images/fishtank/squeegee.mp3"}, {"tank_shake", "images/fishtank/shake.mp3"},
  };
  return list;
}

// y grows downwards. Both comparisons are strict, so an item exactly on either limit stays where
// it was dropped.
DropResult dropRule(double y, double screenBottom) {
  if (y < screenBottom - kSinkAbove) return DropResult::Sinks;
  if (y > screenBottom + kLowestDrop) return DropResult::Lifted;
  return DropResult::Stays;
}

// A fall of 150 gives 4 swings, and one of exactly 200 already gives 5. The count also sets the
// first tilt, since rockStep starts at n - 1 degrees.
int rockSwings(double fallDistance) {
  if (fallDistance < 100) return 2;
  if (fallDistance < 200) return 4;
  return 5;
}

}  // namespace fishtank

namespace {

// Rounds to the nearest whole number, halves upward.
std::int64_t roundHalfUp(double v) { return static_cast<std::int64_t>(std::floor(v + 0.5)); }

// The sign of xScale is the only record of a fish's direction. Swimming and bubble trails both
// read it here, so code that scales a fish must preserve the sign.
bool facesRight(const eng::DisplayObject& fish) { return fish.xScale > 0; }

}  // namespace

// ---- Opening ----

FishTank::FishTank(App& app, Fish& fish, int uid) : app_(app), engine_(app.engine), fish_(fish), uid_(uid) {}

FishTank::~FishTank() {
  // Timers hold this tank weakly; cancelling them just tidies the timer list.
  for (auto id : timers_) engine_.timers().cancel(id);
}

// Building is a separate step because build() calls shared_from_this(), which works only once a
// shared_ptr owns the tank; in the constructor it would throw.
std::shared_ptr<FishTank> FishTank::open(App& app, Fish& fish) {
  std::shared_ptr<FishTank> tank(new FishTank(app, fish, fish.currentUid()));
  tank->build();
  return tank;
}

int FishTank::rnd(int a, int b) const {
  return static_cast<int>(app_.engine.service<eng::Random>().random(a, b));
}

bool FishTank::coin() const { return rnd(1, 2) == 1; }

// Stays silent when the key is unknown, its clip did not load or there is no audio service.
// close() empties sounds_, so callbacks that arrive late make no noise either.
void FishTank::play(const std::string& key) {
  auto it = sounds_.find(key);
  if (it == sounds_.end() || !it->second) return;
  if (auto* audio = app_.engine.findService<eng::Audio>()) audio->play(it->second);
}

// The order sets the stacking, as later children are drawn above earlier ones: background, ambient
// bubbles, exit button, tools, then the child's items. The tools must also exist before placeRows,
// which makes them visible.
void FishTank::build() {
  // 1. The overlay, above everything on screen.
  overlay_ = eng::newGroup(&app_.engine.overlayLayer());
  overlay_->name = fishtank::kTankName;

  // 2. This opening's own sounds.
  app_.qel.playSound("pop");
  if (auto* audio = app_.engine.findService<eng::Audio>()) {
    for (const auto& s : fishtank::tankSounds()) {
      eng::Sound clip = audio->loadSound(s.file);
      sounds_[s.key] = clip;
      // The map keeps an entry even for a clip that failed to load, while this list holds just the
      // usable ones, which close() later releases.
      if (clip) soundList_.push_back(clip);
    }
  }

  // 3. The closer; the back key and the exit button both run it. The stack holds the tank.
  std::shared_ptr<FishTank> self = shared_from_this();
  // This handler's strong reference keeps the tank alive while it is open; the callbacks elsewhere
  // hold it weakly. The popBack() in close() is the counterpart of this call and must stay paired
  // with it.
  app_.core.forward([self](const BackEvent& e) {
    if (e.phase == "ended") self->close();
    return true;
  });

  // 4-8.
  addBackground();
  bubbleLayer_ = eng::newGroup(overlay_.get());
  bubbleLayer_->name = fishtank::kBubbleLayerName;
  startAmbientBubbles();
  addExitButton();
  addTools();
  placeRows();
}

void FishTank::addBackground() {
  auto bg = eng::newImage(overlay_.get(), "images/fishtank/bg.jpg", static_cast<float>(app_.screenWidth),
                          static_cast<float>(app_.screenHeight));
  bg->x = static_cast<float>(app_.screenMiddleX);
  bg->y = static_cast<float>(app_.screenMiddleY);
  bg->addEventListener("touch", App::catchTouch);
}

void FishTank::addExitButton() {
  ButtonOptions o;
  o.defaultSrc = "images/exit.png";
  o.defaultX = o.defaultY = 90;
  o.overSrc = "images/exit.png";
  o.overX = o.overY = 88;
  // The button ends up inside the overlay, which the tank owns. A strong pointer in its callback
  // would close a circle and keep both alive.
  std::weak_ptr<FishTank> w = weak();
  o.onRelease = [w](eng::TouchEvent&) {
    if (auto t = w.lock()) t->close();
  };
  auto exit = app_.ui.newButton(o);
  exit->name = fishtank::kExitName;
  exit->alpha = 0.5f;
  exit->x = static_cast<float>(app_.screenLeft + 75);
  exit->y = static_cast<float>(app_.screenTop + 75);
  // Moving the button into the overlay makes it disappear with the rest when close() removes the
  // overlay.
  overlay_->insert(exit);
}

void FishTank::addTools() {
  std::weak_ptr<FishTank> w = weak();
  // The shaker rests 80 in from the right edge, or 120 on an extra wide screen, and the cleaner
  // 120 further left, so at 200 or 240 from the edge.
  shakerRestX_ = static_cast<float>(app_.screenRight - (app_.extraWideScreen ? 120 : 80));
  shakerRestY_ = static_cast<float>(app_.screenTop + 72);
  cleanerRestX_ = shakerRestX_ - 120;
  cleanerRestY_ = shakerRestY_;

  shaker_ = eng::newImage(overlay_.get(), "images/fishtank/item3.png", 380, 684);
  shaker_->name = fishtank::kFoodRole;
  cleaner_ = eng::newImage(overlay_.get(), "images/fishtank/item8.png", 380, 659);
  cleaner_->name = fishtank::kCleanerRole;
  struct Rest {
    std::shared_ptr<eng::Image> tool;
    float x, y;
  };
  for (const Rest& r :
       {Rest{shaker_, shakerRestX_, shakerRestY_}, Rest{cleaner_, cleanerRestX_, cleanerRestY_}}) {
    // Both tools are built for every child but stay hidden until placeRows finds the row that
    // shows they were earned.
    r.tool->isVisible = false;
    r.tool->alpha = kToolRestAlpha;
    r.tool->xScale = r.tool->yScale = kToolRestScale;
    r.tool->x = r.x;
    r.tool->y = r.y;
    // The listener belongs to the tool itself, so holding the tool strongly here would keep it
    // alive for good.
    std::weak_ptr<eng::Image> tool = r.tool;
    r.tool->addEventListener("touch", [w, tool](eng::TouchEvent& e) {
      auto t = w.lock();
      auto o = tool.lock();
      if (t && o && t->open_) t->onToolTouch(o, e);
      return true;
    });
  }

  // The cleaner's sensor: a box over its sponge, static at rest and dynamic only while held,
  // so it meets the (static) algae patches only while a child moves it.
  eng::ShapeDef sponge = eng::ShapeDef::box(220, 80, -5, -140).sensor();
  cleanerBody_ = eng::physicsOf(app_.engine).addBody(cleaner_, eng::BodyType::Static, {sponge});
  if (cleanerBody_) {
    // Without this the body would start to fall as soon as onToolTouch makes it dynamic.
    cleanerBody_->setGravityScale(0);
    cleanerBody_->addCollisionListener([w](const eng::CollisionEvent& e) {
      // Only the start of a contact counts. Resting the sponge on a patch wipes once, and the
      // child has to leave the patch and come back to wipe again.
      if (e.phase != eng::CollisionPhase::Began) return;
      if (auto t = w.lock()) t->onCleanerCollision(e.other);
    });
  }
}

// Rows arrive by ascending ord and each object is added in front of the ones before it, which
// restores the stacking saved by the last close. Rows with unknown names are skipped and do not
// count as shown.
void FishTank::placeRows() {
  int shown = 0;
  for (const FishRow& row : fish_.selectRows(uid_)) {
    const FishTankItem* item = fish::findItem(row.image);
    if (!item) {
      eng::logLine("fish: skipped a stored tank item with an unknown name");
      continue;
    }
    ++shown;
    const std::string_view name = item->name;
    if (name == fish::kFoodShaker) {
      shaker_->isVisible = true;
    } else if (name == fish::kAlgaeCleaner) {
      cleaner_->isVisible = true;
      // Algae grow only in the tank of a child who owns the cleaner. The number i staggers their
      // arrival, see makeAlgae.
      int patches = rnd(2, 4);
      for (int i = 1; i <= patches; ++i) makeAlgae(i);
    } else if (item->isFish()) {
      placeFish(*item);
    } else {
      placeItem(*item, row.x, row.y);
    }
  }
  // Spoken when no row gave an item, so a tank without items is not left without a word.
  if (shown == 0) app_.qel.sayWords({"stickers/fish_playgames"});
}

// ---- Ambient bubbles ----

void FishTank::startAmbientBubbles() {
  // Two bubbles come at once and each timer adds 19, which makes 40 in all after about 28.5
  // seconds. The total then stays the same, because riseBubble sends the existing bubbles up again
  // instead of making more.
  makeAmbientBubble();
  makeAmbientBubble();
  std::weak_ptr<FishTank> w = weak();
  auto each = [w](const eng::TimerEvent&) {
    if (auto t = w.lock()) t->makeAmbientBubble();
  };
  timers_.push_back(app_.engine.timers().performWithDelay(1500, each, 19, w));
  timers_.push_back(app_.engine.timers().performWithDelay(1400, each, 19, w));
}

void FishTank::makeAmbientBubble() {
  // A timer can fire around closing, when there is no layer left to put a bubble in.
  if (!open_ || !bubbleLayer_ || bubbleLayer_->isRemoved()) return;
  const float side = static_cast<float>(rnd(4, 7) * 10);
  auto bubble = eng::newImage(bubbleLayer_.get(), "images/fishtank/bubble.png", side, side);
  const float goalAlpha = static_cast<float>(rnd(1, 20)) / 100.0f;
  std::weak_ptr<FishTank> w = weak();
  std::weak_ptr<eng::Image> weakBubble = bubble;
  bubble->addEventListener("touch", [w, weakBubble](eng::TouchEvent& e) {
    auto t = w.lock();
    auto b = weakBubble.lock();
    if (t && b && t->open_ && e.phase == eng::TouchPhase::Ended && b->isVisible) {
      t->app_.qel.playSound("pop");
      // A popped bubble is only hidden. Its rise carries on unseen, and riseBubble shows it again
      // when the next one starts.
      b->isVisible = false;
    }
    return true;
  });
  bubbles_.push_back(bubble);
  // The breathing is started on the full-size bubble; while the grow tween of a rise runs it
  // sets the scale itself, and the breathing carries on around it afterwards.
  app_.qel.pulse(bubble, 0.15f, 1500);
  riseBubble(bubble, goalAlpha);
}

// Runs one rise and starts the next from its completion, so a bubble circulates until it is
// removed or the tank closes. goalAlpha is passed along to give the bubble the same faintness each
// time.
void FishTank::riseBubble(const std::weak_ptr<eng::Image>& weakBubble, float goalAlpha) {
  auto bubble = weakBubble.lock();
  if (!bubble || bubble->isRemoved() || !open_) return;
  bubble->isVisible = true;
  // Rounding the edges inwards keeps the whole-number draw on screen: edges of -0.5 and 1024.4
  // give a range from 0 to 1024.
  bubble->x = static_cast<float>(
      rnd(static_cast<int>(std::ceil(app_.screenLeft)), static_cast<int>(std::floor(app_.screenRight))));
  bubble->y = static_cast<float>(app_.screenBottom + 100);
  bubble->alpha = 0;
  bubble->xScale = bubble->yScale = 0.01f;
  const double delay = rnd(3000, 4000);
  auto& tweens = app_.engine.tweens();
  tweens.to(bubble, {{"alpha", goalAlpha}, {"xScale", 1}, {"yScale", 1}},
            {.time = 4000, .delay = delay, .easing = eng::Easing::outQuad});
  std::weak_ptr<FishTank> w = weak();
  // This tween shares its delay with the one that grows the bubble, but lasts 30 to 35 seconds
  // instead of 4. The restart therefore hangs on this one; on the shorter tween it would cut the
  // rise off early.
  tweens.to(bubble, {{"y", static_cast<float>(app_.screenTop - 500)}},
            {.time = static_cast<double>(rnd(30000, 35000)),
             .delay = delay,
             .easing = eng::Easing::outQuad,
             .onComplete = [w, weakBubble, goalAlpha] {
               if (auto t = w.lock()) t->riseBubble(weakBubble, goalAlpha);
             }});
}

// ---- Fish ----

void FishTank::placeFish(const FishTankItem& item) {
  const int spread = app_.extraWideScreen ? 600 : 400;
  auto fish = fish_.makeItem(overlay_.get(), item);
  // A fish starts at a random place on every opening; its saved x and y are not used, only its
  // stacking place.
  fish->x = static_cast<float>(app_.screenMiddleX + rnd(-spread, spread));
  fish->y = static_cast<float>(app_.screenMiddleY + rnd(-260, 260));
  fish->xScale = fish->yScale = kFishScale;
  if (coin()) fish->xScale = -kFishScale;
  // Only the fish itself takes touches, not the empty rest of its frame, so the tools and
  // items behind it stay within reach.
  fish->hitTestPicture = true;
  std::weak_ptr<FishTank> w = weak();
  std::weak_ptr<eng::Image> weakFish = fish;
  fish->addEventListener("touch", [w, weakFish](eng::TouchEvent& e) {
    auto t = w.lock();
    auto f = weakFish.lock();
    if (t && f && t->open_) t->onFishTouch(f, e);
    return true;
  });
  swimStep(fish);
}

// Makes one swimming step and lets its completion ask for the next, so each fish has its own
// endless chain. The chain ends at this check once the fish is gone or the tank is closed.
void FishTank::swimStep(const std::weak_ptr<eng::Image>& weakFish) {
  auto fish = weakFish.lock();
  if (!fish || fish->isRemoved() || !open_) return;
  const double left = app_.screenLeft, right = app_.screenRight;
  const double top = app_.screenTop + 100, bottom = app_.screenBottom - 100;
  // Draw until a step stays on screen and in the band; a turn sends the next draw the other
  // way. The band always admits some step (dy = 0 among them), so this ends; the bound only
  // guards against a canvas too narrow for any step.
  for (int attempt = 0; attempt < 200; ++attempt) {
    int dx = facesRight(*fish) ? rnd(50, 200) : rnd(-200, -50);
    int dy = rnd(-75, 75);
    // With the right edge at 1024, a fish at x = 900 that draws dx = 150 would reach 1050. It
    // turns instead, without moving, and the next draw lies between -200 and -50.
    if (fish->x + dx > right || fish->x + dx < left) {
      fish->xScale = -fish->xScale;
      // One turn in three also brings the fish forward, so the fish change places in depth over
      // time. The algae must follow to stay in front.
      if (rnd(1, 3) == 1) {
        fish->toFront();
        algaeToFront();
      }
      continue;
    }
    // Too high or too low just draws both distances again; the fish keeps its direction.
    if (fish->y + dy > bottom || fish->y + dy < top) continue;
    std::weak_ptr<FishTank> w = weak();
    app_.engine.tweens().to(fish, {{"x", fish->x + dx}, {"y", fish->y + dy}},
                            {.time = static_cast<double>(rnd(1200, 1800)),
                             .delay = static_cast<double>(rnd(5, 750)),
                             .easing = eng::Easing::outQuad,
                             .onComplete = [w, weakFish] {
                               if (auto t = w.lock()) t->swimStep(weakFish);
                             }});
    return;
  }
  // No step fitted: try again a moment later.
  std::weak_ptr<FishTank> w = weak();
  timers_.push_back(app_.engine.timers().performWithDelay(
      500,
      [w, weakFish](const eng::TimerEvent&) {
        if (auto t = w.lock()) t->swimStep(weakFish);
      },
      1, w));
}

// Acts when the finger lifts and takes no focus, so fish can be tapped but not dragged. Three taps
// in four play a sound and then either shake the fish or release dots, 3/8 each; the fourth gives
// a bubble trail.
bool FishTank::onFishTouch(const std::shared_ptr<eng::Image>& fish, eng::TouchEvent& e) {
  if (e.phase != eng::TouchPhase::Ended) return true;
  const int r = rnd(1, 4);
  if (r <= 3) {
    play("tank_fish" + std::to_string(r));
    if (coin()) {
      app_.qel.shake(fish, false);
    } else {
      dotBurst(fish);
    }
  } else {
    bubbleTrail(fish);
  }
  fish->toFront();
  algaeToFront();
  return true;
}

// ---- Items ----

void FishTank::placeItem(const FishTankItem& item, std::optional<double> savedX,
                         std::optional<double> savedY) {
  const int spread = app_.extraWideScreen ? 600 : 400;
  // Each coordinate falls back to a random one on its own, so a row with only one of them readable
  // still uses that one.
  double x = savedX ? *savedX : app_.screenMiddleX + rnd(-spread, spread);
  double y = savedY ? *savedY : app_.screenMiddleY + rnd(-260, 260);
  auto object = fish_.makeItem(overlay_.get(), item);
  object->xScale = object->yScale = item.animated ? kItemScaleAnimated : kItemScaleStill;
  // From here on y means the item's lower edge. The clamp below, dropRule, sink and the saved
  // position all measure from it.
  object->anchorY = 1;  // bottom centre
  // Saved on another canvas, or dragged past an edge: back inside the screen.
  object->y = static_cast<float>(std::clamp(y, app_.screenTop, app_.screenBottom));
  object->x = static_cast<float>(std::clamp(x, app_.screenLeft, app_.screenRight));
  // An item stored while still high up, for instance when the tank was closed during its fall,
  // sinks again now.
  if (object->y < app_.screenBottom - fishtank::kSinkAbove) sink(object);

  std::weak_ptr<FishTank> w = weak();
  std::weak_ptr<eng::Image> weakItem = object;
  object->addEventListener("touch", [w, weakItem](eng::TouchEvent& e) {
    auto t = w.lock();
    auto o = weakItem.lock();
    if (t && o && t->open_) t->onItemTouch(o, e);
    return true;
  });
}

void FishTank::sink(const std::shared_ptr<eng::Image>& item) {
  // The resting height is drawn anew for each fall, from 115 to 25 above the bottom of the screen,
  // so items do not line up in a row. An item already at or below it is left alone.
  const double rest = app_.screenBottom - 100 + rnd(-15, 75);
  const double distance = rest - item->y;
  if (distance <= 0) return;
  // Time grows with distance, so all items sink at the same average speed.
  const double t = kSinkMsPerPx * distance;
  app_.engine.tweens().to(
      item, {{"y", static_cast<float>(rest)}, {"x", item->x + rnd(-10, 10)}},
      {.time = t, .delay = static_cast<double>(rnd(5, 50)), .easing = eng::Easing::inQuad});
  const int n = fishtank::rockSwings(distance);
  // Dividing the fall time by the number of swings makes the rocking last as long as the fall. The
  // coin picks the side of the first tilt.
  rockStep(item, n, 1, coin() ? 1.0f : -1.0f, t / n);
}

// Each swing is one degree smaller than the last and to the other side. With n = 4 and side = 1
// the angles are 3, -2, 1 and 0, so the item ends upright.
void FishTank::rockStep(const std::weak_ptr<eng::Image>& weakItem, int n, int k, float side, double swingMs) {
  if (k > n) return;
  auto item = weakItem.lock();
  if (!item || item->isRemoved()) return;
  const float angle = side * static_cast<float>(n - k);
  std::weak_ptr<FishTank> w = weak();
  app_.engine.tweens().to(
      item, {{"rotation", angle}},
      {.time = swingMs, .easing = eng::Easing::inSine, .onComplete = [w, weakItem, n, k, side, swingMs] {
         if (auto t = w.lock()) t->rockStep(weakItem, n, k + 1, -side, swingMs);
       }});
}

bool FishTank::onItemTouch(const std::shared_ptr<eng::Image>& item, eng::TouchEvent& e) {
  eng::Input& input = app_.engine.input();
  // The first touch creates the entry. The address serves only as a key and is not followed
  // through this map.
  Held& held = held_[item.get()];
  switch (e.phase) {
    case eng::TouchPhase::Began:
      // Stops a sink or rocking still under way, which would otherwise go on moving the item
      // against the finger. The tilt it may leave behind is cleared next.
      app_.engine.tweens().cancelObject(item.get());
      item->rotation = 0;
      input.setFocus(item.get(), e.id);
      bubbleTrail(item);
      item->toFront();
      algaeToFront();
      // Keeps the grabbed point under the finger. Grabbing at 310 an item that stands at x = 300
      // stores -10, so a finger at 350 puts the item at 340.
      held.offsetX = item->x - e.x;
      held.offsetY = item->y - e.y;
      held.active = true;
      break;
    case eng::TouchPhase::Moved:
      if (held.active) {
        item->x = e.x + held.offsetX;
        item->y = e.y + held.offsetY;
      }
      break;
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled: {
      // An end without a matching start must not release a focus that this item did not take.
      if (!held.active) break;
      held.active = false;
      input.setFocus(nullptr, e.id);
      switch (fishtank::dropRule(item->y, app_.screenBottom)) {
        case fishtank::DropResult::Sinks:
          sink(item);
          break;
        case fishtank::DropResult::Lifted:
          item->y = static_cast<float>(app_.screenBottom + fishtank::kLowestDrop);
          break;
        case fishtank::DropResult::Stays:
          break;
      }
      item->x = static_cast<float>(std::clamp<double>(item->x, app_.screenLeft, app_.screenRight));
      break;
    }
  }
  return true;
}

// ---- Bubble trails and dot bursts (drawn above the tank) ----

void FishTank::bubbleTrail(const std::shared_ptr<eng::Image>& from) {
  play("tank_bubbles");
  // The name decides where bubbles come out, since an item's y is its lower edge and a fish's y
  // its centre. An item 200 high sends them from about 75 above its lower edge: half the height,
  // less 25.
  const bool isItem = from->name.find("item") != std::string::npos;
  float halfHeight = 0;
  if (isItem) {
    if (const FishTankItem* item = fish::findItem(from->name)) halfHeight = item->height / 2;
  }
  std::weak_ptr<FishTank> w = weak();
  std::weak_ptr<eng::Image> source = from;
  // Trail bubbles sit on the stage, not in the overlay, so they outlive a closing tank. Their
  // tween needs just the engine and the bubble, and each bubble removes itself at the end of its
  // rise.
  eng::Engine* engine = &app_.engine;
  timers_.push_back(app_.engine.timers().performWithDelay(
      160,
      [w, source, isItem, halfHeight, engine](const eng::TimerEvent&) {
        auto t = w.lock();
        auto o = source.lock();
        // The source is looked up at every tick, so the trail follows an item being dragged and
        // stops when the tank closes.
        if (!t || !t->open_ || !o || o->isRemoved()) return;
        float x, y;
        if (isItem) {
          x = o->x + t->rnd(-30, 30);
          y = o->y + t->rnd(-10, 10) - halfHeight + 25;
        } else {
          // Bubbles leave 90 away from the centre, on the side the fish faces.
          x = o->x + t->rnd(-10, 10) + (facesRight(*o) ? 90.0f : -90.0f);
          y = o->y + t->rnd(-10, 10);
        }
        auto bubble = eng::newImage(&engine->stage(), "images/fishtank/bubble.png", 20, 20);
        bubble->x = x;
        bubble->y = y;
        bubble->alpha = static_cast<float>(t->rnd(10, 50)) / 100.0f;
        std::weak_ptr<eng::Image> weakBubble = bubble;
        engine->tweens().to(bubble, {{"y", o->y - 300}, {"alpha", 0}},
                            {.time = 1600, .easing = eng::Easing::inSine, .onComplete = [weakBubble] {
                               if (auto b = weakBubble.lock()) b->removeSelf();
                             }});
      },
      rnd(6, 9), w));
}

void FishTank::dotBurst(const std::shared_ptr<eng::Image>& fish) {
  eng::PhysicsWorld& world = eng::physicsOf(app_.engine);
  // Gives 7 to 13 dots. Each stays at its faint alpha for 2.5 seconds, fades for 1.5 and is then
  // removed.
  const int count = rnd(6, 12) + 1;
  for (int i = 0; i < count; ++i) {
    const float radius = static_cast<float>(rnd(6, 10));
    auto dot = eng::newCircle(&app_.engine.stage(), fish->x, fish->y + 50, radius);
    dot->setFillColor(73 / 255.0f, 195 / 255.0f, 198 / 255.0f);
    dot->alpha = static_cast<float>(rnd(10, 40)) / 100.0f;
    eng::ShapeDef shape = eng::ShapeDef::circle(radius);
    // The two filter values share no bit, so by the usual category and mask rule the dots pass
    // through one another.
    shape.material(0.01f, 0.3f, 0.2f).filter(4, 8);
    if (auto body = world.addBody(dot, eng::BodyType::Dynamic, {shape})) {
      body->setLinearVelocity(static_cast<float>(rnd(-50, 50)), static_cast<float>(rnd(-50, 50)));
      body->setAngularVelocity(static_cast<float>(rnd(-150, 150)));
    }
    std::weak_ptr<eng::Circle> weakDot = dot;
    // The dot's body goes with it once it is removed from the display tree.
    app_.engine.tweens().to(dot, {{"alpha", 0}}, {.time = 1500, .delay = 2500, .onComplete = [weakDot] {
                                                    if (auto d = weakDot.lock()) d->removeSelf();
                                                  }});
  }
}

// ---- Food shaker and algae cleaner ----

bool FishTank::onToolTouch(const std::shared_ptr<eng::Image>& tool, eng::TouchEvent& e) {
  const bool isCleaner = tool == cleaner_;
  eng::Input& input = app_.engine.input();
  auto& tweens = app_.engine.tweens();
  Held& held = held_[tool.get()];
  switch (e.phase) {
    case eng::TouchPhase::Began:
      if (isCleaner && cleanerBody_) cleanerBody_->setType(eng::BodyType::Dynamic);
      // Lets the child catch a tool on its way back to its rest place; the return tween would
      // otherwise pull it out of the hand.
      tweens.cancelObject(tool.get());
      tool->xScale = tool->yScale = kToolHeldScale;
      tool->alpha = 1;
      input.setFocus(tool.get(), e.id);
      tool->toFront();
      if (!isCleaner) {
        tweens.to(tool, {{"rotation", 90}}, {.time = 400, .easing = eng::Easing::outBack});
        // The shaker goes behind the algae again, while the cleaner stays in front of the patches
        // it wipes.
        algaeToFront();
      }
      held.offsetX = tool->x - e.x;
      held.offsetY = tool->y - e.y;
      // Remembers where the last shake took place, starting with the point of the grab, for the
      // distance test during the move.
      held.shakeX = tool->x;
      held.shakeY = tool->y;
      held.active = true;
      break;
    case eng::TouchPhase::Moved:
      if (!held.active) break;
      tool->x = e.x + held.offsetX;
      tool->y = e.y + held.offsetY;
      // Measures the straight line from the last shake, not the path travelled. From (500, 300) to
      // (580, 370) is about 106, which shakes and makes (580, 370) the new start; wiggling within
      // 100 of it does nothing.
      if (!isCleaner && QelLibrary::distanceBetween(tool->x, tool->y, held.shakeX, held.shakeY) > 100) {
        held.shakeX = tool->x;
        held.shakeY = tool->y;
        shake(tool);
      }
      break;
    case eng::TouchPhase::Ended:
    case eng::TouchPhase::Cancelled: {
      if (!held.active) break;
      held.active = false;
      // Made static before the flight home, so that the cleaner does not wipe patches it crosses
      // on the way.
      if (isCleaner && cleanerBody_) cleanerBody_->setType(eng::BodyType::Static);
      input.setFocus(nullptr, e.id);
      // Ends a tilt or shake still running, as it would compete with the return tween for the
      // rotation.
      tweens.cancelObject(tool.get());
      const float restX = isCleaner ? cleanerRestX_ : shakerRestX_;
      const float restY = isCleaner ? cleanerRestY_ : shakerRestY_;
      tweens.to(tool,
                {{"x", restX},
                 {"y", restY},
                 {"xScale", kToolRestScale},
                 {"yScale", kToolRestScale},
                 {"alpha", kToolRestAlpha},
                 {"rotation", 0}},
                {.time = 400, .easing = eng::Easing::outBack});
      break;
    }
  }
  return true;
}

void FishTank::shake(const std::shared_ptr<eng::Image>& shaker) {
  // Starts each shake from the pouring angle, even when the first tilt or an earlier shake has not
  // finished.
  shaker->rotation = 90;
  std::weak_ptr<FishTank> w = weak();
  std::weak_ptr<eng::Image> weakShaker = shaker;
  app_.engine.tweens().to(shaker, {{"rotation", 100}},
                          {.time = 300, .easing = eng::Easing::outQuad, .onComplete = [w, weakShaker] {
                             auto t = w.lock();
                             auto s = weakShaker.lock();
                             if (!t || !s || s->isRemoved()) return;
                             // Flakes and sound come at the far end of the swing, 300 ms after the
                             // shake began, before the shaker tips back.
                             t->foodFlakes(s);
                             t->play("tank_shake");
                             t->app_.engine.tweens().to(
                                 s, {{"rotation", 90}},
                                 {.time = 300, .delay = 50, .easing = eng::Easing::outQuad});
                           }});
}

void FishTank::foodFlakes(const std::shared_ptr<eng::Image>& shaker) {
  const int count = rnd(2, 5);
  for (int i = 0; i < count; ++i) {
    auto flake = eng::newImage(overlay_.get(), "images/fishtank/food.png", 50, 50);
    flake->xScale = flake->yScale = static_cast<float>(rnd(3, 6)) / 10.0f;
    flake->rotation = static_cast<float>(rnd(0, 360));
    flake->alpha = static_cast<float>(rnd(50, 90)) / 100.0f;
    flake->x = shaker->x + 190 + rnd(-35, 35);
    flake->y = shaker->y + rnd(-75, 75);
    std::weak_ptr<eng::Image> weakFlake = flake;
    app_.engine.tweens().to(flake,
                            {{"alpha", 0},
                             {"rotation", flake->rotation + rnd(-20, 20)},
                             {"y", flake->y + rnd(200, 360)},
                             {"x", flake->x + rnd(-20, 20)}},
                            {.time = static_cast<double>(rnd(2200, 3800)), .onComplete = [weakFlake] {
                               if (auto f = weakFlake.lock()) f->removeSelf();
                             }});
    // New flakes are added at the front, so the shaker is lifted above them and then the algae
    // above the shaker.
    shaker->toFront();
    algaeToFront();
  }
}

// ---- Algae ----

void FishTank::makeAlgae(int number) {
  auto patch = eng::newImage(overlay_.get(), "images/fishtank/algae.png", 588, 284);
  patch->name = fishtank::kAlgaeName;
  // The contact box is smaller than the picture, 260 x 160 against 588 x 284, so the sponge has to
  // reach well into a patch before it wipes.
  eng::physicsOf(app_.engine).addBody(patch, eng::BodyType::Static, {eng::ShapeDef::box(260, 160)});
  const float scale = static_cast<float>(rnd(5, 9)) / 10.0f;
  patch->xScale = coin() ? -scale : scale;
  patch->yScale = coin() ? -scale : scale;
  const float goalAlpha = static_cast<float>(rnd(6, 9)) / 10.0f;
  patch->x = static_cast<float>(rnd(static_cast<int>(std::ceil(app_.screenLeft + 120)),
                                    static_cast<int>(std::floor(app_.screenRight - 120))));
  patch->y = static_cast<float>(rnd(static_cast<int>(std::ceil(app_.screenTop + 80)),
                                    static_cast<int>(std::floor(app_.screenBottom - 80))));
  patch->alpha = 0;
  // A patch cannot be cleaned until it has faded in; before that, a wipe and the fade would both
  // be setting its alpha.
  algae_.push_back(Patch{patch, false});
  // An index is kept, not a reference, because adding later patches can move the vector's
  // contents. It relies on entries not being erased or reordered.
  const std::size_t index = algae_.size() - 1;
  std::weak_ptr<FishTank> w = weak();
  // The delay grows with the patch number, so patches tend to appear one after another: the first
  // after 1 to 2 seconds, the third after 3 to 6.
  app_.engine.tweens().to(patch, {{"alpha", goalAlpha}},
                          {.time = static_cast<double>(rnd(2200, 3800)),
                           .delay = static_cast<double>(number * rnd(1000, 2000)),
                           .onComplete = [w, index] {
                             if (auto t = w.lock()) t->algae_[index].cleanable = true;
                           }});
  algaeToFront();
}

// Keeps the algae in front, as if on the glass. Call it after bringing a fish, an item or the
// shaker forward; going through the list in order preserves the patches' own stacking.
void FishTank::algaeToFront() {
  for (const Patch& p : algae_)
    if (auto img = p.image.lock()) img->toFront();
}

std::vector<std::shared_ptr<eng::Image>> FishTank::algae() const {
  std::vector<std::shared_ptr<eng::Image>> out;
  for (const Patch& p : algae_)
    if (auto img = p.image.lock()) out.push_back(img);
  return out;
}

// Answers false for anything that is not a patch, so onCleanerCollision can pass in whatever the
// sponge met.
bool FishTank::isCleanable(const eng::DisplayObject* patch) const {
  for (const Patch& p : algae_)
    if (auto img = p.image.lock(); img && img.get() == patch) return p.cleanable;
  return false;
}

void FishTank::onCleanerCollision(const std::shared_ptr<eng::DisplayObject>& other) {
  if (!open_ || !other) return;
  if (!isCleanable(other.get()) || other->alpha <= 0) return;
  // Each contact takes a tenth off the alpha, so a patch at 0.6 needs about six passes and one at
  // 0.9 about nine. At 0 the patch stays in the tree but the test above ignores it.
  const float target = std::max(0.0f, other->alpha - 0.1f);
  app_.engine.tweens().to(other, {{"alpha", target}}, {.time = static_cast<double>(rnd(100, 200))});
  play("tank_squeegee");
}

// ---- Sounds ----

eng::Sound FishTank::sound(const std::string& key) const {
  // An unknown key gives an empty sound, as does every key once the tank has closed.
  auto it = sounds_.find(key);
  return it == sounds_.end() ? eng::Sound{} : it->second;
}

// ---- Closing ----

void FishTank::save() {
  if (!overlay_) return;
  for (std::size_t i = 0; i < overlay_->numChildren(); ++i) {
    auto child = overlay_->child(i);
    if (!child) continue;
    const FishTankItem* item = fish::findItem(child->name);
    if (!item) continue;
    const std::string_view name = item->name;
    // The tools have a fixed rest place, so there is no position to store for them.
    if (name == fish::kFoodShaker || name == fish::kAlgaeCleaner) continue;
    // ord is the place among all children of the overlay, counted from 1. Background, buttons and
    // algae take numbers too, so the stored values have gaps; placeRows needs just their order.
    fish_.updateItem(uid_, item->name, roundHalfUp(child->x), roundHalfUp(child->y),
                     static_cast<std::int64_t>(i) + 1);
  }
}

void FishTank::close() {
  // The exit button and the back key both lead here, so a second call must do nothing. Clearing
  // open_ early also silences the touch and collision callbacks while the tank is taken apart.
  if (!open_) return;
  std::shared_ptr<FishTank> keep = shared_from_this();  // the stack entry goes below
  open_ = false;
  app_.qel.playSound("pop");
  // Has to come before the overlay is removed, since positions and stacking are read from its
  // children.
  save();

  // Only this opening's clips go, so a tank opened again meanwhile keeps its own.
  std::vector<eng::Sound> clips = soundList_;
  soundList_.clear();
  sounds_.clear();
  eng::Engine* engine = &app_.engine;
  // The delay leaves clips that are still playing some time to finish. The callback owns copies
  // and no tank, and its id is not put in timers_, so the cancelling below does not stop the
  // release.
  engine->timers().performWithDelay(kReleaseSoundsMs, [engine, clips](const eng::TimerEvent&) {
    if (auto* audio = engine->findService<eng::Audio>())
      for (const auto& c : clips) audio->release(c);
  });

  for (auto id : timers_) app_.engine.timers().cancel(id);
  timers_.clear();
  eng::PhysicsWorld& world = eng::physicsOf(app_.engine);
  // The cleaner and algae bodies leave the physics world while their display objects, by which
  // they are looked up, still exist.
  if (cleaner_) world.removeBody(cleaner_.get());
  for (const Patch& p : algae_)
    if (auto img = p.image.lock()) world.removeBody(img.get());
  cleanerBody_.reset();
  overlay_->removeSelf();
  // Drops the back-key handler and with it its hold on the tank. From here only keep and outside
  // owners hold the tank, so without keep this object could be destroyed inside its own method.
  app_.core.popBack();
}

}  // namespace lumora
