// The help page: its questions file, scrolling, closing, and the support e-mail with and
// without a mail client.
#include <gtest/gtest.h>

#include <filesystem>

#include "GrownupsFixture.h"
#include "app/help.h"
#include "engine/display/Text.h"
#include "engine/native/MailForm.h"
#include "engine/native/NativeUi.h"
#include "engine/widgets/ScrollView.h"
#include "toolkit/qel.h"

namespace lumora {
namespace {

using test::GrownupsFixture;

// The bad entries sit between good ones, so finding "Phones?" for android also shows that a
// malformed entry is skipped without ending the parse. An entry without "builds" counts for every
// build asked here: win32 gets "Everywhere?" and "Desktop only?", in file order, while generic
// gets just the first.
TEST(HelpQuestions, EntriesShowOnTheirBuildsAndMalformedOnesAreSkipped) {
  const std::string text = R"({"questions": [
      {"question": "Everywhere?", "answer": "Yes."},
      {"question": "Desktop only?", "answer": "Yes.", "builds": ["win32"]},
      {"question": 7, "answer": "no"},
      {"answer": "no question"},
      "not an object",
      {"question": "Phones?", "answer": "Yes.", "builds": ["ios", "android"]}]})";
  auto generic = parseFaq(text, "generic");
  ASSERT_EQ(generic.size(), 1u);
  EXPECT_EQ(generic[0].question, "Everywhere?");
  auto desktop = parseFaq(text, "win32");
  ASSERT_EQ(desktop.size(), 2u);
  EXPECT_EQ(desktop[1].question, "Desktop only?");
  auto android = parseFaq(text, "android");
  ASSERT_EQ(android.size(), 2u);
  EXPECT_EQ(android[1].question, "Phones?");

  // In turn: no text, cut-off JSON, an array at the top level, and "questions" that is not an
  // array. Each must give an empty list rather than an exception.
  for (const char* bad : {"", "{", "[1, 2]", R"({"questions": 3})"}) {
    EXPECT_TRUE(parseFaq(bad, "generic").empty()) << bad;
  }
}

TEST(HelpQuestions, TheShippedFileHasAnswersForEveryBuild) {
  for (const char* build : {"ios", "android", "kindle", "mac", "win32", "generic"}) {
    SCOPED_TRACE(build);
    auto faq = loadFaq(build);
    EXPECT_GE(faq.size(), 8u);
    for (const auto& e : faq) {
      EXPECT_FALSE(e.question.empty());
      // Length is counted in bytes, so an answer needs at least 41. The question is printed on
      // failure to tell which entry is too short.
      EXPECT_GT(e.answer.size(), 40u) << e.question;
    }
  }
}

// Replaces the mail service's launcher with one that records its arguments, so no real program
// starts. The launcher writes to launched, which is destroyed before f, so it must not run while
// the fixture is being torn down.
struct Help : ::testing::Test {
  GrownupsFixture f;
  std::vector<std::vector<std::string>> launched;
  eng::MailForm* mail = nullptr;
  Help() {
    mail =
        &f.engine().emplaceService<eng::MailForm>(f.dir.path(), [this](const std::vector<std::string>& argv) {
          launched.push_back(argv);
          return true;
        });
  }
  // A folder that does not exist counts as zero files, so this can be asked before any mail has
  // been written.
  std::size_t outboxFiles() {
    std::error_code ec;
    if (!std::filesystem::exists(mail->outboxDir(), ec)) return 0;
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(mail->outboxDir(), ec);
         it != std::filesystem::directory_iterator(); ++it)
      ++n;
    return n;
  }
  // Reuses the engine's service if there is one and makes it otherwise, so a test can ask about
  // alerts even when nothing has shown one yet.
  eng::NativeUi& ui() {
    if (auto* n = f.engine().findService<eng::NativeUi>()) return *n;
    return f.engine().emplaceService<eng::NativeUi>(f.engine());
  }
};

