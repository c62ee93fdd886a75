// An afternoon's session, one screen after another: the menu, Numbers through a wave, a
// celebration, the grown-ups' pages and the Progress Report, the sticker book with 130 stickers,
// the fish tank with 26 items and the baby animals' room; then the sticker book and the fish
// tank opened and closed twenty times, which must level off.
//
// Every frame is drawn: in a window when a display is present (run it under Xvfb:
//   xvfb-run -s "-screen 0 1320x880x24" env SDL_VIDEODRIVER=x11 build/bench/bench_session
// for SDL's OpenGL renderer at 1320x880), offscreen with the software renderer otherwise.
// A frame's time is the wall time from the end of one drawn frame to the end of the next
// (update and draw). Reported: the peak resident memory (VmHWM) against the 300 MB goal, the
// resident memory after each screen with what the image cache (pictures, MB) and the
// renderer's image textures (MB) hold of it, each screen's p95 and worst frame, the worst frame
// after the menu is up (goal: 50 ms), and the image cache before and after the twenty visits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/grownups.h"
#include "engine/assets/Assets.h"
#include "engine/render/Renderer.h"
#include "rewards/fish/fish.h"
#include "records/profile.h"
#include "rewards/sticker_names.h"
#include "tests/numbers/NumbersFixture.h"

namespace {

using namespace lumora;
using Tour = test::NumbersFixture;
using WallClock = std::chrono::steady_clock;

long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string want = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(want, 0) == 0) return std::stol(line.substr(want.size()));
  return 0;
}
double mb(long kb) { return static_cast<double>(kb) / 1024.0; }

// Draws every frame of the engine and keeps each frame's wall time under the screen now shown.
class FrameMeter {
 public:
  explicit FrameMeter(eng::Engine& engine) : engine_(engine) {
    if (std::getenv("DISPLAY")) {
      eng::WindowOptions w;
      w.width = 1320;
      w.height = 880;
      w.vsync = false;
      renderer_ = eng::Renderer::createWindow(w);
      if (renderer_) renderer_->setCanvasSize(engine.contentWidth(), engine.contentHeight());
    }
    windowed_ = renderer_ != nullptr;
    if (!renderer_) renderer_ = eng::Renderer::createOffscreen(engine.contentWidth(), engine.contentHeight());
    // As a window engine does: new screens' pictures are made ready ahead of their first draw.
    engine.prepareFor(renderer_.get());
    hook_ = engine.addFrameHook(eng::FramePhase::EnterFrame, [this](double) { draw(); });
    last_ = WallClock::now();
  }
  ~FrameMeter() {
    engine_.prepareFor(nullptr);
    engine_.removeFrameHook(hook_);
  }

