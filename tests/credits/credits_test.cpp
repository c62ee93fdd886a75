// The credits page: its buttons and links, closing, and the five-tap diagnostics e-mail with
// what its archive holds and leaves out.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/core.h"
#include "app/fileHandler.h"
#include "app/pin.h"
#include "engine/data/Database.h"
#include "engine/display/Group.h"
#include "engine/display/Text.h"
#include "engine/files/Paths.h"
#include "engine/native/NativeUi.h"
#include "tests/toolkit/ToolkitFixture.h"
#include "toolkit/credits.h"

namespace lumora::test {
namespace {

namespace fs = std::filesystem;

std::string argAfter(const std::vector<std::string>& argv, const std::string& option) {
  for (std::size_t i = 0; i + 1 < argv.size(); ++i)
    if (argv[i] == option) return argv[i + 1];
  return "<none>";
}

// Collects the value of each --attach in command-line order, so a comparison with an expected list
// checks the order of the attachments as well as their names.
std::vector<std::string> attachments(const std::vector<std::string>& argv) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i + 1 < argv.size(); ++i)
    if (argv[i] == "--attach") out.push_back(argv[i + 1]);
  return out;
}

// Binary mode keeps the bytes unchanged. A file that can't be opened gives an empty text, not an
// error, so a search in it finds nothing.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every entry of an archive: name -> bytes.
std::map<std::string, std::string> readZip(const fs::path& file) {
  std::map<std::string, std::string> out;
  int err = 0;
  // ZIP_CHECKCONS makes libzip check the archive's structure on opening, so a half-written archive
  // already fails here.
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  EXPECT_NE(z, nullptr) << "libzip error " << err;
  // EXPECT_NE only records the failure and goes on, and ASSERT_NE can't be used in a function that
  // returns a value, so a null handle has to leave here.
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
    std::string bytes(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    // The name is copied into the map key before zip_close, because st.name points into memory
    // that belongs to the open archive.
    out[st.name] = bytes;
  }
  zip_close(z);
  return out;
}

// Opens the credits page on construction, so a test starts with the page showing and needs no
// set-up call of its own. Sounds are recorded here as key and channel, in playing order.
struct CreditsFixture : ToolkitFixture {
  CreditsFixture() {
    qel->showCredits();
    // The hook can only be set after showCredits, which brings up the page that page() returns. It
    // captures the fixture, so it must not be called once the fixture is gone.
    page()->playSound = [this](const std::string& key, int channel) { sounds.emplace_back(key, channel); };
  }
  std::shared_ptr<CreditsPage> page() { return qel->creditsPage(); }
  std::shared_ptr<eng::DisplayObject> named(const char* name) { return driver->findByName(name); }
  // A failed ASSERT_TRUE returns from this helper only: the remaining taps are skipped and the
  // calling test goes on with a failure recorded.
  void tapLogo(int times) {
    for (int i = 0; i < times; ++i) ASSERT_TRUE(driver->tapName(kCreditsLogoName));
  }
  fs::path archive() { return engine().service<eng::Paths>().temporary() / kDebugArchiveName; }
  eng::NativeUi& native() { return engine().service<eng::NativeUi>(); }

  std::vector<std::pair<std::string, int>> sounds;
};

// Positions are compared relative to the app's screen edges and middle, so the expectations name
// offsets and not absolute coordinates.
TEST(CreditsPageTest, LayoutAndTexts) {
  CreditsFixture fx;
  const float mx = static_cast<float>(fx.app->screenMiddleX), my = static_cast<float>(fx.app->screenMiddleY);
  auto logo = fx.named(kCreditsLogoName);
  ASSERT_TRUE(logo);
  EXPECT_FLOAT_EQ(logo->x, mx);
  EXPECT_FLOAT_EQ(logo->y, my - 234);
  // The width follows from the image's proportions at a height of 250 (about 1.407 to 1) and is a
  // rounded number here, hence the tolerance.
  EXPECT_NEAR(logo->width(), 351.67, 0.01);
  EXPECT_FLOAT_EQ(logo->height(), 250);
  auto exit = fx.named(kCreditsExitName);
  ASSERT_TRUE(exit);
  EXPECT_FLOAT_EQ(exit->x, static_cast<float>(fx.app->screenLeft + 75));
  EXPECT_FLOAT_EQ(exit->y, static_cast<float>(fx.app->screenTop + 75));
  // Each button is paired with its horizontal offset from the middle: the three stand 200 apart in
  // one row at my - 80.
  const std::pair<const char*, float> buttons[] = {
      {kCreditsRateName, -200}, {kCreditsLikeName, 0}, {kCreditsPrivacyName, 200}};
  for (const auto& [name, dx] : buttons) {
    auto b = fx.named(name);
    ASSERT_TRUE(b) << name;
    EXPECT_FLOAT_EQ(b->x, mx + dx);
    EXPECT_FLOAT_EQ(b->y, my - 80);
  }
  for (const char* text : {"Designed and Developed by", "Rate App", "Like Us", "Privacy Policy",
                           "Attributions and Credits"}) {
    auto t = fx.driver->findByText(text);
    ASSERT_TRUE(t) << text;
    EXPECT_EQ(t->style().font, "PoetsenOne-Regular");
    EXPECT_FLOAT_EQ(t->fontSize(), 20);
    EXPECT_NEAR(t->color.r, 0.47, 1e-6);
  }
  // The caption sits 70 below its button's centre, so at my - 10.
  EXPECT_FLOAT_EQ(fx.driver->findByText("Rate App")->y, my - 80 + 70);
  // The open page holds one entry in the back history; the next test closes the page through it.
  EXPECT_EQ(fx.app->core.backHistory.size(), 1u);
}

