// The Account page of the grown-ups' area, driven by taps and typing against the test account
// server: the link form, its answers, Cancel while a proof runs, Sync Now and Unlink; and the
// way in from the menu through the hold gate and the PIN pad, with screenshots ("shots/").
#include <filesystem>

#include "SyncFixture.h"
#include "app/grownups.h"
#include "app/selectLevel.h"
#include "engine/native/NativeUi.h"
#include "records/account.h"
#include "records/sync_account.h"

namespace lumora::test {
namespace {

// Every test here starts with no account linked and works the page as a user would: widgets are
// looked up by name in the display tree, tapped or typed into, and pump() runs frames until the
// server's answer shows. The checks then compare the page with the cloud state, the link file and
// what the server received.
class AccountPageTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    // The base SetUp has just put a link in memory, so it has to run first and be undone here;
    // otherwise the page would open on the linked view instead of the form. No link file exists
    // yet, because link() sets only the fields.
    app->syncAccount.email.clear();
    app->syncAccount.mobileToken.clear();
    std::filesystem::create_directories(shots);
  }
  eng::NativeUi& ui() { return eng::NativeUi::of(engine()); }
  // Gives null both when nothing has that name and when the thing found is not a text field, so a
  // caller must know the form is open before using the result.
  std::shared_ptr<eng::TextField> field(const char* name) {
    return std::dynamic_pointer_cast<eng::TextField>(driver->findByName(name));
  }
  // Taps a field and types into it, as a grown-up would.
  void type(const char* fieldName, const std::string& text) {
    ASSERT_TRUE(driver->tapName(fieldName)) << fieldName;
    ASSERT_TRUE(driver->typeText(text)) << fieldName;
  }
  void fillIn(const std::string& email, const std::string& token) {
    // An ASSERT inside a helper leaves only that helper. The wrapper here, and again around fillIn
    // in the tests, stops the caller too, so nothing is typed after a failed tap.
    ASSERT_NO_FATAL_FAILURE(type(account::kEmailFieldName, email));
    ASSERT_NO_FATAL_FAILURE(type(account::kTokenFieldName, token));
  }
  std::string status() {
    auto line = driver->findByName(account::kStatusName);
    // A missing line reads as an empty string, so a wait on status() simply goes on and a
    // comparison fails with a readable message instead of a null access.
    if (!line) return {};
    auto* custom = dynamic_cast<CustomText*>(line.get());
    return custom ? custom->face()->text() : std::string();
  }
  bool pageOpen() { return driver->findByName(account::kViewName) != nullptr; }
  bool linkFile() { return std::filesystem::exists(SyncAccountFile(dir.path()).path()); }
  void shot(const char* name) { EXPECT_TRUE(driver->screenshot((shots / name).string())) << name; }

  std::filesystem::path shots = ACCOUNT_SHOTS;
};

TEST_F(AccountPageTest, LinkingFromTheFormShowsTheLinkedAccount) {
  setName(1, "Mia");
  profile().setCurrent(1);
  // The server's student has the same name as the child in slot 1. That match is what maps slot 1
  // to stu-7 once the link is made.
  server.addStudent("stu-7", "Mia", 4);
  account::show(*app);
  driver->step();
  ASSERT_TRUE(driver->findByName(account::kLinkName));
  ASSERT_TRUE(driver->findByName(account::kCancelName));
  EXPECT_FALSE(driver->findByName(account::kSyncNowName));
  ASSERT_NO_FATAL_FAILURE(fillIn(kEmail, kToken));

  // The token shows as mask marks until Show is pressed; the display tree never holds it.
  auto token = field(account::kTokenFieldName);
  ASSERT_TRUE(token);
  // Masking changes only what is displayed; the field itself still returns the real text.
  EXPECT_EQ(token->text(), kToken);
  EXPECT_TRUE(token->isSecure());
  EXPECT_EQ(driver->dumpJson().find(kToken), std::string::npos);
  ASSERT_TRUE(driver->tapName(account::kShowTokenName));
  EXPECT_FALSE(token->isSecure());
  // Finding the token here proves that the dump does carry what the field displays, so the checks
  // that it is absent mean something.
  EXPECT_NE(driver->dumpJson().find(kToken), std::string::npos);
  ASSERT_TRUE(driver->tapName(account::kShowTokenName));
  EXPECT_EQ(driver->dumpJson().find(kToken), std::string::npos);

  ASSERT_TRUE(driver->tapName(account::kLinkName));
  EXPECT_TRUE(ui().isActivityIndicatorShown());
  EXPECT_EQ(status(), "Checking the account...");
  // The appearance of Sync Now marks success: it was absent from the form above and belongs to the
  // linked view.
  ASSERT_TRUE(pump([&] { return driver->findByName(account::kSyncNowName) != nullptr; }));
  EXPECT_FALSE(ui().isActivityIndicatorShown());
  EXPECT_TRUE(cloud().canSendStats());
  EXPECT_TRUE(linkFile());
  EXPECT_EQ(manager().getCloudID(1), "stu-7");
  EXPECT_TRUE(driver->findByText(kEmail));
  EXPECT_TRUE(driver->findByName(account::kUnlinkName));
  EXPECT_FALSE(driver->findByName(account::kTokenFieldName));
  EXPECT_EQ(driver->dumpJson().find(kToken), std::string::npos);
  // The sink was set before the App was built, so this covers the log from start-up on, not just
  // the link.
  for (const auto& line : log) EXPECT_EQ(line.find(kToken), std::string::npos) << line;

  // Opened again, it shows the link.
  app->core.back();  // the back key
  driver->step();
  EXPECT_FALSE(pageOpen());
  account::show(*app);
  driver->step();
  EXPECT_TRUE(driver->findByName(account::kSyncNowName));
}

