/*
 * Runs a four-step cycle on top of ScienceScene: objects, the Earth's orbit, descriptions, then a
 * quiz question. The objects and descriptions rounds first lay the four season targets, then grow
 * draggable items that look up their goal among them, so that order matters. A drop is measured
 * against the item's own goal, which makes another season's target a miss. Hits raise placed_
 * until the round is full and the award is scheduled; the orbit round needs a single hit.
 * startRound resets the shared counters before any round begins.
 */
#include "games/science/seasons/seasons.h"

#include "app/ui.h"
#include "engine/display/Display.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

constexpr float kTargetSize = 240, kObjectSize = 170;

}  // namespace

// This order is the season index used throughout: targets_, count_, the slot tables,
// Description::season and DragItem::idx depend on it. The names are also parts of picture file
// names.
const std::array<const char*, 4>& SeasonsGame::seasons() {
  static const std::array<const char*, 4> s = {"spring", "summer", "fall", "winter"};
  return s;
}

// Spring has three pictures, the other seasons four. objectsRound takes two per season without
// checking, so the result must stay at 2 or more.
int SeasonsGame::objectPictures(int season) { return season == 0 ? 3 : 4; }

// x and y give a direction from the sun, with y growing downwards. Opposite seasons of the two
// hemispheres share a point: rows 1 and 6, northern summer and southern winter, are both (-1, 0).
// The 1-based row number also selects the voice clips, so the rows can't be reordered alone.
const std::vector<SeasonsGame::OrbitPrompt>& SeasonsGame::orbitPrompts() {
  static const std::vector<OrbitPrompt> rows = {
      {"Summer in Northern Hemisphere", -1, 0}, {"Winter in Northern Hemisphere", 1, 0},
      {"Spring in Northern Hemisphere", 0, -1}, {"Fall in Northern Hemisphere", 0, 1},
      {"Summer in Southern Hemisphere", 1, 0},  {"Winter in Southern Hemisphere", -1, 0},
      {"Fall in Southern Hemisphere", 0, -1},   {"Spring in Southern Hemisphere", 0, 1},
  };
  return rows;
}

// The number selects the voice clip spoken on pick-up. Each season needs at least one row, because
// descriptionsRound reads the first match without checking for an empty list.
const std::vector<SeasonsGame::Description>& SeasonsGame::descriptions() {
  static const std::vector<Description> rows = {
      {2, 1, "Begins to Cool"},          {2, 2, "Plants Become Dormant"}, {2, 3, "Leaves Change Color"},
      {3, 4, "Indirect Sunlight"},       {3, 5, "Cold Temperatures"},     {3, 6, "Shorter Days"},
      {3, 7, "Snow and Ice"},            {0, 8, "Plants Begin Flowering"}, {0, 9, "Trees Grow Leaves"},
      {0, 10, "Begins to Warm"},         {1, 11, "Direct Sunlight"},      {1, 12, "Warmer Temperatures"},
      {1, 13, "Longer Days"},
  };
  return rows;
}

const std::vector<double>& SeasonsGame::answerWaits() {
  // Eighteen waits for the eighteen numbered answer clips in makeSetup; keep the two counts equal.
  static const std::vector<double> waits = {6600, 3000, 3250, 4500, 6750, 4300, 4300, 4600, 5300,
                                            6500, 5500, 6100, 6100, 4600, 7700, 6000, 4700, 5000};
  return waits;
}

ScienceScene::Setup SeasonsGame::makeSetup() {
  Setup s;
  s.background = "images/bg/sunset2.jpg";
  s.whiteCover = true;
  s.start = Start::ExitThenSlideshow;
  // One time per slide, slide0 to slide6; the loop below has the same fixed 7, so a new slide
  // changes both.
  const double times[7] = {1200, 1000, 1000, 1000, 7000, 25000, 15000};
  for (int i = 0; i < 7; ++i) s.slides.push_back({"images/seasons/slide" + std::to_string(i) + ".jpg", times[i], -180});
  s.clips.emplace_back("intro", "voices/seasons/intro.mp3");
  for (int n = 1; n <= 18; ++n) s.clips.emplace_back(std::to_string(n), "voices/seasons/a" + std::to_string(n) + ".mp3");
  s.quizFile = "science/seasons_quiz.json";
  s.answerWaits = answerWaits();
  // Matches startRound, where steps 1 to 3 have their own rounds and step 4 reaches the quiz.
  s.cycleLength = 4;
  s.awardDelayMs = 4500;
  return s;
}

