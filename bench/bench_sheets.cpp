// Sprite sheets: the cost of making every stand-in sheet, and the memory of the sheets the
// fish tank and the baby animals keep loaded.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/sprite/ImageSheet.h"
#include "engine/sprite/SheetPacker.h"
#include "engine/sprite/SheetPainter.h"
#include "engine/sprite/SpriteSheets.h"

namespace {

// A line of /proc/self/status in megabytes ("VmHWM" is the peak resident size).
double procStatusMb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;
  }
  return 0;
}

const char* kFishTank[] = {"fish1", "fish2", "fish3",  "fish4",  "fish5",  "fish6",  "fish7",
                           "fish8", "fish9", "fish10", "fish11", "fish12", "fish13", "fish14",
                           "item2", "item5", "item6",  "item9",  "item12"};
const char* kAnimals[] = {"dog",    "cow",   "turtle",  "pig",     "bear",  "elephant", "giraffe", "mouse",
                          "rabbit", "panda", "penguin", "cheetah", "rhino", "sheep",    "zebra",   "lion"};

// Runs first, so the peak it reports is not raised by the packing below.
void BM_LoadFishTankAndBabyAnimalSheets(benchmark::State& state) {
  eng::setLogSink([](const std::string&) {});  // one stand-in line per sheet otherwise
  const double before = procStatusMb("VmHWM");
  std::vector<std::shared_ptr<eng::ImageSheet>> sheets;
  for (auto _ : state) {
    sheets.clear();
    for (const char* name : kFishTank)
      sheets.push_back(eng::newImageSheet(std::string("images.fishtank.sprites.") + name));
    for (const char* name : kAnimals)
      sheets.push_back(eng::newImageSheet(std::string("images.babyanimal.") + name));
    benchmark::DoNotOptimize(sheets.data());
  }
  eng::setLogSink(nullptr);
  state.counters["sheets"] = static_cast<double>(sheets.size());
  state.counters["peakRssMB"] = procStatusMb("VmHWM");
  state.counters["peakRssGrowthMB"] = procStatusMb("VmHWM") - before;
}
// One iteration: the first load decodes (or generates) each image; later ones hit the cache.
BENCHMARK(BM_LoadFishTankAndBabyAnimalSheets)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LoadSheetsCached(benchmark::State& state) {
  for (auto _ : state) {
    for (const char* name : kFishTank)
      benchmark::DoNotOptimize(eng::newImageSheet(std::string("images.fishtank.sprites.") + name));
  }
}
BENCHMARK(BM_LoadSheetsCached)->Unit(benchmark::kMicrosecond);

// What the app does on first use of a sheet without art: lay it out and draw it in memory
// at the image loader's cap.
void BM_DrawAllStandInSheets(benchmark::State& state) {
  const eng::SheetManifest* manifest = eng::SheetManifest::builtIn();
  if (!manifest) {
    state.SkipWithError("no sheet list");
    return;
  }
  for (auto _ : state) {
    for (const auto& spec : manifest->sheets) {
      auto layout = eng::layoutSheet(spec, nullptr);
      auto img = eng::paintSheet(layout->data, layout->label, &layout->phase, eng::kStandInMaxSide);
      benchmark::DoNotOptimize(img.pixels.data());
    }
  }
  state.counters["sheets"] = static_cast<double>(manifest->sheets.size());
}
BENCHMARK(BM_DrawAllStandInSheets)->Iterations(3)->Unit(benchmark::kMillisecond);

// The packer tool: every sheet written as PNG + JSON at the list's cap.
void BM_PackAllSheets(benchmark::State& state) {
  const eng::SheetManifest* manifest = eng::SheetManifest::builtIn();
  if (!manifest) {
    state.SkipWithError("no sheet list");
    return;
  }
  const auto dir =
      std::filesystem::temp_directory_path() / ("lumora-bench-sheets-" + std::to_string(::getpid()));
  int written = 0;
  for (auto _ : state) {
    written = eng::packSheets(*manifest, dir).written;
  }
  std::filesystem::remove_all(dir);
  state.counters["sheets"] = written;
}
BENCHMARK(BM_PackAllSheets)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
