#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/data/LocalTime.h"
#include "engine/data/Random.h"

namespace {

TEST(Random, WholeNumbersStayInRangeAndReachBothEnds) {
  eng::Random rng(42);
  struct Case {
    std::int64_t a, b;
  };
  for (auto c : std::vector<Case>{{3, 7}, {-2, 2}, {0, 1}, {5, 5}, {1, 10}}) {
    std::set<std::int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
      std::int64_t v = rng.random(c.a, c.b);
      ASSERT_GE(v, c.a);
      ASSERT_LE(v, c.b);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.b - c.a + 1)) << c.a << ".." << c.b;
  }
  std::set<std::int64_t> seen;
  for (int i = 0; i < 2000; ++i) {
    std::int64_t v = rng.random(6);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 6);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u);
  double lo = 1, hi = 0;
  for (int i = 0; i < 10000; ++i) {
    double v = rng.random();
    ASSERT_GE(v, 0.0);
    ASSERT_LT(v, 1.0);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.01);
  EXPECT_GT(hi, 0.99);
  // The widest range works without overflow.
  rng.random(INT64_MIN, INT64_MAX);
  rng.random(INT64_MIN, INT64_MIN + 1);
}

TEST(Random, RoughlyUniform) {
  eng::Random rng(7);
  std::map<std::int64_t, int> counts;
  for (int i = 0; i < 60000; ++i) ++counts[rng.random(1, 6)];
  for (auto [value, n] : counts) EXPECT_NEAR(n, 10000, 500) << value;
}

TEST(Random, SameSeedSameSequence) {
  auto draw = [](eng::Random& r) {
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(static_cast<double>(r.random(1, 100)));
      out.push_back(r.random());
      out.push_back(static_cast<double>(r.random(4)));
    }
    return out;
  };
  eng::Random a(12345), b(12345), c(12346);
  auto first = draw(a);
  EXPECT_EQ(first, draw(b));
  EXPECT_NE(first, draw(c));
  a.seed(12345);  // re-seeding starts the sequence over
  EXPECT_EQ(first, draw(a));
  EXPECT_EQ(a.currentSeed(), 12345u);
  // The stream itself is fixed by the seed (our own draw, not the library's distribution):
  eng::Random fixed(1);
  EXPECT_EQ(fixed.random(1, 1000000), 1 + static_cast<std::int64_t>(std::mt19937_64(1)() % 1000000));

  // Two clock-seeded generators differ.
  eng::Random x, y;
  EXPECT_NE(x.currentSeed(), y.currentSeed());
}

TEST(Random, OddArgumentsAreAbsorbed) {
  std::vector<std::string> log;
  eng::setLogSink([&](const std::string& line) { log.push_back(line); });
  eng::Random rng(3);
  for (int i = 0; i < 100; ++i) {
    std::int64_t v = rng.random(9, 4);  // reversed bounds are swapped
    EXPECT_GE(v, 4);
    EXPECT_LE(v, 9);
  }
  EXPECT_EQ(rng.random(0), 1);
  EXPECT_EQ(rng.random(-5), 1);
  EXPECT_EQ(log.size(), 102u);
  eng::setLogSink(nullptr);
}

