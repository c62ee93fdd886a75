/*
 * Puts up the full-screen overlay in which games and their play counts are chained, and hands the
 * result to Lesson as the plan to run. A tap on an activity goes through addActivity, which raises
 * the last tile's count or appends a tile. The list in tiles_ is the source of truth, and
 * refreshTile, layoutTiles and updateStripExtent bring the lesson strip in line after a change.
 * Instances have to come from open, since build needs an owning shared_ptr and the editing methods
 * do nothing until open_ is true. Leaving goes through close, which runLesson also calls before it
 * starts the plan.
 */
#include "app/lessonBuilder.h"

#include <algorithm>
#include <cmath>

#include "app/App.h"
#include "app/core.h"
#include "app/ui.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/widgets/ScrollView.h"
#include "records/profile.h"

namespace lumora {

namespace {

constexpr const char* kFont = "PoetsenOne-Regular";

// Layout, in canvas units from the top of the screen.
constexpr float kTitleY = 55;
constexpr float kLessonHeadingY = 130;
// Strips are placed by their centre: 260 with a height of 200 spans 160 to 360, and the activities
// strip spans 415 to 595. The buttons below start at about 609, so a change to one height has to
// be checked against its neighbours.
constexpr float kLessonStripY = 260;       // centre of the lesson strip
constexpr float kLessonStripHeight = 200;
constexpr float kActivitiesHeadingY = 395;
constexpr float kActivitiesStripY = 505;   // centre of the activities strip
constexpr float kActivitiesStripHeight = 180;
constexpr float kButtonsY = 660;
constexpr float kButtonsApart = 160;       // each button's centre from the middle
constexpr float kUserY = 735;

// Activity tiles: the 600 x 378 image at 1 / 2.3, pressed at 1 / 2.35, 300 apart.
constexpr float kActivityW = 600 / 2.3f, kActivityH = 378 / 2.3f;
// The smaller pressed size, about 255 wide against 261, makes the tile seem to sink under the
// finger.
constexpr float kActivityOverW = 600 / 2.35f, kActivityOverH = 378 / 2.35f;
constexpr float kActivityStep = 300;
constexpr float kHandOver = 10;  // sideways travel that turns a tap into a scroll

// Plan tiles.
constexpr float kTileStep = 300;
// Image, count and buttons have to fit the strip's half height of 100: the image covers -91 to 35
// around the tile's centre, and the 56-unit buttons at 65 cover 37 to 93.
constexpr float kTileImageW = 200, kTileImageH = 126;
constexpr float kTileImageY = -28;   // relative to the tile's centre (the strip's middle)
constexpr float kTileCountY = 65;
constexpr float kTileButtonX = 70;
constexpr float kScrollMs = 800;

// Takes the options by value, so setting the parent here leaves the caller's copy alone and one
// TextOptions can be reused for several labels.
void setText(eng::Group& parent, eng::TextOptions t, std::shared_ptr<eng::Text>* out = nullptr) {
  t.parent = &parent;
  auto text = eng::newText(t);
  text->setFillColor(1, 1, 1);
  if (out) *out = text;
}

// An activity tile of the strip: looks and presses like an image button, and hands the
// touch to the strip once the finger has moved sideways more than 10 units.
class ActivityTile : public eng::Group {
 public:
  // The same picture is loaded at two sizes and exactly one of them is visible at a time, so
  // pressing only swaps visibility.
  ActivityTile(eng::Input& input, const std::string& key, std::function<void()> onTap)
      : input_(input), onTap_(std::move(onTap)) {
    std::string path = "images/ui/" + key + ".png";
    normal_ = eng::newImage(this, path, kActivityW, kActivityH);
    pressed_ = eng::newImage(this, path, kActivityOverW, kActivityOverH);
    pressed_->isVisible = false;
    name = "activity_" + key;
  }
  // Listening starts here and not in the constructor, so the strip that may take over the touch is
  // known before the first event arrives. The strip is held weakly because it holds the tile.
  void attach(std::weak_ptr<eng::ScrollView> strip) {
    strip_ = std::move(strip);
    addEventListener("touch", [this](eng::TouchEvent& e) { return onTouch(e); });
  }

