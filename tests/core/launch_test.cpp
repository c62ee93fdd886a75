/*
 * Covers what is settled before and around a running engine: reading the command line, deriving
 * the canvas size from the screen size, and the registry that owns services by type. Parsing gives
 * an empty result and an error text on bad input. The registry tests watch lifetimes through
 * objects that log their own destruction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Canvas.h"
#include "engine/core/LaunchOptions.h"
#include "engine/core/Services.h"

TEST(LaunchOptions, KnownOptionsAreReadAndTheRestPassesThrough) {
  std::string error;
  // Mixes both spellings, a value as the next argument and a value after an equals sign. Unknown
  // arguments are kept in their order, not rejected.
  auto o = eng::parseLaunchOptions(
      std::vector<std::string>{"--headless", "--script", "play.txt", "--documents=/tmp/d", "--seed", "42",
                               "--device-build", "android", "--size", "1600x900", "--url",
                               "lumora://lesson?id=3", "--lesson-debug", "extra"},
      &error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->script, "play.txt");
  EXPECT_EQ(o->documents, "/tmp/d");
  ASSERT_TRUE(o->seed);
  EXPECT_EQ(*o->seed, 42u);
  EXPECT_EQ(o->deviceBuild, "android");
  EXPECT_EQ(o->width, 1600);
  EXPECT_EQ(o->height, 900);
  EXPECT_EQ(o->url, "lumora://lesson?id=3");
  EXPECT_EQ(o->passThrough, (std::vector<std::string>{"--lesson-debug", "extra"}));
}

TEST(LaunchOptions, DefaultsAndMalformedValues) {
  auto d = eng::parseLaunchOptions(std::vector<std::string>{});
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->headless);
  EXPECT_FALSE(d->seed);
  EXPECT_EQ(d->width, 1200);
  EXPECT_EQ(d->height, 800);

  // A missing value, a seed that is no number or is negative, and sizes with one part, a zero
  // width, three parts or letters.
  const std::vector<std::vector<std::string>> bad = {
      {"--script"}, {"--seed", "abc"}, {"--seed", "-3"}, {"--size", "1200"},
      {"--size", "0x800"}, {"--size", "12x800x3"}, {"--size", "axb"}};
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(eng::parseLaunchOptions(args, &error)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_FALSE(error.empty());
  }
}

TEST(Canvas, SizeFollowsTheScreenAspect) {
  struct Case {
    int w, h;
    float cw, ch;
  };
  // The shorter side is at least 800 and the longer at least 1200; whichever the aspect leaves
  // free grows. For 2400x1000 the width is 800 * 2.4 = 1920, for 1024x768 the height is 1200 * 768
  // / 1024 = 900.
  const Case cases[] = {
      {1200, 800, 1200, 800},   // 3:2 exactly
      {1920, 1080, 1422, 800},  // wider: height stays 800
      {2400, 1000, 1920, 800},
      {1024, 768, 1200, 900},   // squarer: width stays 1200
      {1000, 1000, 1200, 1200},
      {768, 1024, 1200, 900},   // portrait numbers are the same screen turned
      {1440, 3200, 1777, 800},  // 1777.8 rounds down
      {1170, 2532, 1731, 800},
      {1536, 2048, 1200, 900},
  };
  for (const auto& c : cases) {
    auto s = eng::canvasSizeFor(c.w, c.h);
    EXPECT_EQ(s.width, c.cw) << c.w << "x" << c.h;
    EXPECT_EQ(s.height, c.ch) << c.w << "x" << c.h;
  }
}

namespace {
// Writes its name to the log when destroyed; the log has to outlive the registry that holds it.
struct Counter {
  explicit Counter(std::vector<std::string>* log, std::string n) : log(log), name(std::move(n)) {}
  ~Counter() { log->push_back(name); }
  std::vector<std::string>* log;
  std::string name;
};
// Derived from Counter yet a separate type, so the registry keeps it beside a Counter instead of
// replacing it.
struct Other : Counter {
  using Counter::Counter;
};
}  // namespace

TEST(ServiceRegistry, OneServicePerTypeDestroyedNewestFirst) {
  std::vector<std::string> destroyed;
  {
    // The inner scope ends the registry while the log can still be checked.
    eng::ServiceRegistry reg;
    EXPECT_EQ(reg.findService<Counter>(), nullptr);
    EXPECT_THROW(reg.service<Counter>(), std::logic_error);
    reg.emplaceService<Counter>(&destroyed, "first");
    reg.emplaceService<Other>(&destroyed, "other");
    EXPECT_EQ(reg.service<Counter>().name, "first");
    reg.emplaceService<Counter>(&destroyed, "second");  // replaces the first
    // The replaced service is destroyed at once, not when the registry ends.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"first"}));
    EXPECT_EQ(reg.service<Counter>().name, "second");
    EXPECT_EQ(reg.service<Other>().name, "other");
  }
  // The replacement keeps the first one's place, ahead of Other, so Other counts as newest and
  // goes before "second".
  EXPECT_EQ(destroyed, (std::vector<std::string>{"first", "other", "second"}));
}
