// The crash harness on every crash point (the test suite tries a sample): a first start after
// an upgrade and a level-up with a sticker choice, each stopped before each of its disk
// operations in turn and started again. Reports the points tried and the failures found
// (which must be 0).
#include <benchmark/benchmark.h>

#include <string>

#include "tests/common/TempDir.h"
#include "tests/crash/CrashHarness.h"
#include "tests/crash/CrashScenarios.h"

namespace {

using namespace lumora::test;

void BM_CrashEveryPointOfAFirstStart(benchmark::State& state) {
  TempDir dir;
  auto docs = dir.path() / "docs";
  int failures = 0, points = 0;
  for (auto _ : state) {
    UpgradeScenario::prepare(docs);
    std::string log;
    countDiskOps([&] { UpgradeScenario::session(docs); }, &log);
    for (int k : crashPoints(log, 0)) {
      ++points;
      UpgradeScenario::prepare(docs);
      bool ok = runSession([&] { UpgradeScenario::session(docs); }, k) == SessionEnd::Crashed &&
                runSession([&] { UpgradeScenario::session(docs); }) == SessionEnd::Finished &&
                UpgradeScenario::problems(docs).empty();
      if (!ok) ++failures;
    }
  }
  state.counters["points"] = points;
  state.counters["failures"] = failures;
}
BENCHMARK(BM_CrashEveryPointOfAFirstStart)->Unit(benchmark::kSecond)->Iterations(1);

void BM_CrashEveryPointOfALevelUp(benchmark::State& state) {
  TempDir dir;
  auto docs = dir.path() / "docs";
  auto prepare = [&] { LevelUpScenario::prepare(docs, [&] { runSession([&] { AppRun run(docs); }); }); };
  int failures = 0, points = 0;
  for (auto _ : state) {
    prepare();
    std::string log;
    countDiskOps([&] { LevelUpScenario::session(docs); }, &log);
    for (int k : crashPoints(log, 0)) {
      ++points;
      prepare();
      bool ok = runSession([&] { LevelUpScenario::session(docs); }, k) == SessionEnd::Crashed &&
                runSession([&] { LevelUpScenario::recovery(docs); }) == SessionEnd::Finished &&
                LevelUpScenario::problems(docs).empty();
      if (!ok) ++failures;
    }
  }
  state.counters["points"] = points;
  state.counters["failures"] = failures;
}
BENCHMARK(BM_CrashEveryPointOfALevelUp)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
