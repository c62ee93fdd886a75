/*
 * Plays rounds of two sorts: dragging name tiles onto outlines, and tapping the one of three
 * pictures that a question asks for. startRound picks the kind and builds its objects, and the
 * base scene handles the dragging and reports back through the label hooks. A tap on the right
 * picture goes through tapPicture to awardItem, which locks input, plays the definition and
 * schedules the next round. The same short keys name pictures, voice clips and labels, so a key
 * can't be changed without its resources.
 */
#include "games/science/body/body.h"

#include <algorithm>

#include "app/ui.h"
#include "engine/display/Display.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

using eng::Easing;

constexpr const char* kSystemSuffix = " System";

}  // namespace

// The list is built at the first call and shared after that, so the returned reference stays
// valid. whichRound shuffles a copy.
const std::vector<std::string>& BodyGame::parts() {
  static const std::vector<std::string> p = {"eye",   "tooth", "lungs",   "liver",   "skin",
                                             "brain", "heart", "stomach", "kidneys", "intestine"};
  return p;
}

const std::vector<std::string>& BodyGame::systems() {
  static const std::vector<std::string> s = {"muscular", "circulatory", "digestive",
                                             "skeletal", "respiratory", "nervous"};
  return s;
}

const std::vector<LabelItem>& BodyGame::partLabels() {
  // key, text, target offset from the body picture's centre.
  static const std::vector<LabelItem> rows = {
      {.key = "eye", .text = "eye", .dx = -364, .dy = -265},
      {.key = "tooth", .text = "tooth", .dx = -364, .dy = -140},
      {.key = "lungs", .text = "lungs", .dx = -364, .dy = 0},
      {.key = "liver", .text = "liver", .dx = -364, .dy = 130},
      {.key = "skin", .text = "skin", .dx = -364, .dy = 250},
      {.key = "brain", .text = "brain", .dx = 364, .dy = -265},
      {.key = "heart", .text = "heart", .dx = 364, .dy = -145},
      {.key = "stomach", .text = "stomach", .dx = 364, .dy = -10},
      {.key = "kidneys", .text = "kidneys", .dx = 364, .dy = 125},
      {.key = "intestine", .text = "intestine", .dx = 364, .dy = 250},
  };
  return rows;
}

// The result serves twice: partQuestion puts it in the sentence, and whichRound adds it to
// "body/which" to choose the spoken question. A new value would therefore need a recording of its
// own.
std::string BodyGame::article(const std::string& part) {
  if (part == "kidneys" || part == "lungs") return "are";
  if (part == "eye") return "an";
  if (part == "tooth") return "a";
  return "the";
}

// "are" stands for a plural and changes the whole sentence: "kidneys" gives "Which body part are
// the kidneys?", while "eye" gives "Which body part is an eye?".
std::string BodyGame::partQuestion(const std::string& part) {
  std::string a = article(part);
  if (a == "are") return "Which body part are the " + part + "?";
  return "Which body part is " + a + " " + part + "?";
}

// Expects a key without the " System" ending. All six systems, the remaining parts and the empty
// name that awardDelay passes get the longest wait, 6200.
double BodyGame::awardWait(const std::string& item) {
  if (item == "eye" || item == "stomach" || item == "tooth") return 3500;
  if (item == "brain" || item == "intestine" || item == "kidneys") return 4500;
  return 6200;
}

ScienceScene::Setup BodyGame::makeSetup() {
  Setup s;
  s.backgroundVeil = 0.65f;
  s.start = Start::NextGameThenExit;
  // Each definition is registered under its bare key, for instance "eye" for
  // voices/body/eye_def.mp3. awardItem must ask for it by that same key.
  for (const auto& k : parts()) s.clips.emplace_back(k, "voices/body/" + k + "_def.mp3");
  for (const auto& k : systems()) s.clips.emplace_back(k, "voices/body/" + k + "_def.mp3");
  s.releaseClipsAtHideWill = true;
  s.labelRadius = 45;
  s.dragCloseMs = 2500;
  s.keepGoalOnHit = true;
  return s;
}

BodyGame::BodyGame(App& app) : ScienceScene(app, kKey, makeSetup()) {}

BodyGame::~BodyGame() = default;

void BodyGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<BodyGame>(app); });
}

bool BodyGame::startRound(int) {
  // With the list emptied, tapPicture refuses every index during a label round.
  pictures_.clear();
  others_.clear();
  // Draws again until the kind differs from the last one. kind_ starts at 0, which is never drawn,
  // so the first draw always stands.
  int kind = randomInt(1, 4);
  while (kind == kind_) kind = randomInt(1, 4);
  kind_ = kind;
  switch (kind_) {
    case LabelParts: labelPartsRound(); break;
    case WhichPart: whichRound(false); break;
    case WhichSystem: whichRound(true); break;
    default: labelSystemsRound(); break;
  }
  return true;
}

