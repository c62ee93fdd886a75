// The requests the sync sends: paths, fields in order, their encoding, the token's subject,
// the header, and that nothing goes out without a complete link.
#include <sys/stat.h>

#include "SyncFixture.h"
#include "engine/net/WebClient.h"
#include "records/sync_account.h"

namespace lumora::test {
namespace {

using Names = std::vector<std::string>;

TEST_F(SyncTest, ListRequestCarriesEncodedFieldsInOrderAndTheEmailsToken) {
  cloud().syncStudents();
  ASSERT_TRUE(settle());
  auto got = server.received("GET", "/cloud/students");
  ASSERT_EQ(got.size(), 1u);
  const auto& r = got[0];
  const std::string now = r.get("now");
  EXPECT_EQ(now, nowText());
  EXPECT_EQ(r.raw, "who=ann%2Bkids%40example.org&now=" + now + "&token=" + server.tokenFor(kEmail, now));
  EXPECT_EQ(r.get("token").size(), 32u);
  EXPECT_TRUE(r.tokenOk);
  EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
  EXPECT_FALSE(cloud().needSync);
}

// Each request of a mapped child: its path, fields in order, and the subject its token was
// computed from (the server checks the token against that subject).
TEST_F(SyncTest, EveryRequestHasItsFieldsOrderAndTokenSubject) {
  const std::string name = "Zoë & Max";
  mapChild(2, "stu/1 x", name, 7);
  addRow(2, "numbers", 4, 1, 3);
  const std::string row = std::to_string(outboxIds().at(0));

  cloud().createStudentFromLocal(2);
  cloud().updateStudent(2);
  cloud().syncStats();
  ASSERT_TRUE(settle());
  bool called = false;
  cloud().getStats(2, [&](const std::string*) { called = true; });
  ASSERT_TRUE(pump([&] { return called; }));
  cloud().deleteStudent(2);
  ASSERT_TRUE(settle());

  struct Case {
    const char* method;
    const char* path;
    Names fields;
    std::string subject;
  };
  const std::vector<Case> cases = {
      {"POST", "/cloud/students/new", {"who", "name", "now", "token", "avatar", "source"}, name},
      {"POST", "/cloud/students/edit", {"student", "now", "token", "name", "avatar"}, "stu/1 x"},
      {"POST",
       "/cloud/stats",
       {"student", "row", "now", "token", "lesson", "source", "date", "right", "wrong", "played"},
       row},
      {"GET", "/cloud/stats", {"student", "now", "token", "source"}, "stu/1 x"},
      {"POST", "/cloud/students/delete", {"student", "now", "token"}, "stu/1 x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    auto got = server.received(c.method, c.path);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].names(), c.fields);
    EXPECT_EQ(got[0].subject, c.subject);
    EXPECT_TRUE(got[0].tokenOk);
    EXPECT_EQ(got[0].contentType, "application/x-www-form-urlencoded");
  }

  // Values, encoded the one way: unreserved characters as they are, the rest %XX.
  auto create = server.received("POST", "/cloud/students/new")[0];
  EXPECT_NE(create.raw.find("&name=Zo%C3%AB%20%26%20Max&"), std::string::npos) << create.raw;
  EXPECT_EQ(create.get("who"), kEmail);
  EXPECT_EQ(create.get("avatar"), "7");
  EXPECT_EQ(create.get("source"), "lumora");
  auto edit = server.received("POST", "/cloud/students/edit")[0];
  EXPECT_EQ(edit.raw.substr(0, 20), "student=stu%2F1%20x&");
  EXPECT_EQ(edit.get("name"), name);
  auto upload = server.received("POST", "/cloud/stats")[0];
  EXPECT_EQ(upload.get("student"), "stu/1 x");
  EXPECT_EQ(upload.get("lesson"), "numbers");
  EXPECT_EQ(upload.get("date"), today());
  EXPECT_EQ(upload.get("right"), "4");
  EXPECT_EQ(upload.get("wrong"), "1");
  EXPECT_EQ(upload.get("played"), "3");
  EXPECT_EQ(server.received("GET", "/cloud/stats")[0].get("source"), "lumora");

  // The account token itself never went anywhere: not into a request, not into the log.
  for (const auto& r : server.received()) EXPECT_EQ(r.raw.find(kToken), std::string::npos);
  for (const auto& line : log) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
}

TEST_F(SyncTest, NoCompleteLinkSendsNothingAndMirrorsNothing) {
  mapChild(1, "s1", "Ann");
  for (auto [email, token] : {std::pair<const char*, const char*>{"", kToken}, {kEmail, ""}, {"", ""}}) {
    SCOPED_TRACE(std::string("email '") + email + "' token '" + token + "'");
    link(email, token);
    EXPECT_FALSE(cloud().canSendStats());
    addRow(1, "numbers", 1, 0);
    cloud().syncStudents();
    cloud().createStudentFromLocal(1);
    cloud().updateStudent(1);
    cloud().syncStats();
    bool gotNothing = false;
    cloud().getStats(1, [&](const std::string* reply) { gotNothing = reply == nullptr; });
    EXPECT_TRUE(gotNothing);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(server.received().empty());
    EXPECT_TRUE(outboxIds().empty());
  }
  // The rows written meanwhile wait with sync 0 and go up once the link is back.
  EXPECT_EQ(dataColumn("SELECT COUNT(*) FROM stats WHERE sync = 0"), Names{"3"});
  link();
  cloud().syncStats();
  ASSERT_TRUE(settle());
  EXPECT_EQ(server.results().size(), 3u);
  EXPECT_TRUE(outboxIds().empty());
  EXPECT_EQ(dataColumn("SELECT COUNT(*) FROM stats WHERE sync = 0"), Names{"0"});
}

TEST(CloudServerAddress, OnlyHttpsOrThisMachine) {
  struct Case {
    const char* base;
    bool allowed;
  };
  for (const Case& c : std::vector<Case>{{"https://accounts.lumora.example", true},
                                         {"https://10.0.0.1:8443/api", true},
                                         {"http://127.0.0.1:8080", true},
                                         {"http://localhost", true},
                                         {"http://[::1]:9000", true},
                                         {"http://accounts.lumora.example", false},
                                         {"http://127.0.0.1.evil.example", false},
                                         {"http://localhost.evil.example/", false},
                                         {"http://127.0.0.1@evil.example/", false},
                                         {"ftp://127.0.0.1", false},
                                         {"", false}}) {
    EXPECT_EQ(Cloud::isAllowedServer(c.base), c.allowed) << c.base;
  }
}

TEST_F(SyncTest, PlainHttpToAnotherHostSendsNothing) {
  mapChild(1, "s1", "Ann");
  cloud().init(app->syncAccount, "http://accounts.lumora.example");
  addRow(1, "numbers", 1, 0);
  cloud().syncStudents();
  cloud().syncStats();
  ASSERT_TRUE(settle());
  EXPECT_EQ(cloud().pendingRequests(), 0u);
  // The rows wait in the outbox for a server that may be reached.
  EXPECT_EQ(outboxIds().size(), 1u);
}

TEST_F(SyncTest, TheLinkIsKeptInAnOwnerOnlyFileNotInSettings) {
  SyncAccountFile file(dir.path());
  ASSERT_TRUE(file.save(app->syncAccount));
  struct stat st {};
  ASSERT_EQ(::stat(file.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No settings file holds the token.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path() == file.path() || entry.path().extension() != ".txt") continue;
    EXPECT_EQ(dir.read(entry.path().filename().string()).find(kToken), std::string::npos) << entry.path();
  }

  // A fresh start reads it back into an empty link; a file others could read is narrowed.
  ::chmod(file.path().c_str(), 0644);
  SyncAccount fresh;
  cloud().init(fresh, server.base());
  EXPECT_EQ(fresh.email, kEmail);
  EXPECT_EQ(fresh.mobileToken, kToken);
  ASSERT_EQ(::stat(file.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Malformed links are neither kept nor read.
  SyncAccount bad;
  bad.email = "a@b.c\nevil";
  bad.mobileToken = "x";
  EXPECT_FALSE(file.save(bad));
  dir.write(SyncAccountFile::kFileName, R"({"email":"a@b.c"})");
  SyncAccount partial;
  EXPECT_FALSE(file.load(partial));
  EXPECT_TRUE(partial.email.empty());

  file.forget(fresh);
  EXPECT_FALSE(std::filesystem::exists(file.path()));
  EXPECT_FALSE(fresh.isLinked());
  cloud().init(fresh, server.base());
  EXPECT_FALSE(cloud().canSendStats());
  cloud().init(app->syncAccount, server.base());
}

}  // namespace
}  // namespace lumora::test
