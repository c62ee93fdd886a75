/*
 * Passes the app to each game's static registerScene in turn and ends with the call that fills in
 * the rest. Nothing is returned or stored here: what matters is the side effect of each call on
 * the app, and that the fallback runs after the real scenes. A new game needs its include above
 * and its own call ahead of the last one.
 */
#include "games/game_registry.h"

#include "app/App.h"
#include "games/language/alphaorder/alphaorder.h"
#include "games/language/spelling/spelling.h"
#include "games/math/place/place_scene.h"
#include "games/math/time/time_scene.h"
#include "games/math/multiply/multiply_scene.h"
#include "games/math/multiplybaseball/baseball_scene.h"
#include "games/science/oceans/oceans.h"
#include "games/science/density/density.h"
#include "games/science/matter/matter.h"
#include "games/science/body/body.h"
#include "games/science/seasons/seasons.h"
#include "games/math/numbers/numbers.h"
#include "games/standin/standin_scenes.h"
#include "games/science/directions/directions.h"
#include "games/science/calendar/calendar.h"
#include "games/math/missing/missing.h"
#include "games/math/facts/facts.h"
#include "games/language/reading/reading.h"
#include "games/language/alliteration/alliteration.h"
#include "games/language/punctuation/punctuation.h"
#include "games/science/clockandtime/clockandtime.h"
#include "games/language/verbs/verbs.h"
#include "games/language/synonyms/synonyms.h"
#include "games/math/money/money.h"
#include "games/language/suffixes/suffixes.h"

namespace lumora {

void registerGameScenes(App& app) {
  // Games with their own scenes register them here, one line each, before the stand-ins.
  NumbersGame::registerScene(app);
  SpellingGame::registerScene(app);
  AlphaOrderGame::registerScene(app);
  PlaceGame::registerScene(app);
  TimeGame::registerScene(app);
  MultiplyGame::registerScene(app);
  MultiplyBaseballGame::registerScene(app);
  OceansGame::registerScene(app);
  DensityGame::registerScene(app);
  MatterGame::registerScene(app);
  BodyGame::registerScene(app);
  SeasonsGame::registerScene(app);
  ReadingGame::registerScene(app);
  AlliterationGame::registerScene(app);
  PunctuationGame::registerScene(app);
  // This game sits in a namespace of its own inside lumora, so its name is qualified; the other
  // games are found directly.
  clockandtime::ClockAndTimeGame::registerScene(app);

  MissingGame::registerScene(app);
  FactsGame::registerScene(app);

  CalendarGame::registerScene(app);

  DirectionsGame::registerScene(app);
  SuffixesGame::registerScene(app);

  VerbsGame::registerScene(app);
  MoneyGame::registerScene(app);

  SynonymsGame::registerScene(app);

  registerStandinGames(app);
}

}  // namespace lumora
