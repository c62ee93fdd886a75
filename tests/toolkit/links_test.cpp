// The review page, the social page and the support e-mail.
#include <gtest/gtest.h>

#include "ToolkitFixture.h"
#include "app/fileHandler.h"
#include "engine/native/NativeUi.h"

namespace lumora::test {
namespace {

// The value given after an option in an argument vector.
std::string argAfter(const std::vector<std::string>& argv, const std::string& option) {
  for (std::size_t i = 0; i + 1 < argv.size(); ++i)
    if (argv[i] == option) return argv[i + 1];
  return "<none>";
}

TEST(SupportEmailTest, SubjectPerBuildKind) {
  // A name outside the five special kinds, here "win32", is expected to appear as it stands in the
  // subject.
  const std::pair<const char*, const char*> cases[] = {
      {"ios", "Lumora (Apple)"},  {"android", "Lumora (Google)"}, {"mac", "Lumora (Mac)"},
      {"kindle", "Lumora (Kindle)"}, {"generic", "Lumora (Gen)"},  {"win32", "Lumora - win32"},
  };
  for (const auto& [build, subject] : cases) {
    SCOPED_TRACE(build);
    ToolkitFixture fx(build);
    fx.app->fileHandler.setValue("support_email", "help@school.example");
    fx.qel->sendEmail();
    // ASSERT rather than EXPECT, because mailArgs[0] is read next.
    ASSERT_EQ(fx.mailArgs.size(), 1u);
    const auto& argv = fx.mailArgs[0];
    EXPECT_EQ(argAfter(argv, "--subject"), subject);
    EXPECT_EQ(argv.back(), "help@school.example");
    EXPECT_NE(argAfter(argv, "--body").find("Version: "), std::string::npos);
    // The service is read only when findService finds it, so an engine without one also passes.
    EXPECT_FALSE(fx.engine().findService<eng::NativeUi>() &&
                 fx.engine().service<eng::NativeUi>().isAlertShowing());
  }
}

TEST(SupportEmailTest, NoMailAppShowsTheAlert) {
  ToolkitFixture fx;
  fx.engine().service<eng::MailForm>().setMailClientAvailable(false);
  fx.qel->sendEmail();
  EXPECT_TRUE(fx.mailArgs.empty());
  auto& native = fx.engine().service<eng::NativeUi>();
  ASSERT_EQ(native.alertCount(), 1u);
  EXPECT_TRUE(fx.driver->findByText("No Mail App"));
  EXPECT_TRUE(fx.driver->findByText("Could not find the Mail app. Please email us manually at " +
                                    fx.qel->supportAddress()));
  EXPECT_TRUE(fx.driver->tapText("Close"));
  EXPECT_EQ(native.alertCount(), 0u);
}

// timesopened doubles as the done mark: it becomes -1 only once the page has opened, and a failed
// attempt leaves it at 0.
TEST(ReviewLinkTest, OnlyAnOpenedPageCountsAsDone) {
  ToolkitFixture fx("android");
  fx.app->reviewLink = "https://store.example/review/lumora";
  fx.linksOpen = false;
  EXPECT_FALSE(fx.qel->reviewGame());
  ASSERT_EQ(fx.links.size(), 1u);
  EXPECT_EQ(fx.links[0], "https://store.example/review/lumora");
  // The fallback 99 matches neither 0 nor -1, so a stored value that is not a number fails the
  // check.
  EXPECT_EQ(fx.app->fileHandler.getValue("timesopened", 0).numberOr(99), 0) << "the rate button stays";

  fx.linksOpen = true;
  EXPECT_TRUE(fx.qel->reviewGame());
  EXPECT_EQ(fx.app->fileHandler.getValue("timesopened", 0).numberOr(99), -1);
}

TEST(ReviewLinkTest, RefusedAddressIsNotDone) {
  ToolkitFixture fx;
  fx.app->reviewLink = "file:///etc/passwd";
  EXPECT_FALSE(fx.qel->reviewGame());
  // Unlike the failed opening above, which still records one link, a file: address must be turned
  // down before any attempt to open it.
  EXPECT_TRUE(fx.links.empty());
  EXPECT_EQ(fx.app->fileHandler.getValue("timesopened", 0).numberOr(99), 0);
}

TEST(SocialLinkTest, AppLinkFirstOnIosOnlyThenTheWebPage) {
  {
    ToolkitFixture fx("ios");
    fx.app->fileHandler.setValue("social_app_link", "https://app.social.example/page/9");
    fx.qel->gotoFacebook();
    ASSERT_EQ(fx.links.size(), 1u);
    EXPECT_EQ(fx.links[0], "https://app.social.example/page/9");
  }
  {
    // The app link cannot be opened here (not a web address): the web page instead.
    ToolkitFixture fx("ios");
    fx.qel->gotoFacebook();
    ASSERT_EQ(fx.links.size(), 1u);
    EXPECT_EQ(fx.links[0], fx.qel->socialWebLink());
  }
  {
    // The same setting as in the first block, so only the build kind can account for the web page
    // being chosen.
    ToolkitFixture fx("android");
    fx.app->fileHandler.setValue("social_app_link", "https://app.social.example/page/9");
    fx.qel->gotoFacebook();
    ASSERT_EQ(fx.links.size(), 1u);
    EXPECT_EQ(fx.links[0], fx.qel->socialWebLink());
  }
}

}  // namespace
}  // namespace lumora::test