// Closing ends the page, so each way out gets a fixture of its own. Both must remove the page from
// the display and take its entry out of the back history.
TEST(CreditsPageTest, ExitButtonAndBackKeyClose) {
  {
    CreditsFixture fx;
    ASSERT_TRUE(fx.driver->tapName(kCreditsExitName));
    EXPECT_FALSE(fx.page());
    EXPECT_FALSE(fx.driver->findByName(kCreditsPageName, false));
    EXPECT_TRUE(fx.app->core.backHistory.empty());
    EXPECT_EQ(fx.sounds, (std::vector<std::pair<std::string, int>>{{"click", 3}}));
  }
  {
    CreditsFixture fx;
    // The page is kept in a local pointer, since qel's own pointer is empty after closing and
    // close() could not be called a second time through it.
    auto page = fx.page();
    EXPECT_TRUE(fx.app->core.back());
    EXPECT_FALSE(page->isOpen());
    EXPECT_FALSE(fx.driver->findByName(kCreditsPageName, false));
    EXPECT_TRUE(fx.app->core.backHistory.empty());
    page->close();  // a second close does nothing
    // One sound for two closes shows that the second call returned before its effects.
    EXPECT_EQ(fx.sounds.size(), 1u);
  }
}

// The links list grows through the whole test, so its indexes follow the taps: 0 review, 1 social,
// 2 policy, 3 and 4 attributions. A step added in between shifts the later ones.
TEST(CreditsPageTest, ButtonsAlertsAndLinks) {
  CreditsFixture fx;
  // Both links are set after the fixture has opened the page, so the test passes only if the page
  // looks them up at the tap and not when it is built.
  fx.app->reviewLink = "https://store.example/review";
  fx.app->fileHandler.setValue("privacy_link", "https://lumora.example/privacy-policy");

  // Rate App: the alert; "Email Us" is the help page's support e-mail, not the diagnostics one.
  ASSERT_TRUE(fx.driver->tapName(kCreditsRateName));
  EXPECT_EQ(fx.sounds.back(), (std::pair<std::string, int>{"pop", 0}));
  EXPECT_TRUE(fx.driver->findByText("Rate Game"));
  ASSERT_TRUE(fx.driver->tapText("Email Us"));
  ASSERT_EQ(fx.mailArgs.size(), 1u);
  // The subject tells the two e-mails apart: this one has no attachments, while the diagnostics
  // mail is "Lumora Debug (generic)" and carries three.
  EXPECT_EQ(argAfter(fx.mailArgs[0], "--subject"), "Lumora (Gen)");
  EXPECT_TRUE(attachments(fx.mailArgs[0]).empty());
  ASSERT_TRUE(fx.driver->tapName(kCreditsRateName));
  ASSERT_TRUE(fx.driver->tapText("Review Game"));
  ASSERT_EQ(fx.links.size(), 1u);
  EXPECT_EQ(fx.links.back(), "https://store.example/review");

  // Like Us: the social page.
  ASSERT_TRUE(fx.driver->tapName(kCreditsLikeName));
  EXPECT_EQ(fx.links.back(), fx.qel->socialWebLink());

  // Privacy Policy: "Close" does nothing, "View Policy" opens the policy.
  ASSERT_TRUE(fx.driver->tapName(kCreditsPrivacyName));
  EXPECT_TRUE(fx.driver->findByText("To read our complete Privacy Policy, tap below."));
  ASSERT_TRUE(fx.driver->tapText("Close"));
  // Still the review and social links, so "Close" opened nothing.
  EXPECT_EQ(fx.links.size(), 2u);
  ASSERT_TRUE(fx.driver->tapName(kCreditsPrivacyName));
  ASSERT_TRUE(fx.driver->tapText("View Policy"));
  EXPECT_EQ(fx.links.back(), "https://lumora.example/privacy-policy");

  // Both attribution lines open the attributions page.
  ASSERT_TRUE(fx.driver->tapName(kCreditsAttributionsName));
  ASSERT_TRUE(fx.driver->tapName(kCreditsAttributionsLinkName));
  // The size is asserted before indexes 3 and 4 are read, as a missing link would otherwise be
  // read out of range.
  ASSERT_EQ(fx.links.size(), 5u);
  EXPECT_EQ(fx.links[3], fx.app->fileHandler.getValue("attributions_link", "").text());
  EXPECT_EQ(fx.links[4], fx.links[3]);
  EXPECT_TRUE(fx.page()) << "the page stays open";
}

