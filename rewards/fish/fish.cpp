// The fish-tank module: the item table and its earning order, the table fish of data.db, the
// shared image sheets of the animated items, and the earn screen.
#include "rewards/fish/fish.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/EngineSprites.h"
#include "engine/sprite/ImageSheet.h"
#include "engine/sprite/Sprite.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "records/profile.h"
#include "rewards/fish/fish_art.h"
#include "rewards/fish/fish_view.h"
#include "rewards/rewards.h"
#include "toolkit/qel.h"

namespace lumora {

namespace fish {

const std::vector<FishTankItem>& items() {
  // name, animated, frames, cycle, width, height, earn offset
  static const std::vector<FishTankItem> table = {
      {"fish1", true, 25, 1500, 640, 360, -25, -80},  {"item1", false, 0, 0, 500, 532, 0, 0},
      {"fish2", true, 34, 1600, 640, 360, -10, 2},    {"item2", true, 41, 2500, 640, 360, 0, -20},
      {"fish3", true, 26, 1650, 640, 360, 20, -10},   {"item3", false, 0, 0, 380, 684, 0, 0},
      {"fish4", true, 31, 1580, 640, 360, 5, 0},      {"item4", false, 0, 0, 500, 227, 0, 0},
      {"fish5", true, 31, 1520, 640, 360, 5, 0},      {"item5", true, 39, 2400, 960, 540, 0, -25},
      {"fish6", true, 37, 1560, 640, 360, -5, 0},     {"item6", true, 68, 2500, 806, 454, -30, -30},
      {"fish7", true, 29, 1550, 640, 360, 0, 40},     {"item7", false, 0, 0, 500, 345, 0, 0},
      {"fish8", true, 33, 1700, 640, 360, -40, 0},    {"item8", false, 0, 0, 380, 659, 0, 0},
      {"fish9", true, 33, 1500, 640, 360, 0, 10},     {"item9", true, 40, 2500, 960, 540, -10, -10},
      {"fish10", true, 27, 1600, 640, 360, -35, 10},  {"item10", false, 0, 0, 500, 355, 0, 0},
      {"fish11", true, 30, 1550, 640, 360, 20, 20},   {"item11", false, 0, 0, 500, 500, 0, 0},
      {"fish12", true, 43, 1400, 640, 360, 0, 70},    {"item12", true, 40, 2500, 806, 454, 40, -30},
      {"fish13", true, 34, 1600, 640, 360, -30, -10}, {"fish14", true, 24, 1700, 640, 360, -10, 0},
  };
  return table;
}

const std::vector<std::string>& order() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& item : items()) out.emplace_back(item.name);
    return out;
  }();
  return names;
}

const FishTankItem* findItem(std::string_view name) {
  for (const auto& item : items())
    if (name == item.name) return &item;
  return nullptr;
}

std::string sheetModule(const FishTankItem& item) {
  return item.animated ? std::string("images.fishtank.sprites.") + item.name : std::string();
}

std::string stillImage(const FishTankItem& item) {
  return std::string("images/fishtank/") + item.name + ".png";
}

std::string progressKey(int uid) { return Profile::slotKey("fish_earned_idx_", uid); }

}  // namespace fish

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS fish (id INTEGER PRIMARY KEY, uid INTEGER, image TEXT, x TEXT, y INTEGER, "
    "ord INTEGER);";
// A child has each item once: the row goes in only when the child has none of that item yet.
constexpr const char* kInsert =
    "INSERT INTO fish SELECT ?, ?, ?, ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM fish WHERE uid = ? AND image = ?);";
constexpr const char* kHasItem = "SELECT 1 FROM fish WHERE uid = ? AND image = ?;";
constexpr const char* kSelect = "SELECT id, image, x, y, ord FROM fish WHERE uid = ? ORDER BY ord, id;";
constexpr const char* kUpdate = "UPDATE fish SET x = ?, y = ?, ord = ? WHERE image = ? AND uid = ?;";

// The image sheets of the animated items, shared by module path for the whole process: each
// sheet image is decoded (or its stand-in drawn) once, however many apps a process makes.
std::shared_ptr<const eng::ImageSheet> sharedSheet(const std::string& module) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const eng::ImageSheet>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = cache.find(module);
  if (it != cache.end()) return it->second;
  std::shared_ptr<const eng::ImageSheet> sheet = eng::newImageSheet(module);
  cache.emplace(module, sheet);
  return sheet;
}

