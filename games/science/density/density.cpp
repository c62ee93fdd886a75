/*
 * Runs a four-step cycle that alternates a two-object comparison with a quiz question. pairSetup
 * lays out one dense and one light object and picks which of them is right; a touch goes through
 * tapPick, which shakes a wrong object or hands the right one to rightPick. A plain comparison
 * ends there, while a water round goes on through intoWater and, for a floating object, bob. mode_
 * and sinkFloat_ are set by pairSetup and read by those later steps, so they must be set before a
 * touch can arrive.
 */
#include "games/science/density/density.h"

#include "app/ui.h"
#include "engine/display/Display.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

// The name sits 195 below the group's centre, 45 below the bottom edge of a 300-high picture.
constexpr float kObjectSize = 300, kNameOffset = 195, kNameSize = 64;
// Centres lie 260 either side of the middle, so two 300-wide pictures keep 220 clear between them
// (280 on extra-wide screens).
constexpr float kSideGap = 260, kWideSideGap = 290;
constexpr double kDropMs = 400, kRiseMs = 400;
// The fall delay must outlast kRiseMs (400), because the rise and the fall both drive y on the
// same group; the object meets the water 600 + 1000 = 1600 ms after the pick.
constexpr double kFallDelayMs = 600, kFallMs = 1000, kSinkMs = 4000, kBobMs = 2000, kTurnMs = 10000;
constexpr float kBobPx = 10;

}  // namespace

// Which table a row stands in is all that decides whether it counts as dense. Rows can be added
// freely, since pairSetup draws from size(), but neither table may be empty.
const std::vector<DensityGame::DensityObject>& DensityGame::denseObjects() {
  static const std::vector<DensityObject> rows = {
      {"Rock", "density/rock.png"},         {"Marble", "density/marble.png"},
      {"Brick", "density/brick.png"},       {"Hammer", "density/hammer.png"},
      {"Scissors", "stickers/scissors.png"}, {"Metal Lock", "density/lock.png"},
      {"Anchor", "density/anchor.png"},
  };
  return rows;
}

const std::vector<DensityGame::DensityObject>& DensityGame::lightObjects() {
  static const std::vector<DensityObject> rows = {
      {"Leaf", "stickers/leaf.png"},          {"Feather", "density/feather.png"},
      {"Beach Ball", "density/beachball.png"}, {"Balloon", "density/balloon.png"},
      {"Sponge", "density/sponge.png"},        {"Life Preserver", "density/lifepreserver.png"},
  };
  return rows;
}

// Indexed by voice number minus one, so voice 9 waits 13000 ms. The length has to match the 20
// answer clips loaded in makeSetup.
const std::vector<double>& DensityGame::answerWaits() {
  static const std::vector<double> waits = {5100, 4600, 5700, 8000, 4200, 5400, 6500, 6400, 13000, 6200,
                                            3700, 3300, 5300, 7000, 3700, 3800, 7800, 9800, 7100, 6800};
  return waits;
}

ScienceScene::Setup DensityGame::makeSetup() {
  Setup s;
  s.background = "images/bg/sky2.jpg";
  s.backgroundAtTop = true;
  s.start = Start::ExitThenNextGame;
  // The keys "1" to "20" are the quiz voice numbers, so a question with voice N finds its answer
  // clip by that number.
  for (int n = 1; n <= 20; ++n) s.clips.emplace_back(std::to_string(n), "voices/density/a" + std::to_string(n) + ".mp3");
  s.clips.emplace_back("splash", "sounds/splash.mp3");
  s.quizFile = "science/density_quiz.json";
  s.answerWaits = answerWaits();
  // Must agree with the switch in startRound: steps 2 and 4 fall to the quiz.
  s.cycleLength = 4;
  return s;
}

DensityGame::DensityGame(App& app) : ScienceScene(app, kKey, makeSetup()) {}

DensityGame::~DensityGame() = default;

void DensityGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<DensityGame>(app); });
}

bool DensityGame::startRound(int step) {
  // Dropping the old picks first also covers quiz steps, where a late tap then fails tapPick's
  // index test.
  picks_.clear();
  switch (step) {
    case 1: pairSetup(false); return true;
    case 3: pairSetup(true); return true;
    default: return quizRound();
  }
}

// ---- Quiz ----