 private:
  void showPressed(bool on) {
    pressed_->isVisible = on;
    normal_->isVisible = !on;
  }
  // Began claims the finger through the input focus, and later phases count only while that claim
  // stands. The tap fires on Ended inside the tile's bounds; Cancelled or a lift outside just
  // restores the normal look. Every path returns true.
  bool onTouch(eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Began) {
      showPressed(true);
      input_.setFocus(this, e.id);
      return true;
    }
    // A finger that went down elsewhere, or was already handed to the strip, must not fire the tap
    // here.
    if (input_.focus(e.id) != this) {
      if (e.phase == eng::TouchPhase::Cancelled) showPressed(false);
      return true;
    }
    bool inside = contentBounds().contains(e.x, e.y);
    if (e.phase == eng::TouchPhase::Moved) {
      // Only sideways travel counts: from x 500, a move to 510 is still a tap and 511 becomes a
      // scroll. Vertical movement never hands over.
      if (std::fabs(e.x - e.xStart) > kHandOver) {
        showPressed(false);
        // The tile gives up its focus before the strip takes it; in the other order this call
        // would clear the strip's new claim.
        input_.setFocus(nullptr, e.id);
        if (auto strip = strip_.lock()) strip->takeFocus(e);
        return true;
      }
      showPressed(inside);
      return true;
    }
    showPressed(false);
    // Holds the tile through the end of the call, so that releasing the focus or running onTap_
    // cannot destroy it while its members are in use.
    std::shared_ptr<eng::DisplayObject> keep = shared_from_this();
    input_.setFocus(nullptr, e.id);
    if (e.phase == eng::TouchPhase::Ended && inside && onTap_) onTap_();
    return true;
  }

  eng::Input& input_;
  std::function<void()> onTap_;
  std::shared_ptr<eng::Image> normal_, pressed_;
  std::weak_ptr<eng::ScrollView> strip_;
};

}  // namespace

// Stores references only, so the Lesson and the App must outlive the builder. Nothing is built
// here because shared_from_this has no owner yet during construction.
LessonBuilder::LessonBuilder(Lesson& lesson) : lesson_(lesson), app_(lesson.app()) {
  name = kBuilderName;
}

LessonBuilder::~LessonBuilder() = default;

// The order matters: the object gets its shared_ptr, joins the overlay layer, is marked open, gets
// its closer on the back stack, and only then is filled by build. The back stack's entry holds it
// weakly and so does not keep a closed builder alive.
std::shared_ptr<LessonBuilder> LessonBuilder::open(Lesson& lesson) {
  App& app = lesson.app();
  auto builder = std::make_shared<LessonBuilder>(lesson);
  app.engine.overlayLayer().insert(builder);
  builder->open_ = true;
  // The closer goes on the back stack as soon as the group exists.
  std::weak_ptr<LessonBuilder> weak = builder;
  app.core.forward([weak](const BackEvent& e) {
    if (auto b = weak.lock()) return b->close(e);
    return true;
  });
  builder->build();
  return builder;
}

