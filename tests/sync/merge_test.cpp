// The children merge, driven by list replies of the test server over HTTP.
#include "SyncFixture.h"
#include "records/profile_forms.h"

namespace lumora::test {
namespace {

using Names = std::vector<std::string>;

std::string setting(int i, int slot) {
  return Profile::slotKey("profile_setting" + std::to_string(i) + "_", slot);
}

class MergeTest : public SyncTest {
 protected:
  void merge() {
    cloud().syncStudents();
    ASSERT_TRUE(settle());
  }
  std::vector<std::string> createdNames() {
    std::vector<std::string> out;
    for (const auto& r : server.received("POST", "/cloud/students/new")) out.push_back(r.get("name"));
    return out;
  }
  // Any result row at all: the device is no longer fresh.
  void notFresh() { addRow(30, "numbers", 1, 0); }
};

TEST_F(MergeTest, FirstLinkOnAFreshDeviceClaimsSlotOne) {
  server.addStudent("s1", "Maya", 5);
  server.addStudent("s2", "Leo", 9);
  ASSERT_EQ(profile().currentName, "Student");
  merge();
  EXPECT_FALSE(cloud().needSync);
  EXPECT_EQ(profile().currentId, 1);
  EXPECT_EQ(profile().currentName, "Maya");
  EXPECT_EQ(profile().currentAvatar, 5);
  EXPECT_EQ(text("profile_last_user"), "1");
  EXPECT_EQ(nameOf(1), "Maya");
  EXPECT_EQ(avatarOf(1), "5");
  EXPECT_EQ(nameOf(2), "Leo");
  EXPECT_EQ(avatarOf(2), "9");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(text(setting(i, 2)), "true");
  EXPECT_EQ(manager().getCloudID(1), "s1");
  EXPECT_EQ(manager().getCloudID(2), "s2");
  EXPECT_GT(menuRefreshes, 0);
  EXPECT_TRUE(createdNames().empty());
}

TEST_F(MergeTest, TheFirstStartClaimNeverTakesSlotOneFromANamedChild) {
  setName(1, "Ann");
  setName(3, "Student");
  profile().setCurrent(3);
  server.addStudent("s1", "Maya", 5);
  merge();
  EXPECT_EQ(nameOf(1), "Ann");
  EXPECT_EQ(profile().currentId, 3);
  EXPECT_EQ(nameOf(2), "Maya");
  EXPECT_EQ(manager().getCloudID(2), "s1");
}

TEST_F(MergeTest, ANameMatchIgnoresCaseAndKeepsTheLocalSpelling) {
  notFresh();
  setName(3, "maya");
  settings().setValue("profile_avatar_3", 4);
  profile().setCurrent(3);
  server.addStudent("s1", "Maya", 5);
  merge();
  EXPECT_EQ(manager().getCloudID(3), "s1");
  EXPECT_EQ(nameOf(3), "maya");
  EXPECT_EQ(avatarOf(3), "5");
  EXPECT_EQ(profile().currentName, "maya");
  EXPECT_EQ(profile().currentAvatar, 5);
  // No slot was given to the student besides the match; slot 1's first-start child is new to
  // the server and offered to it.
  EXPECT_EQ(nameOf(2), "NA_TBD");
  EXPECT_EQ(createdNames(), Names{"Student"});
}

TEST_F(MergeTest, AListNamingAChildErrorIsStillAListAndNoNameReachesTheLog) {
  notFresh();
  setName(1, "Ann");
  profile().setCurrent(1);
  server.addStudent("s1", "Ann", 3);
  server.addStudent("s9", "Error: x", 12);
  server.addStudent("s7", "Noor", 5);
  merge();
  EXPECT_EQ(manager().getCloudID(1), "s1");
  EXPECT_TRUE(manager().getCloudID(2).has_value());
  EXPECT_TRUE(manager().getCloudID(3).has_value());
  for (const auto& line : log) {
    EXPECT_EQ(line.find("Noor"), std::string::npos) << line;
    EXPECT_EQ(line.find("Error: x"), std::string::npos) << line;
  }
  // A server error text is still an error, and its words stay out of the log too.
  server.setReply("/cloud/students/new", std::string("Error: Not now for Maya"));
  setName(4, "Maya");
  log.clear();
  merge();
  EXPECT_FALSE(manager().getCloudID(4).has_value());
  ASSERT_FALSE(log.empty());
  for (const auto& line : log) EXPECT_EQ(line.find("Maya"), std::string::npos) << line;
}

TEST_F(MergeTest, NewStudentsTakeAFreeSlotAndLocalOnlyChildrenAreCreated) {
  notFresh();
  setName(1, "Ann");
  setName(2, "Ben");
  settings().setValue("profile_avatar_2", 8);
  profile().setCurrent(1);
  server.addStudent("s1", "Ann", 3);
  server.addStudent("s9", "Noor", 12);
  merge();
  EXPECT_EQ(manager().getCloudID(1), "s1");
  EXPECT_EQ(nameOf(3), "Noor");
  EXPECT_EQ(avatarOf(3), "12");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(text(setting(i, 3)), "true");
  EXPECT_EQ(manager().getCloudID(3), "s9");
  // Ben was created on the server (name and avatar as stored) and mapped by its reply.
  EXPECT_EQ(createdNames(), Names{"Ben"});
  EXPECT_EQ(server.received("POST", "/cloud/students/new")[0].get("avatar"), "8");
  ASSERT_TRUE(manager().getCloudID(2).has_value());
  EXPECT_EQ(manager().getCloudID(2)->substr(0, 4), "stu-");
  EXPECT_EQ(nameOf(2), "Ben");
}

TEST_F(MergeTest, AChildRemovedOnTheServerIsWipedHere) {
  setName(1, "Ann");
  profile().setCurrent(1);
  mapChild(1, "s1", "Ann");
  setName(2, "Ben");
  manager().addUserToDB("Ben", 6, "s2", 2);  // not on the server any more
  addRow(2, "numbers", 9, 1);
  addRow(1, "numbers", 4, 0);
  settings().setValue("bg_exp_2", 9);
  settings().setValue("bg_selected_2", 3);
  settings().setValue("fish_earned_idx_2", 5);
  settings().setValue("min_stars_2_numbers", 3);
  settings().setValue(setting(2, 2), false);
  merge();
  EXPECT_EQ(nameOf(2), "NA_TBD");
  EXPECT_EQ(avatarOf(2), "21");
  EXPECT_EQ(text(setting(2, 2)), "true");
  EXPECT_EQ(text("bg_exp_2"), "4");
  EXPECT_EQ(text("bg_selected_2"), "1");
  EXPECT_EQ(text("fish_earned_idx_2"), "1");
  EXPECT_EQ(text("min_stars_2_numbers"), "0");
  EXPECT_EQ(dataColumn("SELECT COUNT(*) FROM stats WHERE uid = 2"), Names{"0"});
  EXPECT_EQ(cloudColumn("SELECT COUNT(*) FROM stats WHERE uid = 2"), Names{"0"});
  EXPECT_FALSE(manager().getCloudID(2).has_value());
  // The other child is untouched.
  EXPECT_EQ(nameOf(1), "Ann");
  EXPECT_EQ(dataColumn("SELECT COUNT(*) FROM stats WHERE uid = 1"), Names{"1"});
  EXPECT_EQ(manager().getCloudID(1), "s1");
}

TEST_F(MergeTest, WhenTheWipedChildWasCurrentTheFirstMappedChildBecomesCurrent) {
  notFresh();
  mapChild(4, "s4", "Dot", 11);
  setName(2, "Ben");
  manager().addUserToDB("Ben", 6, "s2", 2);
  profile().setCurrent(2);
  app->needStarUpdate = false;
  merge();
  EXPECT_EQ(profile().currentId, 4);
  EXPECT_EQ(profile().currentName, "Dot");
  EXPECT_EQ(profile().currentAvatar, 11);
  EXPECT_EQ(text("profile_last_user"), "4");
  EXPECT_GT(xpResizes, 0);
  EXPECT_TRUE(app->needStarUpdate);
}

// A list that names no usable student is no reason to wipe anyone: mapped children keep their
// results and rewards. needSync is cleared by any "success".
TEST_F(MergeTest, AnEmptyOrUnreadableListWipesNoChild) {
  struct Case {
    const char* reply;
    bool offersLocalChildren;
  };
  notFresh();
  setName(2, "Ben");
  manager().addUserToDB("Ben", 6, "s2", 2);
  addRow(2, "numbers", 9, 1);
  settings().setValue("bg_exp_2", 9);
  setName(3, "Cara");
  // The creates fail, so the unmapped children are offered again by every merge.
  server.setReply("/cloud/students/new", std::string("Error: Not now"));
  for (const Case& c :
       std::vector<Case>{{R"({"type":"success","students":[]})", true},
                         {R"({"type":"success","students":[{"name":"Ben"},{"_id":null}]})", true},
                         {R"({"type":"success","students":"none"})", false},
                         {R"({"type":"success"})", false}}) {
    SCOPED_TRACE(c.reply);
    server.setReply("/cloud/students", std::string(c.reply));
    server.clearReceived();
    cloud().needSync = true;
    merge();
    EXPECT_FALSE(cloud().needSync);
    EXPECT_EQ(nameOf(2), "Ben");
    EXPECT_EQ(text("bg_exp_2"), "9");
    EXPECT_EQ(dataColumn("SELECT COUNT(*) FROM stats WHERE uid = 2"), Names{"1"});
    EXPECT_EQ(manager().getCloudID(2), "s2");
    EXPECT_EQ(!createdNames().empty(), c.offersLocalChildren);
  }
}

TEST_F(MergeTest, AnEmptiedDeviceGetsItsFirstChildBackAndAsksAgain) {
  notFresh();
  for (int slot = 1; slot <= Profile::kSlotCount; ++slot) setName(slot, "Kid" + std::to_string(slot));
  manager().addUserToDB("Kid1", 5, "gone", 1);
  profile().setCurrent(1);
  // The account's one student finds no free slot, and slot 1's student is gone.
  server.addStudent("z1", "Zed", 2);
  server.setReply("/cloud/students/new", std::string("Error: Not now"));
  app->needStarUpdate = false;
  merge();
  EXPECT_EQ(server.received("GET", "/cloud/students").size(), 2u);
  EXPECT_EQ(nameOf(1), "Student");
  EXPECT_EQ(avatarOf(1), "21");
  EXPECT_EQ(profile().currentId, 1);
  EXPECT_EQ(profile().currentName, "Student");
  EXPECT_EQ(profile().currentAvatar, 21);
  EXPECT_TRUE(app->needStarUpdate);
  EXPECT_GT(xpResizes, 0);
}

TEST_F(MergeTest, NamesAndAvatarsFromTheServerAreChecked) {
  notFresh();
  setName(1, "Ann");
  using eng::Json;
  server.addStudent("a1", "NA_TBD", 4);
  server.addStudent("a2",
                    "\x01"
                    "Bad\nName",
                    99);
  server.addStudent("a3", "Abcdefghijklmnopq", "abc");
  server.addStudent("a4", "Dee", "7");
  server.addStudent("a5", "Eve", Json());
  merge();
  struct Want {
    int slot;
    const char* name;
    const char* avatar;
  };
  for (const Want& w : std::vector<Want>{{2, "Student", "4"},
                                         {3, "BadName", "21"},
                                         {4, "Abcdefghijklm", "21"},
                                         {5, "Dee", "7"},
                                         {6, "Eve", "1"}}) {
    SCOPED_TRACE(w.slot);
    EXPECT_EQ(nameOf(w.slot), w.name);
    EXPECT_EQ(avatarOf(w.slot), w.avatar);
  }
  // The student named like an empty slot took one slot only.
  for (int slot = 7; slot <= Profile::kSlotCount; ++slot) {
    EXPECT_EQ(nameOf(slot), "NA_TBD");
    EXPECT_FALSE(manager().getCloudID(slot).has_value());
  }
}

// A list asked for before a child was created, renamed or deleted here arrives after that
// change: it must not wipe the new child, rename the child back, or bring the deleted one back.
TEST_F(MergeTest, AListOlderThanALocalChangeDoesNotUndoIt) {
  notFresh();
  mapChild(1, "s1", "Ann");
  mapChild(3, "s3", "Cy");
  setName(2, "Ben");
  addRow(2, "numbers", 5, 0);
  cloud().needSync = false;
  cloud().requestTimeoutMs = 3000;
  server.setSlowMs(400);
  server.setFault(AccountServer::Fault::Slow, "/cloud/students");
  cloud().syncStudents();
  ASSERT_TRUE(pump([&] { return !server.received("GET", "/cloud/students").empty(); }));

  cloud().createStudentFromLocal(2);
  setName(1, "Anna");
  cloud().updateStudent(1);
  app->core.profileForms->deleteChild(3);
  cloud().deleteStudent(3);
  ASSERT_TRUE(pump([&] { return server.received().size() == 4; }));
  ASSERT_TRUE(settle());

  EXPECT_FALSE(cloud().needSync);
  ASSERT_TRUE(manager().getCloudID(2).has_value());
  EXPECT_EQ(nameOf(2), "Ben");
  EXPECT_EQ(dataColumn("SELECT COUNT(*) FROM stats WHERE uid = 2"), Names{"1"});
  EXPECT_EQ(nameOf(1), "Anna");
  EXPECT_EQ(nameOf(3), "NA_TBD");
  for (int slot = 2; slot <= Profile::kSlotCount; ++slot) EXPECT_NE(nameOf(slot), "Cy") << slot;

  // The next list is current and changes nothing of it.
  server.setFault(AccountServer::Fault::None);
  merge();
  EXPECT_EQ(nameOf(1), "Anna");
  EXPECT_EQ(nameOf(2), "Ben");
  EXPECT_EQ(nameOf(3), "NA_TBD");
}

TEST_F(MergeTest, RenameAndDeleteOfAnUnmappedChildSendNothing) {
  setName(2, "Ben");
  addRow(2, "numbers", 1, 0);
  cloud().updateStudent(2);
  cloud().deleteStudent(2);
  ASSERT_TRUE(settle());
  EXPECT_TRUE(server.received().empty());
  // A deleted child's rows never wait in the outbox for the next child of its slot.
  EXPECT_TRUE(outboxIds().empty());

  // Mapped: the mapping takes the new name before the rename goes out.
  mapChild(4, "s4", "Dot");
  setName(4, "Dora");
  settings().setValue("profile_avatar_4", 12);
  cloud().updateStudent(4);
  ASSERT_TRUE(settle());
  auto users = manager().mappings();
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].name, "Dora");
  EXPECT_EQ(users[0].avatar, "12");
  EXPECT_EQ(server.students().at(0).name, "Dora");
}

}  // namespace
}  // namespace lumora::test