SeasonsGame::SeasonsGame(App& app) : ScienceScene(app, kKey, makeSetup()) {}

SeasonsGame::~SeasonsGame() = default;

void SeasonsGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<SeasonsGame>(app); });
}

bool SeasonsGame::startRound(int step) {
  // Cleared before the round is built, because grow and orbitRound append to items_ and the drop
  // handlers count up from zero.
  items_.clear();
  placed_ = 0;
  count_ = {1, 1, 1, 1};
  switch (step) {
    case 1: objectsRound(); return true;
    case 2: orbitRound(); return true;
    case 3: descriptionsRound(); return true;
    default: return quizRound();
  }
}

void SeasonsGame::onRightAnswer() { app().qel.stopSFX(); }

void SeasonsGame::layTargets() {
  for (int s = 0; s < 4; ++s) {
    auto t = keep(eng::newImage(view(), std::string("images/seasons/") + seasons()[static_cast<std::size_t>(s)] + ".png",
                                kTargetSize, kTargetSize));
    t->name = std::string("season_") + seasons()[static_cast<std::size_t>(s)];
    // The centres lie at -450, -150, 150 and 450 from the middle, which leaves 60 between pictures
    // 240 wide.
    t->x = midX() - 450 + 300 * static_cast<float>(s);
    t->y = static_cast<float>(app().screenBottom) - 180;
    targets_[static_cast<std::size_t>(s)] = t;
  }
}

// Pops an object up at its place and wraps it in a DragItem whose origin is that place, so flyHome
// can return it. layTargets must have run in this round, or the goal would be null or stale. The
// caller still sets what and makes the item draggable.
std::shared_ptr<DragItem> SeasonsGame::grow(std::shared_ptr<eng::DisplayObject> object, int season, float x, float y) {
  auto item = std::make_shared<DragItem>();
  object->x = x;
  object->y = y;
  // Starts at a hundredth of full size, from which the tween grows it with a slight overshoot.
  object->xScale = object->yScale = 0.01f;
  tweenTo(object, {{"xScale", 1}, {"yScale", 1}}, {.time = 600, .easing = Easing::outBack});
  item->object = std::move(object);
  item->goal = targets_[static_cast<std::size_t>(season)].lock();
  item->origX = x;
  item->origY = y;
  item->idx = season;
  items_.push_back(item);
  return item;
}

// ---- Objects ----

void SeasonsGame::objectsRound() {
  auto* v = view();
  if (!isActive() || !v) return;
  app().qel.sayWords({"seasons/drag_objects"});
  layTargets();
  // Offsets from the screen centre, two per season, forming two rows of four. Places are fixed by
  // season; just the pictures vary.
  const float slots[4][2][2] = {{{-145, -250}, {-435, -250}},
                                {{435, -250}, {145, -250}},
                                {{-145, -30}, {-435, -30}},
                                {{435, -30}, {145, -30}}};
  for (int s = 0; s < 4; ++s) {
    std::vector<int> numbers;
    for (int n = 1; n <= objectPictures(s); ++n) numbers.push_back(n);
    // Taking the first two of a shuffled list gives two different pictures: 3, 1, 4, 2 for fall
    // yields fall3 and fall1.
    app().qel.shuffle(numbers);
    for (int j = 0; j < 2; ++j) {
      std::string what = std::string(seasons()[static_cast<std::size_t>(s)]) + std::to_string(numbers[static_cast<std::size_t>(j)]);
      auto picture = keep(eng::newImage(v, "images/seasons/" + what + ".png", kObjectSize, kObjectSize));
      picture->name = "object_" + what;
      auto item = grow(picture, s, midX() + slots[s][j][0], midY() + slots[s][j][1]);
      item->what = what;
      makeDraggable(item, {.canStart = {},
                           .began = [this](DragItem&) { playSound("pop"); },
                           .dropped = [this](DragItem& d) { dropObject(d); }});
    }
  }
  if (exitUI()) exitUI()->toFront();
}

