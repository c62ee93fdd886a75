// Lesson activities and lesson links: the gates, the link parser, the one-entry plan a link
// starts, and what the running activity reports.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ClassKitFixture.h"
#include "app/fileHandler.h"
#include "records/profile.h"
#include "records/stats.h"
#include "toolkit/qel.h"

namespace lumora::test {
namespace {

// The parser returns the bare key or nullopt, so a caller can use the result as a table key
// without looking at the link again.
TEST(LessonLinkTest, OnlyTheActivityKeysAreAccepted) {
  // Every key of the activity table, exactly after the prefix.
  for (const auto& [key, row] : ckLessonTable()) {
    SCOPED_TRACE(key);
    EXPECT_EQ(lessonLinkKey("vexlor://" + key), key);
  }
  EXPECT_EQ(ckLessonTable().size(), 21u);
  // Any scheme of letters comes off.
  for (const char* url : {"letters://numbers", "http://numbers", "VEXLOR://numbers", "x://numbers"}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(lessonLinkKey(url), "numbers");
  }

  // Matching is exact after the prefix: no trimming, case folding, decoding or path handling. A
  // key with anything before or after it is refused, as is a scheme that holds a digit, dash or
  // space.
  const char* refused[] = {
      // games a plan may hold or the menu shows, but without an activity
      "vexlor://alliteration", "vexlor://multiplybaseball", "vexlor://clockandtime",
      // garbage
      "", "vexlor://", "vexlor:", "numbers", "vexlor:/numbers", "vexlor//numbers", "://numbers",
      "vexlor2://numbers", "vex-lor://numbers", "vex lor://numbers", "https://vexlor/numbers",
      "vexlor://Numbers", "vexlor://nosuchgame",
      " vexlor://numbers", "vexlor://numbers ", "vexlor://numbers\n", "vexlor://numbers?x=1",
      "vexlor://numbers#top", "vexlor://numbersnumbers", "vexlor://vexlor://numbers",
      // path-like text
      "vexlor://numbers/", "vexlor:///numbers", "vexlor://../numbers", "vexlor://./numbers",
      "vexlor://a/numbers", "vexlor://numbers/../../etc/passwd", "vexlor://..%2Fnumbers",
      "vexlor://numbers%00", "file:///etc/passwd", "vexlor://\\numbers",
  };
  for (const char* url : refused) {
    SCOPED_TRACE(url);
    EXPECT_EQ(lessonLinkKey(url), std::nullopt);
  }
  // The explicit length keeps the text after the NUL: 16 characters of link, the NUL and the x
  // make 18. Built from a plain C string, the view would end at the NUL and look like a valid
  // link.
  EXPECT_EQ(lessonLinkKey(std::string_view("vexlor://numbers\0x", 18)), std::nullopt);
}

// All the conditions must hold together, so each refused row spoils one of them and keeps the
// others good.
TEST(LessonActivityGateTest, BuildAspectAndVersion) {
  struct Case {
    const char* build;
    double w, h, version;
    bool wanted;
  };
  // The aspect limit lies between 1200/833 = 1.44, accepted, and 1168/800 = 1.46, refused. The
  // version limit is pinned from both sides by 11.3 and 11.4. The zero canvas must give false even
  // though its aspect cannot be computed.
  const Case cases[] = {
      {"ios", 1200, 900, 11.4, true},       // a 4:3 tablet
      {"ios", 1200, 833, 12.2, true},       // aspect 1.44
      {"ios", 1168, 800, 13, false},        // aspect 1.46: a phone shape
      {"ios", 1422, 800, 13, false},        // a 16:9 phone
      {"ios", 1200, 900, 11.3, false},      // too old
      {"ios", 1200, 900, 0, false},         // no version
      {"generic", 1200, 900, 13, false},    // other builds never
      {"android", 1200, 900, 13, false},
      {"mac", 1200, 900, 13, false},
      {"ios", 0, 0, 13, false},             // no canvas yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.build) + " " + std::to_string(c.w) + "x" + std::to_string(c.h) + " v" +
                 std::to_string(c.version));
    EXPECT_EQ(lessonActivitiesWanted(c.build, c.w, c.h, c.version), c.wanted);
  }
}

TEST(ActivityScoreTest, ShareOfRightAnswersHalvesUp) {
  struct Case {
    int right, wrong;
    std::optional<int> score;
  };
  // The score is 100 * right / (right + wrong), rounded to a whole number: 1 of 3 is 33.3 and
  // gives 33, 2 of 3 is 66.7 and gives 67. Without a positive number of answers there is no score
  // at all, which differs from a score of 0.
  const Case cases[] = {
      {0, 0, std::nullopt}, {1, 0, 100}, {0, 3, 0}, {1, 2, 33}, {2, 1, 67},
      {1, 7, 13},  // 12.5 rounds up
      {7, 1, 88},  // 87.5 rounds up
      {1, 1, 50}, {-2, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.right) + "/" + std::to_string(c.wrong));
    EXPECT_EQ(activityScore(c.right, c.wrong), c.score);
  }
}

