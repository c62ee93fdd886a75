// The first start after an upgrade from an older single-child version: a documents folder
// with a 50,000-line sticker file ("stickers.txt") and the older counters of all 24 games.
// Times the whole start up to the end of the import (the app made, the hub's first-start
// set-up run), on a fresh copy of the folder each time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/core.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/headless/TestDriver.h"
#include "records/stats.h"

namespace {

namespace fs = std::filesystem;
using namespace lumora;

constexpr int kLegacyStickers = 50000;

void prepare(const fs::path& dir, const std::vector<std::string>& games) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  {
    std::ofstream out(dir / "stickers.txt");
    const char* names[] = {"stickers/acorn", "stickers/owl", "stickers/fox", "lion"};
    for (int i = 0; i < kLegacyStickers; ++i) {
      out << names[i % 4] << "," << (i * 7) % 1200 << "," << (i * 13) % 800 << (i % 4 == 3 ? ",true" : "")
          << "\n";
    }
  }
  int n = 0;
  for (const auto& g : games) {
    ++n;
    std::ofstream(dir / (g + "_played.txt")) << n;
    std::ofstream(dir / (g + "_correct.txt")) << n * 3;
    std::ofstream(dir / (g + "_wrong.txt")) << n;
  }
}

void BM_FirstStartWith50000LegacyStickers(benchmark::State& state) {
  char tmpl[] = "/tmp/lumora-bench-start-XXXXXX";
  fs::path root = ::mkdtemp(tmpl);
  const std::vector<std::string> games = {
      "numbers",  "place",     "time",     "multiply", "multiplybaseball", "clockandtime", "money",   "missing",
      "facts",    "alphaorder", "spelling", "verbs",    "punctuation",      "reading",      "synonyms", "suffixes",
      "body",     "directions", "matter",   "seasons",  "calendar",         "oceans",       "density", "alliteration"};
  std::size_t stickers = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare(root / "docs", games);
    state.ResumeTiming();
    {
      eng::LaunchOptions launch;
      launch.width = 1200;
      launch.height = 800;
      launch.seed = 7;
      eng::TestDriver driver(eng::TestDriver::Setup{}, launch);
      AppOptions options;
      options.documentsDir = (root / "docs").string();
      auto app = std::make_unique<App>(driver.engine(), options);
      app->core.init(app->games);
      state.PauseTiming();
      stickers = app->core.stats->getStickers(1).size();
      app.reset();
      state.ResumeTiming();
    }
  }
  state.counters["stickers_imported"] = static_cast<double>(stickers);
  std::error_code ec;
  fs::remove_all(root, ec);
}
BENCHMARK(BM_FirstStartWith50000LegacyStickers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
