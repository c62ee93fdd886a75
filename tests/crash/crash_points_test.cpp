// A crash before any disk operation of a session, then a start again: the first-start import
// and a level-up's reward come out exactly once, and no row is lost. The suite tries a sample
// of crash points (set LUMORA_CRASH_POINTS=all, or a number, for more); bench_crash tries all.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/common/TempDir.h"
#include "tests/crash/CrashHarness.h"
#include "tests/crash/CrashScenarios.h"

namespace lumora::test {
namespace {

int sampleSize() {
  const char* env = std::getenv("LUMORA_CRASH_POINTS");
  if (!env) return 10;
  if (std::string(env) == "all") return 0;
  return std::atoi(env);
}

std::string describe(const std::vector<std::string>& problems) {
  std::string text;
  for (const auto& p : problems) text += (text.empty() ? "" : "; ") + p;
  return text;
}

TEST(CrashPoints, FirstStartAfterAnUpgradeImportsExactlyOnce) {
  TempDir dir;
  auto docs = dir.path() / "docs";
  UpgradeScenario::prepare(docs);
  std::string log;
  int total = countDiskOps([&] { UpgradeScenario::session(docs); }, &log);
  ASSERT_GT(total, 0);
  ASSERT_EQ(describe(UpgradeScenario::problems(docs)), "");
  auto points = crashPoints(log, sampleSize());
  std::printf("first start: %zu of %d crash points\n", points.size(), total);
  for (int k : points) {
    SCOPED_TRACE("crash before operation " + std::to_string(k) + " of " + std::to_string(total));
    UpgradeScenario::prepare(docs);
    ASSERT_EQ(runSession([&] { UpgradeScenario::session(docs); }, k), SessionEnd::Crashed);
    ASSERT_EQ(runSession([&] { UpgradeScenario::session(docs); }), SessionEnd::Finished);
    EXPECT_EQ(describe(UpgradeScenario::problems(docs)), "");
  }
}

TEST(CrashPoints, LevelUpWithAStickerChoiceGivesExactlyOneReward) {
  TempDir dir;
  auto docs = dir.path() / "docs";
  auto prepare = [&] {
    LevelUpScenario::prepare(docs, [&] { ASSERT_EQ(runSession([&] { AppRun run(docs); }), SessionEnd::Finished); });
  };
  prepare();
  std::string log;
  int total = countDiskOps([&] { LevelUpScenario::session(docs); }, &log);
  ASSERT_GT(total, 0);
  ASSERT_EQ(runSession([&] { LevelUpScenario::recovery(docs); }), SessionEnd::Finished);
  ASSERT_EQ(describe(LevelUpScenario::problems(docs)), "");
  auto points = crashPoints(log, sampleSize());
  std::printf("level-up: %zu of %d crash points\n", points.size(), total);
  for (int k : points) {
    SCOPED_TRACE("crash before operation " + std::to_string(k) + " of " + std::to_string(total));
    prepare();
    ASSERT_EQ(runSession([&] { LevelUpScenario::session(docs); }, k), SessionEnd::Crashed);
    ASSERT_EQ(runSession([&] { LevelUpScenario::recovery(docs); }), SessionEnd::Finished);
    EXPECT_EQ(describe(LevelUpScenario::problems(docs)), "");
  }
}

}  // namespace
}  // namespace lumora::test