TEST(LessonActivitySetUpTest, PublishesTheTableOnATablet) {
  ClassKitFixture fx;
  ASSERT_NE(fx.activities(), nullptr);
  auto* ck = fx.service();
  ASSERT_NE(ck, nullptr);
  // The trailing dot matters, because identifiers are this prefix with the key appended directly.
  EXPECT_EQ(ck->uniqueDN, "com.tobbalo.lumora.");
  EXPECT_TRUE(ck->canMarkComplete) << "the desktop stands in for a current iOS version";
  EXPECT_TRUE(fx.lesson().classKitInUse);
  ASSERT_EQ(ck->published().size(), 21u);
  for (const auto& a : ck->published()) {
    SCOPED_TRACE(a.identifier);
    // Cutting the prefix off gives back the table key, which ties each published activity to its
    // row and to the link that opens it.
    std::string key = a.identifier.substr(std::string("com.tobbalo.lumora.").size());
    // Asserted rather than expected, since the at() calls below would throw on an unknown key.
    ASSERT_TRUE(ckLessonTable().count(key));
    EXPECT_EQ(a.title, ckLessonTable().at(key).title);
    EXPECT_EQ(a.type, "exercise");
    EXPECT_EQ(a.universalLink, "vexlor://" + key);
  }
  EXPECT_EQ(ckLessonTable().at("verbs").title, "Verbs, Nouns, & Adjs.");
  EXPECT_EQ(ckLessonTable().at("reading").count, 4);
}

