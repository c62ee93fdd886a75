/*
 * Runs the six steps of the ocean game on top of ScienceScene: a clean-up at step 1, label rounds
 * at steps 3 and 5, and quiz questions at the others. A clean-up lays out sea, boat, fish group
 * and pieces in that order and then waits for drops; the third piece on the boat locks input and
 * schedules the award. The fish swim beside this in a loop of tween callbacks that ends once the
 * scene is busy or inactive. Boat and fish group are held weakly, so late timers lock them first
 * and give up on null.
 */
#include "games/science/oceans/oceans.h"

#include "app/ui.h"
#include "engine/display/Display.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

constexpr float kBoatW = 434, kBoatH = 189.33f, kPieceSize = 140, kPieceGap = 340;
constexpr float kTileW = 210, kTileH = 62, kTileGap = 238;

}  // namespace

// A fish of the clean-up round: how it swims one spurt and which way it faces.
struct OceansGame::Fish {
  std::weak_ptr<eng::Image> image;
  // Duration of one spurt in milliseconds, so a larger value means a slower fish: a dist of 240
  // averages 100 units a second at 2400 and 200 at 1200.
  double speed = 0;
  float dist = 0;
  int dir = 1;  // 1 swims right, 2 swims left
  // The signed xScale, -1 for a fish that swims right. Every spurt tweens back to this value, so
  // the sign keeps the fish facing its way.
  float origScale = 1;
};

// A row's key names the picture file, the definition clip and the display objects, so changing one
// means renaming assets too. The offsets run from the screen centre to the picture's centre.
const std::vector<LabelItem>& OceansGame::labelTable(char which) {
  //                                key, text, dx, dy, picture w, h, scale
  static const std::vector<LabelItem> a = {
      {"anemone", "Sea Anemone", -470, 60, 400, 364, 0.5f},
      {"shark", "Shark", 350, -250, 500, 364, 0.65f},
      {"jellyfish", "Jellyfish", -100, -150, 300, 441, 0.65f},
      {"stingray", "Stingray", 200, 50, 345, 292, 0.5f},
      {"bluetang", "Blue Tang", -370, -280, 400, 182, 0.45f},
  };
  static const std::vector<LabelItem> b = {
      {"crab", "Crab", -470, 60, 400, 364, 0.5f},
      {"dolphin", "Dolphin", 350, -250, 500, 300, 0.65f},
      {"seaweed", "Seaweed", -100, -150, 300, 441, 0.65f},
      {"pufferfish", "Pufferfish", 200, 50, 420, 382, 0.45f},
      {"seahorse", "Seahorse", -370, -280, 200, 466, 0.4f},
  };
  // Any letter other than 'B' gets table A, without an error.
  return which == 'B' ? b : a;
}

const std::vector<double>& OceansGame::answerWaits() {
  // Sixteen waits for the sixteen numbered answer clips that makeSetup adds; keep the two counts
  // equal.
  static const std::vector<double> waits = {3000, 3500, 3200, 4000, 4750, 4000, 7000, 6500,
                                            4500, 5100, 5650, 4500, 3600, 5750, 8000, 4500};
  return waits;
}

std::string OceansGame::cleanupAwardText(const std::string& kind) {
  if (kind == "plastic") return "Good Job!";
  if (kind == "oil") return "Nice Work!";
  // "trash" ends up here, as would any unknown kind.
  return "Great Job!";
}

// Static because the constructor hands the result to the base class before this object's own
// members exist; it can use just static data such as labelTable and answerWaits.
ScienceScene::Setup OceansGame::makeSetup() {
  Setup s;
  s.background = "images/bg/chalkboard.jpg";
  s.whiteCover = true;
  s.start = Start::ExitThenSlideshow;
  s.slides = {{"images/oceans/slide1.jpg", 8000, -200},
              {"images/oceans/slide2.jpg", 18000, -180},
              {"images/oceans/slide3.jpg", 19500, -180}};
  s.clips.emplace_back("intro", "voices/oceans/intro.mp3");
  for (char t : {'A', 'B'}) {
    for (const auto& row : labelTable(t)) s.clips.emplace_back(row.key, "voices/oceans/" + row.key + "_def.mp3");
  }
  for (int n = 1; n <= 16; ++n) s.clips.emplace_back(std::to_string(n), "voices/oceans/a" + std::to_string(n) + ".mp3");
  s.quizFile = "science/oceans_quiz.json";
  s.answerWaits = answerWaits();
  // startRound relies on this length: its cases are 1, 3 and 5, and steps 2, 4 and 6 reach its
  // default, the quiz.
  s.cycleLength = 6;
  s.awardDelayMs = kLabelNextMs;
  s.labelRadius = 65;
  s.dragCloseMs = 2500;
  return s;
}

OceansGame::OceansGame(App& app) : ScienceScene(app, kKey, makeSetup()) {}

OceansGame::~OceansGame() = default;

void OceansGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<OceansGame>(app); });
}

