// The desktop stand-ins that need no display: link opener, e-mail form, review prompt record,
// class-activity recorder and device facts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/MainQueue.h"
#include "engine/native/ClassKit.h"
#include "engine/native/DeviceInfo.h"
#include "engine/native/LinkOpener.h"
#include "engine/native/MailForm.h"
#include "engine/native/Process.h"
#include "engine/native/ReviewPrompt.h"
#include "TempDir.h"

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

namespace {

// Binary mode keeps every "\r\n" as stored, which the e-mail tests search for. A file that cannot
// be opened reads as an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces whatever the file held. The stream closes on return, so the data can be read back at
// once.
void writeFile(const fs::path& p, const std::string& data) {
  std::ofstream out(p, std::ios::binary);
  out << data;
}

}  // namespace

// ---------------------------------------------------------------- links

TEST(LinkOpener, RefusesEverythingButWebAndMailLinks) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.org/review?id=1", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/", true},
      {"mailto:help@example.org?subject=Hi", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"JavaScript://example.org/%0Aalert(1)", false},
      {"fb://profile/123", false},
      {"ftp://example.org", false},
      {"https:///etc/passwd", false},
      {"https:", false},
      {"mailto:", false},
      {"example.org", false},
      {"-help", false},
      {"", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--help", false},
      {"https://example.org/;rm -rf ~", false},
  };
  for (const auto& c : cases) {
    Argv seen;
    bool called = false;
    // The fake launcher records the call instead of starting a program, so the test can see that a
    // refused link never gets as far as a launch.
    eng::LinkOpener opener([&](const Argv& argv) {
      called = true;
      seen = argv;
      return true;
    });
    EXPECT_EQ(opener.openURL(c.url), c.allowed) << c.url;
    EXPECT_EQ(called, c.allowed) << c.url;
    // The query must give the same answer as openURL, so that a caller can decide in advance
    // whether to offer a link.
    EXPECT_EQ(opener.canOpenURL(c.url), c.allowed) << c.url;
  }
}

TEST(LinkOpener, PassesTheUrlAsOneArgumentAndReportsLaunchFailure) {
  Argv seen;
  eng::LinkOpener opener([&](const Argv& argv) {
    seen = argv;
    return true;
  });
  // The characters $, `, & and | mean something to a shell. They must arrive unchanged because the
  // link travels as one element of the argument list.
  const std::string url = "https://example.org/a?x=$(id)&y=`id`|z";
  EXPECT_TRUE(opener.openURL(url));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "xdg-open");
  EXPECT_EQ(seen[1], url);

  eng::LinkOpener failing([](const Argv&) { return false; });
  EXPECT_FALSE(failing.openURL("https://example.org"));
  // A launcher that throws counts as a failed launch and the exception stays inside openURL. The
  // lambda needs its written return type, since a body that only throws would otherwise be deduced
  // as void.
  eng::LinkOpener throwing([](const Argv&) -> bool { throw std::runtime_error("boom"); });
  EXPECT_FALSE(throwing.openURL("https://example.org"));
}

TEST(Process, SpawnsWithoutShellAndFailsForMissingProgram) {
  TempDir dir;
  // The file name itself contains a semicolon and a second command. Split by a shell, it would
  // create "injected" in the current folder, which is checked below.
  fs::path marker = dir.path / "a;touch injected";
  // "touch" receives the whole text as one file name: no shell splits it at ';'.
  ASSERT_TRUE(eng::spawnDetached({"touch", marker.string()}));
  // The child runs on its own and may not have finished when spawnDetached returns, so the file is
  // polled for up to 200 times 10 ms, about 2 seconds.
  for (int i = 0; i < 200 && !fs::exists(marker); ++i) usleep(10000);
  EXPECT_TRUE(fs::exists(marker));
  EXPECT_FALSE(fs::exists(fs::current_path() / "injected"));
  EXPECT_FALSE(eng::spawnDetached({"lumora-no-such-program-xyz"}));
  // An empty argument list names no program and is refused.
  EXPECT_FALSE(eng::spawnDetached({}));
  EXPECT_TRUE(eng::findExecutable("lumora-no-such-program-xyz").empty());
  EXPECT_FALSE(eng::findExecutable("sh").empty());
}

