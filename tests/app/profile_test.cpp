// The child-profile data model: the current child read at load, slot keys, font size rule.
#include <gtest/gtest.h>

#include "tests/common/TempDir.h"
#include "app/fileHandler.h"
#include "records/profile.h"

namespace lumora {
namespace {

using test::TempDir;

TEST(Profile, FreshInstallReadsTheFirstChildWithDefaults) {
  TempDir dir;
  FileHandler fh(dir.path());
  Profile profile(fh);
  EXPECT_EQ(profile.currentId, 1);
  EXPECT_EQ(profile.currentName, "Student");
  EXPECT_EQ(profile.currentAvatar, 21);
  EXPECT_EQ(profile.maxAvatar, 56);
  // An empty slot reads as "NA_TBD" (and that default is stored).
  EXPECT_TRUE(profile.isEmptySlot(7));
  fh.flushPendingDefaults();
  EXPECT_EQ(dir.read("profile_last_user.txt"), "1");
  EXPECT_EQ(dir.read("profile_name_7.txt"), "NA_TBD");
}

TEST(Profile, CurrentChildComesFromTheStoredSlot) {
  TempDir dir;
  dir.write("profile_last_user.txt", "12");
  dir.write("profile_name_12.txt", "Maya\n");
  dir.write("profile_avatar_12.txt", "40");
  FileHandler fh(dir.path());
  Profile profile(fh);
  EXPECT_EQ(profile.currentId, 12);
  EXPECT_EQ(profile.currentName, "Maya");
  EXPECT_EQ(profile.currentAvatar, 40);
}

TEST(Profile, DamagedValuesNeverMakeAnUnknownSlotOrAvatarPath) {
  struct C { const char* lastUser; const char* avatar; int id; int avatarN; };
  const C cases[] = {{"abc", "7", 1, 7},  {"31", "x", 1, 21},   {"0", "57", 1, 21},
                     {"2.5", "0", 1, 21}, {"30", "56", 30, 56}, {"-3", "../../etc/passwd", 1, 21}};
  for (const C& c : cases) {
    SCOPED_TRACE(c.lastUser);
    TempDir dir;
    dir.write("profile_last_user.txt", c.lastUser);
    FileHandler fh(dir.path());
    fh.setValue("profile_avatar_1", c.avatar);
    fh.setValue("profile_avatar_30", c.avatar);
    Profile profile(fh);
    EXPECT_EQ(profile.currentId, c.id);
    EXPECT_EQ(profile.currentAvatar, c.avatarN);
    EXPECT_EQ(Profile::avatarImage(profile.currentAvatar),
              "images/core/avatar/" + std::to_string(c.avatarN) + ".png");
  }
  EXPECT_EQ(Profile::avatarImage(99), "images/core/avatar/21.png");
}

TEST(Profile, MenuFontSizeByNameLength) {
  TempDir dir;
  FileHandler fh(dir.path());
  Profile profile(fh);
  struct C { const char* name; int size; };
  const C cases[] = {{"Student", 36}, {"Abcdefgh", 36},      {"Abcdefghi", 31},     {"Abcdefghij", 31},
                     {"Abcdefghijk", 29}, {"Abcdefghijklm", 29}, {"", 36},
                     // bytes, not characters: five two-byte letters are ten bytes
                     {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 31}};
  for (const C& c : cases) {
    profile.currentName = c.name;
    EXPECT_EQ(profile.getMenuFontSize(), c.size) << c.name;
  }
}

TEST(Profile, SwitchingStoresTheLastUserAndReadsTheChild) {
  TempDir dir;
  FileHandler fh(dir.path());
  fh.setValue("profile_name_4", "Leo");
  fh.setValue("profile_avatar_4", 3);
  bool needStarUpdate = false;
  Profile profile(fh, &needStarUpdate);
  EXPECT_FALSE(needStarUpdate);
  profile.setCurrent(4);
  EXPECT_TRUE(needStarUpdate);
  EXPECT_EQ(profile.currentId, 4);
  EXPECT_EQ(profile.currentName, "Leo");
  EXPECT_EQ(profile.currentAvatar, 3);
  EXPECT_EQ(dir.read("profile_last_user.txt"), "4");
  profile.setCurrent(31);  // not a slot: ignored
  EXPECT_EQ(profile.currentId, 4);
  // A fresh load after a restart finds the same child.
  FileHandler again(dir.path());
  EXPECT_EQ(Profile(again).currentName, "Leo");
  EXPECT_EQ(Profile::slotKey("min_stars_", 3) + "_numbers", "min_stars_3_numbers");
}

// A name file of any content reaches every reader as the forms would store it: no bytes that
// are not UTF-8, no control characters, at most 13 bytes; the file itself stays as it was.
TEST(Profile, NamesAreCleanedAndCutWhenTheyAreRead) {
  struct Case {
    std::string stored;
    std::string reads;
  };
  const Case cases[] = {
      {"Mi\xff\xfe" "a", "Mia"},
      {"Ann\x01\x1b[2J", "Ann[2J"},
      {"Zo\xc3\xab", "Zo\xc3\xab"},                      // a whole two-byte letter stays
      {std::string(20 * 1024 * 1024, 'x'), std::string(13, 'x')},  // 20 MB
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reads);
    TempDir dir;
    dir.write("profile_name_1.txt", c.stored);
    FileHandler fh(dir.path());
    Profile profile(fh);
    EXPECT_EQ(profile.currentName, c.reads);
    EXPECT_EQ(profile.slotName(1), c.reads);
    EXPECT_EQ(fh.getValue("profile_name_1", "").text(), c.reads);
    EXPECT_EQ(dir.read("profile_name_1.txt").size(), c.stored.size());
  }
}

}  // namespace
}  // namespace lumora