// Runs each test in a known time zone and restores the old one afterwards.
class LocalTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    if (tz) oldTz_ = tz;
    useZone("UTC0");
  }
  void TearDown() override {
    if (hadTz_) setenv("TZ", oldTz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  static void useZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  bool hadTz_ = false;
  std::string oldTz_;
};

// US Eastern rules written out, so the test needs no time-zone database.
constexpr const char* kEastern = "EST5EDT,M3.2.0,M11.1.0";

TEST_F(LocalTimeTest, PinnedMomentAndItsDate) {
  eng::LocalTime time;
  time.pin(1700000000);  // 2023-11-14 22:13:20 UTC, a Tuesday
  auto now = time.now();
  EXPECT_EQ(now.year, 2023);
  EXPECT_EQ(now.month, 11);
  EXPECT_EQ(now.day, 14);
  EXPECT_EQ(now.hour, 22);
  EXPECT_EQ(now.minute, 13);
  EXPECT_EQ(now.second, 20);
  EXPECT_EQ(now.weekday, 3);
  EXPECT_EQ(now.unixSeconds, 1700000000);
  EXPECT_EQ(now.dateText(), "2023-11-14");
  EXPECT_EQ(time.nowUnix(), 1700000000);

  useZone(kEastern);  // the same moment is 17:13 the same day in New York
  EXPECT_EQ(time.now().hour, 17);
  EXPECT_EQ(time.now().dateText(), "2023-11-14");

  time.unpin();
  EXPECT_FALSE(time.isPinned());
  EXPECT_NEAR(static_cast<double>(time.nowUnix()), static_cast<double>(std::time(nullptr)), 2);
}

TEST_F(LocalTimeTest, PinnedTimeMovesWithTheVirtualClock) {
  eng::VirtualClock clock;
  clock.advance(5000);  // whatever the clock read before the pin does not count
  eng::LocalTime time;
  time.pin(1700000000, &clock);
  EXPECT_EQ(time.nowUnix(), 1700000000);
  clock.advance(999);
  EXPECT_EQ(time.nowUnix(), 1700000000);  // whole seconds only
  clock.advance(1);
  EXPECT_EQ(time.nowUnix(), 1700000001);
  clock.advance(2.0 * 3600 * 1000);  // past midnight UTC: Wednesday the 15th
  EXPECT_EQ(time.now().dateText(), "2023-11-15");
  EXPECT_EQ(time.now().weekday, 4);
}

TEST_F(LocalTimeTest, DateAndWeekdayOfAnyMoment) {
  struct Case {
    std::int64_t unix;
    std::string date;
    int weekday;
  };
  const std::vector<Case> cases = {
      {0, "1970-01-01", 5},            // Thursday
      {951782400, "2000-02-29", 3},    // Tuesday, leap day of a century year
      {1709164800, "2024-02-29", 5},   // Thursday
      {1735689599, "2024-12-31", 3},   // last second of a leap year
      {-86400, "1969-12-31", 4},
  };
  for (const auto& c : cases) {
    auto t = eng::LocalTime::at(c.unix);
    EXPECT_EQ(t.dateText(), c.date) << c.unix;
    EXPECT_EQ(t.weekday, c.weekday) << c.unix;
  }
  EXPECT_EQ(eng::LocalTime::fromLocal(2024, 2, 29), 1709164800);
  EXPECT_EQ(eng::LocalTime::fromLocal(1969, 12, 31, 23, 59, 59), -1);
}

TEST_F(LocalTimeTest, DayStepsFromOneInTheMorningVisitEveryDateOnce) {
  // Stepping a day of seconds at a time from 01:00 on 1 January keeps to one step per date
  // through both daylight-saving changes, and finds a leap year's 29 February.
  useZone(kEastern);
  for (int year : {2023, 2024}) {
    auto start = eng::LocalTime::fromLocal(year, 1, 1, 1, 0, 0);
    ASSERT_TRUE(start.has_value());
    std::vector<int> monthLengths(13, 0);
    std::set<std::string> dates;
    for (std::int64_t t = *start;; t += 86400) {
      auto d = eng::LocalTime::at(t);
      if (d.year != year) break;
      ++monthLengths[d.month];
      dates.insert(d.dateText());
    }
    int feb = year == 2024 ? 29 : 28;
    EXPECT_EQ(monthLengths, (std::vector<int>{0, 31, feb, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31})) << year;
    EXPECT_EQ(dates.size(), year == 2024 ? 366u : 365u);
  }
  // A moment in summer time reads one hour later than in winter from the same UTC offset.
  auto summer = eng::LocalTime::fromLocal(2024, 7, 1, 12, 0, 0);
  ASSERT_TRUE(summer.has_value());
  EXPECT_EQ(*summer, 1719849600);  // 16:00 UTC
}

}  // namespace
