#pragma once
// A fresh App with its results database, a round function that counts its calls, and helpers
// to see and finish the reward screen on show.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "engine/display/DisplayObject.h"
#include "records/profile.h"
#include "records/stats.h"
#include "rewards/babyanimal/babyanimal.h"
#include "rewards/fish/fish.h"
#include "rewards/rewards.h"
#include "tests/app/AppFixture.h"
#include "toolkit/qel.h"

namespace lumora::test {

struct RewardsFixture : AppFixture {
  RewardsFixture() {
    stats = std::make_unique<Stats>(*app, *app->core.profile);
    app->nextGame = [this](const NextGameArgs&) { ++nextGames; };
  }
  ~RewardsFixture() { stats.reset(); }

  // As after a restart of the app: a new App (and results module) over the same folder.
  void restartApp() {
    stats.reset();
    restart();
    stats = std::make_unique<Stats>(*app, *app->core.profile);
    app->nextGame = [this](const NextGameArgs&) { ++nextGames; };
  }

  Rewards& rewards() { return app->qel.rewards(); }
  void set(const std::string& key, const SettingValue& v) { app->fileHandler.setValue(key, v); }
  // The stored text of a key ("<missing>" when it has no file).
  std::string stored(const std::string& key) const {
    app->fileHandler.flushPendingDefaults();  // defaults read so far, as on disk after the idle frames
    return dir.read(key + ".txt");
  }

  // The reward screen on show: "background", "sticker", "fish", "babyanimal" or "".
  std::string screen() const {
    if (driver->findByName(rewards::kBackgroundUnlockName, false)) return "background";
    if (driver->findByName(rewards::kStickerChoiceName, false)) return "sticker";
    if (driver->findByName(rewards::kFishEarnName, false)) return "fish";
    if (driver->findByName(rewards::kBabyAnimalEarnName, false)) return "babyanimal";
    return "";
  }

  // Finishes the screen on show the way a child does: a sticker is tapped once the tray is
  // up, the other screens are watched to their end.
  void finishScreen() {
    if (screen() == "sticker") {
      driver->advance(500);
      ASSERT_TRUE(driver->tapName(rewards::offeredStickerName(1)));
      driver->advance(Rewards::kStickerCloseMs + 100);
    } else if (screen() == "babyanimal") {
      driver->advance(500);
      ASSERT_TRUE(driver->tapName(babyanimal::kBoxTopName));
      driver->advance(BabyAnimal::kFadeAtMs + BabyAnimal::kFadeMs + 100);
    } else if (screen() == "fish") {
      driver->advance(Fish::kEarnScreenMs + 100);
    } else {
      driver->advance(Rewards::kBackgroundScreenMs + 100);
    }
  }

  std::unique_ptr<Stats> stats;
  int nextGames = 0;
};

}  // namespace lumora::test
