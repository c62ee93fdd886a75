#pragma once
// A plain stand-in scene for a game that has no scene of its own yet: the game's name, a
// "Next round" button and the exit control. It follows the game scene frame, so a visit
// records a play, and each round it finishes is a round end for the lesson plan.
#include <memory>
#include <string>

namespace lumora {

class App;
class GameScene;

// The name of the stand-in's round button (for tests and scripts).
inline constexpr const char* kStandinNextName = "standinNext";

// A fresh stand-in game for `lessonKey` (register it with GameScene::registerGame).
std::shared_ptr<GameScene> makeStandinGame(App& app, const std::string& lessonKey);
// Registers a stand-in for every key of app.games that has no scene registered.
void registerStandinGames(App& app);

}  // namespace lumora