void LessonBuilder::build() {
  auto& engine = app_.engine;
  const float left = static_cast<float>(app_.screenLeft);
  const float top = static_cast<float>(app_.screenTop);
  const float midX = static_cast<float>(app_.screenMiddleX);
  const float width = static_cast<float>(app_.screenWidth);
  // The button and exit callbacks are stored in children of this group; capturing a shared_ptr in
  // them would make the builder keep itself alive.
  std::weak_ptr<LessonBuilder> weak = std::static_pointer_cast<LessonBuilder>(shared_from_this());

  // Background at the menu size, swallowing every touch beneath.
  auto bg = eng::newImage(this, "images/core/bg.jpg", static_cast<float>(app_.bg_sizes.splash_w / 1.5),
                          static_cast<float>(app_.bg_sizes.splash_h / 1.5));
  bg->x = midX;
  bg->y = static_cast<float>(app_.screenMiddleY);
  bg->addEventListener("touch", App::catchTouch);

  // The exit control at the top left: the closer itself, acting on "ended".
  auto exit = eng::newImage(this, "images/exit.png", 90, 90);
  exit->name = kBuilderExitName;
  exit->x = left + 55;
  exit->y = top + 55;
  // Every phase is passed on by name, and close ignores all but "ended", so the overlay goes when
  // the finger lifts.
  exit->addEventListener("touch", [weak](eng::TouchEvent& e) {
    if (auto b = weak.lock()) return b->close(BackEvent{e.phaseName()});
    return true;
  });

  eng::TextOptions t;
  t.font = kFont;
  t.align = eng::TextAlign::Center;
  t.x = midX;
  t.y = top + kTitleY;
  t.text = "Lesson Builder";
  t.fontSize = 60;
  setText(*this, t);
  t.fontSize = 40;
  t.text = "Lesson";
  t.y = top + kLessonHeadingY;
  setText(*this, t);
  t.text = "Available Activities";
  t.y = top + kActivitiesHeadingY;
  setText(*this, t);

  // The lesson strip: white at half opacity, scrolling sideways.
  eng::ScrollViewOptions so;
  so.x = midX;
  so.y = top + kLessonStripY;
  so.width = width;
  so.height = kLessonStripHeight;
  so.axis = eng::ScrollAxis::Horizontal;
  so.hideScrollBar = true;
  so.backgroundColor = eng::Color(1, 1, 1, 0.5f);
  lessonStrip_ = eng::newScrollView(engine, this, so);
  lessonStrip_->name = "lessonStrip";

  t.text = kBuilderHint;
  t.fontSize = 30;
  // Positions inside a strip are measured in its content, so the hint is centred on half the
  // strip's width and not on midX.
  t.x = width / 2;
  t.y = kLessonStripHeight / 2;
  t.parent = &lessonStrip_->content();
  hint_ = eng::newText(t);
  hint_->setFillColor(0.15f, 0.15f, 0.3f);
  hint_->name = "lessonHint";

  // The activities strip: one tile per supported game.
  so.y = top + kActivitiesStripY;
  so.height = kActivitiesStripHeight;
  so.backgroundColor.reset();
  activitiesStrip_ = eng::newScrollView(engine, this, so);
  activitiesStrip_->name = "activitiesStrip";
  const auto& keys = Lesson::supportedLessons();
  for (size_t i = 0; i < keys.size(); ++i) buildActivityTile(keys[i], static_cast<int>(i));
  // The same margin is used in buildActivityTile; both must change together or the last tile loses
  // its matching gap. With 22 keys and a margin of 20 the scroll width is 20 + 6600 + 20 = 6640.
  float margin = app_.extraWideScreen ? 80.f : 20.f;
  activitiesStrip_->setScrollWidth(margin + kActivityStep * static_cast<float>(keys.size()) + margin);

  // Run Lesson and Load Previous.
  Ui ui(app_);
  ButtonOptions bo;
  bo.defaultSrc = bo.overSrc = "images/button_blue.png";
  bo.defaultX = 216;
  bo.defaultY = 102.6f;
  bo.overX = 212.4f;
  bo.overY = 100.8f;
  bo.font = kFont;
  bo.size = 30;
  bo.emboss = true;
  bo.text = "Run Lesson";
  bo.onRelease = [weak](eng::TouchEvent&) {
    if (auto b = weak.lock()) {
      b->lesson_.playClick();
      b->runLesson();
    }
  };
  auto run = ui.newButton(bo);
  run->name = "runLesson";
  run->x = midX - kButtonsApart;
  run->y = top + kButtonsY;
  insert(run);
  // The second button reuses the first one's options, so only the text and the callback are
  // replaced.
  bo.text = "Load Previous";
  bo.onRelease = [weak](eng::TouchEvent&) {
    if (auto b = weak.lock()) {
      b->lesson_.playClick();
      b->loadPrevious();
    }
  };
  auto load = ui.newButton(bo);
  load->name = "loadPrevious";
  load->x = midX + kButtonsApart;
  load->y = top + kButtonsY;
  insert(load);

  // Without a profile the name is empty and the label ends after the colon.
  std::string current = app_.core.profile ? app_.core.profile->currentName : std::string();
  t.parent = nullptr;
  t.text = "Current User: " + current;
  t.fontSize = 26;
  t.x = midX - kButtonsApart;
  t.y = top + kUserY;
  setText(*this, t);
}

void LessonBuilder::buildActivityTile(const std::string& key, int i) {
  std::weak_ptr<LessonBuilder> weak = std::static_pointer_cast<LessonBuilder>(shared_from_this());
  auto tile = std::make_shared<ActivityTile>(app_.engine.input(), key, [weak, key] {
    if (auto b = weak.lock()) b->addActivity(key, true);
  });
  tile->attach(activitiesStrip_);
  float margin = app_.extraWideScreen ? 80.f : 20.f;
  // Tiles are placed by their centre, hence the half width: with a margin of 20 the first sits at
  // about 150 and the second at about 450.
  tile->x = margin + kActivityW / 2 + kActivityStep * static_cast<float>(i);
  tile->y = kActivitiesStripHeight / 2;
  activitiesStrip_->insert(tile);
}

// ---- The plan being built ----

std::vector<LessonPlanLine> LessonBuilder::tiles() const {
  std::vector<LessonPlanLine> out;
  for (const auto& t : tiles_) out.emplace_back(t.key, t.count);
  return out;
}

bool LessonBuilder::hintShown() const { return hint_ && !hint_->isRemoved(); }

