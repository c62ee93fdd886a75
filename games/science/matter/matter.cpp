/*
 * Teaches the states of matter through three kinds of round: pick a beaker, name a phase
 * transition, and drag labels onto a diagram. startRound chooses the kind by step. Both pick
 * rounds fill choices_ and asked_ and share tapChoice, which uses transitionPick_ to tell them
 * apart; the label round works through the base scene's tiles and the two label hooks. The same
 * short names serve as keys, picture names and voice names, so renaming one means renaming its
 * files too.
 */
#include "games/science/matter/matter.h"

#include "app/ui.h"
#include "engine/display/Display.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

constexpr float kBeakerW = 307.69f, kBeakerH = 598.57f, kBeakerGap = 400;
constexpr float kDiagramW = 789.47f, kDiagramH = 644.74f;
constexpr float kButtonW = 300, kButtonH = 65;

}  // namespace

const std::vector<std::string>& MatterGame::states() {
  static const std::vector<std::string> s = {"gas", "solid", "liquid"};
  return s;
}

// transitionRound lays these out in two rows of three, so a seventh would land on the second row's
// first place.
const std::vector<std::string>& MatterGame::transitions() {
  static const std::vector<std::string> t = {"condensation", "deposition", "freezing",
                                             "melting",      "vaporization", "sublimation"};
  return t;
}

// matterLabelRound has places for 5 + 4 = 9 tiles; a tenth row would read past its position
// arrays.
const std::vector<LabelItem>& MatterGame::labelTable() {
  // key, text, target offset from the diagram's centre, and the placed word's angle.
  static const std::vector<LabelItem> rows = {
      {.key = "solid", .text = "solid", .dx = 273, .dy = 276},
      {.key = "liquid", .text = "liquid", .dx = -222, .dy = 276},
      {.key = "gas", .text = "gas", .dx = 10, .dy = -220},
      {.key = "vaporization", .text = "vaporization", .dx = -96, .dy = -18, .angle = -60},
      {.key = "condensation", .text = "condensation", .dx = -210, .dy = -65, .angle = -60},
      {.key = "melting", .text = "melting", .dx = 50, .dy = 212},
      {.key = "freezing", .text = "freezing", .dx = 8, .dy = 133},
      {.key = "sublimation", .text = "sublimation", .dx = 130, .dy = -22, .angle = 60},
      {.key = "deposition", .text = "deposition", .dx = 245, .dy = -75, .angle = 60},
  };
  return rows;
}

const std::vector<std::string>& MatterGame::praise() {
  static const std::vector<std::string> p = {"Nice Job!", "Way to go!", "Awesome!", "Good Job!", "Nice Work!"};
  return p;
}

ScienceScene::Setup MatterGame::makeSetup() {
  Setup s;
  s.start = Start::SlideshowThenExit;
  s.slides = {{"images/matter/slide1.jpg", 11500, -50}, {"images/matter/slide2.jpg", 9800, -50}};
  s.clips.emplace_back("intro", "voices/matter/intro.mp3");
  // Every state and transition has a row in the table, so whatever asked_ holds has its definition
  // among these clips.
  for (const auto& row : labelTable()) s.clips.emplace_back(row.key, "voices/matter/" + row.key + "_def.mp3");
  s.cycleLength = 4;
  s.awardDelayMs = kAwardNextMs;
  s.labelRadius = 45;
  return s;
}

MatterGame::MatterGame(App& app) : ScienceScene(app, kKey, makeSetup()) {}

MatterGame::~MatterGame() = default;

void MatterGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<MatterGame>(app); });
}

bool MatterGame::startRound(int step) {
  // Emptied before any round is built, so the new choices count from 0 and a touch from an older
  // round cannot hit a stale one. In a label round the list stays empty.
  choices_.clear();
  switch (step) {
    case 1: beakerRound(); break;
    case 2: matterLabelRound(); break;
    default: transitionRound(); break;
  }
  return true;
}

std::string MatterGame::awardText() {
  return praise()[static_cast<std::size_t>(randomInt(1, static_cast<int>(praise().size())) - 1)];
}

std::shared_ptr<CustomText> MatterGame::risingPrompt(const std::string& text) {
  auto prompt = keep(app().qel.makeCustomText(text, kAppFont, 48, 2));
  prompt->name = "matterPrompt";
  prompt->x = midX();
  // Starts 200 below the screen's bottom edge and rises to 60 above it.
  prompt->y = static_cast<float>(app().screenBottom + 200);
  view()->insert(prompt);
  tweenTo(prompt, {{"y", static_cast<float>(app().screenBottom - 60)}}, {.time = 400, .easing = Easing::outBack});
  prompt_ = prompt;
  return prompt;
}

