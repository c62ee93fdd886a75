// The name and avatar rules every name and avatar passes, whether typed in a form or taken
// from elsewhere.
#include <gtest/gtest.h>

#include "tests/common/TempDir.h"
#include "app/fileHandler.h"
#include "records/profile.h"

namespace lumora {
namespace {

TEST(NameRules, CutKeepsWholeCharactersWithinThirteenBytes) {
  struct C { const char* in; const char* out; };
  const C cases[] = {
      {"Sam", "Sam"},
      {"Alexander the Great", "Alexander the"},       // 13 bytes of ASCII
      {"ABCDEFGHIJKLM", "ABCDEFGHIJKLM"},             // exactly 13
      {"ABCDEFGHIJKL\xC3\xA9", "ABCDEFGHIJKL"},       // 12 + a 2-byte letter: the letter would not fit
      {"ABCDEFGHIJK\xC3\xA9", "ABCDEFGHIJK\xC3\xA9"}, // 11 + 2 = 13 fits
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"ABCDEFGHIJ\xF0\x9F\x98\x80", "ABCDEFGHIJ"},   // a 4-byte emoji after 10 bytes
      {"ABCDEFGHI\xF0\x9F\x98\x80", "ABCDEFGHI\xF0\x9F\x98\x80"},
      {"Zo\xC3\xAB", "Zo\xC3\xAB"},
      {"A\xE2\x82\xAC" "B", "A\xE2\x82\xAC" "B"},      // a 3-byte sign in the middle
      {"Sam\n", "Sam"},                               // one line of text
      {"S\ta\rm", "Sam"},
      {"S\xFFm", "Sm"},                               // a byte that is not UTF-8
      {"S\xC3m", "Sm"},                               // a sequence cut short
      {"S\xC0\xAFm", "Sm"},                           // an overlong form
      {"S\xED\xA0\x80m", "Sm"},                       // a surrogate
      {"", ""},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.in);
    std::string out = Profile::cutName(c.in);
    EXPECT_EQ(out, c.out);
    EXPECT_LE(out.size(), 13u);
    EXPECT_EQ(Profile::cutName(out), out);  // cutting again changes nothing
  }
}

TEST(NameRules, CheckInOrderInUseThenInvalid) {
  test::TempDir dir;
  FileHandler fh(dir.path());
  fh.setValue("profile_name_1", "Student");
  fh.setValue("profile_name_2", "Maya");
  Profile profile(fh);
  using N = Profile::NameCheck;
  struct C { const char* name; int slot; bool add; N expected; };
  const C cases[] = {
      {"maya", 1, false, N::InUse},      // another child's name in other letter case
      {"MAYA", 1, false, N::InUse},
      {"Maya", 2, false, N::Ok},         // its own name in its own edit form
      {"student", 1, false, N::Ok},
      {"NA_TBD", 1, false, N::InUse},    // empty slots read "NA_TBD"
      {"na_tbd", 1, false, N::InUse},
      {"", 1, false, N::Invalid},
      {"nil", 1, false, N::Invalid},
      {"null", 1, false, N::Invalid},
      {"Nil", 1, false, N::Ok},          // the test is exact
      {"Null", 1, false, N::Ok},
      {"Alexander the Great", 1, false, N::Invalid},  // longer than 13 bytes
      {"Sam\n", 1, false, N::Invalid},   // a name that would not survive being stored
      {"Sam", 3, true, N::Ok},
      {"Student", 3, true, N::InUse},
      {"NA_TBD", 3, true, N::InUse},     // the add form counts its own (empty) slot too
      {"nA_tBd", 3, true, N::InUse},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " slot " << c.slot);
    EXPECT_EQ(profile.checkName(c.name, c.slot, c.add), c.expected);
  }
  EXPECT_STREQ(Profile::nameCheckMessage(N::InUse), "Name already in use");
  EXPECT_STREQ(Profile::nameCheckMessage(N::Invalid), "Invalid Name");
}

TEST(NameRules, WithEverySlotUsedTheEmptyMarkIsInvalid) {
  test::TempDir dir;
  FileHandler fh(dir.path());
  for (int i = 1; i <= 30; ++i) fh.setValue("profile_name_" + std::to_string(i), "Kid" + std::to_string(i));
  Profile profile(fh);
  EXPECT_EQ(profile.checkName("NA_TBD", 1, false), Profile::NameCheck::Invalid);
  EXPECT_EQ(profile.checkName("kid30", 1, false), Profile::NameCheck::InUse);
}

TEST(NameRules, AvatarFromAnyValue) {
  struct C { SettingValue v; int avatar; };
  const C cases[] = {{SettingValue(7), 7},      {SettingValue("56"), 56}, {SettingValue("57"), 21},
                     {SettingValue(0), 21},     {SettingValue(2.5), 21},  {SettingValue("../x"), 21},
                     {SettingValue(true), 21},  {SettingValue(), 21},     {SettingValue(" 12 "), 12}};
  for (const C& c : cases) EXPECT_EQ(Profile::avatarFrom(c.v), c.avatar) << c.v.text();
  EXPECT_EQ(Profile::avatarFrom(SettingValue("x"), 40), 40);
}

}  // namespace
}  // namespace lumora
