// Linking an account from what a grown-up typed: the pair is proven by a student-list request
// before anything is kept; unlinking, linking another account, and Sync Now.
#include <sys/stat.h>

#include <optional>

#include "SyncFixture.h"
#include "app/core.h"
#include "records/sync_account.h"

namespace lumora::test {
namespace {

using Outcome = Cloud::LinkOutcome;

// Starts without a link, as a device on which no grown-up has signed in yet.
class LinkTest : public SyncTest {
 protected:
  void SetUp() override {
    SyncTest::SetUp();
    app->syncAccount.email.clear();
    app->syncAccount.mobileToken.clear();
  }

  // Starts a link and waits for its answer.
  std::optional<Cloud::LinkResult> linkWith(const std::string& email, const std::string& token) {
    std::optional<Cloud::LinkResult> result;
    cloud().link(email, token, [&](const Cloud::LinkResult& r) { result = r; });
    pump([&] { return result.has_value(); });
    return result;
  }
  SyncAccountFile file() { return SyncAccountFile(dir.path()); }
  bool fileExists() { return std::filesystem::exists(file().path()); }
  bool logHolds(const std::string& secret) {
    for (const auto& line : log)
      if (line.find(secret) != std::string::npos) return true;
    return false;
  }
  // A result row written while no account is linked: only in data.db.
  void playedBeforeLink(int slot, const std::string& lesson) { addRow(slot, lesson, 3, 1); }
};

TEST_F(LinkTest, AProvenPairIsKeptMergedAndUploads) {
  setName(1, "Mia");
  profile().setCurrent(1);
  playedBeforeLink(1, "numbers");
  playedBeforeLink(1, "spelling");
  ASSERT_TRUE(outboxIds().empty());
  server.addStudent("stu-7", "Mia", 4);
  server.addStudent("stu-8", "Leo", 9);

  // Blanks around what was typed (a pasted token) do not count.
  auto result = linkWith("  " + std::string(kEmail) + " ", std::string(kToken) + "\n");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, Outcome::Linked) << result->message;