void OceansGame::onVisitStart() {
  // The order of kinds is drawn once per visit. Zero means no clean-up yet, so the first one moves
  // the counter to 1.
  app().qel.shuffle(kinds_);
  kindCounter_ = 0;
}

bool OceansGame::startRound(int step) {
  switch (step) {
    case 1: cleanupRound(); return true;
    case 3: oceanLabelRound(labelTable('A')); return true;
    case 5: oceanLabelRound(labelTable('B')); return true;
    default: return quizRound();
  }
}

std::string OceansGame::awardText() {
  return cleanupAward_ ? cleanupAwardText(kind_) : app().qel.playCongrats();
}

double OceansGame::awardDelay() { return cleanupAward_ ? kCleanupNextMs : kLabelNextMs; }

// ---- Clean-up ----

void OceansGame::cleanupRound() {
  auto* v = view();
  if (!isActive() || !v) return;
  cleanupAward_ = true;
  // Counts 1, 2, 3, 1 and so on, so each kind appears once before one repeats. With the order oil,
  // trash, plastic the fourth clean-up is oil again. The counter is 1-based, hence the -1 in the
  // index.
  kindCounter_ = kindCounter_ >= 3 ? 1 : kindCounter_ + 1;
  kind_ = kinds_[static_cast<std::size_t>(kindCounter_ - 1)];
  app().qel.sayWords({"oceans/drag_" + kind_});
  cleaned_ = 0;
  pieces_.clear();

  float w = static_cast<float>(app().bg_sizes.w / 1.25), h = static_cast<float>(app().bg_sizes.h / 1.25);
  auto sea = keep(eng::newImage(v, "images/bg/ocean_surface.jpg", w, h));
  sea->x = midX();
  // Half the height is added because y is the image's centre; the top edge then lies 2 units above
  // the screen top and leaves no gap.
  sea->y = static_cast<float>(app().screenTop) - 2 + h / 2;

  auto boat = keep(eng::newImage(v, "images/oceans/boat.png", kBoatW, kBoatH));
  boat->name = "boat";
  boat->x = midX() + static_cast<float>(randomInt(-380, 380));
  boat->y = static_cast<float>(app().screenTop + 210 + (app().extraWideScreen ? 110 : 0));
  app().qel.rock(boat, 1.5f, 2000);
  boat_ = boat;

  // The group is added before the pieces, so fish that spawn later still draw behind them.
  auto fish = keep(eng::newGroup(v));
  fish->name = "fish";
  fish_ = fish;

  std::vector<int> slots{-1, 0, 1};
  app().qel.shuffle(slots);
  for (int i = 1; i <= kPieces; ++i) {
    std::string image = kind_ == "oil" ? "images/oceans/oil.png"
                                       : "images/oceans/" + kind_ + std::to_string(i) + ".png";
    auto piece = keep(eng::newImage(v, image, kPieceSize, kPieceSize));
    piece->name = "piece" + std::to_string(i);
    piece->x = midX() + static_cast<float>(slots[static_cast<std::size_t>(i - 1)]) * kPieceGap;
    // Pieces start 190 to 390 below the boat's centre. That is more than kBoatRadius (165), so a
    // piece has to be moved before it can count as delivered.
    piece->y = boat->y + 240 + static_cast<float>(randomInt(-50, 150));
    app().qel.rock(piece, 6, 3000);
    auto item = std::make_shared<DragItem>();
    item->object = piece;
    item->goal = boat;
    item->what = kind_;
    item->idx = i;
    item->origX = piece->x;
    item->origY = piece->y;
    makeDraggable(item, {.canStart = {},
                         .began = [this](DragItem&) { playSound("pop"); },
                         .dropped = [this](DragItem& d) { dropPiece(d); }});
    pieces_.push_back(item);
  }

  for (int i = 0; i < kFirstFish; ++i) spawnFish();
  // Three fish at once and four more at 1.5, 3, 4.5 and 6 seconds make seven. swimFish replaces a
  // fish that leaves, so the number then holds.
  for (int i = 1; i <= kLaterFish; ++i) after(kFishSpawnMs * i, [this] { spawnFish(); });
  if (exitUI()) exitUI()->toFront();
}

void OceansGame::dropPiece(DragItem& piece) {
  auto boat = boat_.lock();
  if (!isActive() || !boat) return;
  if (!withinRadius(distanceToGoal(piece), kBoatRadius)) {
    app().qel.statsAdd(kKey, "wrong");
    playSound("spring");
    flyHome(piece);
    return;
  }
  piece.object->x = boat->x;
  piece.object->y = boat->y;
  piece.placed = true;
  tweenTo(piece.object, {{"alpha", 0}}, {.time = 300});
  app().qel.statsAdd(kKey, "correct");
  app().qel.playBonusSound();
  app().qel.createParticles(view(), "star", {}, 15, boat->x, boat->y);
  if (++cleaned_ == kPieces) {
    app().qel.sayWords({"oceans/clean_" + kind_});
    // spawnFish and swimFish both check busy(), so spawns still on a timer and spurts about to
    // restart do nothing in the second before the award.
    setInputLock(true);  // the fish stop
    after(kCleanupAwardMs, [this] { award(); });
  }
}