// Two thresholds are at work: 11.4 turns the activities on and 12.2 adds marking them complete.
// 12.1.4 shows that a third version part is accepted and still ranks below 12.2; text that is no
// number counts as too old.
TEST(LessonActivitySetUpTest, VersionDecidesPublishingAndMarkComplete) {
  struct Case {
    const char* version;
    bool used, canMarkComplete;
  };
  const Case cases[] = {{"11.3", false, false}, {"11.4", true, false}, {"12.1.4", true, false},
                        {"12.2", true, true},   {"16.0", true, true},  {"abc", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    ClassKitFixture::Device d;
    d.iosVersion = c.version;
    ClassKitFixture fx(d);
    EXPECT_EQ(fx.activities() != nullptr, c.used);
    if (!c.used) {
      EXPECT_FALSE(fx.lesson().classKitInUse);
      EXPECT_FALSE(std::filesystem::exists(fx.dir / "classkit.json"));
      // Nothing was set up in this case, so there is no service to ask about canMarkComplete.
      continue;
    }
    EXPECT_EQ(fx.service()->canMarkComplete, c.canMarkComplete);
  }
}

// Other builds and phone-shaped screens: nothing published, links not handled, Builder plans
// never report.
TEST(LessonActivitySetUpTest, NothingElsewhere) {
  // The first two rows fail on the build alone, the last two on the screen alone, with aspects of
  // 1.78 and 2.16.
  const ClassKitFixture::Device devices[] = {
      {"generic", 1024, 768, "", "vexlor://numbers"},
      {"android", 1024, 768, "", "vexlor://numbers"},
      {"ios", 1920, 1080, "", "vexlor://numbers"},   // a phone
      {"ios", 2532, 1170, "", "vexlor://numbers"},   // a long phone
  };
  for (const auto& d : devices) {
    SCOPED_TRACE(d.build + " " + std::to_string(d.width) + "x" + std::to_string(d.height));
    ClassKitFixture fx(d);
    EXPECT_EQ(fx.activities(), nullptr);
    EXPECT_FALSE(fx.lesson().classKitInUse);
    fx.showMenu();
    fx.openLink("vexlor://time");
    // Three seconds is longer than the poll and the handling delay together, so a link that had
    // been accepted would have changed the scene by now.
    fx.driver->advance(3000);
    EXPECT_EQ(fx.scene(), "selectLevel");
    EXPECT_TRUE(fx.lesson().plan.empty());
    // A Builder plan runs and finishes without reporting anything.
    fx.lesson().plan = {{"numbers", 1, 0}};
    fx.lesson().idx = 1;
    fx.lesson().start();
    fx.driver->advance(500);
    fx.roundEnd();
    fx.driver->advance(1000);
    EXPECT_TRUE(fx.lesson().plan.empty());
    EXPECT_FALSE(std::filesystem::exists(fx.dir / "classkit.json"));
  }
}

TEST(LessonLinkFlowTest, LaunchLinkWaitsForTheMenu) {
  ClassKitFixture::Device d;
  d.launchUrl = "vexlor://numbers";
  ClassKitFixture fx(d);
  ASSERT_NE(fx.activities(), nullptr);
  EXPECT_TRUE(fx.activities()->linkPending());
  // However long the wait, a link must stay pending until the menu shows; it neither runs early
  // nor expires.
  fx.driver->advance(5000);  // the menu has not shown yet
  EXPECT_TRUE(fx.activities()->linkPending());
  EXPECT_TRUE(fx.events("create").empty());

  fx.showMenu();  // 100 ms
  // The next poll takes it (within a second) and handles it 500 ms later.
  fx.driver->advance(300);
  EXPECT_TRUE(fx.events("create").empty());
  // This brings the total to 1700 ms, past the worst case of a 1000 ms poll followed by the 500 ms
  // delay.
  fx.driver->advance(1300);
  ASSERT_EQ(fx.events("create").size(), 1u);
  EXPECT_EQ(fx.events("create")[0]["identifier"], "com.tobbalo.lumora.numbers");
  fx.driver->advance(500);
  EXPECT_EQ(fx.scene(), "numbers");
  ASSERT_EQ(fx.lesson().plan.size(), 1u);
  EXPECT_EQ(fx.lesson().plan[0].scene, "numbers");
  EXPECT_EQ(fx.lesson().plan[0].count, 10);
  EXPECT_TRUE(fx.lesson().fromClasskit);
  EXPECT_EQ(fx.lesson().ckName, "numbers");
  EXPECT_EQ(fx.events("start").size(), 1u);
  EXPECT_TRUE(fx.service()->isRunning());
}

// The lesson has a count of 4, so each round end adds a quarter. Finishing sends the score,
// completes and stops the activity, and clears the lesson's counters and plan.
TEST(LessonLinkFlowTest, ReadingReportsProgressThenItsScore) {
  ClassKitFixture fx;
  fx.showMenu();
  fx.openLink("vexlor://reading");
  fx.driver->advance(2500);
  ASSERT_EQ(fx.scene(), "reading");
  // The first round reported 0; four round ends report the quarters, the last one 1.
  for (int i = 0; i < 4; ++i) {
    // The rounds add 2, 1, 2 and 1 right answers and one wrong each, which makes 6 right and 4
    // wrong.
    fx.lesson().ckRight += (i % 2 == 0) ? 2 : 1;  // answers as the results module counts them
    fx.lesson().ckWrong += 1;
    fx.roundEnd();
  }
  std::vector<double> progress;
  for (const auto& e : fx.events("progress")) progress.push_back(e["progress"].get<double>());
  // Only the first five reports are compared, so further ones after the finish are allowed; the
  // size check keeps begin() + 5 within the vector.
  ASSERT_GE(progress.size(), 5u);
  EXPECT_EQ(std::vector<double>(progress.begin(), progress.begin() + 5),
            (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
  auto scores = fx.events("score");
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0]["score"], 60);  // 6 right of 10
  EXPECT_EQ(scores[0]["max"], 100);
  EXPECT_EQ(scores[0]["title"], "Score");
  EXPECT_EQ(scores[0]["kind"], "score");
  EXPECT_EQ(scores[0]["identifier"], "com.tobbalo.lumora.reading");
  EXPECT_TRUE(fx.service()->isComplete("com.tobbalo.lumora.reading"));
  EXPECT_FALSE(fx.service()->isRunning());
  EXPECT_FALSE(fx.lesson().fromClasskit);
  EXPECT_EQ(fx.lesson().ckRight, 0);
  EXPECT_EQ(fx.lesson().ckWrong, 0);
  EXPECT_TRUE(fx.lesson().plan.empty());
  fx.driver->advance(1000);
  EXPECT_EQ(fx.scene(), "selectLevel");
}

TEST(LessonLinkFlowTest, NoAnswersEndsWithoutAScore) {
  ClassKitFixture fx;
  fx.showMenu();
  fx.openLink("vexlor://reading");
  fx.driver->advance(2500);
  ASSERT_EQ(fx.scene(), "reading");
  // Rounds end without a single counted answer, so the score is absent rather than 0, yet the
  // activity must still be completed and stopped.
  for (int i = 0; i < 4; ++i) fx.roundEnd();
  EXPECT_TRUE(fx.events("score").empty());
  EXPECT_TRUE(fx.service()->isComplete("com.tobbalo.lumora.reading"));
  EXPECT_FALSE(fx.service()->isRunning());
  EXPECT_FALSE(fx.lesson().fromClasskit);
}

// The results module counts answers into the activity; a second link starts from none.
TEST(LessonLinkFlowTest, SecondLinkStartsWithFreshAnswers) {
  ClassKitFixture fx;
  // Stats has to exist before statsAdd is called, as it is what carries those calls into ckRight
  // and ckWrong.
  Stats stats(*fx.app, *fx.app->core.profile);
  fx.showMenu();
  fx.openLink("vexlor://suffixes");
  fx.driver->advance(2500);
  ASSERT_EQ(fx.scene(), "suffixes");
  stats.startLesson("suffixes");
  for (int i = 0; i < 3; ++i) fx.app->qel.statsAdd("suffixes", "correct");
  fx.app->qel.statsAdd("suffixes", "wrong");
  EXPECT_EQ(fx.lesson().ckRight, 3);
  EXPECT_EQ(fx.lesson().ckWrong, 1);

  // A link to the lesson that runs is ignored.
  fx.openLink("vexlor://suffixes");
  fx.driver->advance(2500);
  // A restart would show as a second "create" and as counters back at 0; neither may happen in the
  // middle of the same lesson.
  EXPECT_EQ(fx.events("create").size(), 1u);
  EXPECT_EQ(fx.lesson().ckRight, 3);

  // Another lesson replaces the plan, with its own answers.
  fx.openLink("vexlor://money");
  fx.driver->advance(2500);
  ASSERT_EQ(fx.scene(), "money");
  EXPECT_EQ(fx.lesson().ckName, "money");
  EXPECT_EQ(fx.lesson().ckRight, 0);
  EXPECT_EQ(fx.lesson().ckWrong, 0);
  stats.startLesson("money");
  // One wrong answer gives 0 of 1. Had the first lesson's 3 right and 1 wrong been carried over,
  // the result would be 3 of 5, a score of 60.
  fx.app->qel.statsAdd("money", "wrong");
  for (int i = 0; i < 5; ++i) fx.roundEnd();  // count 5: the fifth round end finishes
  auto scores = fx.events("score");
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0]["identifier"], "com.tobbalo.lumora.money");
  EXPECT_EQ(scores[0]["score"], 0) << "none of the first activity's right answers";
}

