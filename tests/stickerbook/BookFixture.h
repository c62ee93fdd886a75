#pragma once
// A fresh App with the sticker book installed, a running physics world (for the particles),
// and helpers to place stickers, set a child's reward keys, swipe and hold.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "engine/core/Engine.h"
#include "engine/display/Group.h"
#include "engine/headless/TestDriver.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "records/profile.h"
#include "records/stats.h"
#include "rewards/rewards.h"
#include "rewards/stickerbook/stickerbook.h"
#include "tests/app/AppFixture.h"
#include "toolkit/qel.h"

namespace lumora::test {

struct BookFixture : AppFixture {
  BookFixture() {
    installStickerBook(*app);
    eng::PhysicsWorld& world = eng::physicsOf(engine());
    world.setGravity(0, 4);
    world.start();
  }

  Stats& stats() { return *app->core.stats; }
  int uid() const { return app->core.profile->currentId; }
  std::string key(const char* prefix) const { return Profile::slotKey(prefix, uid()); }
  // The child's unlocked count, last page and whether the tutorial was seen.
  void keys(int unlocked, int page, bool tutorialSeen = true) {
    app->fileHandler.setValue(key("bg_unlock_idx_"), unlocked);
    app->fileHandler.setValue(key("bg_lastbg_"), page);
    app->fileHandler.setValue(key("bg_tutorial_"), tutorialSeen);
  }
  std::string stored(const char* prefix) const {
    app->fileHandler.flushPendingDefaults();  // defaults read so far, as on disk after the idle frames
    return dir.read(key(prefix) + ".txt");
  }

  // Places a sticker for the current child, as the sticker reward stores it; returns its id.
  std::int64_t place(const std::string& name, double x, double y, int page, bool animated = false) {
    NewSticker s;
    s.imgname = name;
    s.x = x;
    s.y = y;
    s.isSprite = animated;
    s.page = page;
    int ord = static_cast<int>(stats().getStickers(uid()).size()) + 1;
    stats().newSticker(uid(), s, ord);
    auto rows = stats().getStickers(uid());
    std::int64_t id = 0;
    for (const auto& r : rows) id = std::max(id, r.id);
    return id;
  }
  std::optional<StickerRow> row(std::int64_t id) {
    for (const auto& r : stats().getStickers(uid()))
      if (r.id == id) return r;
    return std::nullopt;
  }

  std::shared_ptr<StickerBook> open() {
    book = showStickerBook(*app);
    return book;
  }
  // The on-screen object of a loaded sticker (null when none is loaded).
  std::shared_ptr<eng::DisplayObject> object(std::int64_t id) {
    for (const auto& s : app->qel.rewards().loadedStickers)
      if (s->id == id && s->object && !s->object->isRemoved()) return s->object;
    return nullptr;
  }
  // A swipe over the page's background along y = 750 (where no sticker lies), from x to x - d.
  void swipe(float d, float x = 600) {
    driver->drag(x, 750, x - d, 750, 150);
    driver->advance(300);  // the page fade
  }
  // Presses at (x, y), moves to (tx, ty) and stays down there.
  void pressAndMove(float x, float y, float tx, float ty) {
    auto& in = engine().input();
    in.injectTouch(eng::TouchPhase::Began, 1, x, y);
    driver->step();
    for (int i = 1; i <= 5; ++i) {
      in.injectTouch(eng::TouchPhase::Moved, 1, x + (tx - x) * i / 5, y + (ty - y) * i / 5);
      driver->step();
    }
  }
  void release(float x, float y) {
    engine().input().injectTouch(eng::TouchPhase::Ended, 1, x, y);
    driver->step();
  }

  std::shared_ptr<StickerBook> book;
};

}  // namespace lumora::test