// The handler keeps the index, not a reference, because choices_ may move its elements as it
// grows. The weak pointer neither keeps the scene alive nor lets a late touch reach it once it is
// gone.
void MatterGame::listen(std::size_t i) {
  std::weak_ptr<GameScene> weak = weak_from_this();
  choices_[i].object->addEventListener("touch", [this, weak, i](eng::TouchEvent& e) {
    if (weak.lock() && e.phase == eng::TouchPhase::Ended) tapChoice(i);
    return true;
  });
}

// ---- Beakers ----

void MatterGame::beakerRound() {
  auto* v = view();
  if (!isActive() || !v) return;
  transitionPick_ = false;
  std::vector<std::string> order = states();
  app().qel.shuffle(order);
  // Drawn apart from the shuffled order, so the beaker's place gives no hint.
  asked_ = states()[static_cast<std::size_t>(randomInt(1, 3) - 1)];
  app().qel.sayWords({"matter/which_" + asked_});
  risingPrompt("Which beaker contains a " + asked_ + "?");
  for (std::size_t i = 0; i < order.size(); ++i) {
    auto beaker = keep(eng::newImage(v, "images/matter/" + order[i] + ".png", kBeakerW, kBeakerH));
    beaker->name = "beaker_" + order[i];
    // The three centres lie at -400, 0 and 400 from the middle, which leaves 400 - 307.69 = 92.31
    // between beakers.
    beaker->x = midX() + (static_cast<float>(i) - 1) * kBeakerGap;
    beaker->y = midY() - 50;
    beaker->xScale = beaker->yScale = 0.01f;
    tweenTo(beaker, {{"xScale", 1}, {"yScale", 1}}, {.time = 400, .easing = Easing::outBack});
    // A beaker has no word of its own, so tapChoice tests word before using it here.
    choices_.push_back({beaker, nullptr, order[i], order[i] == asked_});
    listen(choices_.size() - 1);
  }
  if (exitUI()) exitUI()->toFront();
}

// ---- Transitions ----

void MatterGame::transitionRound() {
  auto* v = view();
  if (!isActive() || !v) return;
  transitionPick_ = true;
  std::vector<std::string> keys = transitions();
  app().qel.shuffle(keys);
  // The first shuffle picks the question. The second, below, mixes the buttons; without it the
  // right answer would always be the top left one.
  asked_ = keys[0];
  app().qel.sayWords({"matter/whichtransition"});
  risingPrompt("Which phase transition does this show?");
  auto picture = keep(eng::newImage(v, "images/matter/" + asked_ + ".png", 1000, 500));
  picture->name = "transitionPicture";
  picture->x = midX();
  picture->y = midY() - 150;
  picture->xScale = picture->yScale = 0.01f;
  tweenTo(picture, {{"xScale", 1}, {"yScale", 1}}, {.time = 300, .easing = Easing::outBack});
  app().qel.shuffle(keys);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Column from the remainder, row from the size of i: for i = 4 the column is 4 % 3 = 1, the
    // middle one, and the row is the lower, 150 above the screen's bottom.
    float x = midX() + (static_cast<float>(i % 3) - 1) * 375;
    float y = static_cast<float>(app().screenBottom) - (i < 3 ? 250.f : 150.f);
    auto button = keep(eng::newRoundedRect(v, x, y, kButtonW, kButtonH, 10));
    button->name = "transition_" + keys[i];
    button->setFillColor(kTileRed / 255.f, kTileGreen / 255.f, kTileBlue / 255.f, 1);
    button->strokeWidth = 3;
    button->setStrokeColor(0.1f, 0.1f, 0.1f, 1);
    // Made at size 92 and shown at half scale, so that tapChoice can grow the right word to scale
    // 1 without passing its drawn size at rest.
    auto word = keep(app().qel.makeCustomText(keys[i], kAppFont, 92, -1));
    word->x = x;
    word->y = y;
    v->insert(word);
    button->xScale = button->yScale = 0.01f;
    word->xScale = word->yScale = 0.01f;
    tweenTo(button, {{"xScale", 1}, {"yScale", 1}}, {.time = 400, .easing = Easing::outBack});
    tweenTo(word, {{"xScale", 0.5f}, {"yScale", 0.5f}}, {.time = 400, .easing = Easing::outBack});
    choices_.push_back({button, word, keys[i], keys[i] == asked_});
    listen(choices_.size() - 1);
    // A touch on the word is a touch on its button.
    std::weak_ptr<GameScene> weak = weak_from_this();
    word->addEventListener("touch", [this, weak, i](eng::TouchEvent& e) {
      if (weak.lock() && e.phase == eng::TouchPhase::Ended) tapChoice(i);
      return true;
    });
  }
  if (exitUI()) exitUI()->toFront();
}

