// The baby animals: the fixed order, the animal sprites, the gift-box earn screen and the room.
#include "rewards/babyanimal/babyanimal.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/ui.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Random.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/sprite/EngineSprites.h"
#include "engine/sprite/ImageSheet.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "engine/widgets/ScrollView.h"
#include "records/profile.h"
#include "rewards/rewards.h"
#include "toolkit/qel.h"

namespace lumora {

namespace babyanimal {

// Saved progress is a position in this list, not a name, so moving or inserting a row changes
// which animals a child already has. The row count has to match kAnimalCount, because earn() and
// view() index up to that number without a further check.
const std::vector<AnimalRow>& animalSequences() {
  // Earning order; the play frames come first on every sheet but the rhino's.
  static const std::vector<AnimalRow> rows = {
      {"dog", 37, 41, 1, 36, 1},      {"cow", 32, 39, 1, 31, 1},       {"turtle", 28, 32, 1, 27, 1},
      {"pig", 37, 41, 1, 36, 1},      {"bear", 26, 31, 1, 25, 1},      {"elephant", 37, 41, 1, 36, 1},
      {"giraffe", 28, 32, 1, 27, 1},  {"mouse", 26, 31, 1, 25, 1},     {"rabbit", 35, 39, 1, 34, 1},
      {"panda", 34, 38, 1, 33, 1},    {"penguin", 30, 34, 1, 29, 1},   {"cheetah", 34, 38, 1, 33, 1},
      {"rhino", 1, 5, 6, 32, 1},      {"sheep", 24, 28, 1, 23, 1},     {"zebra", 34, 38, 1, 33, 1},
      {"lion", 40, 44, 1, 39, 1},
  };
  return rows;
}

// Built once from the rows above, so position n here and row n there are the same animal.
const std::vector<std::string>& order() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& r : animalSequences()) out.emplace_back(r.name);
    return out;
  }();
  return names;
}

// The pointer leads into the static table, so it stays valid for the run and nobody has to free
// it.
const AnimalRow* findAnimal(std::string_view name) {
  for (const auto& r : animalSequences()) {
    if (name == r.name) return &r;
  }
  return nullptr;
}

std::string sheetModule(const AnimalRow& row) { return std::string("images.babyanimal.") + row.name; }

std::string voicePath(const AnimalRow& row) {
  std::string_view name = row.name;
  // Only the file name changes. loadVoices() still stores the clip under "rabbit", which is the
  // name voice() looks up.
  if (name == "rabbit") name = "squirrel";
  return "voices/babyanimal/" + std::string(name) + ".mp3";
}

std::string progressKey(int uid) { return Profile::slotKey("babyanimal_earned_idx_", uid); }

std::string bedName(int position) { return "bed" + std::to_string(position); }

}  // namespace babyanimal

using babyanimal::AnimalRow;

namespace {

// What one earn screen shares with its timers and touch handlers (which hold it).
struct EarnScreen {
  // Weak pointers, because the touch listeners on the lid and the bottom hold this struct. Strong
  // ones would form a ring that keeps the screen alive after its removal.
  std::weak_ptr<eng::Group> group;
  std::weak_ptr<eng::Group> animalGroup;
  std::weak_ptr<AnimalSprite> animal;
  std::weak_ptr<eng::DisplayObject> lid, bottom;
  bool tapped = false;  // both halves of the box at once
};

// What the open room shares with its closer.
struct Room {
  // Weak for the same reason: the exit button inside this group holds the closer, and the closer
  // holds the Room.
  std::weak_ptr<eng::Group> group;
  bool closed = false;
};

}  // namespace

// The sequence has to be chosen before play(), or the idle frames would run again. When the pass
// ends, onSpriteEvent() puts the sprite back to idle.
void AnimalSprite::earn() {
  setSequence("play");
  play();
}

// ---- Module ----

BabyAnimal::BabyAnimal(App& app) : app_(app), engine_(app.engine) {}