void SeasonsGame::dropObject(DragItem& item) {
  if (!isActive()) return;
  if (!withinRadius(distanceToGoal(item), kObjectRadius)) {
    app().qel.statsAdd(kKey, "wrong");
    playSound("spring");
    flyHome(item);
    return;
  }
  // A reference into count_, so the change below lasts: the season's first picture goes 52 left of
  // the target's centre and the second 52 right. At 0.7 scale a picture is 119 wide, so the outer
  // edges reach 111.5 and stay within the target's half width of 120.
  int& count = count_[static_cast<std::size_t>(item.idx)];
  item.object->x = item.goal->x + (count == 1 ? -52.f : 52.f);
  count = 2;
  item.object->y = item.goal->y - 25;
  item.object->xScale = item.object->yScale = 0.7f;
  item.placed = true;
  app().qel.statsAdd(kKey, "correct");
  app().qel.playBonusSound();
  app().qel.createParticles(view(), "star", {}, 15, item.object->x, item.object->y);
  // Eight is two pictures for each of four seasons.
  if (++placed_ == 8) after(1000, [this] { award(); });
}

// ---- The Earth's orbit ----

void SeasonsGame::orbitRound() {
  auto* v = view();
  if (!isActive() || !v) return;
  float w = static_cast<float>(app().bg_sizes.w / 1.25), h = static_cast<float>(app().bg_sizes.h / 1.25);
  auto space = keep(eng::newImage(v, "images/bg/space.jpg", w, h));
  space->x = midX();
  space->y = midY();
  if (exitUI()) exitUI()->toFront();
  // Kept as a member because dropEarth needs the same number for the answer clip.
  orbit_ = randomInt(1, 8);
  const OrbitPrompt& row = orbitPrompts()[static_cast<std::size_t>(orbit_ - 1)];
  auto caption = keep(app().qel.makeCustomText(row.caption, kAppFont, 32, 1));
  caption->name = "orbitCaption";
  caption->x = midX();
  caption->y = static_cast<float>(app().screenTop) - 100;
  v->insert(caption);
  tweenTo(caption, {{"y", static_cast<float>(app().screenTop) + 40}}, {.time = 600, .easing = Easing::outBack});
  app().qel.sayWords({"seasons/dragearth_" + std::to_string(orbit_)});

  auto sun = keep(eng::newImage(v, "images/seasons/sun.png", 271.5f, 262.5f));
  sun->x = midX();
  sun->y = midY();
  app().qel.pulse(sun, 0.04f, 4000);
  // Offset and rotation for each corner, from top left down and round to top right, with a further
  // quarter turn at each.
  const float arrows[4][3] = {{-260, -240, 0}, {-260, 240, -90}, {260, 240, -180}, {260, -240, -270}};
  for (const auto& a : arrows) {
    auto arrow = keep(eng::newImage(v, "images/seasons/arrow.png", 161.7f, 151.9f));
    arrow->x = midX() + a[0];
    arrow->y = midY() + a[1];
    arrow->rotation = a[2];
  }
  // The point the Earth belongs at, as an invisible mark.
  auto mark = keep(eng::newRect(v, midX() + 370.f * static_cast<float>(row.x), midY() + 290.f * static_cast<float>(row.y), 1, 1));
  mark->isVisible = false;
  mark->name = "orbitTarget";
  auto earth = keep(eng::newImage(v, "images/seasons/earth.png", 237.9f, 232.05f));
  earth->name = "earth";
  earth->x = midX();
  earth->y = static_cast<float>(app().screenBottom) + 200;
  // The Earth rises to the centre, at least 290 from any target point and so outside kEarthRadius
  // (90).
  tweenTo(earth, {{"y", midY()}}, {.time = 600, .easing = Easing::outBack});
  // Built by hand rather than by grow, since the goal is the mark and not a season target. No
  // origin is set, as dropEarth doesn't send the Earth home.
  auto item = std::make_shared<DragItem>();
  item->object = earth;
  item->goal = mark;
  item->what = "earth";
  items_.push_back(item);
  // Captured weakly so that the drag callback doesn't keep the caption alive. The Earth was added
  // after the caption and would cover it, so pick-up raises the caption.
  std::weak_ptr<CustomText> weakCaption = caption;
  makeDraggable(item, {.canStart = {},
                       .began = [weakCaption](DragItem&) {
                         if (auto c = weakCaption.lock()) c->toFront();
                       },
                       .dropped = [this](DragItem& d) { dropEarth(d); }});
}