// ---------------------------------------------------------------- e-mail

class MailFormTest : public ::testing::Test {
 protected:
  // Declared before the form, which is constructed from its path, and so also removed only after
  // the form is gone.
  TempDir docs;
  Argv launched;
  int launches = 0;
  // The launcher stores the arguments and counts the calls, so no mail program starts during the
  // tests.
  eng::MailForm form{docs.path, [this](const Argv& argv) {
                       launched = argv;
                       ++launches;
                       return true;
                     }};
  // The clock stands still, so messages saved in one test share the same time and their file names
  // have to differ by something else.
  void SetUp() override { form.setWallClock([] { return 1700000000123LL; }); }
};

TEST_F(MailFormTest, SavesMessageWithAttachmentsAndOpensClient) {
  form.setMailClientAvailable(true);
  fs::path zip = docs.path / "debug.zip";
  // The length is given because the data has a zero byte in the middle, where a plain C string
  // would end after four bytes. The literal's closing zero is the fifteenth byte.
  std::string binary("PK\x03\x04\0\xff\x10 binary", 15);
  writeFile(zip, binary);
  writeFile(docs.path / "data.db", "SQLite format 3");

  eng::MailMessage m;
  m.to = {"help@example.org"};
  m.subject = "Lumora Debug (generic)";
  m.body = "Version: 1.0.0\n----\n\n";
  m.attachments = {{zip, "application/zip"},
                   {docs.path / "cloud.db", "application/sql"},  // missing: skipped
                   {docs.path / "data.db", "application/sql"}};
  eng::MailResult r = form.showMailForm(m);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.clientStarted);
  // A missing attachment does not fail the message: it is listed in the result, and the two that
  // exist are still sent.
  ASSERT_EQ(r.missingAttachments.size(), 1u);
  EXPECT_EQ(r.missingAttachments[0].filename(), "cloud.db");
  EXPECT_EQ(r.file.parent_path(), docs.path / "outbox_mail");
  EXPECT_EQ(r.file.extension(), ".eml");

  std::string eml = slurp(r.file);
  EXPECT_NE(eml.find("To: help@example.org\r\n"), std::string::npos);
  EXPECT_NE(eml.find("Subject: Lumora Debug (generic)\r\n"), std::string::npos);
  EXPECT_NE(eml.find("Content-Type: multipart/mixed; boundary="), std::string::npos);
  // The body was given with bare "\n" and must be stored with "\r\n", the line ending that mail
  // messages use.
  EXPECT_NE(eml.find("Version: 1.0.0\r\n----\r\n"), std::string::npos);
  EXPECT_NE(eml.find("Content-Type: application/zip; name=\"debug.zip\""), std::string::npos);
  // Fifteen bytes encode to 20 characters, short enough for one line, so the attachment can be
  // found as a single piece between line breaks.
  EXPECT_NE(eml.find("\r\n" + eng::base64Encode(binary) + "\r\n"), std::string::npos);
  EXPECT_NE(eml.find("filename=\"data.db\""), std::string::npos);
  // Not even the name of the skipped file may appear in the saved message.
  EXPECT_EQ(eml.find("cloud.db"), std::string::npos);
  // The zip comes before the database, as given.
  EXPECT_LT(eml.find("debug.zip"), eml.find("data.db"));

  // The client gets every value as its own argument; only existing attachments.
  Argv expected{"xdg-email", "--utf8", "--subject", m.subject, "--body", m.body,
                "--attach", fs::absolute(zip).string(), "--attach",
                fs::absolute(docs.path / "data.db").string(), "help@example.org"};
  // The body goes to the client with its original "\n"; only the saved file has the converted line
  // ends. The recipient comes last, after all the options.
  EXPECT_EQ(launched, expected);
}

