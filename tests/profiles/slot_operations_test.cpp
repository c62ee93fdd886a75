// Reset Rewards and Delete User: which settings and rows of a slot they clear, and that
// nothing of another slot changes.
#include <gtest/gtest.h>

#include <map>

#include "ProfilesFixture.h"
#include "records/profile_forms.h"

namespace lumora {
namespace {

using test::ProfilesFixture;

// A child in slot 3 who has played, earned rewards and chosen options; and a child in slot 2.
void fillSlots(ProfilesFixture& f) {
  FileHandler& s = f.settings();
  // Both slots get the same values apart from the name, and each value differs from what Delete
  // User should leave. A key that is missed in slot 3 or wrongly cleared in slot 2 therefore shows
  // up.
  for (int slot : {2, 3}) {
    std::string n = std::to_string(slot);
    s.setValue("profile_name_" + n, slot == 3 ? "Maya" : "Leo");
    s.setValue("profile_avatar_" + n, 40);
    s.setValue("profile_setting1_" + n, false);
    s.setValue("profile_setting2_" + n, false);
    s.setValue("profile_setting3_" + n, false);
    s.setValue("bg_exp_" + n, 2);
    s.setValue("bg_selected_" + n, 5);
    s.setValue("bg_unlock_idx_" + n, 6);
    s.setValue("fish_earned_idx_" + n, 4);
    s.setValue("exp_" + n, 7);
    s.setValue("earned_star_" + n + "_numbers", true);
    s.setValue("min_stars_" + n + "_numbers", 4);
    s.setValue("bg_lastbg_" + n, 5);
    s.setValue("bg_tutorial_" + n, true);
    s.setValue("force_fish_" + n, true);
    s.setValue("babyanimal_earned_idx_" + n, 3);
    // These three keys take the slot number without an underscore, so slot 3 uses "fact_max3" and
    // "fact_type23". A key built the usual way would miss them.
    s.setValue("fact_max" + n, "25");
    s.setValue("fact_type2" + n, false);
    s.setValue("money_currency" + n, "eur");
    s.setValue("reward_pending_" + n, "{\"id\": \"1-1\"}");
    f.stats().init(slot, "numbers", "2026-03-13", 5, 40, 2);
    NewSticker sticker{"animals/cat", 100, 200, false, 1};
    f.stats().newSticker(slot, sticker, 1);
  }
  // The table may not exist yet at this point, so it is made here; one fish for each slot lets the
  // checks see whose row went.
  ASSERT_TRUE(f.exec("CREATE TABLE IF NOT EXISTS fish (id INTEGER PRIMARY KEY, uid INTEGER, image TEXT, x TEXT, "
                     "y INTEGER, ord INTEGER)"));
  ASSERT_TRUE(f.exec("INSERT INTO fish (uid, image, x, y, ord) VALUES (2, 'goldfish', '1', 2, 1), "
                     "(3, 'goldfish', '1', 2, 1)"));
}

// Expected values are text because the checks compare settings as text: a stored false is "false"
// and a stored 40 is "40". Where afterReset equals the value from fillSlots, such as "7" for
// "exp_", Reset Rewards must leave the key alone.
struct KeyValue {
  const char* base;  // the slot number follows (or, with a "%", stands where the "%" is)
  const char* afterDelete;
  const char* afterReset;  // what Reset Rewards leaves
};
// Every key of the slot with what Delete User and Reset Rewards leave in it.
const KeyValue kSlotKeys[] = {
    {"profile_name_", "NA_TBD", "Maya"},   {"profile_avatar_", "21", "40"},
    {"profile_setting1_", "true", "false"}, {"profile_setting2_", "true", "false"},
    {"profile_setting3_", "true", "false"}, {"bg_exp_", "4", "4"},
    {"bg_selected_", "1", "1"},            {"bg_unlock_idx_", "1", "1"},
    {"fish_earned_idx_", "1", "1"},        {"exp_", "10", "7"},
    {"earned_star_%_numbers", "false", "true"}, {"min_stars_%_numbers", "0", "4"},
    {"bg_lastbg_", "1", "5"},              {"bg_tutorial_", "false", "true"},
    {"force_fish_", "false", "true"},      {"babyanimal_earned_idx_", "1", "3"},
    {"fact_max", "15", "25"},              {"fact_type2", "true", "false"},
    {"money_currency", "usd", "eur"},      {"reward_pending_", "", ""},
};

// With slot 3, "earned_star_%_numbers" becomes "earned_star_3_numbers", while a base without "%"
// gets the number at its end, as in "exp_3".
std::string keyOf(const char* base, int slot) {
  std::string k = base;
  auto at = k.find('%');
  if (at == std::string::npos) return k + std::to_string(slot);
  return k.replace(at, 1, std::to_string(slot));
}

TEST(SlotOperations, DeleteUserLeavesNothingANewChildWouldInherit) {
  ProfilesFixture f;
  fillSlots(f);
  // Taken before the deletion, so that the other child's settings are compared with what they
  // really were.
  std::map<std::string, std::string> slot2Before;
  for (const KeyValue& k : kSlotKeys) slot2Before[keyOf(k.base, 2)] = f.text(keyOf(k.base, 2));

  f.app->core.profileForms->deleteChild(3);

  for (const KeyValue& k : kSlotKeys) {
    EXPECT_EQ(f.text(keyOf(k.base, 3)), k.afterDelete) << keyOf(k.base, 3);
    EXPECT_EQ(f.text(keyOf(k.base, 2)), slot2Before[keyOf(k.base, 2)]) << keyOf(k.base, 2);
  }
  EXPECT_EQ(f.column("SELECT uid FROM stats ORDER BY uid"), std::vector<std::string>{"2"});
  EXPECT_EQ(f.column("SELECT uid FROM stickers"), std::vector<std::string>{"2"});
  EXPECT_EQ(f.column("SELECT uid FROM fish"), std::vector<std::string>{"2"});
  // Every lesson's best stars and waiting celebrations are gone.
  for (const auto& key : lessonKeys()) {
    // fillSlots wrote these keys for "numbers" only; the other lessons must read as fresh as well.
    EXPECT_EQ(f.text("min_stars_3_" + key), "0") << key;
    EXPECT_EQ(f.text("earned_star_3_" + key), "false") << key;
  }
  EXPECT_TRUE(f.profile().isEmptySlot(3));
  // After a restart the slot still reads as fresh.
  f.ownStats.reset();
  // The old App must be gone before the new one is built on the same folder. With the assignment
  // below alone, the new App would be constructed while the old one still lived.
  f.app.reset();
  AppOptions options;
  options.documentsDir = f.dir.path().string();
  f.app = std::make_unique<App>(f.engine(), options);
  // The default equals the fresh value, so a stored 10 and an absent key both pass, while the 7
  // from fillSlots would not.
  EXPECT_EQ(f.settings().getValue("exp_3", 10).numberOr(-1), 10);
  EXPECT_TRUE(f.settings().getValue("profile_setting1_3", true).is(true));
}

// Backgrounds, fish, stickers and the pending reward go; name, avatar, switches, stars, "exp_" and
// game options stay.
TEST(SlotOperations, ResetRewardsClearsOnlyTheRewards) {
  ProfilesFixture f;
  fillSlots(f);
  f.app->core.profileForms->resetRewards(3);
  for (const KeyValue& k : kSlotKeys) EXPECT_EQ(f.text(keyOf(k.base, 3)), k.afterReset) << keyOf(k.base, 3);
  // The play results of both children stay, unlike after Delete User, while the sticker and fish
  // of slot 3 are gone.
  EXPECT_EQ(f.column("SELECT uid FROM stats ORDER BY uid"), (std::vector<std::string>{"2", "3"}));
  EXPECT_EQ(f.column("SELECT uid FROM stickers"), std::vector<std::string>{"2"});
  EXPECT_EQ(f.column("SELECT uid FROM fish"), std::vector<std::string>{"2"});
  // A reset slot would read "4" here, so "2" shows that the other child was left alone.
  EXPECT_EQ(f.text("bg_exp_2"), "2");
}

TEST(SlotOperations, GamesAddTheirOwnPerChildKeys) {
  ProfilesFixture f;
  auto& forms = *f.app->core.profileForms;
  // An entry holds the start of a key and the value deleteChild puts back, so a game's own setting
  // is cleared without a change to the form code.
  forms.childKeys.push_back({"spelling_list_", "1"});
  // With the third member true the key also carries a lesson after the slot, as in
  // "level_completed_4_money".
  forms.childKeys.push_back({"level_completed_", false, true});
  f.settings().setValue("spelling_list_4", "7");
  f.settings().setValue("level_completed_4_money", true);
  f.name(4, "Ava");
  forms.deleteChild(4);
  EXPECT_EQ(f.text("spelling_list_4"), "1");
  EXPECT_EQ(f.text("level_completed_4_money"), "false");
  // Slot numbers outside 1 to 30 touch nothing.
  forms.deleteChild(0);
  // 0 and 31 lie just outside the range on either side.
  forms.deleteChild(31);
  forms.resetRewards(-1);
  // Settings are kept as one file for each key, so a missing file shows that nothing was written
  // for that slot.
  EXPECT_FALSE(f.dir.exists("profile_name_0.txt"));
  EXPECT_FALSE(f.dir.exists("bg_exp_31.txt"));
}

}  // namespace
}  // namespace lumora