void SeasonsGame::dropEarth(DragItem& item) {
  if (!isActive()) return;
  if (!withinRadius(distanceToGoal(item), kEarthRadius)) {
    // A missed Earth stays where it was let go.
    app().qel.statsAdd(kKey, "wrong");
    playSound("spring");
    return;
  }
  item.object->x = item.goal->x;
  item.object->y = item.goal->y;
  item.placed = true;
  app().qel.statsAdd(kKey, "correct");
  app().qel.playBonusSound();
  app().qel.sayWords({"seasons/dragearth_answer_" + std::to_string(orbit_)});
  app().qel.createParticles(view(), "star", {}, 15, item.object->x, item.object->y);
  // Waits 4 seconds, against 1 in the other drag rounds, because the spoken answer has just
  // started.
  after(4000, [this] { award(false); });
}

// ---- Descriptions ----

void SeasonsGame::descriptionsRound() {
  auto* v = view();
  if (!isActive() || !v) return;
  app().qel.sayWords({"seasons/drag_desc"});
  layTargets();
  // One place per season, clockwise from spring at top left, so winter is at bottom left.
  const float slots[4][2] = {{-290, -250}, {290, -250}, {290, -30}, {-290, -30}};
  for (int s = 0; s < 4; ++s) {
    std::vector<Description> rows;
    for (const auto& d : descriptions())
      if (d.season == s) rows.push_back(d);
    // Shuffling the season's rows and using the first picks one at random; the numbers 1 to 3 are
    // the choices for fall.
    app().qel.shuffle(rows);
    auto text = keep(app().qel.makeCustomText(rows[0].text, kAppFont, 48, -2));
    text->name = "description_" + std::to_string(rows[0].number);
    v->insert(text);
    auto item = grow(text, s, midX() + slots[s][0], midY() + slots[s][1]);
    item->what = rows[0].text;
    // Copied out because rows ends with this loop pass, while the callback runs later.
    int number = rows[0].number;
    makeDraggable(item, {.canStart = {},
                         .began = [this, number](DragItem&) {
                           app().qel.sayWords({"seasons/desc_" + std::to_string(number)});
                         },
                         .dropped = [this](DragItem& d) { dropDescription(d); }});
  }
  if (exitUI()) exitUI()->toFront();
}

void SeasonsGame::dropDescription(DragItem& item) {
  if (!isActive()) return;
  // Let go next to where it was picked up: a tap that only speaks it.
  if (QelLibrary::distanceBetween(item.object->x, item.object->y, item.origX, item.origY) < kTapSlop) {
    flyHome(item);
    return;
  }
  // The radius of 160 exceeds half the 300 between targets, so neighbouring zones overlap. Midway
  // between two targets, 150 from each, the text still counts for its own season.
  if (!withinRadius(distanceToGoal(item), kDescriptionRadius)) {
    app().qel.statsAdd(kKey, "wrong");
    playSound("spring");
    flyHome(item);
    return;
  }
  item.object->x = item.goal->x;
  item.object->y = item.goal->y - 25;
  item.object->xScale = item.object->yScale = 0.4f;
  item.placed = true;
  app().qel.statsAdd(kKey, "correct");
  app().qel.playBonusSound();
  app().qel.createParticles(view(), "star", {}, 15, item.object->x, item.object->y);
  // One description per season, so four placed ends the round.
  if (++placed_ == 4) after(1000, [this] { award(); });
}

}  // namespace lumora