TEST(CreditsDiagnosticsTest, LogoTapsCountPerOpeningAndReachNothingBelow) {
  CreditsFixture fx;
  int coverTouches = 0;
  auto cover = fx.named(kCreditsCoverName);
  ASSERT_TRUE(cover);
  // The comma expression counts the touch and then gives true as the listener's result. The
  // counter stays at 0 only if the logo keeps its taps from the cover.
  cover->addEventListener("touch", [&](eng::TouchEvent&) { return ++coverTouches, true; });
  // Four taps are one short of a run, so the count can still be seen; the fifth would set it back
  // to 0.
  fx.tapLogo(4);
  EXPECT_EQ(fx.page()->state().tapCount, 4);
  EXPECT_EQ(coverTouches, 0);
  fx.page()->close();

  // Reopened: the count starts again, so one more tap starts nothing.
  fx.qel->showCredits();
  EXPECT_EQ(fx.page()->state().tapCount, 0);
  // Had the four earlier taps been kept, this one would be the fifth and start a run. The four
  // further down complete five within the new opening.
  fx.tapLogo(1);
  // A run sends its mail 300 ms after the fifth tap, so after 1000 ms an empty list means no run
  // and not a late one.
  fx.driver->advance(1000);
  EXPECT_TRUE(fx.mailArgs.empty());
  fx.tapLogo(4);
  fx.driver->advance(1000);
  EXPECT_EQ(fx.mailArgs.size(), 1u);
}

TEST(CreditsDiagnosticsTest, TenTapsDuringOneRunStartOneRun) {
  CreditsFixture fx;
  auto page = fx.page();
  // Calls the handler directly, without moving the clock, so taps six to ten arrive while the
  // first run is still waiting. They must not be counted.
  for (int i = 0; i < 10; ++i) page->logoTapped();
  EXPECT_FALSE(page->state().ready);
  EXPECT_EQ(page->state().tapCount, 0);
  EXPECT_TRUE(fx.native().isActivityIndicatorShown());
  fx.driver->advance(1000);
  // A tap count of 0 would also fit two runs of five; the single mail is what proves there was
  // one.
  EXPECT_EQ(fx.mailArgs.size(), 1u);
  EXPECT_TRUE(page->state().ready);
  EXPECT_FALSE(fx.native().isActivityIndicatorShown());
}

// The mail opens once the archive is written, with the archive and both databases attached.
TEST(CreditsDiagnosticsTest, MailFollowsTheFinishedArchive) {
  CreditsFixture fx;
  // The temporary stream closes at the end of the statement, so the old file is complete on disk
  // before the taps. Without it the check for its removal would prove nothing.
  std::ofstream(fx.archive()) << "stale archive of an earlier run";
  eng::Database cloud;  // the sync database, as the sync keeps it open
  ASSERT_TRUE(cloud.open(fx.docs() / "cloud.db"));
  fx.tapLogo(5);
  EXPECT_FALSE(fs::exists(fx.archive())) << "an old archive goes at the start";
  // The two advances lie on either side of the delay: 250 ms is too early, 400 ms in total is past
  // it.
  fx.driver->advance(250);
  EXPECT_TRUE(fx.mailArgs.empty());
  fx.driver->advance(150);  // 300 ms after the fifth tap the archive is written, then the mail
  ASSERT_EQ(fx.mailArgs.size(), 1u);
  const auto& argv = fx.mailArgs[0];
  EXPECT_EQ(argAfter(argv, "--subject"), "Lumora Debug (generic)");
  EXPECT_EQ(argv.back(), fx.qel->supportAddress());
  EXPECT_NE(argAfter(argv, "--body").find("Version: "), std::string::npos);
  // The whole list is compared, so a fourth attachment, a relative path or another order fails.
  EXPECT_EQ(attachments(argv),
            (std::vector<std::string>{fs::absolute(fx.archive()).string(),
                                      fs::absolute(fx.docs() / "cloud.db").string(),
                                      fs::absolute(fx.docs() / "data.db").string()}));
  EXPECT_TRUE(fs::exists(fx.archive()));
  EXPECT_FALSE(readZip(fx.archive()).empty());
  EXPECT_TRUE(fx.page()->state().ready);
  EXPECT_FALSE(fx.native().isActivityIndicatorShown());
}