TEST_F(Help, BackClosesTheHelpPageFirstAndThenTheGrownupsPage) {
  f.grownups->showParentsView();
  ASSERT_TRUE(f.driver->tapName("parents_help"));
  ASSERT_NE(f.grownups->helpPage(), nullptr);
  EXPECT_NE(f.grownups->parentsView(), nullptr);
  EXPECT_TRUE(f.driver->findByText("Email us"));
  EXPECT_TRUE(f.driver->findByText("Frequent Questions"));
  // Forgets the sounds made while opening the pages, so the click checked below can come only from
  // closing the help page.
  f.sounds.clear();
  f.app->core.back();
  EXPECT_EQ(f.grownups->helpPage(), nullptr);
  EXPECT_NE(f.grownups->parentsView(), nullptr);
  EXPECT_TRUE(f.played("click"));
  f.app->core.back();
  EXPECT_EQ(f.grownups->parentsView(), nullptr);
  EXPECT_TRUE(f.app->core.backHistory.empty());

  // The exit image closes it too.
  f.grownups->showHelp();
  ASSERT_TRUE(f.driver->tapName(kHelpExitName));
  EXPECT_EQ(f.grownups->helpPage(), nullptr);
  EXPECT_TRUE(f.app->core.backHistory.empty());
}

TEST_F(Help, TheQuestionsScrollWhileTheExitImageStaysPut) {
  f.grownups->showHelp();
  auto view = std::dynamic_pointer_cast<eng::ScrollView>(f.driver->findByName(kHelpScrollName));
  ASSERT_TRUE(view);
  // The drag below needs room to scroll; content shorter than this could stop it before the offset
  // that is checked.
  EXPECT_GT(view->scrollHeight(), 2 * f.app->screenHeight);
  auto exit = f.driver->findByName(kHelpExitName);
  ASSERT_TRUE(exit);
  eng::Bounds before = exit->contentBounds();
  // The finger moves up by 500, and the content must follow by more than 300. The wait lets any
  // remaining motion end before positions are read.
  f.driver->drag(600, 700, 600, 200, 300);
  f.driver->advance(1500);
  EXPECT_LT(view->getContentPosition().y, -300);
  eng::Bounds after = exit->contentBounds();
  EXPECT_FLOAT_EQ(after.yMin, before.yMin);
  EXPECT_FLOAT_EQ(after.xMin, before.xMin);
  // The last question is there, left-aligned in the column 130 in from each side.
  auto faq = loadFaq("generic");
  // The list is loaded for the fixture's default build, so its last entry is the one the page ends
  // with.
  auto last = f.driver->findByText(faq.back().answer);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->contentBounds().xMin, 130);
}

TEST_F(Help, TheEmailButtonOpensTheSupportMailWhenThereIsAMailClient) {
  mail->setMailClientAvailable(true);
  f.grownups->showHelp();
  ASSERT_TRUE(f.driver->tapName(kHelpEmailButtonName));
  EXPECT_FALSE(ui().isAlertShowing());
  ASSERT_EQ(outboxFiles(), 1u);
  ASSERT_EQ(launched.size(), 1u);
  // Reading the first entry without an end check relies on the assertion above that the outbox
  // holds exactly one file.
  auto entry = *std::filesystem::directory_iterator(mail->outboxDir());
  std::ifstream in(entry.path());
  std::string eml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(eml.find("Subject: Lumora (Gen)"), std::string::npos) << eml;
  EXPECT_NE(eml.find("Version: "), std::string::npos);
  EXPECT_NE(eml.find(f.app->qel.supportAddress()), std::string::npos);
  EXPECT_NE(f.grownups->helpPage(), nullptr);
}

TEST_F(Help, WithoutAMailClientTheNoMailAppAlertNamesTheAddress) {
  mail->setMailClientAvailable(false);
  f.grownups->showHelp();
  ASSERT_TRUE(f.driver->tapName(kHelpEmailButtonName));
  ASSERT_TRUE(ui().isAlertShowing());
  EXPECT_TRUE(f.driver->findByText("No Mail App"));
  EXPECT_TRUE(f.driver->findByText("Could not find the Mail app. Please email us manually at " +
                                   f.app->qel.supportAddress()));
  EXPECT_EQ(outboxFiles(), 0u);
  EXPECT_TRUE(launched.empty());
  ASSERT_TRUE(f.driver->tapText("Close"));
  f.driver->step();
  EXPECT_FALSE(ui().isAlertShowing());
  EXPECT_NE(f.grownups->helpPage(), nullptr);  // the page stays
}

}  // namespace
}  // namespace lumora