TEST_F(MailFormTest, WithoutClientSavesOnlyAndHeadersStayOneLine) {
  form.setMailClientAvailable(false);
  EXPECT_FALSE(form.canSendMail());
  eng::MailMessage m;
  // Only the first entry is a plain address. The second looks like a command-line option and the
  // third carries a line break with another header behind it.
  m.to = {"help@example.org", "--attach=/etc/shadow", "x@y.org\r\nBcc: evil@example.org"};
  m.subject = "Hi\r\nBcc: evil@example.org";
  m.body = "plain";
  eng::MailResult r = form.showMailForm(m);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.clientStarted);
  EXPECT_EQ(launches, 0);
  std::string eml = slurp(r.file);
  // No line of the message may begin with "Bcc:", whether the text came in through the subject or
  // through a recipient.
  EXPECT_EQ(eml.find("\r\nBcc:"), std::string::npos);
  // The line break directly after the first address shows that the other two entries were left out
  // of the header.
  EXPECT_NE(eml.find("To: help@example.org\r\n"), std::string::npos);
  // Without attachments the message is a single part, so no boundary is written.
  EXPECT_EQ(eml.find("multipart"), std::string::npos);

  // Two messages in the same second get two files.
  eng::MailResult r2 = form.showMailForm(m);
  EXPECT_NE(r.file, r2.file);
}

TEST_F(MailFormTest, DropsUnsafeAddressesFromClientArgumentsAndEncodesUtf8Subject) {
  form.setMailClientAvailable(true);
  eng::MailMessage m;
  // An argument starting with "-" would be read by the mail client as an option, so that recipient
  // is dropped while the other one is kept.
  m.to = {"-evil@example.org", "ok@example.org"};
  m.subject = "Grüße";
  eng::MailResult r = form.showMailForm(m);
  EXPECT_TRUE(r.ok);
  ASSERT_FALSE(launched.empty());
  EXPECT_EQ(launched.back(), "ok@example.org");
  for (const auto& a : launched) EXPECT_NE(a, "-evil@example.org");
  // Mail headers are plain ASCII, so a subject with other letters is written as an encoded word:
  // the character set, B for base64, then the encoded bytes.
  EXPECT_NE(slurp(r.file).find("Subject: =?UTF-8?B?" + eng::base64Encode("Grüße", 0) + "?="),
            std::string::npos);
}

TEST_F(MailFormTest, ClientThatFailsToStartIsFailure) {
  form.setMailClientAvailable(true);
  // Replaces the fixture's launcher with one that reports failure, while the client itself still
  // counts as available.
  form.setLauncher([](const Argv&) { return false; });
  eng::MailResult r = form.showMailForm({{"a@b.org"}, "s", "b", {}});
  // The result follows the launch, not the saving: ok is false although the file was written, so a
  // caller must not take it to mean that nothing was stored.
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(fs::exists(r.file));  // the message is kept in the outbox all the same
}

// The short inputs cover each padding case: one leftover byte gives "==", two give "=", and full
// groups of three give none.
TEST(Base64, MatchesKnownVectors) {
  EXPECT_EQ(eng::base64Encode(""), "");
  EXPECT_EQ(eng::base64Encode("f"), "Zg==");
  EXPECT_EQ(eng::base64Encode("fo"), "Zm8=");
  EXPECT_EQ(eng::base64Encode("foo"), "Zm9v");
  EXPECT_EQ(eng::base64Encode("foobar"), "Zm9vYmFy");
  // A hundred bytes make 34 groups of three, the last one padded, so 136 characters. The first
  // line break must come after 76 of them.
  std::string longText(100, 'a');
  std::string enc = eng::base64Encode(longText);
  EXPECT_EQ(enc.find("\r\n"), 76u);
}