TEST(LessonLinkFlowTest, RefusedLinksChangeNothing) {
  ClassKitFixture fx;
  fx.showMenu();
  for (const char* url : {"vexlor://alliteration", "vexlor://../numbers", "vexlor://numbers/x",
                          "https://example.org/numbers", "vexlor://clockandtime"}) {
    SCOPED_TRACE(url);
    fx.openLink(url);
    // Two seconds exceed the poll and the handling delay, so the checks below see the final
    // outcome and not a link still waiting.
    fx.driver->advance(2000);
    EXPECT_EQ(fx.scene(), "selectLevel");
    EXPECT_TRUE(fx.lesson().plan.empty());
    EXPECT_FALSE(fx.activities()->linkPending());
  }
  EXPECT_TRUE(fx.events("create").empty());
  EXPECT_TRUE(fx.events("start").empty());
}

TEST(LessonLinkFlowTest, OneLinkPendingAtATime) {
  ClassKitFixture fx;  // the menu has not shown
  fx.openLink("vexlor://numbers");
  fx.openLink("vexlor://time");  // dropped
  // One frame lets both open events reach the app before the pending link is read. The first one
  // keeps the place.
  fx.driver->step();
  EXPECT_EQ(fx.activities()->pendingLink(), "vexlor://numbers");
  fx.showMenu();
  fx.driver->advance(2500);
  EXPECT_EQ(fx.scene(), "numbers");
  ASSERT_EQ(fx.events("create").size(), 1u);
}

