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

  // A window opens a little larger than the 1200 x 800 canvas unless --size says otherwise, so
  // one canvas unit is more than one pixel and button labels keep their full size.
  bool sizeGiven = false;
  for (int i = 1; i < argc; ++i) sizeGiven |= std::string(argv[i]).rfind("--size", 0) == 0;
  if (!sizeGiven) {
    options->width = 1320;
    options->height = 880;
  }
  eng::Engine engine(eng::EngineConfig::fromLaunch(*options));
  if (!engine.hasWindow()) {
    std::fprintf(stderr, "lumora: no window could be opened\n");
    return 1;
  }
  setup(engine);
  return engine.run();
}
