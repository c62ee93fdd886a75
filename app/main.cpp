// The lumora executable: a window by default, or the headless driver with --headless.
#include <cstdio>
#include <string>

#include "app/demo/DemoScenes.h"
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
  // The app's start-up goes here once it exists; until then the engine demo runs.
  auto setup = [](eng::Engine& engine) { demo::setup(engine); };
  if (options->headless) return eng::runHeadless(*options, setup);

  eng::Engine engine(eng::EngineConfig::fromLaunch(*options));
  if (!engine.hasWindow()) {
    std::fprintf(stderr, "lumora: no window could be opened\n");
    return 1;
  }
  setup(engine);
  return engine.run();
}
