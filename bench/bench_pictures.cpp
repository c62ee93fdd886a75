// Drawing with emoji pictures: the sticker book and the Numbers game rendered the first time
// (glyph and image caches empty, so every picture is made) and again (all cached), and the
// peak memory of a process that opens the baby animals' room with the picture table and
// with an empty one (the plain drawn stand-ins).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/core.h"
#include "app/launch.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Emoji.h"
#include "engine/assets/Pictures.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/headless/TestDriver.h"
#include "engine/render/Renderer.h"
#include "app/fileHandler.h"
#include "records/profile.h"
#include "rewards/babyanimal/babyanimal.h"
#include "records/stats.h"
#include "rewards/sticker_names.h"
#include "toolkit/qel.h"

namespace fs = std::filesystem;

namespace {

// The whole app on the headless driver at its menu, over a documents folder of its own.
struct Run {
  fs::path docs = fs::temp_directory_path() / ("lumora-bench-pictures-" + std::to_string(::getpid()));
  std::unique_ptr<eng::TestDriver> driver;
  lumora::App* app = nullptr;

  Run() {
    fs::remove_all(docs);
    fs::create_directories(docs);
    eng::LaunchOptions launch;
    launch.width = 1200;
    launch.height = 800;
    launch.seed = 3;
    launch.documents = docs.string();
    driver = std::make_unique<eng::TestDriver>([this](eng::Engine& e) { app = &lumora::launchApp(e); }, launch);
    driver->advance(9000);  // the splash, then the menu
  }
  ~Run() {
    driver.reset();
    fs::remove_all(docs);
  }
  std::string shot() const { return (docs / "shot.png").string(); }
};

void coldCaches() {
  eng::releaseImageCache();
  eng::releaseEmojiCache();
}

// A page of the sticker book covered with every still sticker and a row of animated ones.
void fillStickerPage(Run& r) {
  lumora::Stats* stats = r.app->qel.attachedStats();
  if (!stats) return;
  int uid = r.app->core.profile->currentId, ord = 0;
  for (const std::string& name : lumora::stillStickerPool()) {
    lumora::NewSticker s;
    s.imgname = name;
    s.x = 80 + (ord % 14) * 80;
    s.y = 120 + (ord / 14) * 60;
    stats->newSticker(uid, s, ++ord);
  }
  for (std::size_t i = 0; i < 10; ++i) {
    lumora::NewSticker s;
    s.imgname = lumora::animatedStickerNames()[i];
    s.isSprite = true;
    s.x = 100 + i * 110;
    s.y = 700;
    stats->newSticker(uid, s, ++ord);
  }
}

// Renders the stage offscreen (software, as a screenshot draws). Cold: a new renderer and
// empty image and glyph caches each time, so every picture is made and uploaded again.
void drawBench(benchmark::State& state, bool cold, void (*open)(Run&)) {
  Run r;
  open(r);
  eng::Engine& e = r.driver->engine();
  auto renderer = eng::Renderer::createOffscreen(1200, 800, 1);
  renderer->render(e.stage());  // everything made once
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      renderer.reset();
      coldCaches();
      renderer = eng::Renderer::createOffscreen(1200, 800, 1);
      state.ResumeTiming();
    }
    renderer->render(e.stage());
  }
}

void openStickerBook(Run& r) {
  fillStickerPage(r);
  r.app->qel.showStickers();
  r.driver->advance(2500);
}

void openNumbers(Run& r) {
  r.driver->tapName("tile_numbers");
  r.driver->advance(2500);
  r.driver->tapName("ship1");
  r.driver->advance(6000);  // the UFOs are flying
}

// Peak resident memory (KiB) of a child process that opens the room with every animal and
// draws it.
long roomPeakKiB(bool withTable) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (!withTable) eng::setPictureTable(eng::PictureTable{});
    {
      Run r;
      // Every animal earned, so the room shows all sixteen.
      r.app->fileHandler.setValue(lumora::babyanimal::progressKey(r.app->core.profile->currentId), 17);
      r.app->qel.showBabyAnimal();
      r.driver->advance(3000);
      r.driver->screenshot(r.shot());
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    long kib = u.ru_maxrss;
    (void)!write(fds[1], &kib, sizeof kib);
    _exit(0);
  }
  close(fds[1]);
  long kib = -1;
  if (read(fds[0], &kib, sizeof kib) != sizeof kib) kib = -1;
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return kib;
}

}  // namespace

static void BM_StickerBookDrawCold(benchmark::State& s) { drawBench(s, true, openStickerBook); }
static void BM_StickerBookDrawWarm(benchmark::State& s) { drawBench(s, false, openStickerBook); }
static void BM_NumbersDrawCold(benchmark::State& s) { drawBench(s, true, openNumbers); }
static void BM_NumbersDrawWarm(benchmark::State& s) { drawBench(s, false, openNumbers); }
BENCHMARK(BM_StickerBookDrawCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StickerBookDrawWarm)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_NumbersDrawCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NumbersDrawWarm)->Unit(benchmark::kMillisecond)->Iterations(10);

static void BM_BabyAnimalRoomPeakRss(benchmark::State& state) {
  for (auto _ : state) {
    state.counters["plain_KiB"] = static_cast<double>(roomPeakKiB(false));
    state.counters["emoji_KiB"] = static_cast<double>(roomPeakKiB(true));
  }
}
BENCHMARK(BM_BabyAnimalRoomPeakRss)->Unit(benchmark::kMillisecond)->Iterations(1);
