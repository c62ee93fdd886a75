#pragma once
// Registers a scene for every lesson key: the games that have a scene of their own register
// it here, and every key still without one gets a plain stand-in.
namespace lumora {

class App;

void registerGameScenes(App& app);

}  // namespace lumora
