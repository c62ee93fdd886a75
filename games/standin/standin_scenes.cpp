/*
 * Builds a minimal game scene and registers it for lesson keys that would otherwise have none. The
 * scene draws its contents in onShowWill, and once it is shown it adds the exit control and starts
 * the first round through nextGame. After that each accepted press of the button asks for the next
 * round, with the base class's input lock deciding which presses count.
 */
#include "games/standin/standin_scenes.h"

#include "app/App.h"
#include "app/ui.h"
#include "toolkit/qel.h"
#include "engine/core/Engine.h"
#include "engine/display/Display.h"
#include "engine/scene/SceneManager.h"
#include "games/common/GameScene.h"
#include "records/stats.h"

namespace lumora {

namespace {

class StandinGame final : public GameScene {
 public:
  StandinGame(App& app, const std::string& key) : GameScene(app, key, NextGameForm::None) {}

 protected:
  void onShowWill() override {
    eng::Group* v = view();
    layBackground();
    auto title = app().qel.makeCustomText(lessonDisplayName(key()).value_or(key()), "PoetsenOne-Regular", 72);
    title->x = static_cast<float>(app().screenMiddleX);
    title->y = static_cast<float>(app().screenMiddleY - 60);
    title->name = "standinTitle";
    v->insert(title);

    ButtonOptions o;
    o.defaultSrc = "images/ui/button_green.png";
    o.defaultX = 320;
    o.defaultY = 110;
    o.overSrc = "images/ui/button_green_over.png";
    o.overX = 310;
    o.overY = 105;
    o.text = "Next round";
    o.size = 44;
    o.emboss = true;
    o.onRelease = [this](eng::TouchEvent&) {
      if (isActive() && !inputLocked()) {
        // The lock is taken before nextGame, so a second tap finds inputLocked() true and does not
        // count another round.
        setInputLock(true);
        nextGame();
      }
    };
    auto next = app().ui.newButton(o);
    next->name = kStandinNextName;
    next->x = static_cast<float>(app().screenMiddleX);
    next->y = static_cast<float>(app().screenMiddleY + 100);
    v->insert(next);
  }

  void onShowDid() override {
    makeExitUI();
    nextGame();  // the first round counts one play, as a real game's first round does
  }

  void startNextRound(const NextGameArgs&) override {}
};

}  // namespace

std::shared_ptr<GameScene> makeStandinGame(App& app, const std::string& lessonKey) {
  return std::make_shared<StandinGame>(app, lessonKey);
}

void registerStandinGames(App& app) {
  auto& scenes = app.engine.scenes();
  for (const auto& key : app.games) {
    // A key that already has a scene keeps it, so this belongs after the registration of the
    // games' own scenes.
    if (!isLessonKey(key) || scenes.isRegistered(key)) continue;
    // The key is captured by value because the factory may run long after the loop; app is
    // captured by reference and must outlive the registration.
    GameScene::registerGame(app, key, [&app, key] { return std::make_shared<StandinGame>(app, key); });
  }
}

}  // namespace lumora