TEST(LessonLinkFlowTest, StartGuardStartsTheServiceButSetsNoNewPlan) {
  ClassKitFixture fx;
  fx.showMenu();
  auto* act = fx.activities();
  // Called directly, so neither the poll nor the 500 ms delay comes between the call and its
  // effect.
  act->startActivity("numbers");
  EXPECT_TRUE(act->startGuarded());
  // The value serves as a mark: a new plan would replace the entry and lose the 3.
  fx.lesson().plan[0].played = 3;
  act->startActivity("numbers");  // within 2000 ms
  // The guard covers the plan only; the service is still asked to start the second time.
  EXPECT_EQ(fx.events("start").size(), 2u);
  EXPECT_EQ(fx.lesson().plan[0].played, 3) << "no new plan";
  fx.driver->advance(2100);
  EXPECT_FALSE(act->startGuarded());
}

TEST(LessonLinkFlowTest, BuilderPlanIsReplacedByALink) {
  ClassKitFixture fx;
  fx.showMenu();
  fx.lesson().plan = {{"time", 3, 0}, {"body", 2, 0}};
  // idx counts from one, so this starts the first entry, "time".
  fx.lesson().idx = 1;
  fx.lesson().start();
  fx.driver->advance(500);
  ASSERT_EQ(fx.scene(), "time");
  EXPECT_TRUE(fx.events("progress").empty()) << "a Builder plan reports nothing";
  fx.openLink("vexlor://density");
  fx.driver->advance(2500);
  EXPECT_EQ(fx.scene(), "density");
  ASSERT_EQ(fx.lesson().plan.size(), 1u);
  EXPECT_EQ(fx.lesson().plan[0].scene, "density");
  // Progress appears only now, which shows that reporting follows the link's plan and was not
  // merely late for the Builder's.
  EXPECT_FALSE(fx.events("progress").empty());
}

}  // namespace
}  // namespace lumora::test
