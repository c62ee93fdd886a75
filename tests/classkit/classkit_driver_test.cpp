// The whole app under the headless driver: a lesson link starts a one-entry plan on the "ios"
// build with a tablet-shaped screen, and nowhere else.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/classkit.h"
#include "app/core.h"
#include "app/launch.h"
#include "app/lesson.h"
#include "engine/core/Engine.h"
#include "engine/core/LaunchOptions.h"
#include "engine/headless/TestDriver.h"
#include "engine/input/Input.h"
#include "engine/native/ClassKit.h"
#include "tests/common/TempDir.h"

namespace lumora::test {
namespace {

// Each AppRun is a complete launch with its own documents folder, so what one case writes to disk
// cannot reach the next.
struct AppRun {
  AppRun(const std::string& build, int width, int height, const std::string& url) {
    eng::LaunchOptions launch;
    launch.headless = true;
    launch.documents = dir.path().string();
    launch.deviceBuild = build;
    launch.width = width;
    launch.height = height;
    launch.url = url;
    launch.seed = 3;
    driver = std::make_unique<eng::TestDriver>([](eng::Engine& e) { launchApp(e); }, launch);
  }
  App& app() { return driver->engine().service<App>(); }
  // The service is looked up with findService and tested for null, so a build without it reads as
  // "nothing published" instead of failing the lookup.
  bool published() {
    auto* ck = driver->engine().findService<eng::ClassKit>();
    return ck && !ck->published().empty();
  }
  std::vector<std::string> ops() {
    auto* ck = driver->engine().findService<eng::ClassKit>();
    return ck ? ck->operations() : std::vector<std::string>{};
  }

  // Declared before driver on purpose: members are destroyed in reverse order, so the app shuts
  // down while its documents folder still exists.
  TempDir dir;
  std::unique_ptr<eng::TestDriver> driver;
};

TEST(LessonLinkDriverTest, LaunchLinkOnAnIosTablet) {
  AppRun run("ios", 1024, 768, "vexlor://numbers");
  // The wait has to cover the start of the app, the menu and the delayed handling of the link; the
  // scene is checked only after it.
  auto result = run.driver->runScript("wait 10000\nexpect-scene numbers\n");
  ASSERT_TRUE(result.ok) << result.line << ": " << result.message;
  Lesson& lesson = *run.app().core.lesson;
  ASSERT_EQ(lesson.plan.size(), 1u);
  EXPECT_EQ(lesson.plan[0].scene, "numbers");
  EXPECT_EQ(lesson.plan[0].count, 10);
  EXPECT_TRUE(lesson.fromClasskit);
  EXPECT_TRUE(lesson.hideExitButton());

  // What the service was asked, as the stand-in recorded it.
  auto ops = run.ops();
  ASSERT_FALSE(ops.empty());
  // Publishing has to come before any activity is created. For "create" and "start" only their
  // presence is checked, not their order.
  EXPECT_EQ(ops.front(), "publish");
  EXPECT_NE(std::find(ops.begin(), ops.end(), "create"), ops.end());
  EXPECT_NE(std::find(ops.begin(), ops.end(), "start"), ops.end());
  auto doc = nlohmann::json::parse(run.dir.read("classkit.json"));
  EXPECT_EQ(doc["published"].size(), 21u);
}

TEST(LessonLinkDriverTest, OpenLinkEventWhileRunning) {
  AppRun run("ios", 1024, 768, "");
  // With an empty url the app must settle on the menu first, so the later scene change can only
  // come from the injected event.
  auto result = run.driver->runScript("wait 8000\nexpect-scene selectLevel\n");
  ASSERT_TRUE(result.ok) << result.line << ": " << result.message;
  EXPECT_TRUE(run.published());
  // Injecting only queues the work for the engine; the frames run by the next script let the app
  // take the link and change scene.
  run.driver->engine().input().injectSystem(eng::SystemEventType::ApplicationOpen, "vexlor://time");
  result = run.driver->runScript("wait 2500\nexpect-scene time\n");
  ASSERT_TRUE(result.ok) << result.line << ": " << result.message;
  EXPECT_EQ(run.app().core.lesson->ckName, "time");
}

TEST(LessonLinkDriverTest, NothingOnOtherBuildsOrPhones) {
  struct Case {
    const char* build;
    int width, height;
  };
  // Each case breaks one condition: 1024x768 has a tablet's aspect of 1.33 but the wrong build,
  // while 1920x1080 is the right build with an aspect of 1.78.
  const Case cases[] = {{"generic", 1024, 768}, {"ios", 1920, 1080}, {"android", 1024, 768}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.build) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
    AppRun run(c.build, c.width, c.height, "vexlor://numbers");
    auto result = run.driver->runScript("wait 8000\nexpect-scene selectLevel\n");
    ASSERT_TRUE(result.ok) << result.line << ": " << result.message;
    // The launch link has already been ignored by now; this tries the second way in, a link that
    // arrives while the menu is up.
    run.driver->engine().input().injectSystem(eng::SystemEventType::ApplicationOpen, "vexlor://time");
    result = run.driver->runScript("wait 3000\nexpect-scene selectLevel\n");
    ASSERT_TRUE(result.ok) << result.line << ": " << result.message;
    EXPECT_EQ(lessonActivities(run.app()), nullptr);
    EXPECT_TRUE(run.app().core.lesson->plan.empty());
    EXPECT_FALSE(run.published());
    EXPECT_FALSE(std::filesystem::exists(run.dir / "classkit.json"));
  }
}

}  // namespace
}  // namespace lumora::test
