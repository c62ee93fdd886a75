// Cost of making one spoken voice stand-in (speech synthesis plus writing the WAV), with an empty
// cache each time so every iteration really generates the clip.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/audio/Espeak.h"
#include "engine/audio/StandIns.h"

namespace fs = std::filesystem;

static void BM_SpokenStandIn(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("lumora-bench-voice-" + std::to_string(::getpid()));
  const fs::path assets = root / "assets";
  fs::create_directories(assets);
  if (!eng::Espeak::instance().available()) {
    state.SkipWithError("espeak-ng is not available");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path cache = root / ("cache" + std::to_string(n++));
    state.ResumeTiming();
    eng::StandIns standIns(assets.string(), cache.string());
    std::string error;
    const std::string file = standIns.standInFile("voices/general/correctgoodjob.mp3", error);
    benchmark::DoNotOptimize(file);
    if (file.empty()) state.SkipWithError(error.c_str());
    state.PauseTiming();
    fs::remove_all(cache);
    state.ResumeTiming();
  }
  fs::remove_all(root);
}
BENCHMARK(BM_SpokenStandIn)->Unit(benchmark::kMillisecond);