void OceansGame::spawnFish() {
  auto group = fish_.lock();
  auto boat = boat_.lock();
  if (!isActive() || busy() || !group || !boat) return;
  int size = randomInt(80, 120);
  int kind = randomInt(1, 6);
  // Fish 3 is drawn larger, so this replaces the size picked above.
  if (kind == 3) size = randomInt(140, 160);
  auto image = eng::newImage(group.get(), "images/oceans/fish" + std::to_string(kind) + ".png",
                             static_cast<float>(size), static_cast<float>(size));
  auto fish = std::make_shared<Fish>();
  fish->image = image;
  fish->speed = randomInt(1100, 2600);
  fish->dist = static_cast<float>(randomInt(180, 300));
  float half = static_cast<float>(size) / 2;
  if (randomInt(1, 2) == 1) {
    // Starts just out of sight: a size of 100 puts the centre 50 past the edge, well within the
    // 400 that swimFish allows before it removes a fish.
    image->x = static_cast<float>(app().screenLeft) - half;
    image->xScale = -1;
    fish->dir = 1;
  } else {
    image->x = static_cast<float>(app().screenRight) + half;
    fish->dir = 2;
  }
  fish->origScale = image->xScale;
  image->y = static_cast<float>(randomInt(static_cast<int>(boat->y) + 165, static_cast<int>(app().screenBottom) - 120));
  swimFish(fish);
}

// Does one spurt and calls itself again when the glide ends. The callback keeps the Fish record
// alive but not the image, so the loop also ends when the image is gone.
void OceansGame::swimFish(const std::shared_ptr<Fish>& fish) {
  auto image = fish->image.lock();
  if (!isActive() || busy() || !image) return;
  if (image->x < app().screenLeft - 400 || image->x > app().screenRight + 400) {
    image->removeSelf();
    spawnFish();
    return;
  }
  // The squeeze takes a right-swimming fish from -1 to -0.94 and eases back. With its delay that
  // lasts 550 ms, less than the shortest spurt of 1150 ms, so it is over before the next one.
  image->xScale *= 0.94f;
  tweenTo(image, {{"xScale", fish->origScale}, {"yScale", 1}}, {.time = 500, .delay = 50, .easing = Easing::outQuad});
  float to = image->x + (fish->dir == 1 ? fish->dist : -fish->dist);
  tweenTo(image, {{"x", to}},
          {.time = fish->speed, .delay = 50, .easing = Easing::outQuad, .onComplete = [this, fish] { swimFish(fish); }});
}

// ---- Label rounds ----

void OceansGame::oceanLabelRound(const std::vector<LabelItem>& table) {
  auto* v = view();
  if (!isActive() || !v) return;
  // awardText and awardDelay read this flag; left set, a label round would get the clean-up
  // caption and its 11400 ms delay.
  cleanupAward_ = false;
  app().qel.sayWords({"oceans/label"});
  float w = static_cast<float>(app().bg_sizes.w / 1.25), h = static_cast<float>(app().bg_sizes.h / 1.25);
  auto sea = keep(eng::newImage(v, "images/bg/ocean2.jpg", w, h));
  sea->x = midX();
  sea->y = static_cast<float>(app().screenBottom) + 5 - h / 2;
  beginLabelRound(static_cast<int>(table.size()));
  if (exitUI()) exitUI()->toFront();

  // Five slots for five rows give each tile its own place; a sixth row would wrap round onto the
  // first slot. Slot -2 lies 476 left of centre, and the 238 step leaves 28 between tiles 210
  // wide.
  std::vector<int> slots{-2, -1, 0, 1, 2};
  app().qel.shuffle(slots);
  std::vector<LabelItem> rows = table;
  app().qel.shuffle(rows);
  TileLook look;
  look.w = kTileW;
  look.h = kTileH;
  look.stroke = 3;
  look.textSize = 30;
  look.textBorder = 2;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const LabelItem& row = rows[i];
    auto picture = keep(eng::newImage(v, "images/oceans/" + row.key + ".png", row.pictureW, row.pictureH));
    picture->name = "picture_" + row.key;
    picture->xScale = picture->yScale = row.pictureScale;
    picture->x = midX() + row.dx;
    picture->y = midY() + row.dy;
    app().qel.pulseAndRotate(picture);
    // Puts the outline under the scaled picture: for the shark 364 * 0.65 / 2 is 118.3, plus 50
    // makes 168.3 below its centre.
    auto goal = addTargetOutline(picture->x, picture->y + row.pictureH * row.pictureScale / 2 + 50, kTileW, kTileH, 4,
                                 255, 255, 255);
    goal->name = "target_" + row.key;
    float slot = static_cast<float>(slots[i % slots.size()]);
    addLabelTile(row.key, row.text, midX() + kTileGap * slot, static_cast<float>(app().screenBottom - 100), goal, look);
  }
}

void OceansGame::onLabelPicked(DragItem& item) { app().qel.sayWords({"oceans/" + item.what}); }

}  // namespace lumora