// A refused or failed proof, or what was typed refused before any request: the form says why
// in its status line and keeps what was typed.
TEST_F(AccountPageTest, AFailedLinkKeepsWhatWasTypedAndSaysWhy) {
  struct Case {
    const char* what;
    std::string email, token;
    AccountServer::Fault fault;
    std::string line;
    // True when a request must have reached the server; false when the input has to be stopped on
    // the device.
    bool sent;
  };
  const std::vector<Case> cases = {
      {"no @", "ann.example.org", kToken, AccountServer::Fault::None,
       "Please enter a whole e-mail, like name@example.org.", false},
      {"no token", kEmail, "", AccountServer::Fault::None, "Please enter the account's token.", false},
      {"wrong token", kEmail, "nope", AccountServer::Fault::None, "Error: Invalid token", true},
      {"garbled", kEmail, kToken, AccountServer::Fault::Garbage,
       "The account server's answer could not be read. Please try again.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.setFault(c.fault);
    // Without this, the garbled case would pass on the request left over from the wrong-token
    // case.
    server.clearReceived();
    account::show(*app);
    driver->step();
    ASSERT_NO_FATAL_FAILURE(fillIn(c.email, c.token));
    ASSERT_TRUE(driver->tapName(account::kLinkName));
    // For input refused on the device this holds after the first frame; for the other cases it
    // waits for the server's answer.
    ASSERT_TRUE(pump([&] { return !cloud().isLinking(); }));
    driver->step();
    EXPECT_EQ(status(), c.line);
    EXPECT_EQ(server.received().empty(), !c.sent);
    EXPECT_FALSE(ui().isActivityIndicatorShown());
    EXPECT_FALSE(cloud().canSendStats());
    EXPECT_FALSE(linkFile());
    EXPECT_EQ(field(account::kEmailFieldName)->text(), c.email);
    EXPECT_EQ(field(account::kTokenFieldName)->text(), c.token);
    if (c.sent) shot("account_refused.png");
    app->core.back();  // the back key
    driver->step();
    // A page left open would let the next round find the old fields by name.
    ASSERT_FALSE(pageOpen());
  }
}

TEST_F(AccountPageTest, WhileTheProofRunsTapsAreRefusedAndCancelStillCloses) {
  server.addStudent("stu-7", "Mia", 4);
  server.setFault(AccountServer::Fault::Slow);
  // The delay stays below the fixture's 600 ms request time-out, so the late reply is a good one
  // and not a time-out. The 700 ms of frames after Cancel leave it ample time to arrive.
  server.setSlowMs(300);
  account::show(*app);
  driver->step();
  ASSERT_NO_FATAL_FAILURE(fillIn(kEmail, kToken));
  ASSERT_TRUE(driver->tapName(account::kLinkName));
  ASSERT_TRUE(cloud().isLinking());
  ASSERT_TRUE(driver->tapName(account::kLinkName));  // a second tap
  ASSERT_TRUE(pump([&] { return !server.received("GET", "/cloud/students").empty(); }));
  ASSERT_TRUE(driver->tapName(account::kCancelName));
  EXPECT_FALSE(pageOpen());
  EXPECT_FALSE(ui().isActivityIndicatorShown());
  // The good reply comes after the page has gone.
  pump([] { return false; }, std::chrono::milliseconds(700));
  // Exactly one request shows that the second tap on Link started nothing.
  EXPECT_EQ(server.received("GET", "/cloud/students").size(), 1u);
  EXPECT_FALSE(cloud().canSendStats());
  EXPECT_FALSE(linkFile());
  EXPECT_EQ(nameOf(2), "NA_TBD");
  // Closing by Cancel must also take the page's entry off the back history, or the next back key
  // would act on a page that is gone.
  EXPECT_TRUE(app->core.backHistory.empty());
}

TEST_F(AccountPageTest, SyncNowSaysWhatWasSentAndUnlinkKeepsTheChildren) {
  setName(1, "Mia");
  profile().setCurrent(1);
  server.addStudent("stu-7", "Mia", 4);
  link();
  // link() fills only the memory, so the file is written here to give Unlink something to remove.
  ASSERT_TRUE(SyncAccountFile(dir.path()).save(app->syncAccount));
  manager().addUserToDB("Mia", 4, "stu-7", 1);
  // The rows must come after the link, since rows played while unlinked do not enter the outbox,
  // and after the mapping, since a child without one has its rows left waiting.
  addRow(1, "numbers", 5, 0);
  addRow(1, "spelling", 2, 1);
  ASSERT_EQ(outboxIds().size(), 2u);

  account::show(*app);
  driver->step();
  ASSERT_TRUE(driver->tapName(account::kSyncNowName));
  ASSERT_TRUE(pump([&] { return status() == "2 results sent."; })) << status();
  EXPECT_FALSE(ui().isActivityIndicatorShown());
  EXPECT_EQ(server.results().size(), 2u);
  ASSERT_TRUE(driver->tapName(account::kSyncNowName));
  ASSERT_TRUE(pump([&] { return status() == "No results were waiting to be sent."; })) << status();
  shot("account_linked.png");

  // Unlink asks first; "Cancel" keeps the link.
  ASSERT_TRUE(settle());
  // Only uploads fail from here on, so the third row stays in the outbox through the unlink.
  server.setFault(AccountServer::Fault::Error, "/cloud/stats");
  addRow(1, "reading", 1, 1);
  ASSERT_TRUE(driver->tapName(account::kUnlinkName));
  ASSERT_TRUE(ui().isAlertShowing());
  // Buttons are pressed by number: 2 keeps the link, 1 confirms the unlink.
  ASSERT_TRUE(ui().pressAlertButton(ui().topAlert(), 2));
  driver->step();
  EXPECT_TRUE(cloud().canSendStats());
  ASSERT_TRUE(driver->tapName(account::kUnlinkName));
  ASSERT_TRUE(ui().pressAlertButton(ui().topAlert(), 1));
  driver->step();
  EXPECT_FALSE(cloud().canSendStats());
  EXPECT_FALSE(linkFile());
  EXPECT_TRUE(app->syncAccount.mobileToken.empty());
  EXPECT_EQ(nameOf(1), "Mia");
  // Three rows were played and two were confirmed by the server, so one still waits here, while
  // the local table below keeps all three.
  EXPECT_EQ(outboxIds().size(), 1u);
  EXPECT_EQ(dataColumn("SELECT COUNT(*) FROM stats"), std::vector<std::string>{"3"});
  // The page is the link form again, empty.
  ASSERT_TRUE(driver->findByName(account::kLinkName));
  EXPECT_TRUE(field(account::kEmailFieldName)->text().empty());
}

// The way a grown-up gets there: hold the grown-ups button on the menu, through the PIN pad,
// the Account button, then typing into the form.
TEST_F(AccountPageTest, FromTheMenuThroughTheHoldGateAndPin) {
  settings().setValue("account_server", server.base());
  app->onSelectLevel = false;
  app->start();
  registerMenuScenes(*app);
  // Moves the virtual clock past the start-up scenes; the next line checks that the menu was
  // reached.
  driver->advance(8000);
  ASSERT_EQ(driver->currentScene(), "selectLevel");
  ASSERT_TRUE(app->core.grownups->pins.set("2468"));

  auto button = driver->findByName(kParentsButtonName);
  ASSERT_TRUE(button);
  const eng::Vec2 c = button->contentBounds().center();
  const std::string at = std::to_string(c.x) + " " + std::to_string(c.y);
  // A drag that ends where it began is a press held in place, here for 2700, which is what the
  // hold gate asks for. The four keys tapped next spell the PIN set above.
  const std::string script = "drag " + at + " " + at + " 2700\n"
                             "wait 300\n"
                             "tap-name pinKey2\ntap-name pinKey4\ntap-name pinKey6\ntap-name pinKey8\n"
                             "wait 400\n"
                             "screenshot " + (shots / "grownups_page.png").string() + "\n"
                             "tap-name parents_account\n"
                             "wait 300\n"
                             "expect-text \"Link Account\"\n"
                             "tap-name accountEmail\n"
                             "type \"" + std::string(kEmail) + "\"\n"
                             "tap-name accountToken\n"
                             "type \"" + std::string(kToken) + "\"\n"
                             "wait 600\n"
                             "screenshot " + (shots / "account_form.png").string() + "\n";
  auto result = driver->runScript(script);
  ASSERT_TRUE(result.ok) << result.line << ": " << result.message;
  EXPECT_EQ(field(account::kTokenFieldName)->text(), kToken);
  EXPECT_EQ(driver->dumpJson().find(kToken), std::string::npos);
  // Linking is done outside the script because the answer comes from a real server in real time,
  // which pump() waits for.
  ASSERT_TRUE(driver->tapName(account::kLinkName));
  ASSERT_TRUE(pump([&] { return driver->findByName(account::kSyncNowName) != nullptr; }));
  EXPECT_TRUE(cloud().canSendStats());

  // With no field focused, typing is refused and names the line.
  driver->tap(5, 5);
  result = driver->runScript("wait 10\ntype \"x\"\n");
  EXPECT_FALSE(result.ok);
  // The wait is the script's first line and the refused typing its second, so lines count from 1.
  EXPECT_EQ(result.line, 2);
}

}  // namespace
}  // namespace lumora::test
