// The lumora executable: the app in a window by default, or under the headless driver with
// --headless (see the README).
#include <cstdio>
#include <string>

#include "app/launch.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/headless/TestDriver.h"

int main(int argc, char** argv) {
  std::string error;
  auto options = eng::parseLaunchOptions(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "lumora: %s\n", error.c_str());
    return 2;
  }
  auto setup = [](eng::Engine& engine) { lumora::launchApp(engine); };
  if (options->headless) return eng::runHeadless(*options, setup);

  eng::Engine engine(eng::EngineConfig::fromLaunch(*options));
  if (!engine.hasWindow()) {
    std::fprintf(stderr, "lumora: no window could be opened\n");
    return 1;
  }
  setup(engine);
  return engine.run();
}
