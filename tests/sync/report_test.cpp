// The Progress Report's server path: the server's rows while linked, and the local rows (after
// the right toast) whenever the request fails.
#include "SyncFixture.h"
#include "engine/display/Text.h"
#include "engine/native/NativeUi.h"
#include "records/report.h"

namespace lumora::test {
namespace {

// Gives child 1 local rows and server rows with different totals, so the number on screen tells
// which source the report was built from: 10 answers means local, 35 means the server.
class ReportTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    mapChild(1, "s1", "Ann");
    profile().setCurrent(1);
    // Local: 10 answers in 3 minutes.
    addRow(1, "numbers", 5, 5, 3);
    using eng::Json;
    // The totals the tests look for come from these rows: 30 + 2 + 3 + 0 = 35 answers, and 61 + 1
    // = 62 minutes, shown as 1 hour, 2 minutes.
    server.setReport("s1", Json::array({
                               {{"lesson", "lumora_numbers"},
                                {"createdDate", "2026-03-14T09:00:00.000Z"},
                                {"minPlayed", 61},
                                {"right", 30},
                                {"wrong", 2}},
                               {{"lesson", "spelling"},
                                {"createdDate", "2026-03-13T08:00:00Z"},
                                {"minPlayed", 1},
                                {"right", 3},
                                {"wrong", 0}},
                           }));
  }
  bool shows(const std::string& text) { return driver->findByText(text) != nullptr; }
  // Also false when no NativeUi service is found.
  bool indicatorOn() {
    auto* ui = engine().findService<eng::NativeUi>();
    return ui && ui->isActivityIndicatorShown();
  }
  // Opens the report and waits until its content is built from either source.
  void open() {
    report::showParentsView(*app);
    // Changing either fixture total means changing these texts too. A failed ASSERT leaves only
    // this helper; the calling test carries on with its own checks.
    ASSERT_TRUE(pump([&] { return shows("Questions Answered: 10") || shows("Questions Answered: 35"); }));
  }
  // Must run before the report is opened again: text left from the previous round would satisfy
  // the wait in open() at once.
  void close() {
    app->core.back();
    driver->advance(500);
  }
};

TEST_F(ReportTest, ShowsTheServersRowsWhileLinked) {
  open();
  EXPECT_TRUE(shows("Questions Answered: 35"));
  EXPECT_TRUE(shows("Total Time: 1 hour, 2 minutes"));
  EXPECT_TRUE(toasts.empty());
  EXPECT_FALSE(indicatorOn());
  auto got = server.received("GET", "/cloud/stats");
  ASSERT_EQ(got.size(), 1u);
  // The request names the child by its server id, not by the local uid 1.
  EXPECT_EQ(got[0].get("student"), "s1");
}

TEST_F(ReportTest, FallsBackToLocalRowsAfterTheToastOfEachFailure) {
  using F = AccountServer::Fault;
  const std::string connection = "Error: Connection failed, showing local progress only.";
  struct Case {
    F fault;
    std::string toast;
  };
  server.setSlowMs(1000);  // beyond the 600 ms time-out
  // NoAnswer comes last: its held request is let go only when the test ends.
  for (const Case& c : std::vector<Case>{
           {F::Error, AccountServer::kErrorText},
           {F::Garbage, connection},
           {F::Unexpected, "Error: Unexpected result (A983B), please contact " + app->qel.supportAddress()},
           {F::Slow, connection},
           {F::NoAnswer, connection}}) {
    SCOPED_TRACE(c.toast);
    // The check below compares the whole list, so a toast kept from an earlier fault would fail
    // it.
    toasts.clear();
    server.setFault(c.fault);
    open();
    EXPECT_TRUE(shows("Questions Answered: 10"));
    EXPECT_TRUE(shows("Total Time: 3 minutes"));
    EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
    EXPECT_FALSE(indicatorOn());
    close();
  }
}

TEST_F(ReportTest, AChildWithoutServerIdGetsItsLocalReportAtOnceWithoutToast) {
  setName(2, "Ben");
  // 7 and 3 make the 10 answers expected below.
  stats().init(2, "money", today(), 1, 7, 3);
  profile().setCurrent(2);
  report::showParentsView(*app);
  // A single step rather than a pump: the local report has to be there without waiting for any
  // reply.
  driver->step();
  EXPECT_TRUE(shows("Questions Answered: 10"));
  EXPECT_TRUE(toasts.empty());
  EXPECT_FALSE(indicatorOn());
  EXPECT_TRUE(server.received("GET", "/cloud/stats").empty());
}

}  // namespace
}  // namespace lumora::test