// Turns the caption form back into a clip key: "nervous System" has 14 characters and loses the
// last 7, leaving "nervous". A part key has no such ending and comes back unchanged, as does a
// string that is nothing but the ending.
std::string BodyGame::definitionKey(const std::string& item) const {
  std::string key = item;
  if (key.size() > std::char_traits<char>::length(kSystemSuffix) && key.ends_with(kSystemSuffix))
    key.resize(key.size() - std::char_traits<char>::length(kSystemSuffix));
  return key;
}

// ---- Label rounds ----

void BodyGame::labelPartsRound() {
  auto* v = view();
  if (!isActive() || !v) return;
  // The count matches the ten rows of partLabels, each of which gets a target; a changed table
  // needs a changed count.
  beginLabelRound(10);
  app().qel.sayWords({"body/label_body_parts"});
  auto body = keep(eng::newImage(v, "images/body/body.png", 472.11f, 603.68f));
  body->name = "bodyPicture";
  body->x = midX();
  body->y = midY() - 95;
  std::vector<LabelItem> rows = partLabels();
  // The shuffle changes only where the tiles lie. Each target takes its offset from its own row,
  // so it stays beside the right place on the body.
  app().qel.shuffle(rows);
  TileLook look;
  look.w = 200;
  look.h = 60;
  look.textSize = 40;
  look.textBorder = 2;
  const float xs[5] = {-460, -230, 0, 230, 460};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto goal = addTargetOutline(body->x + rows[i].dx, body->y + rows[i].dy, look.w, look.h, 3, 255, 255, 255);
    goal->name = "target_" + rows[i].key;
    // The first five tiles form the upper row and the rest the lower one. Tile 7, for instance,
    // has 7 % 5 = 2 and lies in the middle of the lower row.
    float y = static_cast<float>(app().screenBottom) - (i < 5 ? 155.f : 76.f);
    addLabelTile(rows[i].key, rows[i].text, midX() + xs[i % 5], y, goal, look);
  }
  if (exitUI()) exitUI()->toFront();
}

void BodyGame::labelSystemsRound() {
  auto* v = view();
  if (!isActive() || !v) return;
  // Only the four names with a diagram count towards the round; the other two can't be placed.
  beginLabelRound(4);
  app().qel.sayWords({"body/label_systems"});
  std::vector<std::string> keys = systems();
  app().qel.shuffle(keys);
  // The places of the diagrams are shuffled apart from the names, so the order of the labels gives
  // no hint. Multiplied by 300 they lie at -450, -150, 150 and 450 from the middle.
  std::vector<float> slots{-1.5f, -0.5f, 0.5f, 1.5f};
  app().qel.shuffle(slots);
  TileLook look;
  look.w = 240;
  look.h = 64;
  look.textSize = 40;
  look.textBorder = 2;
  const float xs[3] = {-300, 0, 300};
  for (std::size_t k = 0; k < keys.size(); ++k) {
    // Stays null for the last two names and is passed to addLabelTile like that.
    std::shared_ptr<eng::DisplayObject> goal;
    if (k < 4) {
      auto diagram = keep(eng::newImage(v, "images/body/" + keys[k] + ".png", 150, 408));
      diagram->name = "diagram_" + keys[k];
      diagram->x = midX() + 300 * slots[k];
      diagram->y = midY() - 160;
      auto outline = addTargetOutline(diagram->x, diagram->y + 250, look.w, look.h, 3, 255, 255, 255);
      outline->name = "target_" + keys[k];
      goal = outline;
    }
    // Labels 5 and 6 are the decoys: without a target every drop misses.
    float y = static_cast<float>(app().screenBottom) - (k < 3 ? 120.f : 210.f);
    addLabelTile(keys[k], keys[k], midX() + xs[k % 3], y, goal, look);
  }
  if (exitUI()) exitUI()->toFront();
}

// Speaks just the name; the definition has a separate clip ending in "_def".
void BodyGame::onLabelPicked(DragItem& item) { playWord("voices/body/" + item.what + ".mp3"); }

// Once the last target is filled, the names still unplaced are the decoys, and they are hidden. A
// label may have no separate word object, hence the check.
void BodyGame::onLabelPlaced(DragItem&) {
  if (kind_ != LabelSystems || hits() < targetCount()) return;
  for (const auto& l : labels()) {
    if (l->placed) continue;
    l->object->isVisible = false;
    if (l->word) l->word->isVisible = false;
  }
}

void BodyGame::labelRoundWon() { award(false); }

