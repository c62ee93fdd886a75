#include "games/game_registry.h"

#include "app/App.h"
#include "games/math/place/place_scene.h"
#include "games/science/oceans/oceans.h"
#include "games/math/numbers/numbers.h"
#include "games/standin/standin_scenes.h"
#include "games/language/reading/reading.h"

namespace lumora {

void registerGameScenes(App& app) {
  // Games with their own scenes register them here, one line each, before the stand-ins.
  NumbersGame::registerScene(app);
  PlaceGame::registerScene(app);
  OceansGame::registerScene(app);
  ReadingGame::registerScene(app);

  registerStandinGames(app);
}

}  // namespace lumora