void BabyAnimal::loadVoices() const {
  // Made when the room first opens (or a voice is first asked for), not when the app starts.
  if (voicesLoaded_) return;
  // Set before the loading starts, so there is one attempt per module, even when no audio service
  // is found or a clip fails. A clip that fails has no entry in the map, and voice() then returns
  // an empty Sound.
  voicesLoaded_ = true;
  if (auto* audio = engine_.findService<eng::Audio>()) {
    for (const auto& row : babyanimal::animalSequences()) {
      eng::Sound clip = audio->loadSound(babyanimal::voicePath(row));
      if (clip) voices_[row.name] = clip;
    }
  }
}

BabyAnimal::~BabyAnimal() {
  // Expires the token first: timers, tweens and touch handlers that captured a bare `this` test it
  // and return before they use the module.
  alive_.reset();
  // The clips are the module's for the whole run; they go with it.
  if (auto* audio = engine_.findService<eng::Audio>()) {
    for (auto& [name, clip] : voices_) audio->release(clip);
  }
}

// The three hooks each hold a shared pointer to the module, so it lives as long as the reward
// collection keeps them, even if the caller drops the returned pointer.
std::shared_ptr<BabyAnimal> BabyAnimal::install(App& app) {
  auto module = std::make_shared<BabyAnimal>(app);
  RewardCollection& hooks = app.qel.rewards().babyanimal;
  hooks.stillToEarn = [module] { return module->stillAnimalToEarn(); };
  hooks.earn = [module] { module->earn(); };
  hooks.view = [module] { module->view(); };
  return module;
}

std::shared_ptr<BabyAnimal> installBabyAnimals(App& app) { return BabyAnimal::install(app); }

// With no profile loaded, slot 1 is used, so reading and storing progress still work on one and
// the same key.
int BabyAnimal::uid() const { return app_.core.profile ? app_.core.profile->currentId : 1; }

int BabyAnimal::rnd(int a, int b) const {
  return static_cast<int>(engine_.service<eng::Random>().random(a, b));
}

int BabyAnimal::earnedIndex() {
  auto v = app_.fileHandler.getValue(babyanimal::progressKey(uid()), 1).number();
  // A damaged key starts again at the first animal (and is written back by the next earn).
  if (!v || !std::isfinite(*v) || *v < 1) return 1;
  // The limit is applied while the value is still a double, since casting a huge double to int is
  // undefined. A stored 3.7 gives 3, and 40 gives 17, which means nothing is left to earn.
  return static_cast<int>(std::min(std::floor(*v), double(babyanimal::kAnimalCount + 1)));
}

bool BabyAnimal::stillAnimalToEarn() { return earnedIndex() <= babyanimal::kAnimalCount; }

eng::Sound BabyAnimal::voice(const std::string& name) const {
  loadVoices();
  auto it = voices_.find(name);
  return it == voices_.end() ? eng::Sound{} : it->second;
}

// ---- Sprites ----

std::shared_ptr<const eng::ImageSheet> BabyAnimal::sheet(const AnimalRow& row) {
  // Shared by module path for the whole process: each sheet image is decoded (or its stand-in
  // drawn) once, however many sprites, rooms and apps use it.
  static std::mutex mutex;
  // The cache holds strong pointers, so a sheet stays in memory after the last sprite that used it
  // has gone.
  static std::map<std::string, std::shared_ptr<const eng::ImageSheet>> cache;
  const std::string module = babyanimal::sheetModule(row);
  // The lock is held while the sheet is made as well, so two threads asking for the same animal
  // cannot both build it.
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(module);
  if (it != cache.end()) return it->second;
  std::shared_ptr<const eng::ImageSheet> made = eng::newImageSheet(module);
  cache.emplace(module, made);
  return made;
}