// Fills the documents folder with settings, secrets, databases, a subfolder and a link to the
// outside, runs the diagnostics once, then checks the archive by name and by content, and the
// attached databases by their rows.
TEST(CreditsDiagnosticsTest, ArchiveHoldsSettingsButNoSecretsOrDatabases) {
  CreditsFixture fx;
  FileHandler& fh = fx.app->fileHandler;
  fh.setValue("exp_1", 7);
  fh.setValue("mute", true);
  PinStore pins(fh);
  ASSERT_TRUE(pins.set("4821"));
  pins.check("0000");  // converts the master code to its digest form
  // The stored form is read back so that the archive can be searched for exactly this text.
  const std::string pinDigest = fh.getValue("pin", "").text();
  const std::string token = "tok-5f2e9a7c";
  // The same token goes into a setting and several files, so one search finds it whichever of them
  // leaks.
  fh.setValue("account_token", token);
  std::ofstream(fx.docs() / "mobileToken") << token;
  std::ofstream(fx.docs() / "account_link") << "{\"email\":\"a@b.example\",\"token\":\"" << token << "\"}";
  std::ofstream(fx.docs() / ".account_link.tmp-Ab12Cd") << token;  // left by an interrupted write
  std::ofstream(fx.docs() / ".exp_1.txt.tmp-Zz9") << "8";           // not a secret: may go
  fs::create_directories(fx.docs() / "notes");
  std::ofstream(fx.docs() / "notes" / "inner.txt") << "inside a folder";
  std::ofstream(fx.root.path() / "outside.txt") << "not the app's";
  // The link lies in the folder but its target does not, so packing it would carry a file from
  // elsewhere.
  fs::create_symlink(fx.root.path() / "outside.txt", fx.docs() / "outside_link.txt");

  // Both databases open with rows still in their write-ahead logs, as while the app runs.
  eng::Database data, cloud;
  ASSERT_TRUE(data.open(fx.docs() / "data.db"));
  ASSERT_TRUE(data.exec("CREATE TABLE probe (id INTEGER PRIMARY KEY, lesson TEXT)"));
  for (const char* l : {"numbers", "time", "money"}) {
    ASSERT_TRUE(data.exec("INSERT INTO probe (lesson) VALUES (?)", {l}));
  }
  ASSERT_TRUE(cloud.open(fx.docs() / "cloud.db"));
  ASSERT_TRUE(cloud.exec("CREATE TABLE probe (uid INTEGER, student TEXT)"));
  ASSERT_TRUE(cloud.exec("INSERT INTO probe VALUES (1, 's-77')"));
  // The log must exist at this point, or the row counts at the end would say nothing about the
  // checkpoint.
  ASSERT_TRUE(fs::exists(fx.docs() / "data.db-wal"));

  fx.tapLogo(5);
  fx.driver->advance(1000);
  ASSERT_EQ(fx.mailArgs.size(), 1u);

  auto entries = readZip(fx.archive());
  // Asserted first because entries["exp_1.txt"] would insert a missing name and so change the size
  // compared with fileList below.
  ASSERT_TRUE(entries.count("exp_1.txt"));
  EXPECT_EQ(entries["exp_1.txt"], "7");
  EXPECT_TRUE(entries.count("mute.txt"));
  for (const char* left : {"pin.txt", "master_pin.txt", "account_token.txt", "mobileToken", "account_link",
                           ".account_link.tmp-Ab12Cd", "data.db",
                           "data.db-wal", "data.db-shm", "cloud.db", "cloud.db-wal", "cloud.db-shm",
                           "notes", "notes/inner.txt", "outside_link.txt"}) {
    EXPECT_FALSE(entries.count(left)) << left;
  }
  // The names alone can't show a secret copied into a permitted file, so the bytes of each entry
  // are searched too. The word "pbkdf2" covers digests whose value isn't read here.
  for (const auto& [name, bytes] : entries) {
    EXPECT_EQ(bytes.find(token), std::string::npos) << name;
    EXPECT_EQ(bytes.find(pinDigest), std::string::npos) << name;
    EXPECT_EQ(bytes.find("pbkdf2"), std::string::npos) << name;
  }
  EXPECT_EQ(fx.page()->state().fileList.size(), entries.size());

  // The attached database files hold every row by themselves: the logs were checkpointed.
  for (const auto& [file, table, rows] :
       {std::tuple{"data.db", "probe", 3}, std::tuple{"cloud.db", "probe", 1}}) {
    SCOPED_TRACE(file);
    // Only the main file is copied, under a new name and without its -wal file, so SQLite has no
    // log to take missing rows from.
    fs::path copy = fx.root.path() / (std::string("copy-") + file);
    fs::copy_file(fx.docs() / file, copy);
    eng::Database alone;
    ASSERT_TRUE(alone.open(copy));
    auto row = alone.queryRow(std::string("SELECT COUNT(*) FROM ") + table);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->getInt(0), rows);
  }

  // What the mail carries: the archive and the two databases, nothing else.
  std::string eml;
  for (const auto& e : fs::directory_iterator(fx.docs() / "outbox_mail")) eml = readFile(e.path());
  EXPECT_NE(eml.find("filename=\"debug.zip\""), std::string::npos);
  EXPECT_NE(eml.find("filename=\"cloud.db\""), std::string::npos);
  EXPECT_NE(eml.find("filename=\"data.db\""), std::string::npos);
  EXPECT_EQ(eml.find(token), std::string::npos);
}