void DensityGame::showQuestion(const std::string& text) {
  auto* v = view();
  float sw = static_cast<float>(app().screenWidth), sh = static_cast<float>(app().screenHeight);
  auto veil = keep(eng::newRect(v, midX(), midY(), sw, sh));
  veil->setFillColor(0, 0, 0, 1);
  veil->alpha = 0.2f;
  float wrap = sw - (app().extraWideScreen ? 200.f : 100.f);
  // The black copy is drawn first, 2 units right and down, so the white one on top gets a drop
  // shadow. Only the white copy carries the name.
  for (int copy = 0; copy < 2; ++copy) {
    eng::TextOptions o;
    o.parent = v;
    o.text = text;
    o.font = kAppFont;
    o.fontSize = 52;
    o.width = wrap;
    o.align = eng::TextAlign::Center;
    o.x = midX() + (copy == 0 ? 2.f : 0.f);
    o.y = midY() - 100 + (copy == 0 ? 2.f : 0.f);
    auto t = keep(eng::newText(o));
    if (copy == 0) {
      t->setFillColor(0, 0, 0, 1);
    } else {
      t->setFillColor(1, 1, 1, 1);
      t->name = "quizQuestion";
    }
  }
}

// ---- Pick rounds ----

void DensityGame::pairSetup(bool sinkFloat) {
  auto* v = view();
  if (!isActive() || !v) return;
  sinkFloat_ = sinkFloat;
  if (sinkFloat) {
    // Two layers of water; the object passes behind the translucent front one.
    float sw = static_cast<float>(app().screenWidth), sh = static_cast<float>(app().screenHeight);
    // The water's centre is half its height below the wanted surface, which puts the top edge 120
    // above the screen bottom. Both layers go in before the objects, so the objects start in front
    // of them.
    for (int i = 0; i < 2; ++i) {
      auto water = keep(eng::newImage(v, "images/density/water.png", sw, sh));
      water->name = i == 0 ? "waterBack" : "waterFront";
      water->x = midX();
      water->y = static_cast<float>(app().screenBottom) - 120 + sh / 2;
      if (i == 1) water->alpha = 0.6f;
      water_[i] = water;
    }
  }
  mode_ = randomInt(1, 2);
  const auto& dense = denseObjects()[static_cast<std::size_t>(randomInt(1, static_cast<int>(denseObjects().size())) - 1)];
  const auto& light = lightObjects()[static_cast<std::size_t>(randomInt(1, static_cast<int>(lightObjects().size())) - 1)];
  std::vector<int> sides{-1, 1};
  app().qel.shuffle(sides);
  float gap = app().extraWideScreen ? kWideSideGap : kSideGap;
  for (int i = 0; i < 2; ++i) {
    const DensityObject& row = i == 0 ? dense : light;
    Pick pick;
    pick.dense = i == 0;
    // Mode 1 asks for the dense object, mode 2 for the light one: in mode 2 the light pick gives
    // false == false, hence correct.
    pick.correct = (mode_ == 1) == pick.dense;
    pick.group = keep(eng::newGroup(v));
    pick.group->name = pick.dense ? "denseObject" : "lightObject";
    eng::newImage(pick.group.get(), std::string("images/") + row.image, kObjectSize, kObjectSize);
    pick.txt = app().qel.makeCustomText(row.name, kAppFont, kNameSize, -2);
    pick.txt->y = kNameOffset;
    pick.group->insert(pick.txt);
    pick.group->x = midX() + static_cast<float>(sides[static_cast<std::size_t>(i)]) * gap;
    pick.group->y = static_cast<float>(app().screenTop) - 300;
    tweenTo(pick.group, {{"y", midY() - 100}}, {.time = kDropMs, .easing = Easing::outBack});
    std::size_t index = static_cast<std::size_t>(i);
    std::weak_ptr<GameScene> weak = weak_from_this();
    // Captures an index, not a reference to the local pick, which is moved into picks_ below. The
    // weak pointer is tested before the scene is used.
    pick.group->addEventListener("touch", [this, weak, index](eng::TouchEvent& e) {
      if (weak.lock() && e.phase == eng::TouchPhase::Ended) tapPick(index);
      return true;
    });
    picks_.push_back(std::move(pick));
  }

  std::string text, voice;
  float size = 64;
  if (!sinkFloat) {
    text = mode_ == 1 ? "Which item is more dense?" : "Which item is less dense?";
    voice = mode_ == 1 ? "density/more" : "density/less";
  } else {
    text = mode_ == 1 ? "Which item would sink in water?" : "Which item would float in water?";
    voice = mode_ == 1 ? "density/sink" : "density/float";
    size = 42;
  }
  auto prompt = keep(app().qel.makeCustomText(text, kAppFont, size, -2));
  prompt->name = "densityPrompt";
  prompt->x = midX();
  prompt->y = static_cast<float>(app().screenBottom) + 100;
  v->insert(prompt);
  tweenTo(prompt, {{"y", static_cast<float>(app().screenBottom) - 120}}, {.time = kRiseMs, .easing = Easing::outBack});
  prompt_ = prompt;
  app().qel.sayWords({voice});
  if (exitUI()) exitUI()->toFront();
}

