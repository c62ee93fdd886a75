// Start-up costs, headless: from making the engine and the app to the first frame drawn
// offscreen (the splash), the time to build the menu scene, and the peak memory once the menu
// shows. Each run uses a fresh documents folder, so it measures a first start.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/selectLevel.h"
#include "app/sounds.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/headless/TestDriver.h"
#include "engine/scene/SceneManager.h"

namespace {

using Clock = std::chrono::steady_clock;

struct FreshDocs {
  FreshDocs() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lumora-bench-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    path = made ? made : tmpl;
  }
  ~FreshDocs() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

struct Run {
  explicit Run(bool simulator) {
    eng::LaunchOptions launch;
    launch.width = 1200;
    launch.height = 800;
    launch.seed = 3;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    lumora::AppOptions o;
    o.documentsDir = docs.path.string();
    o.desktopSimulator = simulator;
    app = std::make_unique<lumora::App>(driver->engine(), o);
    lumora::registerMenuScenes(*app);
    app->start();
  }
  ~Run() {
    app.reset();
    driver.reset();
  }
  eng::Engine& engine() { return driver->engine(); }
  void until(const std::string& scene) {
    for (int i = 0; i < 1000 && engine().scenes().currentName() != scene; ++i) engine().step();
  }
  FreshDocs docs;
  std::unique_ptr<eng::TestDriver> driver;
  std::unique_ptr<lumora::App> app;
};

long vmHwmKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Engine and app made, the splash reached and its first frame drawn offscreen.
void BM_StartToFirstFrame(benchmark::State& state) {
  std::string shot = (std::filesystem::temp_directory_path() / "lumora-bench-first.png").string();
  for (auto _ : state) {
    auto t0 = Clock::now();
    Run run(false);
    run.until("splash");
    run.engine().screenshot(shot);
    auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  std::filesystem::remove(shot);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Building the menu scene: its module load, create and show "will" (gotoScene makes it at
// once), with the shared sounds already loaded as the splash leaves them. Then, apart, the
// first draw of the menu, which also draws the stand-ins of its images.
void BM_BuildMenuScene(benchmark::State& state) {
  for (auto _ : state) {
    Run run(true);
    run.app->sounds().loadShared();
    run.app->sounds().loadMusic();
    auto t0 = Clock::now();
    run.engine().scenes().gotoScene("selectLevel");
    benchmark::DoNotOptimize(run.engine().scenes().getScene("selectLevel"));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
}
BENCHMARK(BM_BuildMenuScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FirstMenuDraw(benchmark::State& state) {
  std::string shot = (std::filesystem::temp_directory_path() / "lumora-bench-menu-draw.png").string();
  for (auto _ : state) {
    Run run(true);
    run.app->sounds().loadShared();
    run.engine().scenes().gotoScene("selectLevel");
    run.engine().advance(1600);
    auto t0 = Clock::now();
    run.engine().screenshot(shot);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  std::filesystem::remove(shot);
}
BENCHMARK(BM_FirstMenuDraw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole first start to the menu on screen, drawn once; reports the peak resident memory.
void BM_MenuPeakMemory(benchmark::State& state) {
  std::string shot = (std::filesystem::temp_directory_path() / "lumora-bench-menu.png").string();
  for (auto _ : state) {
    Run run(false);
    run.until("selectLevel");
    run.engine().advance(1600);
    run.engine().screenshot(shot);
  }
  state.counters["VmHWM_MB"] = static_cast<double>(vmHwmKb()) / 1024.0;
  std::filesystem::remove(shot);
}
BENCHMARK(BM_MenuPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