// Makes a sprite that runs itself: it starts an idle pass here, and from then on the "ended"
// events drive the rest timer and the next pass. The caller only has to insert it and place it.
std::shared_ptr<AnimalSprite> BabyAnimal::makeAnimal(const std::string& name, int passes) {
  const AnimalRow* row = babyanimal::findAnimal(name);
  if (!row) {
    eng::logLine("babyanimal: no animal named " + name);
    return nullptr;
  }
  // A finite count of at least one is needed because the rest cycle hangs on the "ended" event of
  // a pass.
  passes = std::max(1, passes);
  eng::SpriteSequence idle;
  idle.name = "idle";
  idle.start = row->idleFirst;
  // Both ends are included, hence the + 1: the dog's idle frames 37 to 41 make 5 frames, the
  // rhino's 1 to 5 also 5. The pass time is the same for every animal, so a sheet with more idle
  // frames shows each one for less time.
  idle.count = row->idleLast - row->idleFirst + 1;
  idle.time = kIdleMs;
  idle.loopCount = passes;
  eng::SpriteSequence play;
  play.name = "play";
  play.start = row->playFirst;
  play.count = row->playLast - row->playFirst + 1;
  play.time = kPlayMs;
  play.loopCount = passes;

  auto sprite = std::make_shared<AnimalSprite>(sheet(*row), std::vector<eng::SpriteSequence>{idle, play});
  eng::spriteSystem(engine_).add(sprite);
  sprite->name = row->name;
  sprite->what = row->name;
  sprite->xScale = sprite->yScale = row->scale;
  sprite->setSequence("idle");
  sprite->play();
  // Standing on its bottom edge, centred.
  sprite->anchorX = 0.5f;
  // With the anchor at the feet, y is the ground line. The earn screen and the room both work out
  // their positions on that basis.
  sprite->anchorY = 1.0f;
  // The period is drawn anew for each sprite, so neighbours in the room do not breathe in step.
  app_.qel.pulse(sprite, kBreathAmount, rnd(kBreathMinMs, kBreathMaxMs));

  // The listeners belong to the sprite itself, so a strong pointer in them would keep it alive for
  // good.
  std::weak_ptr<AnimalSprite> weak = sprite;
  std::weak_ptr<int> token = alive_;
  sprite->addSpriteListener([this, token, weak](eng::SpriteEvent& e) {
    if (token.expired()) return;
    onSpriteEvent(weak, e);
  });
  sprite->addEventListener("touch", [this, token, weak](eng::TouchEvent& e) {
    if (token.expired()) return true;
    return onAnimalTouch(weak, e);
  });
  return sprite;
}

// The rest between two idle passes, and after play: 1 to 4 s, then the idle pass again.
void BabyAnimal::restLater(const std::shared_ptr<AnimalSprite>& sprite) {
  auto& timers = engine_.timers();
  // Keeps at most one rest timer per sprite. Without this, an older timer could start a pass in
  // the middle of the new rest.
  if (sprite->blinkTimer) timers.cancel(sprite->blinkTimer);
  std::weak_ptr<AnimalSprite> weak = sprite;
  sprite->blinkTimer = timers.performWithDelay(
      rnd(kRestMinMs, kRestMaxMs),
      [weak](const eng::TimerEvent&) {
        auto s = weak.lock();
        if (!s || s->isRemoved()) return;
        // Cleared before play() because this timer has fired. A later tap then does not try to
        // cancel a spent id.
        s->blinkTimer = 0;
        s->play();
      },
      1, weak);
}

// Keeps the cycle going: an idle pass leads to a rest, and a play pass leads to idle and then a
// rest. Other phases are ignored.
void BabyAnimal::onSpriteEvent(const std::weak_ptr<AnimalSprite>& weak, const eng::SpriteEvent& e) {
  auto sprite = weak.lock();
  if (!sprite || e.phase != "ended") return;
  if (e.sequence == "idle") {
    restLater(sprite);
    sprite->setFrame(1);
  } else if (e.sequence == "play") {
    // Chosen but not started, so the animal stands still until the rest timer fires. It also makes
    // the animal tappable again, as onAnimalTouch() accepts a tap only in the idle sequence.
    sprite->setSequence("idle");
    restLater(sprite);
  }
}

