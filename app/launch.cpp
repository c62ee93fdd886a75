/*
 * Turns the engine's launch options into an App, which the engine then owns.
 */
#include "app/launch.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"

namespace lumora {

AppOptions appOptionsFrom(const eng::LaunchOptions& launch) {
  AppOptions options;
  options.documentsDir = launch.documents;
  // An empty build keeps the default from AppOptions.
  if (!launch.deviceBuild.empty()) options.deviceBuild = launch.deviceBuild;
  options.launchUrl = launch.url;
  return options;
}

App& launchApp(eng::Engine& engine) {
  auto app = std::make_shared<App>(engine, appOptionsFrom(engine.launchOptions()));
  // Registered before start, so the service is in place during start-up.
  App& ref = engine.setService<App>(app);
  ref.start();
  return ref;
}

}  // namespace lumora