// A stored coordinate: a number, or a text that spells one. Anything else counts as unsaved.
std::optional<double> storedNumber(const eng::SqlValue& v) {
  std::optional<double> out;
  if (v.isInt() || v.isReal()) {
    out = v.asReal();
  } else if (v.isText()) {
    out = parseNumber(v.asText());
  }
  if (out && !std::isfinite(*out)) out.reset();
  return out;
}

}  // namespace

// ---- Module ----

Fish::Fish(App& app) : app_(app), engine_(app.engine) {
  fishtank::installTankStandIns();
  auto file = app.fileHandler.documentsDir() / "data.db";
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (db_.open(file)) {
    db_.exec(kCreateTable);
  } else {
    // Every later statement fails quietly (and is logged); the tank then shows no items.
    eng::logLine("fish: cannot open data.db: " + db_.lastError());
  }
  std::weak_ptr<int> alive = alive_;
  exitListener_ = app.engine.input().addSystemListener([this, alive](const eng::SystemEvent& e) {
    if (alive.expired() || e.type != eng::SystemEventType::ApplicationExit) return;
    close();
  });
}

Fish::~Fish() {
  alive_.reset();
  if (exitListener_) engine_.input().removeListener(exitListener_);
  if (prepareHook_) engine_.removeFrameHook(prepareHook_);
  close();
}

std::shared_ptr<Fish> Fish::install(App& app) {
  auto module = std::make_shared<Fish>(app);
  RewardCollection& hooks = app.qel.rewards().fish;
  hooks.stillToEarn = [module] { return module->stillFishToEarn(); };
  hooks.earn = [module] { module->earn(); };
  hooks.view = [module] { module->view(); };
  std::weak_ptr<Fish> weak = module;
  module->prepareHook_ = app.engine.addFrameHook(eng::FramePhase::EnterFrame, [weak](double) {
    if (auto m = weak.lock()) m->prepareOnIdleFrame();
  });
  return module;
}

void Fish::prepareOnIdleFrame() {
  // Idle: the menu is up and at rest, and no finger is down.
  auto& scenes = engine_.scenes();
  if (scenes.currentName() != "selectLevel" || scenes.inTransition() || engine_.input().activeTouches() > 0) return;
  for (const FishTankItem& item : fish::items()) {
    if (!item.animated || sheets_.count(item.name)) continue;
    sheet(item);
    return;  // one a frame
  }
  engine_.removeFrameHook(prepareHook_);
  prepareHook_ = 0;
}

void Fish::close() {
  if (db_.isOpen()) db_.close();
}

int Fish::currentUid() const { return app_.core.profile ? app_.core.profile->currentId : 1; }

int Fish::earnedIndex() {
  double v = app_.fileHandler.getValue(fish::progressKey(currentUid()), 1).numberOr(1);
  if (!std::isfinite(v) || v < 1) return 1;
  if (v > fish::kItemCount + 1) return fish::kItemCount + 1;
  return static_cast<int>(std::floor(v));
}

bool Fish::stillFishToEarn() { return earnedIndex() <= fish::kItemCount; }

// ---- Table ----

bool Fish::insertItem(int uid, const std::string& name) {
  if (!db_.isOpen()) return false;
  if (!db_.exec(kInsert, {nullptr, uid, name, nullptr, nullptr, 1, uid, name})) return false;
  if (db_.changes() == 1) return true;
  // The row is there already: an earlier earn stored it and stopped before the progress key
  // moved on. It counts as stored, so the key moves on now and the item is not given twice.
  return db_.queryRow(kHasItem, {uid, name}).has_value();
}

std::vector<FishRow> Fish::selectRows(int uid) {
  std::vector<FishRow> out;
  auto rows = db_.isOpen() ? db_.query(kSelect, {uid}) : std::nullopt;
  if (!rows) return out;
  for (const auto& r : *rows) {
    if (r.isNull("image")) continue;
    FishRow row;
    row.id = r.getInt("id");
    row.image = r.getText("image");
    row.x = storedNumber(r.at("x"));
    row.y = storedNumber(r.at("y"));
    row.ord = r.getInt("ord");
    out.push_back(std::move(row));
  }
  return out;
}

bool Fish::updateItem(int uid, const std::string& name, std::int64_t x, std::int64_t y, std::int64_t ord) {
  if (!db_.isOpen()) return false;
  return db_.exec(kUpdate,
                  {std::to_string(x), static_cast<long long>(y), static_cast<long long>(ord), name, uid});
}

// ---- Art ----

// An animated item's sheet, made on first use (not at start-up) and shared by path.
std::shared_ptr<const eng::ImageSheet> Fish::sheet(const FishTankItem& item) const {
  if (!item.animated) return nullptr;
  auto it = sheets_.find(item.name);
  if (it == sheets_.end()) it = sheets_.emplace(item.name, sharedSheet(fish::sheetModule(item))).first;
  return it->second;
}