bool BabyAnimal::onAnimalTouch(const std::weak_ptr<AnimalSprite>& weak, eng::TouchEvent& e) {
  auto sprite = weak.lock();
  if (!sprite || sprite->isRemoved()) return true;
  switch (e.phase) {
    case eng::TouchPhase::Began:
      // Later phases of this touch come here even when the finger leaves the sprite, so a
      // sideways drag is always seen.
      engine_.input().setFocus(sprite.get(), e.id);
      break;
    case eng::TouchPhase::Moved:
      // Measured from where the finger went down, to either side: from x 100, 108 is still a tap
      // and 109 becomes a scroll. On the earn screen scrollView is empty, so nothing is handed
      // over.
      if (auto view = sprite->scrollView.lock(); view && std::fabs(e.x - e.xStart) > kHandOverPx) {
        view->takeFocus(e);
      }
      break;
    case eng::TouchPhase::Ended:
      // Taps during the play sequence do nothing, so neither the movement nor the voice restarts
      // halfway.
      if (sprite->sequence() == "idle") {
        // A rest timer left running would call play() in the middle of the play sequence.
        if (sprite->blinkTimer) engine_.timers().cancel(sprite->blinkTimer);
        sprite->blinkTimer = 0;
        sprite->setSequence("play");
        sprite->play();
        eng::Sound clip = voice(sprite->what);
        auto* audio = engine_.findService<eng::Audio>();
        if (clip && audio) audio->play(clip);
      }
      break;
    case eng::TouchPhase::Cancelled:
      break;
  }
  return true;
}

// ---- Earn screen ----

// One wiggle of the closed lid (1, -1, 1, -1, 0 degrees, 80 ms each); the next is set for 1.2 to
// 1.8 s after this one starts and takes place only while the box is still closed.
void BabyAnimal::wiggle(std::weak_ptr<eng::DisplayObject> lid, std::shared_ptr<bool> opened) {
  auto l = lid.lock();
  if (!l || l->isRemoved() || *opened) return;
  static const float steps[] = {1, -1, 1, -1, 0};
  auto& tweens = engine_.tweens();
  auto step = std::make_shared<std::function<void(int)>>();
  // The function refers to itself weakly to avoid owning itself. While a tween runs, its
  // onComplete holds the strong pointer, so the chain lives exactly as long as there is a step to
  // finish.
  std::weak_ptr<std::function<void(int)>> weakStep = step;
  *step = [lid, opened, weakStep, &tweens](int k) {
    auto obj = lid.lock();
    auto self = weakStep.lock();
    // Index 5 ends the chain after five steps, 400 ms in all. That is well below the shortest gap
    // of 1200 ms, so two wiggles do not overlap.
    if (!obj || !self || *opened || k >= 5) return;
    tweens.to(obj, {{"rotation", steps[k]}},
              {.time = kWiggleStepMs, .easing = eng::Easing::outQuad, .onComplete = [self, k] { (*self)(k + 1); }});
  };
  (*step)(0);
  std::weak_ptr<int> token = alive_;
  engine_.timers().performWithDelay(
      rnd(kWiggleGapMinMs, kWiggleGapMaxMs),
      [this, token, lid, opened](const eng::TimerEvent&) {
        if (token.expired()) return;
        wiggle(lid, opened);
      },
      1, token);
}