// ---- Picks ----

void MatterGame::tapChoice(std::size_t i) {
  if (!isActive() || busy() || i >= choices_.size()) return;
  Choice& c = choices_[i];
  if (!c.correct) {
    app().qel.statsAdd(kKey, "wrong");
    playSound("spring");
    app().qel.shake(c.object);
    if (c.word) app().qel.shake(c.word);
    return;
  }
  app().qel.statsAdd(kKey, "correct");
  auto prompt = prompt_.lock();
  eng::TweenOptions move{.time = 400, .easing = Easing::outBack};
  for (auto& other : choices_) {
    if (&other == &c) continue;
    other.object->alpha = 0;
    if (other.word) other.word->alpha = 0;
  }
  // The right beaker slides to the middle and the prompt turns into its name. In a transition
  // round the prompt and the button vanish instead, and the word alone moves up and grows.
  if (!transitionPick_) {
    if (prompt) app().qel.setCustomText(*prompt, asked_);
    tweenTo(c.object, {{"x", midX()}}, move);
  } else {
    if (prompt) prompt->alpha = 0;
    c.object->isVisible = false;
    tweenTo(c.word, {{"x", midX()}, {"y", midY() + 75}, {"xScale", 1}, {"yScale", 1}}, move);
    app().qel.playBonusSound();
    // The button is hidden but has not moved, so the stars burst where the child tapped, not where
    // the word is going.
    app().qel.createParticles(view(), "star", {}, 15, c.object->x, c.object->y);
  }
  playDefinition(asked_);
  award(false);
}

// ---- Label round ----

void MatterGame::matterLabelRound() {
  auto* v = view();
  if (!isActive() || !v) return;
  beginLabelRound(static_cast<int>(labelTable().size()));
  app().qel.sayWords({"matter/label_states"});
  auto diagram = keep(eng::newImage(v, "images/matter/states.png", kDiagramW, kDiagramH));
  diagram->name = "statesDiagram";
  diagram->x = midX();
  diagram->y = midY() - 105;
  // A copy is shuffled, which mixes the tiles while each row keeps its own target on the diagram.
  std::vector<LabelItem> rows = labelTable();
  app().qel.shuffle(rows);
  TileLook look;
  look.w = 175;
  look.h = 50;
  look.stroke = 3;
  look.textSize = 40;
  look.textBorder = -1;
  look.wordScale = 0.65f;
  const float top[5] = {-460, -230, 0, 230, 460}, bottom[4] = {-345, -115, 115, 345};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const LabelItem& row = rows[i];
    // Offsets count from the diagram's centre, itself 105 above the middle: "solid" with dy 276
    // lands at midY() + 171.
    auto goal = addTargetOutline(diagram->x + row.dx, diagram->y + row.dy, look.w, look.h, 3, 226, 40, 40);
    goal->name = "target_" + row.key;
    // The first five tiles fill the upper row and the rest the lower one, set midway between them.
    // For i = 6 the offset is bottom[1] = -115, and the tile sits 75 above the screen's bottom.
    float x = midX() + (i < 5 ? top[i] : bottom[i - 5]);
    float y = static_cast<float>(app().screenBottom) - (i < 5 ? 145.f : 75.f);
    auto tile = addLabelTile(row.key, row.text, x, y, goal, look);
    // Kept on the tile for onLabelPlaced, which turns the word to it.
    tile->goalAngle = row.angle;
  }
  if (exitUI()) exitUI()->toFront();
}

void MatterGame::onLabelPicked(DragItem& item) { playWord("voices/matter/" + item.what + ".mp3"); }

// Hides the tile and leaves its word on the diagram, turned to the row's angle: -60 for
// "condensation", 60 for "deposition".
void MatterGame::onLabelPlaced(DragItem& item) {
  item.object->isVisible = false;
  if (item.word) {
    tweenTo(item.word, {{"rotation", item.goalAngle}, {"xScale", 0.9f}, {"yScale", 0.9f}},
            {.time = 300, .easing = Easing::outBack});
  }
}

}  // namespace lumora
