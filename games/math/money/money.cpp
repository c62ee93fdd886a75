/*
 * Ties the money game into the scene system: it registers a factory under the scene key, and a
 * scene built that way makes a MoneyPlay as its play.
 */
#include "games/math/money/money.h"

#include "app/App.h"
#include "games/math/money/money_art.h"

namespace lumora {

MoneyGame::MoneyGame(App& app) : GamePlayScene(app, kKey, kPoints) { money_art::registerArt(); }

MoneyGame::~MoneyGame() = default;

void MoneyGame::registerScene(App& app) {
  GameScene::registerGame(app, kKey, [&app] { return std::make_shared<MoneyGame>(app); });
}

std::shared_ptr<GamePlay> MoneyGame::makePlay(PhaseCallback callback) {
  return GamePlay::init<MoneyPlay>(app(), std::move(callback));
}

// Null when play() is null or holds another kind of play.
MoneyPlay* MoneyGame::moneyPlay() const { return dynamic_cast<MoneyPlay*>(play()); }

}  // namespace lumora