  bool windowed() const { return windowed_; }
  const eng::RenderStats& renderStats() const { return renderer_->stats(); }
  void screen(const std::string& name) {
    current_ = name;
    order_.push_back(name);
    last_ = WallClock::now();
  }
  const std::vector<std::string>& order() const { return order_; }
  std::vector<double>& frames(const std::string& name) { return frames_[name]; }
  // The render happens inside the frame (last phase), so the stage it draws is the frame's.
  void draw() {
    if (renderer_) renderer_->render(engine_.stage());
    auto now = WallClock::now();
    frames_[current_].push_back(std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
  }

 private:
  eng::Engine& engine_;
  std::unique_ptr<eng::Renderer> renderer_;
  bool windowed_ = false;
  eng::HookId hook_ = 0;
  WallClock::time_point last_;
  std::string current_ = "start";
  std::vector<std::string> order_;
  std::map<std::string, std::vector<double>> frames_;
};

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// The current child's book: 130 stickers on the page it opens on, stills and animated ones.
void fillStickerBook(Tour& t) {
  const int uid = t.app->core.profile->currentId;
  t.settings().setValue(Profile::slotKey("bg_unlock_idx_", uid), 4);
  t.settings().setValue(Profile::slotKey("bg_lastbg_", uid), 1);
  t.settings().setValue(Profile::slotKey("bg_tutorial_", uid), true);
  Stats* stats = t.app->qel.attachedStats() ? t.app->qel.attachedStats() : t.ownStats.get();
  const auto& still = stillStickerPool();
  const auto& animated = animatedStickerNames();
  for (int i = 0; i < 130; ++i) {
    NewSticker s;
    s.isSprite = i % 5 == 4 && !animated.empty();
    s.imgname = s.isSprite ? animated[static_cast<size_t>(i) % animated.size()] : still[static_cast<size_t>(i) % still.size()];
    s.x = 80 + (i * 89) % 1040;
    s.y = 90 + (i * 53) % 620;
    s.page = 1;
    stats->newSticker(uid, s, i + 1);
  }
}

// Every one of the 26 fish-tank items, as earned.
void fillFishTank(Tour& t) {
  Fish rows(*t.app);
  for (const auto& item : fish::items()) rows.insertItem(t.app->core.profile->currentId, item.name);
}

void watch(Tour& t, double ms) { t.driver->advance(ms); }
void leave(Tour& t) {
  t.driver->pressBack();
  watch(t, 1500);
  if (!t.atRest("selectLevel")) t.toMenu();
}

void BM_SessionTour(benchmark::State& state) {
  for (auto _ : state) {
    Tour t;
    FrameMeter meter(t.engine());
    // After each screen: resident memory, and what the image cache and the renderer's image
    // textures hold of it.
    struct Held {
      double rss = 0, cache = 0, textures = 0;
      std::size_t pictures = 0;
    };
    std::map<std::string, Held> rssAfter;
    auto mark = [&](const std::string& name) {
      const eng::ImageCacheStats cache = eng::imageCacheStats();
      rssAfter[name] = {mb(statusKb("VmRSS")), cache.bytes / 1048576.0,
                        meter.renderStats().imageTextureBytes / 1048576.0, cache.count};
    };

    meter.screen("menu");
    watch(t, 3000);
    mark("menu");

    meter.screen("numbers");
    if (t.start(2)) {
      for (int round = 1; round <= NumbersGame::kRoundsPerWave; ++round) {
        if (!t.winRound()) break;
        if (round < NumbersGame::kRoundsPerWave && !t.waitFlying()) break;
      }
    }
    watch(t, 6000);  // the wave's end: praise, the level-up's reward screen
    t.toMenu();
    mark("numbers");

    meter.screen("celebration");
    {
      auto group = eng::newGroup(&t.engine().overlayLayer());
      t.app->qel.startCelebration(*group, QelLibrary::Celebration::FireworkRockets);
      watch(t, 4000);
      group->removeSelf();
    }
    watch(t, 500);
    mark("celebration");

    meter.screen("grown-ups");
    Grownups& g = *t.app->core.grownups;
    g.showParentsView();
    watch(t, 1500);
    for (auto open : {g.targets.lessonBuilder, g.targets.manageUsers, g.targets.kidsView, g.targets.credits}) {
      if (open) open();
      watch(t, 1500);
    }
    mark("grown-ups");

    meter.screen("progress report");
    if (g.targets.progressReport) g.targets.progressReport();
    watch(t, 3000);
    t.toMenu();
    mark("progress report");

    fillStickerBook(t);
    fillFishTank(t);
    meter.screen("sticker book");
    t.app->qel.showStickers();
    watch(t, 4000);
    leave(t);
    mark("sticker book");

    meter.screen("fish tank");
    t.app->qel.showFishTank();
    watch(t, 4000);
    leave(t);
    mark("fish tank");

    meter.screen("baby animals");
    t.app->qel.showBabyAnimal();
    watch(t, 4000);
    leave(t);
    mark("baby animals");

    const double hwmTour = mb(statusKb("VmHWM"));
    const eng::ImageCacheStats cacheBefore = eng::imageCacheStats();
    const double rssBefore = mb(statusKb("VmRSS"));
    meter.screen("twenty visits");
    for (int i = 0; i < 20; ++i) {
      if (i % 2 == 0) {
        t.app->qel.showStickers();
      } else {
        t.app->qel.showFishTank();
      }
      watch(t, 1500);
      leave(t);
    }
    const eng::ImageCacheStats cacheAfter = eng::imageCacheStats();

    std::printf("\nsession tour, %s, canvas %.0fx%.0f\n", meter.windowed() ? "window 1320x880" : "offscreen (no display)",
                t.engine().contentWidth(), t.engine().contentHeight());
    std::printf("  %-16s %8s %8s %8s %8s %10s %8s\n", "screen", "frames", "p95 ms", "max ms", "RSS MB",
                "cache MB", "tex MB");
    double worstAfterMenu = 0;
    for (const auto& name : meter.order()) {
      auto& f = meter.frames(name);
      // The first frame of the tour (the menu's own first draw) is not "after the menu is up".
      double worst = f.empty() ? 0 : *std::max_element(f.begin() + (name == "menu" ? 1 : 0), f.end());
      if (name != "menu") worstAfterMenu = std::max(worstAfterMenu, worst);
      if (!rssAfter.count(name)) mark(name);  // the twenty visits: as they end
      const Held held = rssAfter[name];
      std::printf("  %-16s %8zu %8.1f %8.1f %8.0f %5zu %4.1f %8.1f\n", name.c_str(), f.size(), percentile(f, 0.95),
                  worst, held.rss, held.pictures, held.cache, held.textures);
      state.counters["p95_ms " + name] = percentile(f, 0.95);
    }
    std::printf("  peak memory (VmHWM) over the tour %.0f MB, goal at most 300 MB\n", hwmTour);
    std::printf("  worst frame after the menu is up %.1f ms, goal at most 50 ms\n", worstAfterMenu);
    std::printf("  twenty visits: image cache %zu pictures %.1f MB -> %zu pictures %.1f MB; RSS %.0f -> %.0f MB\n",
                cacheBefore.count, cacheBefore.bytes / 1048576.0, cacheAfter.count, cacheAfter.bytes / 1048576.0,
                rssBefore, mb(statusKb("VmRSS")));
    state.counters["VmHWM_MB"] = hwmTour;
    state.counters["worst_frame_after_menu_ms"] = worstAfterMenu;
    state.counters["cache_MB_before_20"] = cacheBefore.bytes / 1048576.0;
    state.counters["cache_MB_after_20"] = cacheAfter.bytes / 1048576.0;
  }
}
BENCHMARK(BM_SessionTour)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