// ---------------------------------------------------------------- review prompt

TEST(ReviewPrompt, RecordsEachRequestInTheDocumentsFolder) {
  TempDir docs;
  long long now = 1700000000000LL;
  {
    // The inner scope ends this object before another one opens the same folder, so the list read
    // later can come only from the file.
    eng::ReviewPrompt review(docs.path);
    // The clock captures the variable by reference, so adding 5000 below moves the second request
    // five seconds on.
    review.setWallClock([&] { return now; });
    EXPECT_TRUE(review.requestReview());
    now += 5000;
    EXPECT_TRUE(review.requestReview());
    review.setAvailable(false);
    // While unavailable, a request returns false and is not recorded, which is why the list below
    // has two entries and not three.
    EXPECT_FALSE(review.requestReview());
  }
  eng::ReviewPrompt again(docs.path);
  EXPECT_EQ(again.requests(), (std::vector<long long>{1700000000000LL, 1700000005000LL}));
  // The file also holds the first request's time as UTC text with milliseconds.
  EXPECT_NE(slurp(docs.path / "review_requests.json").find("2023-11-14T22:13:20.000Z"), std::string::npos);

  // A corrupt file is replaced rather than blocking new records.
  writeFile(docs.path / "review_requests.json", "{not json");
  EXPECT_TRUE(again.requestReview());
  // The unreadable content is given up, so the two earlier requests are gone and the list starts
  // again at one.
  EXPECT_EQ(again.requests().size(), 1u);
}

// ---------------------------------------------------------------- class activities

TEST(ClassKit, RecordsTheReportingSequence) {
  TempDir docs;
  eng::MainQueue queue;
  // With a queue, answers from createActivity are posted to it and run only when it is drained,
  // which lets the test look at the state before and after.
  eng::ClassKit ck(docs.path, &queue);
  ck.setWallClock([] { return 1000; });
  ck.uniqueDN = "com.tobbalo.lumora.";
  ck.publish({{"com.tobbalo.lumora.reading", "Reading", "exercise", "vexlor://reading"},
              {"com.tobbalo.lumora.money", "Money", "exercise", "vexlor://money"}});

  int readyCalls = 0;
  ck.createActivity("com.tobbalo.lumora.reading", [&](bool ok) {
    EXPECT_TRUE(ok);
    ++readyCalls;
    // The activity is started from inside the callback, the first moment at which it is known to
    // have been created.
    EXPECT_TRUE(ck.startActivity());
  });
  EXPECT_EQ(readyCalls, 0);  // answered later, on the event thread
  queue.drain();
  EXPECT_EQ(readyCalls, 1);
  EXPECT_TRUE(ck.isRunning());

  for (double p : {0.0, 0.25, 0.5}) {
    EXPECT_TRUE(ck.setProgress(p));
    EXPECT_TRUE(ck.save());
  }
  EXPECT_TRUE(ck.addScore({"com.tobbalo.lumora.reading", "Score", 67, 100}));
  // Progress is a fraction of the whole, so 1.5 is accepted but held at 1.0.
  EXPECT_TRUE(ck.setProgress(1.5));
  EXPECT_DOUBLE_EQ(ck.progress(), 1.0);
  EXPECT_TRUE(ck.markComplete("com.tobbalo.lumora.reading"));
  EXPECT_TRUE(ck.stopActivity());
  EXPECT_TRUE(ck.save());
  EXPECT_FALSE(ck.isRunning());
  EXPECT_TRUE(ck.isComplete("com.tobbalo.lumora.reading"));

  // Each call leaves one entry in call order, 14 in all. Counting from 0, the three progress and
  // save pairs fill places 3 to 8, so the score is at 9.
  EXPECT_EQ(ck.operations(), (std::vector<std::string>{"publish", "create", "start", "progress", "save",
                                                       "progress", "save", "progress", "save", "score",
                                                       "progress", "complete", "stop", "save"}));
  auto events = ck.events();
  EXPECT_EQ(events[9]["score"], 67);
  EXPECT_EQ(events[9]["max"], 100);
  EXPECT_EQ(events[9]["title"], "Score");
  EXPECT_EQ(events[9]["kind"], "score");
  // Place 5 is the second progress call, the one with 0.25; place 3 has 0.0 and place 7 has 0.5.
  EXPECT_EQ(events[4 + 1]["progress"], 0.25);

  // A new run sees what was published and appends to the same file.
  eng::ClassKit next(docs.path);
  EXPECT_EQ(next.published().size(), 2u);
  EXPECT_EQ(next.published()[1].universalLink, "vexlor://money");
  EXPECT_TRUE(next.save());
  // The 14 entries of the first run are read back from the folder and the save just made is the
  // fifteenth.
  EXPECT_EQ(next.operations().size(), 15u);
}