void BabyAnimal::earn() {
  // The stored place read as a number; with every animal earned nothing shows.
  const int k = earnedIndex();
  if (k > babyanimal::kAnimalCount) return;
  // Places count from 1 and rows from 0: place 1 is the dog in row 0, place 13 the rhino in row
  // 12.
  const AnimalRow& row = babyanimal::animalSequences()[static_cast<std::size_t>(k - 1)];

  const float midX = static_cast<float>(app_.screenMiddleX), midY = static_cast<float>(app_.screenMiddleY);
  const float w = static_cast<float>(app_.screenWidth), h = static_cast<float>(app_.screenHeight);
  auto& tweens = engine_.tweens();

  auto group = eng::newGroup(&engine_.overlayLayer());
  group->name = babyanimal::kEarnName;
  auto screen = std::make_shared<EarnScreen>();
  screen->group = group;

  auto cover = eng::newRect(group.get(), midX, midY + 200, w + 100, h * 1.6f);
  cover->setFillColor(eng::Color(1, 1, 1));
  cover->addEventListener("touch", App::catchTouch);

  auto burst = eng::newImage(group.get(), "images/fishtank/starburst.png", w * 1.3f, w * 1.3f);
  burst->name = babyanimal::kStarburstName;
  burst->x = midX;
  burst->y = midY;
  burst->alpha = 0.4f;
  tweens.to(burst, {{"rotation", 360}}, {.time = kSpinMs, .easing = eng::Easing::linear, .iterations = 0});

  auto stars = eng::newImage(group.get(), "images/fishtank/stars.png", 800, 800);
  stars->name = babyanimal::kStarsName;
  stars->x = midX;
  stars->y = midY;
  stars->xScale = stars->yScale = 0.8f;
  // Each 5.1 s step turns a further 130 degrees and grows to 1.5 (which it keeps after the
  // first step), easing out.
  auto starStep = std::make_shared<std::function<void()>>();
  std::weak_ptr<std::function<void()>> weakStarStep = starStep;
  std::weak_ptr<eng::DisplayObject> weakStars = stars;
  *starStep = [&tweens, weakStars, weakStarStep] {
    auto s = weakStars.lock();
    auto self = weakStarStep.lock();
    // Once the screen is removed, this check ends the chain, which would otherwise go on starting
    // tweens.
    if (!s || !self || s->isRemoved()) return;
    // The target is taken from the current rotation, so the steps add up: 130, 260, 390 degrees
    // and so on.
    tweens.to(s, {{"rotation", s->rotation + 130}, {"xScale", 1.5f}, {"yScale", 1.5f}},
              {.time = kSpinMs, .easing = eng::Easing::outQuad, .onComplete = [self] { (*self)(); }});
  };
  (*starStep)();

  app_.qel.sayWords({"babyanimal/taptoopen"});

  auto animal = makeAnimal(row.name, 1);
  auto animalGroup = eng::newGroup(group.get());
  animalGroup->name = babyanimal::kEarnAnimalGroupName;
  if (animal) animalGroup->insert(animal);
  // The fallback height keeps the layout and the box usable when no sprite could be made, so the
  // child can still tap through to the next game.
  const float spriteH = animal ? animal->height() : 600;
  animalGroup->xScale = animalGroup->yScale = 0.9f;
  animalGroup->x = midX;
  // The animal sits at the group's origin by its feet, so this y is the ground line. A 600 high
  // sprite stands at midY + 250 and, at scale 0.9, reaches up to midY - 290.
  animalGroup->y = midY + spriteH / 2 - 50;
  screen->animalGroup = animalGroup;
  screen->animal = animal;

  // From here on the animal counts as earned, whether or not the box is ever opened.
  app_.fileHandler.setValue(babyanimal::progressKey(uid()), k + 1);

  constexpr float kLidW = 630.4f, kLidH = 342.4f, kBottomW = 600, kBottomH = 590.4f;
  const float lidY = midY - 190;
  auto bottom = eng::newImage(group.get(), "images/babyanimal/boxbottom.png", kBottomW, kBottomH);
  bottom->name = babyanimal::kBoxBottomName;
  bottom->x = midX;
  // The bottom's centre is half of each height below the lid's, less an overlap of 200: 171.2 +
  // 295.2 - 200 = 266.4, which is midY + 76.4. Both halves are made after the animal and so are
  // drawn over it.
  bottom->y = lidY + kLidH / 2 + kBottomH / 2 - 200;
  auto lid = eng::newImage(group.get(), "images/babyanimal/boxtop.png", kLidW, kLidH);
  lid->name = babyanimal::kBoxTopName;
  lid->x = midX;
  lid->y = lidY;
  screen->lid = lid;
  screen->bottom = bottom;

  // Shared with the wiggle chain, which tests it before each step and before each new round.
  auto opened = std::make_shared<bool>(false);
  wiggle(lid, opened);

  std::weak_ptr<int> token = alive_;
  auto onBox = [this, token, screen, opened](eng::TouchEvent& e) {
    // Only the first release on either half counts. A second one would start another fade and call
    // the next game twice.
    if (token.expired() || e.phase != eng::TouchPhase::Ended || screen->tapped) return true;
    auto g = screen->group.lock();
    auto top = screen->lid.lock();
    auto low = screen->bottom.lock();
    auto ag = screen->animalGroup.lock();
    if (!g || !top || !low || g->isRemoved()) return true;
    screen->tapped = true;
    *opened = true;
    auto& tw = engine_.tweens();
    // The half standing higher (the lid) flies up, the other down.
    if (low->y < top->y) std::swap(top, low);
    // Stops a wiggle step still under way, which would otherwise work on the same rotation as the
    // flight.
    tw.cancelObject(top.get());
    tw.cancelObject(low.get());
    // The target lies 500 beyond the screen edge. The sideways drift and the spin are drawn
    // separately for each half, so no two openings look alike.
    tw.to(top,
          {{"y", static_cast<float>(app_.screenTop - 500)},
           {"x", top->x + static_cast<float>(rnd(-200, 200))},
           {"rotation", static_cast<float>(rnd(-720, 720))}},
          {.time = kFlightMs, .easing = eng::Easing::outQuad});
    tw.to(low,
          {{"y", static_cast<float>(app_.screenBottom + 500)},
           {"x", low->x + static_cast<float>(rnd(-200, 200))},
           {"rotation", static_cast<float>(rnd(-720, 720))}},
          {.time = kFlightMs, .easing = eng::Easing::outQuad});
    app_.qel.sayWords({"babyanimal/newanimal"});
    app_.qel.playSound("cheer");

    auto& timers = engine_.timers();
    // Counted from the tap: the animal plays from 0.2 s to 1.4 s, the halves are gone at 1.2 s,
    // and the fade runs from 4.5 s to 5 s.
    timers.performWithDelay(
        kEarnPlayDelayMs,
        [screen](const eng::TimerEvent&) {
          if (auto a = screen->animal.lock(); a && !a->isRemoved()) a->earn();
        },
        1, token);
    timers.performWithDelay(
        kFadeAtMs,
        [this, token, screen](const eng::TimerEvent&) {
          auto grp = screen->group.lock();
          if (!grp || grp->isRemoved()) return;
          engine_.tweens().to(grp, {{"alpha", 0}},
                              {.time = kFadeMs, .easing = eng::Easing::outQuad, .onComplete = [this, token, screen] {
                                 if (token.expired()) return;
                                 // The group goes before the next game is called, so the overlay
                                 // does not lie over it. This is the only place where earn() moves
                                 // the game on, so an untouched box waits for as long as it takes.
                                 if (auto gg = screen->group.lock()) gg->removeSelf();
                                 app_.callNextGame();
                               }});
        },
        1, token);

    const float ax = ag ? ag->x : static_cast<float>(app_.screenMiddleX);
    const float ay = ag ? ag->y : static_cast<float>(app_.screenMiddleY);
    for (int i = 0; i < 10; ++i) {
      // Ten bursts are scattered up to 200 to each side of a point 200 above the animal's feet.
      app_.qel.createParticles(g.get(), "butterfly", {}, 3, ax + static_cast<float>(rnd(-200, 200)),
                               ay - 200 + static_cast<float>(rnd(-200, 200)));
    }
    // Back to front from here on: cover, starburst, stars, particles, animal, lid, box bottom.
    if (ag) ag->toFront();
    if (auto l = screen->lid.lock()) l->toFront();
    if (auto b = screen->bottom.lock()) b->toFront();
    return true;
  };
  lid->addEventListener("touch", onBox);
  bottom->addEventListener("touch", onBox);
}