std::shared_ptr<eng::Image> Fish::makeItem(eng::Group* parent, const FishTankItem& item) {
  std::shared_ptr<eng::Image> object;
  if (auto s = sheet(item)) {
    eng::SpriteSequence move;
    move.name = "move";
    move.start = 1;
    move.count = s->frameCount() > 0 ? s->frameCount() : item.frames;
    move.time = item.cycleMs;
    move.loopCount = 0;
    auto sprite = eng::newSprite(app_.engine, parent, s, {move});
    sprite->play();
    object = sprite;
  } else {
    object = eng::newImage(parent, fish::stillImage(item), item.width, item.height);
  }
  object->name = item.name;
  return object;
}

// ---- Earn screen ----

void Fish::earn() {
  const int uid = currentUid();
  const int place = earnedIndex();
  if (place > fish::kItemCount) return;
  const FishTankItem& item = fish::items()[static_cast<std::size_t>(place - 1)];

  if (!insertItem(uid, item.name)) {
    // Not stored, so not earned: the same item comes with the next fish-tank reward. Nothing
    // claims a new item; the game goes on from the next frame.
    eng::logLine(std::string("fish: could not store ") + item.name + "; it stays to be earned");
    std::weak_ptr<int> alive = alive_;
    app_.engine.timers().performWithDelay(0, [this, alive](const eng::TimerEvent&) {
      if (!alive.expired()) app_.callNextGame();
    });
    return;
  }
  // Row and key are both written while the screen opens, so leaving the app now keeps the item.
  app_.fileHandler.setValue(fish::progressKey(uid), place + 1);
  showEarnScreen(item);
}

void Fish::showEarnScreen(const FishTankItem& item) {
  const float midX = static_cast<float>(app_.screenMiddleX), midY = static_cast<float>(app_.screenMiddleY);
  const float w = static_cast<float>(app_.screenWidth), h = static_cast<float>(app_.screenHeight);
  auto& tweens = app_.engine.tweens();

  auto screen = eng::newGroup(&app_.engine.overlayLayer());
  screen->name = rewards::kFishEarnName;

  auto bg = eng::newImage(screen.get(), "images/fishtank/bg.jpg", w, h * 1.6f);
  bg->x = midX;
  bg->y = midY + 200;
  bg->addEventListener("touch", App::catchTouch);

  auto burst = eng::newImage(screen.get(), "images/fishtank/starburst.png", w * 1.3f, w * 1.3f);
  burst->x = midX;
  burst->y = midY;
  burst->alpha = 0.4f;
  tweens.to(burst, {{"rotation", 360}}, {.time = kEarnSpinMs, .easing = eng::Easing::linear});

  auto stars = eng::newImage(screen.get(), "images/fishtank/stars.png", 800, 800);
  stars->x = midX;
  stars->y = midY;
  stars->xScale = stars->yScale = 0.8f;
  tweens.to(stars, {{"rotation", 130}, {"xScale", 1.5f}, {"yScale", 1.5f}},
            {.time = kEarnSpinMs, .easing = eng::Easing::outQuad});

  auto shown = makeItem(screen.get(), item);
  float target = 1;
  if (item.animated) {
    shown->x = midX + item.earnX;
    shown->y = midY + item.earnY;
    target = 1.5f;
  } else {
    shown->x = midX;
    shown->y = midY;
  }
  shown->xScale = shown->yScale = 0.05f;
  shown->alpha = 1;

  app_.qel.sayWords({"stickers/fish_new"});

  tweens.to(shown, {{"xScale", target}, {"yScale", target}},
            {.time = kEarnGrowMs, .delay = kEarnGrowDelayMs, .easing = eng::Easing::outBack});

  std::weak_ptr<int> alive = alive_;
  std::weak_ptr<eng::Group> weakScreen = screen;
  app_.engine.timers().performWithDelay(kEarnFadeAtMs, [this, alive, weakScreen](const eng::TimerEvent&) {
    if (alive.expired()) return;
    auto s = weakScreen.lock();
    if (!s || s->isRemoved()) return;
    app_.engine.tweens().to(
        s, {{"alpha", 0}},
        {.time = kEarnFadeMs, .easing = eng::Easing::outQuad, .onComplete = [this, alive, weakScreen] {
           if (alive.expired()) return;
           if (auto g = weakScreen.lock()) g->removeSelf();
           app_.callNextGame();
         }});
  });
}

// ---- Tank ----

void Fish::view() { tank_ = FishTank::open(app_, *this); }

}  // namespace lumora