  // The proof was the list request of that account, with the token's digest only.
  auto list = server.received("GET", "/cloud/students");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0].tokenOk);
  EXPECT_EQ(list[0].get("who"), kEmail);
  EXPECT_EQ(list[0].raw.find(kToken), std::string::npos);

  // The link: in memory, and in an owner-only file that a fresh start reads back.
  EXPECT_TRUE(cloud().canSendStats());
  EXPECT_EQ(app->syncAccount.email, kEmail);
  EXPECT_EQ(app->syncAccount.mobileToken, kToken);
  struct stat st {};
  ASSERT_EQ(::stat(file().path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  SyncAccount reread;
  ASSERT_TRUE(file().load(reread));
  EXPECT_EQ(reread.mobileToken, kToken);
  // The support e-mail names the linked account.
  EXPECT_NE(app->core.appendEmailBody().find(std::string("Account: ") + kEmail), std::string::npos);

  // The merge ran on that reply: Mia is mapped by name, Leo came in as a new child.
  EXPECT_FALSE(cloud().needSync);
  EXPECT_EQ(manager().getCloudID(1), "stu-7");
  EXPECT_EQ(nameOf(2), "Leo");
  EXPECT_EQ(manager().getCloudID(2), "stu-8");

  // The rows played before the link went up and left the outbox.
  ASSERT_TRUE(settle());
  auto results = server.results();
  EXPECT_EQ(results.size(), 2u);
  for (const auto& [key, r] : results) EXPECT_EQ(r.student, "stu-7") << key;
  EXPECT_TRUE(outboxIds().empty());
  EXPECT_EQ(dataColumn("SELECT COUNT(*) FROM stats WHERE sync = 1"), std::vector<std::string>{"2"});
  EXPECT_FALSE(logHolds(kToken));
}

// Every answer but a student list links nothing: no file, no link in memory, no merge, and one
// short line that never holds the token.
TEST_F(LinkTest, AnyOtherAnswerLinksNothingAndSaysWhy) {
  setName(1, "Mia");
  profile().setCurrent(1);
  server.addStudent("stu-7", "Mia", 4);
  struct Case {
    const char* what;
    AccountServer::Fault fault;
    std::optional<std::string> reply;  // the list's reply replaced by this text
    std::string token;
    Outcome outcome;
    std::string message;  // the start of the line shown
  };
  const std::vector<Case> cases = {
      {"wrong token", AccountServer::Fault::None, {}, "not-the-token", Outcome::Refused, "Error: Invalid token"},
      {"server error", AccountServer::Fault::Error, {}, kToken, Outcome::Refused, "Error: Service unavailable"},
      {"html page", AccountServer::Fault::Garbage, {}, kToken, Outcome::Garbled, "The account server's answer"},
      {"other type", AccountServer::Fault::Unexpected, {}, kToken, Outcome::Garbled, "Error: Unexpected result"},
      {"no list", AccountServer::Fault::None, R"({"type":"success"})", kToken, Outcome::Garbled,
       "The account server's answer"},
      {"list not a list", AccountServer::Fault::None, R"({"type":"success","students":{"_id":"x"}})", kToken,
       Outcome::Garbled, "The account server's answer"},
      {"long error", AccountServer::Fault::None, "Error: " + std::string(400, 'x'), kToken, Outcome::Refused,
       "Error: xxx"},
      {"echoed token", AccountServer::Fault::None, "Error: token " + std::string(kToken) + " refused", kToken,
       Outcome::Refused, "Error: token *** refused"},
      {"no answer in time", AccountServer::Fault::NoAnswer, {}, kToken, Outcome::TimedOut,
       "The account server did not answer in time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.setFault(c.fault);
    server.setReply("/cloud/students", c.reply);
    auto result = linkWith(kEmail, c.token);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, c.outcome);
    EXPECT_EQ(result->message.rfind(c.message, 0), 0u) << result->message;
    EXPECT_LE(result->message.size(), 200u);
    EXPECT_EQ(result->message.find(kToken), std::string::npos);
    EXPECT_EQ(result->message.find('\n'), std::string::npos);
    EXPECT_FALSE(cloud().canSendStats());
    EXPECT_TRUE(app->syncAccount.email.empty());
    EXPECT_TRUE(app->syncAccount.mobileToken.empty());
    EXPECT_FALSE(fileExists());
    EXPECT_FALSE(manager().getCloudID(1));
    EXPECT_FALSE(cloud().isLinking());
  }
  EXPECT_FALSE(logHolds(kToken));
  EXPECT_TRUE(toasts.empty());

  // No server at all on the address.
  server.setFault(AccountServer::Fault::None);
  server.setReply("/cloud/students", std::nullopt);
  std::string closed;
  {
    AccountServer gone(kEmail, kToken);
    closed = gone.base();
  }
  cloud().init(app->syncAccount, closed);
  auto result = linkWith(kEmail, kToken);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, Outcome::NoAnswer);
  EXPECT_FALSE(fileExists());

  // The same pair, once the server answers, links.
  cloud().init(app->syncAccount, server.base());
  result = linkWith(kEmail, kToken);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, Outcome::Linked);
}

TEST_F(LinkTest, WhatWasTypedIsCheckedBeforeAnyRequest) {
  struct Case {
    std::string email, token;
    bool ok;
  };
  const std::string domain = "@example.org";
  const std::vector<Case> cases = {
      {kEmail, kToken, true},
      {std::string(254 - domain.size(), 'a') + domain, kToken, true},
      {std::string(255 - domain.size(), 'a') + domain, kToken, false},
      {"", kToken, false},
      {"ann.example.org", kToken, false},
      {"ann@@example.org", kToken, false},
      {"ann@kids@example.org", kToken, false},
      {"@example.org", kToken, false},
      {"ann@", kToken, false},
      {"ann@localhost", kToken, false},
      {"ann@example.", kToken, false},
      {"ann lee@example.org", kToken, false},
      {"ann\x01@example.org", kToken, false},
      {"ann@exam\nple.org", kToken, false},
      {kEmail, "", false},
      {kEmail, "   ", false},
      {kEmail, "tok\nen", false},
      {kEmail, std::string(1025, 't'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.email + " / " + std::to_string(c.token.size()));
    const std::string why = Cloud::checkEmail(Cloud::trimmedInput(c.email)) + Cloud::checkToken(Cloud::trimmedInput(c.token));
    EXPECT_EQ(why.empty(), c.ok) << why;
    if (c.ok) continue;
    std::optional<Cloud::LinkResult> result;
    cloud().link(c.email, c.token, [&](const Cloud::LinkResult& r) { result = r; });
    ASSERT_TRUE(result);  // at once
    EXPECT_EQ(result->outcome, Outcome::Invalid);
    EXPECT_EQ(result->message, why);
  }
  EXPECT_TRUE(server.received().empty());
  EXPECT_EQ(cloud().pendingRequests(), 0u);

  // Plain http to another machine: refused before the e-mail crosses the network.
  cloud().init(app->syncAccount, "http://accounts.lumora.example");
  std::optional<Cloud::LinkResult> result;
  cloud().link(kEmail, kToken, [&](const Cloud::LinkResult& r) { result = r; });
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, Outcome::NotAllowed);
  EXPECT_EQ(cloud().pendingRequests(), 0u);
}