// ---- Room ----

void BabyAnimal::view() {
  // Done before the room is built, so the first tap on an animal does not have to wait for the
  // clips.
  loadVoices();
  const float midX = static_cast<float>(app_.screenMiddleX), midY = static_cast<float>(app_.screenMiddleY);
  const float w = static_cast<float>(app_.screenWidth), h = static_cast<float>(app_.screenHeight);
  Rewards& rewards = app_.qel.rewards();

  auto group = eng::newGroup(&engine_.overlayLayer());
  group->name = babyanimal::kRoomName;
  // The loading picture stays on top while the room is built.
  if (rewards.animalLoading) rewards.animalLoading->toFront();

  app_.qel.playSound("pop");

  auto room = std::make_shared<Room>();
  room->group = group;
  App& app = app_;
  // Serves both the back key and the exit button. It captures the app and the Room but not the
  // module, so it needs no alive token.
  BackHandler closer = [&app, room](const BackEvent& e) {
    // The closed flag lets only the first call through. A second popBack() would take off a
    // handler that belongs to another screen.
    if (e.phase != "ended" || room->closed) return true;
    room->closed = true;
    app.qel.playSound("pop");
    if (auto g = room->group.lock()) g->removeSelf();
    app.core.popBack();
    return true;
  };
  app_.core.forward(closer);

  auto bg = eng::newImage(group.get(), "images/babyanimal/bg.jpg", w, h);
  bg->x = midX;
  bg->y = midY;
  bg->addEventListener("touch", App::catchTouch);

  ButtonOptions o;
  o.defaultSrc = "images/exit.png";
  o.defaultX = o.defaultY = 90;
  o.overSrc = "images/exit.png";
  o.overX = o.overY = 88;
  // The event is a default one, so its phase has to count as "ended" for the closer to act on it.
  o.onRelease = [closer](eng::TouchEvent&) { closer(BackEvent{}); };
  auto exit = app_.ui.newButton(o);
  exit->name = babyanimal::kRoomExitName;
  exit->alpha = 0.5f;
  exit->x = static_cast<float>(app_.screenLeft + 75);
  exit->y = static_cast<float>(app_.screenTop + 75);
  group->insert(exit);

  eng::ScrollViewOptions so;
  so.x = static_cast<float>(app_.screenLeft) + w / 2;
  so.y = static_cast<float>(app_.screenTop) + h / 2;
  so.width = w;
  so.height = h;
  so.axis = eng::ScrollAxis::Horizontal;
  so.hideScrollBar = true;
  // An animal hands a sideways drag over itself, after 8 px.
  so.handOverDistance = 0;
  auto scroll = eng::newScrollView(engine_, group.get(), so);
  scroll->name = babyanimal::kRoomScrollName;
  // The scroll view was added after the button and fills the whole screen, so without this it
  // would lie over the button.
  exit->toFront();

  // Positions below this are earned; a key that is not a number shows every bed empty.
  double e = app_.fileHandler.getValue(babyanimal::progressKey(uid()), 1).number().value_or(0);
  // An infinite value would pass the i < e test for each bed and show all the animals as earned.
  if (!std::isfinite(e)) e = 0;

  constexpr float kBedW = 738, kBedH = 374.4f;
  for (int i = 1; i <= babyanimal::kAnimalCount; ++i) {
    // The first bed is centred on the screen and the rest follow to the right: bed 2 at midX +
    // 840, bed 16 at midX + 12600.
    const float bx = midX + kBedSpacing * static_cast<float>(i - 1), by = midY + 110;
    auto bed = eng::newImage(nullptr, "images/babyanimal/bed" + std::to_string(i % 2 == 1 ? 1 : 2) + ".png",
                             kBedW, kBedH);
    bed->name = babyanimal::bedName(i);
    bed->x = bx;
    bed->y = by;
    scroll->insert(bed);
    // The stored place is the next animal to earn, so the test is strict: 4 shows dog, cow and
    // turtle on beds 1 to 3, and 1 shows none. A value above 17 needs no limit here because the
    // loop stops at 16.
    if (i < e) {
      auto animal = makeAnimal(babyanimal::order()[static_cast<std::size_t>(i - 1)], 1);
      if (!animal) continue;
      // An animal takes the touch focus when pressed, so without this link a drag that starts on
      // it would not move the strip.
      animal->scrollView = scroll;
      scroll->insert(animal);
      animal->x = bx;
      // The feet stand 40 below the bed's centre, so the animal appears on the bed and not behind
      // it.
      animal->y = by + 40;
    }
  }
  // The strip reaches one bed spacing beyond the last bed.
  auto end = eng::newRect(nullptr, midX + kBedSpacing * babyanimal::kAnimalCount, midY, 50, 50);
  end->name = babyanimal::kRoomEndName;
  // Not meant to be seen: its place at midX + 13440 is what makes the scrolled content longer.
  end->isVisible = false;
  scroll->insert(end);

  // Taken away only now that all beds and animals are in place. The pointer is then cleared, so
  // the next opening does not bring a removed picture to the front.
  if (rewards.animalLoading) rewards.animalLoading->removeSelf();
  rewards.animalLoading.reset();
}

}  // namespace lumora