TEST(ClassKit, RefusesOperationsWithoutAnActivity) {
  TempDir docs;
  eng::ClassKit ck(docs.path);
  // No activity has been created, so nothing can be started, given progress or scored.
  EXPECT_FALSE(ck.startActivity());
  EXPECT_FALSE(ck.setProgress(0.5));
  EXPECT_FALSE(ck.addScore({"x", "Score", 1, 100}));
  EXPECT_FALSE(ck.markComplete("com.tobbalo.lumora.unknown"));
  // The result starts as true, so the false expected below can come only from the callback.
  bool answered = false, result = true;
  ck.createActivity("com.tobbalo.lumora.unknown", [&](bool ok) {
    answered = true;
    result = ok;
  });
  // This object was built without a queue, so the callback has already run by the time
  // createActivity returns.
  EXPECT_TRUE(answered);
  EXPECT_FALSE(result);
  EXPECT_TRUE(ck.currentActivity().empty());
  // Refused calls may be recorded too, but then marked as not ok; a failing event is printed in
  // full.
  for (const auto& e : ck.events()) EXPECT_FALSE(e["ok"].get<bool>()) << e.dump();
}

// ---------------------------------------------------------------- device facts

TEST(DeviceInfo, DetectsTheDesktopAndValidatesBuildKind) {
  eng::DeviceInfo d = eng::DeviceInfo::detect();
  EXPECT_EQ(d.buildKind, "generic");
  EXPECT_FALSE(d.simulator);
  EXPECT_FALSE(d.platformName.empty());
  EXPECT_FALSE(d.platformVersion.empty());
  EXPECT_EQ(d.appVersion, LUMORA_VERSION);
  EXPECT_TRUE(d.setBuildKind("win32"));
  EXPECT_EQ(d.buildKind, "win32");
  // A refused name leaves the earlier value in place, so "win32" survives both attempts. Upper and
  // lower case matter: "IOS" is not accepted as "ios".
  EXPECT_FALSE(d.setBuildKind("amiga"));
  EXPECT_FALSE(d.setBuildKind("IOS"));
  EXPECT_EQ(d.buildKind, "win32");
}

// Only the first four characters count, and they must form a number as a whole. "11.4.1" is cut to
// "11.4" and gives 11.4, while "6.1.0-13-amd64" is cut to "6.1.", which is not a number, and gives
// 0. Shorter texts are taken as they are, so "5." gives 5.
TEST(DeviceInfo, PlatformVersionNumberReadsTheFirstFourCharacters) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"12.2", 12.2}, {"11.4.1", 11.4}, {"10.3", 10.3}, {"9", 9}, {"6.1.0-13-amd64", 0},
               {"", 0},        {"abc", 0},       {"5.", 5}};
  for (const auto& c : cases) {
    eng::DeviceInfo d;
    d.platformVersion = c.text;
    EXPECT_DOUBLE_EQ(d.platformVersionNumber(), c.value) << c.text;
  }
}