TEST_F(LinkTest, AReplyAfterCancelLinksNothingAndASecondLinkWaitsItsTurn) {
  server.addStudent("stu-7", "Mia", 4);
  server.setFault(AccountServer::Fault::Slow);
  server.setSlowMs(300);
  int answers = 0;
  cloud().link(kEmail, kToken, [&](const Cloud::LinkResult&) { ++answers; });
  ASSERT_TRUE(cloud().isLinking());
  std::optional<Cloud::LinkResult> second;
  cloud().link(kEmail, kToken, [&](const Cloud::LinkResult& r) { second = r; });
  ASSERT_TRUE(second);
  EXPECT_EQ(second->outcome, Outcome::Busy);

  ASSERT_TRUE(pump([&] { return !server.received("GET", "/cloud/students").empty(); }));
  cloud().cancelLink();
  EXPECT_FALSE(cloud().isLinking());
  // The server answers the list (a good one) after the cancel.
  pump([] { return false; }, std::chrono::milliseconds(700));
  EXPECT_EQ(answers, 0);
  EXPECT_FALSE(cloud().canSendStats());
  EXPECT_FALSE(fileExists());
  EXPECT_EQ(nameOf(2), "NA_TBD");
}

TEST_F(LinkTest, UnlinkKeepsChildrenResultsAndOutboxForALaterLink) {
  setName(1, "Mia");
  profile().setCurrent(1);
  server.addStudent("stu-7", "Mia", 4);
  ASSERT_EQ(linkWith(kEmail, kToken)->outcome, Outcome::Linked);
  ASSERT_TRUE(settle());
  // Two rows wait in the outbox: the server is down when they are played.
  server.setFault(AccountServer::Fault::Error, "/cloud/stats");
  addRow(1, "numbers", 5, 0);
  addRow(1, "spelling", 2, 2);
  cloud().syncStats();
  ASSERT_TRUE(settle());
  const auto waiting = outboxIds();
  ASSERT_EQ(waiting.size(), 2u);

  EXPECT_TRUE(cloud().unlink());
  EXPECT_FALSE(fileExists());
  EXPECT_EQ(app->core.appendEmailBody().find("Account:"), std::string::npos);
  EXPECT_TRUE(app->syncAccount.email.empty());
  EXPECT_TRUE(app->syncAccount.mobileToken.empty());
  EXPECT_FALSE(cloud().canSendStats());
  EXPECT_EQ(nameOf(1), "Mia");
  EXPECT_EQ(dataColumn("SELECT COUNT(*) FROM stats"), std::vector<std::string>{"2"});
  EXPECT_EQ(outboxIds(), waiting);
  // Unlinked, nothing goes out and nothing more is mirrored.
  server.clearReceived();
  addRow(1, "reading", 1, 0);
  cloud().syncStats();
  EXPECT_FALSE(cloud().syncNow([](const Cloud::SyncNowResult&) { ADD_FAILURE(); }));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(server.received().empty());
  EXPECT_EQ(outboxIds(), waiting);

  // The same account linked again: the waiting rows and the one played meanwhile go up.
  server.setFault(AccountServer::Fault::None);
  ASSERT_EQ(linkWith(kEmail, kToken)->outcome, Outcome::Linked);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(outboxIds().empty());
  EXPECT_EQ(server.results().size(), 3u);
  EXPECT_EQ(manager().getCloudID(1), "stu-7");
}