// Without the extra-wide margin the centres are 150, 450, 750 and so on; on extra-wide screens
// they start at 180.
float LessonBuilder::tileX(int n) const {
  return kTileStep * static_cast<float>(n - 1) + (app_.extraWideScreen ? 180.f : 150.f);
}

// Only the last tile is compared: numbers, numbers, time, numbers gives three tiles with counts 2,
// 1 and 1. At 99 a further tap on the same game changes nothing but still clicks. The hint goes
// with the first activity and is not built again.
void LessonBuilder::addActivity(const std::string& key, bool click) {
  if (!open_) return;
  if (click) lesson_.playClick();
  if (hint_) {
    hint_->removeSelf();
    hint_.reset();
  }
  if (!tiles_.empty() && tiles_.back().key == key) {
    Tile& last = tiles_.back();
    if (last.count < Lesson::kMaxCount) ++last.count;
    refreshTile(static_cast<int>(tiles_.size()));
    return;
  }
  appendTile(key);
  int n = static_cast<int>(tiles_.size());
  float x = tileX(n);
  float width = static_cast<float>(app_.screenWidth);
  // The extent grows before the scroll, so the target position already lies within the content.
  updateStripExtent();
  // Scrolls only when the new centre is past the right edge. At a width of 1200, tile 4 at 1050
  // causes no scroll, while tile 5 at 1350 moves the content to -750, which puts it in the middle.
  if (x > width) lessonStrip_->scrollToPosition(-(x - width / 2), kScrollMs);
}

// Builds a tile with a count of 1. The children must be added as image, count, minus, plus,
// because layoutTiles finds the two buttons by their child index.
void LessonBuilder::appendTile(const std::string& key) {
  std::weak_ptr<LessonBuilder> weak = std::static_pointer_cast<LessonBuilder>(shared_from_this());
  Tile tile;
  tile.key = key;
  tile.group = eng::newGroup();
  auto& g = *tile.group;
  auto img = eng::newImage(&g, "images/ui/" + key + ".png", kTileImageW, kTileImageH);
  img->y = kTileImageY;

  eng::TextOptions t;
  t.parent = &g;
  t.font = kFont;
  t.fontSize = 40;
  t.align = eng::TextAlign::Center;
  t.y = kTileCountY;
  t.text = "1";
  tile.countText = eng::newText(t);
  tile.countText->setFillColor(0.15f, 0.15f, 0.3f);

  Ui ui(app_);
  ButtonOptions bo;
  bo.defaultX = bo.defaultY = 56;
  bo.overX = bo.overY = 54;
  bo.defaultSrc = bo.overSrc = "images/ui/minus.png";
  // The tile's group identifies it: its place in the list may change as tiles close up.
  std::weak_ptr<eng::Group> which = tile.group;
  // Returns the tile's present 1-based place, or 0 when the builder or the tile is gone; plus and
  // minus reject 0.
  auto indexOf = [weak, which]() -> int {
    auto b = weak.lock();
    auto g2 = which.lock();
    if (!b || !g2) return 0;
    for (size_t i = 0; i < b->tiles_.size(); ++i)
      if (b->tiles_[i].group == g2) return static_cast<int>(i) + 1;
    return 0;
  };
  bo.onRelease = [weak, indexOf](eng::TouchEvent&) {
    if (auto b = weak.lock()) {
      b->lesson_.playClick();
      b->minus(indexOf());
    }
  };
  auto minusButton = ui.newButton(bo);
  minusButton->x = -kTileButtonX;
  minusButton->y = kTileCountY;
  g.insert(minusButton);
  bo.defaultSrc = bo.overSrc = "images/ui/plus.png";
  bo.onRelease = [weak, indexOf](eng::TouchEvent&) {
    if (auto b = weak.lock()) {
      b->lesson_.playClick();
      b->plus(indexOf());
    }
  };
  auto plusButton = ui.newButton(bo);
  plusButton->x = kTileButtonX;
  plusButton->y = kTileCountY;
  g.insert(plusButton);

  // The local tile is moved from here on, so the group is reached through tiles_.back().
  tiles_.push_back(std::move(tile));
  lessonStrip_->insert(tiles_.back().group);
  layoutTiles();
}

void LessonBuilder::refreshTile(int n) {
  if (n < 1 || n > static_cast<int>(tiles_.size())) return;
  Tile& t = tiles_[static_cast<size_t>(n - 1)];
  if (t.countText) t.countText->setText(std::to_string(t.count));
}