// The set can hold only fixed names. Temporary files end in a varying suffix, so those are tried
// on isExcludedFromDiagnostics alone.
TEST(CreditsDiagnosticsTest, ExcludedNamesAreListed) {
  ToolkitFixture fx;
  auto names = diagnosticsExcludedNames(fx.app->fileHandler);
  for (const char* n : {".", "..", "cloud.db", "data.db", "data.db-wal", "cloud.db-journal", "pin.txt",
                        "master_pin.txt", "account_token.txt", "mobile_token.txt", "mobileToken.txt",
                        "account_link"}) {
    EXPECT_TRUE(names.count(n)) << n;
    EXPECT_TRUE(isExcludedFromDiagnostics(n, fx.app->fileHandler)) << n;
  }
  // A temporary file is judged by the file it was meant for: ".pin.txt.tmp-x1Y2z3" is left out
  // like pin.txt, while ".exp_1.txt.tmp-abc" below may go like exp_1.txt.
  for (const char* n : {".pin.txt.tmp-x1Y2z3", ".account_link.tmp-QQQQQQ", ".master_pin.txt.tmp-1"}) {
    EXPECT_TRUE(isExcludedFromDiagnostics(n, fx.app->fileHandler)) << n;
  }
  // "pinwheel.txt" guards against matching by the start of a name.
  for (const char* n : {"exp_1.txt", "mute.txt", ".exp_1.txt.tmp-abc", "pinwheel.txt"}) {
    EXPECT_FALSE(isExcludedFromDiagnostics(n, fx.app->fileHandler)) << n;
  }
}

TEST(CreditsDiagnosticsTest, RunGoesOnAfterThePageClosesAndWithoutMailApp) {
  {
    CreditsFixture fx;
    fx.tapLogo(5);
    // The page closes within the 300 ms wait, so the run must not depend on the page being open to
    // send the mail and hide the indicator.
    fx.page()->close();
    fx.driver->advance(1000);
    EXPECT_EQ(fx.mailArgs.size(), 1u);
    EXPECT_FALSE(fx.native().isActivityIndicatorShown());
  }
  {
    CreditsFixture fx;
    fx.engine().service<eng::MailForm>().setMailClientAvailable(false);
    auto page = fx.page();
    fx.tapLogo(5);
    fx.driver->advance(1000);
    EXPECT_TRUE(fx.mailArgs.empty());
    EXPECT_FALSE(fx.native().isAlertShowing()) << "nothing is shown without a mail app";
    EXPECT_FALSE(fx.native().isActivityIndicatorShown());
    // A run that sends nothing must still become ready again, or later taps on this page would be
    // ignored.
    EXPECT_TRUE(page->state().ready);
  }
}

}  // namespace
}  // namespace lumora::test