// A link of another account must not treat the children mapped for the first one as deleted
// on the server.
TEST_F(LinkTest, LinkingAnotherAccountKeepsTheChildrenAndMapsThemAfresh) {
  setName(1, "Mia");
  setName(2, "Leo");
  profile().setCurrent(1);
  server.addStudent("stu-7", "Mia", 4);
  server.addStudent("stu-8", "Leo", 9);
  ASSERT_EQ(linkWith(kEmail, kToken)->outcome, Outcome::Linked);
  ASSERT_TRUE(settle());
  ASSERT_TRUE(cloud().unlink());

  AccountServer other("bo@example.org", "other-token");
  other.addStudent("b-1", "Leo", 9);
  cloud().init(app->syncAccount, other.base());
  ASSERT_EQ(linkWith("bo@example.org", "other-token")->outcome, Outcome::Linked);
  ASSERT_TRUE(pump([&] { return cloud().pendingRequests() == 0; }));
  driver->step();
  EXPECT_EQ(nameOf(1), "Mia");
  EXPECT_EQ(nameOf(2), "Leo");
  EXPECT_EQ(manager().getCloudID(2), "b-1");
  // Mia is new to that account: offered to it, and mapped by its answer.
  ASSERT_EQ(other.received("POST", "/cloud/students/new").size(), 1u);
  EXPECT_EQ(other.received("POST", "/cloud/students/new")[0].get("name"), "Mia");
  EXPECT_TRUE(manager().getCloudID(1).has_value());
  EXPECT_NE(manager().getCloudID(1), "stu-7");
  other.release();
}

TEST_F(LinkTest, SyncNowCountsWhatTheServerConfirmed) {
  setName(1, "Mia");
  setName(3, "Ivy");  // not on the server, and the server refuses to create her
  profile().setCurrent(1);
  server.addStudent("stu-7", "Mia", 4);
  server.setFault(AccountServer::Fault::Error, "/cloud/students/new");
  ASSERT_EQ(linkWith(kEmail, kToken)->outcome, Outcome::Linked);
  ASSERT_TRUE(settle());
  server.clearReceived();
  addRow(1, "numbers", 5, 0);
  addRow(1, "spelling", 2, 2);
  addRow(1, "reading", 1, 1);
  addRow(3, "numbers", 4, 0);

  std::optional<Cloud::SyncNowResult> result;
  ASSERT_TRUE(cloud().syncNow([&](const Cloud::SyncNowResult& r) { result = r; }));
  EXPECT_TRUE(cloud().isSyncingNow());
  EXPECT_FALSE(cloud().syncNow([](const Cloud::SyncNowResult&) { ADD_FAILURE(); }));
  ASSERT_TRUE(pump([&] { return result.has_value(); }));
  EXPECT_EQ(result->sent, 3);
  EXPECT_EQ(result->waiting, 1);
  EXPECT_FALSE(cloud().isSyncingNow());
  EXPECT_EQ(server.received("GET", "/cloud/students").size(), 1u);
  EXPECT_EQ(server.received("POST", "/cloud/stats").size(), 3u);
  ASSERT_TRUE(settle());
  EXPECT_EQ(outboxIds().size(), 1u);

  // Uploads that fail count as waiting; nothing waiting counts as nothing sent.
  server.setFault(AccountServer::Fault::Error, "/cloud/stats");
  addRow(1, "time", 1, 0);
  result.reset();
  ASSERT_TRUE(cloud().syncNow([&](const Cloud::SyncNowResult& r) { result = r; }));
  ASSERT_TRUE(pump([&] { return result.has_value(); }));
  EXPECT_EQ(result->sent, 0);
  EXPECT_EQ(result->waiting, 2);
  ASSERT_TRUE(settle());
  server.setFault(AccountServer::Fault::None);
  manager().deleteOutboxRowsOf(1);
  manager().deleteOutboxRowsOf(3);
  result.reset();
  ASSERT_TRUE(cloud().syncNow([&](const Cloud::SyncNowResult& r) { result = r; }));
  ASSERT_TRUE(pump([&] { return result.has_value(); }));
  EXPECT_EQ(result->sent, 0);
  EXPECT_EQ(result->waiting, 0);
}

}  // namespace
}  // namespace lumora::test
