#pragma once
// Starting the app on an engine, for the executable and the headless driver:
//
//   eng::runHeadless(launch, [](eng::Engine& e) { lumora::launchApp(e); });
//
// The engine keeps the App as one of its services, so the App lives exactly as long as the
// engine and is torn down before the engine's own parts.
#include "app/App.h"

namespace eng {
struct LaunchOptions;
}

namespace lumora {

// The App's options from the command line: --documents, --device-build, --url.
AppOptions appOptionsFrom(const eng::LaunchOptions& launch);

// Makes the App on the engine (from the engine's launch options), runs start-up and returns it.
App& launchApp(eng::Engine& engine);

}  // namespace lumora