// Renumbers positions and names from the list order, so it has to run after each insertion or
// removal. Tiles that become neighbours are not merged, even when they hold the same game.
void LessonBuilder::layoutTiles() {
  for (size_t i = 0; i < tiles_.size(); ++i) {
    int n = static_cast<int>(i) + 1;
    Tile& t = tiles_[i];
    t.group->x = tileX(n);
    t.group->y = kLessonStripHeight / 2;
    t.group->name = "planTile_" + std::to_string(n);
    // Children: the image, the count, minus, plus.
    if (t.countText) t.countText->name = "planCount_" + std::to_string(n);
    if (t.group->numChildren() >= 4) {
      t.group->child(2)->name = "planMinus_" + std::to_string(n);
      t.group->child(3)->name = "planPlus_" + std::to_string(n);
    }
  }
}

void LessonBuilder::updateStripExtent() {
  // Room after the last tile, so that scrolling can bring it to the middle.
  if (tiles_.empty()) {
    lessonStrip_->setScrollWidth(0);
    return;
  }
  // With five tiles on a 1200-wide screen this gives 1350 + 600 = 1950, so the furthest scroll is
  // 750 and centres the last tile exactly.
  float last = tileX(static_cast<int>(tiles_.size()));
  lessonStrip_->setScrollWidth(last + static_cast<float>(app_.screenWidth) / 2);
}

void LessonBuilder::plus(int n) {
  if (!open_ || n < 1 || n > static_cast<int>(tiles_.size())) return;
  Tile& t = tiles_[static_cast<size_t>(n - 1)];
  if (t.count < Lesson::kMaxCount) ++t.count;
  refreshTile(n);
}

// A tile at 1 drops to 0 and is removed, so no tile with a count of 0 stays in the list.
void LessonBuilder::minus(int n) {
  if (!open_ || n < 1 || n > static_cast<int>(tiles_.size())) return;
  Tile& t = tiles_[static_cast<size_t>(n - 1)];
  --t.count;
  if (t.count > 0) {
    refreshTile(n);
    return;
  }
  // The tile, its count and its buttons go; the tiles after it close up.
  t.group->removeSelf();
  tiles_.erase(tiles_.begin() + (n - 1));
  layoutTiles();
  updateStripExtent();
}

// ---- Buttons ----

void LessonBuilder::runLesson() {
  if (!open_ || tiles_.empty()) return;
  std::vector<LessonPlanLine> lines = tiles();
  // A failed save is only logged; the lesson still runs, but Load Previous will not have this
  // plan.
  if (!lesson_.savePlanFile(lines)) eng::logLine("lesson: the lesson plan could not be saved");
  lesson_.plan.clear();
  for (const auto& [key, count] : lines) lesson_.plan.push_back(LessonPlanEntry{key, count, 0});
  lesson_.idx = 1;
  Lesson& lesson = lesson_;
  App& app = app_;
  // Closing drops the overlay; keep this object alive to the end of the call.
  auto keep = shared_from_this();
  // The builder closes first so that its own entry leaves the back stack; core.back then acts on
  // the page beneath, and the plan starts last.
  close(BackEvent{"ended"});
  app.core.back();  // the grown-ups' page the Builder was opened from
  lesson.start();
}

// Replays the file through addActivity without clicks, so the usual merging applies: lines numbers
// 2 and numbers 3 in a row become one tile with a count of 5. When no file could be loaded the
// current tiles stay as they are.
void LessonBuilder::loadPrevious() {
  if (!open_) return;
  auto lines = lesson_.loadPlanFile();
  if (!lines) return;
  for (auto& t : tiles_) t.group->removeSelf();
  tiles_.clear();
  updateStripExtent();
  const auto& supported = Lesson::supportedLessons();
  for (const auto& [key, count] : *lines) {
    // Only the builder's own games: a file naming another game (edited, or from an older
    // version) loads the rest.
    if (std::find(supported.begin(), supported.end(), key) == supported.end()) continue;
    // Counts above the cap add nothing more than the cap.
    int times = std::min(count, Lesson::kMaxCount);
    for (int i = 0; i < times; ++i) addActivity(key, false);
  }
}

// Clearing open_ before anything else makes a repeated call return early, so the back stack is
// popped once only. The local shared_ptr keeps the object alive after removeSelf drops it from the
// layer.
bool LessonBuilder::close(const BackEvent& event) {
  if (event.phase != "ended") return true;
  if (!open_) return true;
  open_ = false;
  auto keep = shared_from_this();
  removeSelf();
  lesson_.playClick();
  app_.core.popBack();
  return true;
}

}  // namespace lumora