void DensityGame::tapPick(std::size_t i) {
  // busy() shuts out taps from the right pick until the lock is lifted; a wrong pick sets no lock,
  // so the child can try again at once.
  if (!isActive() || busy() || i >= picks_.size()) return;
  Pick& pick = picks_[i];
  if (!pick.group->isVisible) return;
  if (pick.correct) {
    rightPick(i);
    return;
  }
  app().qel.shake(pick.group);
  app().qel.statsAdd(kKey, "wrong");
  app().qel.playTryAgain();
}

void DensityGame::rightPick(std::size_t i) {
  Pick& pick = picks_[i];
  auto prompt = prompt_.lock();
  if (sinkFloat_) {
    // Raising only the front layer now leaves the chosen object between the two layers.
    if (auto front = water_[1].lock()) front->toFront();
  }
  setInputLock(true);
  app().qel.statsAdd(kKey, "correct");
  app().qel.addExp(1);
  app().qel.playBonusSound();
  // Relies on there being exactly two picks, at indexes 0 and 1.
  picks_[1 - i].group->isVisible = false;
  eng::TweenOptions move{.time = kRiseMs, .easing = Easing::outBack};
  if (!sinkFloat_) {
    tweenTo(pick.group, {{"x", midX()}, {"y", pick.group->y - 100}}, move);
    if (prompt) {
      tweenTo(prompt, {{"y", prompt->y - 100}}, move);
      app().qel.setCustomText(*prompt, mode_ == 1 ? "Yes, that is more dense!" : "Right, that is less dense!");
    }
    app().qel.sayWords({mode_ == 1 ? "density/more_right" : "density/less_right"});
    nextGameAfter(kMoreLessNextMs);
    return;
  }
  tweenTo(pick.group, {{"x", midX()}, {"y", static_cast<float>(app().screenTop) + 150}}, move);
  float sh = static_cast<float>(app().screenHeight);
  // Moves the surface up to midY - 75, the height where intoWater ends the fall. On a screen from
  // 0 to 640 the centre goes from 840 to 565 and the top edge from 520 to 245.
  for (auto& w : water_) {
    if (auto water = w.lock()) tweenTo(water, {{"y", midY() - 75 + sh / 2}}, {.time = kRiseMs});
  }
  pick.txt->isVisible = false;
  if (prompt) prompt->isVisible = false;
  app().qel.sayWords({mode_ == 1 ? "density/sink_right" : "density/float_right"});
  nextGameAfter(kSinkFloatNextMs);
  // The delayed steps hold the group weakly, not the Pick, because picks_ is cleared when a round
  // starts.
  std::weak_ptr<eng::Group> group = pick.group;
  after(kFallDelayMs, [this, group] { intoWater(group); });
}

void DensityGame::intoWater(std::weak_ptr<eng::Group> weak) {
  auto group = weak.lock();
  if (!group) return;
  // Copied so that the landing follows the mode of this fall even if mode_ changes before the
  // tween completes.
  int mode = mode_;
  tweenTo(group, {{"y", midY() - 75}}, {.time = kFallMs, .easing = Easing::inQuad, .onComplete = [this, weak, mode] {
            auto g = weak.lock();
            if (!g) return;
            if (mode == 1) {
              auto it = clips().find("splash");
              if (it != clips().end() && audio()) audio()->play(it->second);
              tweenTo(g, {{"y", static_cast<float>(app().screenBottom)}, {"rotation", static_cast<float>(randomInt(-18, 18))}},
                      {.time = kSinkMs, .easing = Easing::inQuad});
              app().qel.createParticles(view(), "dots", QelLibrary::Rgb{120, 216, 237}, 8, g->x, g->y + 75);
            } else {
              tweenTo(g, {{"rotation", static_cast<float>(randomInt(-15, 15))}}, {.time = kTurnMs});
              bob(weak, true);
            }
          }});
}

// Swings between the starting height and 10 above it, 2 seconds each way, by calling itself with
// the direction flipped. It has no count: the chain ends once the group is gone or the scene is no
// longer active.
void DensityGame::bob(std::weak_ptr<eng::Group> weak, bool up) {
  auto group = weak.lock();
  if (!group) return;
  tweenTo(group, {{"y", group->y + (up ? -kBobPx : kBobPx)}},
          {.time = kBobMs, .onComplete = [this, weak, up] { bob(weak, !up); }});
}

}  // namespace lumora
