// Start-up costs, headless: from making the engine and the app to the first frame drawn
// offscreen (the splash), the time to build the menu scene, and the peak memory once the menu
// shows. Each run uses a fresh documents folder, so it measures a first start; BM_FirstVsSecondStart
// starts twice on one folder and sets the two side by side (goal: the first within 1.15x of
// the second), with the settings files' writes and syncs each start made before the menu was
// at rest (the defaults it read are written in the frames after that) and the main thread's
// processor time beside the wall time, which tells a loaded machine from a slow start.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <vector>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/selectLevel.h"
#include "app/sounds.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/files/DiskOps.h"
#include "engine/render/RawSdlBaseline.h"
#include "app/launch.h"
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
  explicit Run(bool simulator, const std::filesystem::path& documents = {}) {
    eng::LaunchOptions launch;
    launch.width = 1200;
    launch.height = 800;
    launch.seed = 3;
    driver = std::make_unique<eng::TestDriver>(eng::TestDriver::Setup{}, launch);
    lumora::AppOptions o;
    o.documentsDir = documents.empty() ? docs.path.string() : documents.string();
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

double threadCpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// A first start on an empty documents folder and a second start on what it left, each from
// making the app to the menu at rest (module set-up, the settings read and their defaults
// written, the splash, the menu built), repeated on fresh folders; medians reported.
void BM_FirstVsSecondStart(benchmark::State& state) {
  std::vector<double> first, second, firstCpu, secondCpu;
  int syncsFirst = 0, syncsSecond = 0, writesFirst = 0;
  for (auto _ : state) {
    FreshDocs docs;
    for (int start = 0; start < 2; ++start) {
      int syncs = 0, writes = 0;
      eng::setDiskOpHook([&](eng::DiskOp op, std::string_view path) {
        bool settings = path.find(".db") == std::string_view::npos;
        if (settings && (op == eng::DiskOp::Sync || op == eng::DiskOp::SyncFolder)) ++syncs;
        if (settings && op == eng::DiskOp::Write) ++writes;
        return true;
      });
      auto t0 = Clock::now();
      const double cpu0 = threadCpuMs();
      {
        Run run(false, docs.path);
        run.until("selectLevel");
        for (int i = 0; i < 1000 && run.engine().scenes().inTransition(); ++i) run.engine().step();
        (start == 0 ? first : second).push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        (start == 0 ? firstCpu : secondCpu).push_back(threadCpuMs() - cpu0);
        eng::setDiskOpHook({});
      }
      (start == 0 ? syncsFirst : syncsSecond) = syncs;
      if (start == 0) writesFirst = writes;
    }
    state.SetIterationTime(first.back() / 1000.0);
  }
  state.counters["first_ms"] = median(first);
  state.counters["second_ms"] = median(second);
  state.counters["first_over_second"] = median(first) / std::max(1e-9, median(second));
  state.counters["first_cpu_ms"] = median(firstCpu);
  state.counters["second_cpu_ms"] = median(secondCpu);
  state.counters["settings_writes_first"] = writesFirst;
  state.counters["settings_syncs_first"] = syncsFirst;
  state.counters["settings_syncs_second"] = syncsSecond;
}
BENCHMARK(BM_FirstVsSecondStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

// In a window (only when a display is present; under Xvfb set SDL_VIDEODRIVER=x11): from
// making the engine, which opens the window, to the first frame presented, the app made and
// started on it at 1320x880 as the executable does; beside an empty SDL window's first
// present on the same renderer. Goal: at most 1.3x. Medians of the runs, second starts.
void BM_WindowFirstFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under Xvfb)");
    for (auto _ : state) {
    }
    return;
  }
  FreshDocs docs;
  std::vector<double> app, empty;
  for (auto _ : state) {
    empty.push_back(eng::RawSdlBaseline::emptyWindowFirstPresentMs(1320, 880));
    eng::LaunchOptions launch;
    launch.width = 1320;
    launch.height = 880;
    launch.documents = docs.path.string();
    auto t0 = Clock::now();
    {
      eng::Engine engine(eng::EngineConfig::fromLaunch(launch));
      lumora::launchApp(engine);
      engine.frame();
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      app.push_back(ms);
      state.SetIterationTime(ms / 1000.0);
    }
  }
  state.counters["app_first_frame_ms"] = median(app);
  state.counters["empty_window_ms"] = median(empty);
  state.counters["app_over_empty"] = median(app) / std::max(1e-9, median(empty));
}
BENCHMARK(BM_WindowFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