// ---- Which rounds ----

void BodyGame::whichRound(bool systemRound) {
  auto* v = view();
  if (!isActive() || !v) return;
  std::vector<std::string> keys = systemRound ? systems() : parts();
  app().qel.shuffle(keys);
  // The asked key is the first after the shuffle, which is why index 0 is the correct picture
  // below. This is a reference into keys, so that list must not change again in this method.
  const std::string& asked = keys[0];
  std::string question;
  if (systemRound) {
    app().qel.sayWords({"body/whichsystem", "body/" + asked});
    question = "Which diagram represents the " + asked + " system?";
  } else {
    // For "eye" this speaks "body/whichan" and then "body/eye".
    app().qel.sayWords({"body/which" + article(asked), "body/" + asked});
    question = partQuestion(asked);
  }
  auto caption = keep(app().qel.makeCustomText(question, kAppFont, systemRound ? 48.f : 64.f, 2));
  caption->name = "bodyQuestion";
  caption->x = midX();
  caption->y = static_cast<float>(app().screenBottom + 200);
  v->insert(caption);
  tweenTo(caption, {{"y", static_cast<float>(app().screenBottom - 80)}}, {.time = 400, .easing = Easing::outBack});
  // Held weakly, so tapPicture has to check that the caption still exists.
  caption_ = caption;

  std::vector<float> slots{-1, 0, 1};
  app().qel.shuffle(slots);
  // The first three keys are used, so no picture appears twice. The shuffled slots decide which of
  // them stands left, middle or right.
  for (std::size_t i = 0; i < 3; ++i) {
    float w = systemRound ? 176.47f : 400.f, h = systemRound ? 480.f : 400.f;
    auto image = keep(eng::newImage(v, "images/body/" + keys[i] + ".png", w, h));
    image->name = "pick_" + keys[i];
    image->x = midX() + 400 * slots[i];
    image->y = midY() - (systemRound ? 25.f : 20.f);
    image->xScale = image->yScale = 0.01f;
    float scale = systemRound ? 0.8f : 0.75f;
    tweenTo(image, {{"xScale", scale}, {"yScale", scale}}, {.time = 400, .easing = Easing::outBack});
    // A system gets the ending for its caption, as in "nervous System"; definitionKey takes it off
    // again to find the clip.
    pictures_.push_back({image, systemRound ? keys[i] + kSystemSuffix : keys[i], i == 0});
    if (i > 0) others_.push_back(image);
    std::weak_ptr<GameScene> weak = weak_from_this();
    image->addEventListener("touch", [this, weak, i](eng::TouchEvent& e) {
      // The weak pointer is checked before this is used, in case the picture outlives the scene.
      // Only the end of a touch counts as a tap, though every phase is reported as handled.
      if (weak.lock() && e.phase == eng::TouchPhase::Ended) tapPicture(i);
      return true;
    });
  }
  if (exitUI()) exitUI()->toFront();
}

// A wrong picture is shaken but stays, so tapping it again counts as wrong again. The right one
// hides the question and the other two, then moves to the middle and grows to full size.
void BodyGame::tapPicture(std::size_t i) {
  if (!isActive() || busy() || i >= pictures_.size()) return;
  Picture& p = pictures_[i];
  if (!p.correct) {
    app().qel.statsAdd(kKey, "wrong");
    playSound("spring");
    app().qel.shake(p.image);
    return;
  }
  app().qel.statsAdd(kKey, "correct");
  if (auto c = caption_.lock()) c->alpha = 0;
  for (auto& o : others_) o->alpha = 0;
  tweenTo(p.image, {{"x", midX()}, {"y", midY()}, {"xScale", 1}, {"yScale", 1}},
          {.time = 400, .easing = Easing::outBack});
  awardItem(p.what);
}

// The name passed by tapPicture lives inside pictures_, so that list must not be cleared while
// this runs. For "nervous System" the caption reads "Nervous System", the clip is "nervous" and
// the wait 6200.
void BodyGame::awardItem(const std::string& item) {
  auto* v = view();
  if (!isActive() || !v) return;
  setInputLock(true);
  app().qel.addExp(1);
  playDefinition(definitionKey(item));
  auto caption = keep(app().qel.makeCustomText(QelLibrary::firstToUpper(item), kAppFont, 72, 2));
  caption->name = "awardCaption";
  caption->x = midX();
  caption->y = static_cast<float>(app().screenTop - 200);
  v->insert(caption);
  tweenTo(caption, {{"y", static_cast<float>(app().screenTop + 72)}}, {.time = 600, .easing = Easing::outBack});
  nextGameAfter(awardWait(definitionKey(item)));
}

}  // namespace lumora
