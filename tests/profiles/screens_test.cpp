// The profile screens driven headless: Manage Users, the add and edit forms, Switch Users,
// the Progress Report with its lesson page and child chooser, and the child's own page.
// Screenshots go to the test's folder (and to $LUMORA_SHOTS when set, to look at them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ProfilesFixture.h"
#include "app/ui.h"
#include "engine/display/Display.h"
#include "engine/native/NativeUi.h"
#include "engine/widgets/ScrollView.h"
#include "records/kids.h"
#include "records/profile_forms.h"
#include "records/report.h"
#include "records/users.h"

namespace lumora {
namespace {

using test::ProfilesFixture;

struct Screens : ProfilesFixture {
  Screens() {
    app->updateSelectLevelAvatarAndName = [this] { ++menuRefreshes; };
    app->resizeXP = [this] { ++xpRefreshes; };
  }
  eng::NativeUi& nativeUi() { return eng::NativeUi::of(engine()); }
  void wait(double ms) { driver->advance(ms); }
  // The back key as start-up wires it: the top closer of the back stack.
  void back() {
    app->core.back();
    driver->step();
  }
  // Scrolls the list holding `name` so that the object stands in the middle of the screen.
  void scrollTo(const std::string& list, const std::string& name) {
    auto view = std::dynamic_pointer_cast<eng::ScrollView>(driver->findByName(list));
    auto o = driver->findByName(name, false);
    ASSERT_TRUE(view && o);
    view->setContentPosition(0, -(o->y - 300));
    driver->step();
  }
  bool shown(const std::string& name) { return driver->findByName(name) != nullptr; }
  bool hasText(const std::string& t) { return driver->findByText(t) != nullptr; }
  // Saves a screenshot and checks that it is a PNG.
  void shot(const std::string& file) {
    auto path = dir.path() / file;
    ASSERT_TRUE(driver->screenshot(path.string()));
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG") << file;
    if (const char* keep = std::getenv("LUMORA_SHOTS")) driver->screenshot((std::filesystem::path(keep) / file).string());
  }
  // Taps the field of the open form and types into it.
  void type(const std::string& text) {
    ASSERT_TRUE(driver->tapName(kNameFieldName));
    nativeUi().injectText(text);
    driver->step();
  }
  std::shared_ptr<eng::TextField> field() { return app->core.profileForms->nameField(); }
  int menuRefreshes = 0, xpRefreshes = 0;
};

TEST(ManageUsers, GridTakesUsedSlotsAndTheFirstEmptyOne) {
  Screens f;
  // No child at all: only the Add User card of slot 1 shows.
  f.name(1, "NA_TBD");
  f.profile().manage();
  f.driver->step();
  EXPECT_TRUE(f.hasText("Manage Users"));
  EXPECT_TRUE(f.shown(kAddUserCardName));
  EXPECT_FALSE(f.shown("card_1"));
  f.app->core.back();
  EXPECT_FALSE(f.app->core.users->manageView());
  EXPECT_TRUE(f.app->core.backHistory.empty());

  f.name(1, "Student");
  f.name(3, "Maya");
  f.profile().manage();
  f.driver->step();
  auto& users = *f.app->core.users;
  auto add = f.driver->findByName(kAddUserCardName);
  ASSERT_TRUE(add);
  // Slot 2 is the first empty one; its card comes after the last child card.
  EXPECT_FLOAT_EQ(add->x, users.gridPlace(2).x);
  EXPECT_FLOAT_EQ(f.driver->findByName("card_3")->x, users.gridPlace(1).x);
  f.app->core.back();

  for (int i = 1; i <= 30; ++i) f.name(i, "Kid" + std::to_string(i));
  f.profile().manage();
  f.driver->step();
  EXPECT_FALSE(f.driver->findByName(kAddUserCardName, false));
  auto last = f.driver->findByName("card_30", false);
  ASSERT_TRUE(last);
  EXPECT_FLOAT_EQ(last->y, users.gridPlace(29).y);  // row 10
  EXPECT_FLOAT_EQ(users.gridPlace(29).y, 344 * 9 + 344 / 1.3f);
  f.shot("manage_full.png");
}

TEST(ProfileScreens, AddAChildThenSwitchToIt) {
  Screens f;
  f.name(1, "Student");
  f.profile().manage();
  f.driver->step();
  f.shot("manage_users.png");
  ASSERT_TRUE(f.driver->tapName(kAddUserCardName));
  ASSERT_TRUE(f.app->core.profileForms->form());
  EXPECT_EQ(f.app->core.backHistory.size(), 2u);
  // The field shows 150 ms after the form opens.
  EXPECT_FALSE(f.shown(kNameFieldName));
  f.wait(200);
  ASSERT_TRUE(f.shown(kNameFieldName));

  // Typing past 13 bytes keeps the first 13, never half a character.
  f.type("Zo\xC3\xAB the Explorer");
  EXPECT_EQ(f.field()->text(), "Zo\xC3\xAB the Expl");
  // A pasted long name is cut the same way.
  f.field()->setText("");
  f.nativeUi().setClipboardText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
  f.nativeUi().injectKey(eng::TextKey::Paste);
  f.driver->step();
  EXPECT_EQ(f.field()->text(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
  EXPECT_TRUE(f.shown(kKeyboardCatcherName));
  // The first tap on the form only hides the keyboard.
  f.driver->tap(600, 760);
  EXPECT_FALSE(f.shown(kKeyboardCatcherName));
  EXPECT_EQ(f.nativeUi().keyboardFocus(), nullptr);

  // "Student" in another letter case is in use.
  f.field()->setText("STUDENT");
  ASSERT_TRUE(f.driver->tapName("form_Save"));
  EXPECT_TRUE(f.hasText("Name already in use"));
  ASSERT_TRUE(f.app->core.profileForms->form());
  f.field()->setText("nil");
  ASSERT_TRUE(f.driver->tapName("form_Save"));
  EXPECT_TRUE(f.hasText("Invalid Name"));

  f.field()->setText("Zo\xC3\xAB");
  ASSERT_TRUE(f.driver->tapName("avatar_22"));
  EXPECT_EQ(f.app->core.profileForms->chosenAvatar(), 22);
  ASSERT_TRUE(f.driver->tapName("switch2"));
  EXPECT_FALSE(f.app->core.profileForms->switchValue(1));
  EXPECT_EQ(f.text("profile_setting2_2"), "true");  // nothing is stored before Save
  f.wait(2500);  // the toasts have gone
  f.shot("add_form.png");
  ASSERT_TRUE(f.driver->tapName("form_Save"));

  EXPECT_FALSE(f.app->core.profileForms->form());
  EXPECT_EQ(f.text("profile_name_2"), "Zo\xC3\xAB");
  EXPECT_EQ(f.text("profile_avatar_2"), "22");
  EXPECT_EQ(f.text("profile_setting1_2"), "true");
  EXPECT_EQ(f.text("profile_setting2_2"), "false");
  EXPECT_EQ(f.text("profile_setting3_2"), "true");
  // The grid was rebuilt with the new child's card and the next empty slot's Add User card.
  f.driver->step();
  EXPECT_TRUE(f.shown("card_2"));
  EXPECT_TRUE(f.shown(kAddUserCardName));
  EXPECT_EQ(f.app->core.backHistory.size(), 1u);
  f.shot("manage_after_add.png");
  f.app->core.back();

  f.profile().switchUsers();
  f.driver->step();
  auto check = f.driver->findByName(kCheckMarkName);
  ASSERT_TRUE(check);
  EXPECT_LT(check->x, f.driver->findByName("card_1")->x);  // on the current child's card
  f.shot("switch_users.png");
  // Tapping the current child only closes the screen.
  ASSERT_TRUE(f.driver->tapName("card_1"));
  EXPECT_FALSE(f.app->core.users->switchView());
  EXPECT_EQ(f.menuRefreshes, 0);
  EXPECT_FALSE(f.app->needStarUpdate);

  f.profile().switchUsers();
  f.driver->step();
  ASSERT_TRUE(f.driver->tapName("card_2"));
  EXPECT_FALSE(f.app->core.users->switchView());
  EXPECT_TRUE(f.app->core.backHistory.empty());
  EXPECT_EQ(f.profile().currentId, 2);
  EXPECT_EQ(f.profile().currentName, "Zo\xC3\xAB");
  EXPECT_EQ(f.profile().currentAvatar, 22);
  EXPECT_EQ(f.menuRefreshes, 1);
  EXPECT_EQ(f.xpRefreshes, 1);
  EXPECT_TRUE(f.app->needStarUpdate);
  // The next start begins with that child.
  f.ownStats.reset();
  f.app.reset();
  AppOptions options;
  options.documentsDir = f.dir.path().string();
  f.app = std::make_unique<App>(f.engine(), options);
  EXPECT_EQ(f.app->core.profile->currentId, 2);
}

TEST(ProfileScreens, EditFormSaveResetAndDelete) {
  Screens f;
  f.name(1, "Student");
  f.name(2, "Maya");
  f.settings().setValue("profile_avatar_1", 40);  // far along the strip
  f.settings().setValue("bg_unlock_idx_1", 5);
  f.profile().manage();
  f.driver->step();
  ASSERT_TRUE(f.driver->tapName("card_1"));
  f.wait(1000);
  EXPECT_EQ(f.field()->text(), "Student");
  // The strip brought the chosen avatar's check mark to the middle.
  auto mark = f.driver->findByName(kAvatarCheckName);
  ASSERT_TRUE(mark);
  EXPECT_NEAR(mark->contentBounds().center().x, 600, 40);
  f.shot("edit_form.png");

  // Delete User on the current child is refused.
  ASSERT_TRUE(f.driver->tapName("form_Delete User"));
  EXPECT_TRUE(f.hasText("Can't delete current user."));
  EXPECT_FALSE(f.nativeUi().isAlertShowing());

  // The same name in its own form is accepted; the current child and the menu follow.
  f.field()->setText("student");
  ASSERT_TRUE(f.driver->tapName("form_Save"));
  EXPECT_EQ(f.text("profile_name_1"), "student");
  EXPECT_EQ(f.profile().currentName, "student");
  EXPECT_EQ(f.menuRefreshes, 1);
  EXPECT_TRUE(f.app->needStarUpdate);
  f.app->needStarUpdate = false;

  // Reset Rewards asks first; "No" keeps the form.
  f.driver->step();
  ASSERT_TRUE(f.driver->tapName("card_1"));
  ASSERT_TRUE(f.driver->tapName("form_Reset Rewards"));
  ASSERT_TRUE(f.nativeUi().isAlertShowing());
  f.shot("reset_alert.png");
  f.nativeUi().pressAlertButton(f.nativeUi().topAlert(), 2);
  f.driver->step();
  EXPECT_TRUE(f.app->core.profileForms->form());
  EXPECT_EQ(f.text("bg_unlock_idx_1"), "5");
  ASSERT_TRUE(f.driver->tapName("form_Reset Rewards"));
  ASSERT_TRUE(f.driver->tapText("Yes"));
  f.driver->step();
  EXPECT_EQ(f.text("bg_unlock_idx_1"), "1");
  EXPECT_TRUE(f.hasText("Rewards Reset"));
  EXPECT_TRUE(f.app->needStarUpdate);
  EXPECT_FALSE(f.app->core.profileForms->form());

  // Delete User of another child: its card goes and the Add User card takes its place.
  f.driver->step();
  ASSERT_TRUE(f.driver->tapName("card_2"));
  ASSERT_TRUE(f.driver->tapName("form_Delete User"));
  ASSERT_TRUE(f.driver->tapText("Yes"));
  f.driver->step();
  EXPECT_TRUE(f.profile().isEmptySlot(2));
  EXPECT_FALSE(f.shown("card_2"));
  auto add = f.driver->findByName(kAddUserCardName);
  ASSERT_TRUE(add);
  EXPECT_FLOAT_EQ(add->x, f.app->core.users->gridPlace(1).x);

  // The back key closes a form first, then Manage Users.
  ASSERT_TRUE(f.driver->tapName("card_1"));
  f.back();
  EXPECT_FALSE(f.app->core.profileForms->form());
  EXPECT_TRUE(f.app->core.users->manageView());
  f.back();
  EXPECT_FALSE(f.app->core.users->manageView());
  EXPECT_TRUE(f.app->core.backHistory.empty());
}

TEST(ProgressReport, OpensWithRowsChooserAndLessonPage) {
  Screens f;
  f.name(1, "Student");
  f.name(2, "Maya");
  f.name(3, "NA");
  f.name(4, "");
  f.name(5, "Leo");
  // Student: numbers mastered today, spelling played long ago.
  f.stats().init(1, "numbers", "2026-03-14", 20, 109, 12);
  f.stats().init(1, "spelling", "2026-01-02", 61, 30, 20);
  f.stats().init(2, "body", "2026-03-13", 5, 8, 2);

  EXPECT_EQ(report::chooserSlots(*f.app, 1), (std::vector<int>{2, 5}));
  report::showParentsView(*f.app);
  f.wait(1500);
  EXPECT_TRUE(f.hasText("Progress Report"));
  EXPECT_TRUE(f.hasText("Topics Mastered: 1 / 24"));
  EXPECT_TRUE(f.hasText("Total Time: 1 hour, 21 minutes"));
  EXPECT_TRUE(f.hasText("Questions Answered: 171"));
  EXPECT_TRUE(f.hasText("12.5%"));
  EXPECT_TRUE(f.hasText("Mastered"));
  EXPECT_TRUE(f.shown(report::kReportExitName));
  EXPECT_TRUE(f.shown("reportRow_numbers"));
  f.shot("report.png");

  // A row tap opens the lesson page with the row's history.
  f.scrollTo("reportContent", "reportRow_numbers");
  ASSERT_TRUE(f.driver->tapName("reportRow_numbers"));
  ASSERT_TRUE(f.shown(report::kLessonPageName));
  EXPECT_TRUE(f.hasText("Student - Numbers"));
  EXPECT_TRUE(f.hasText("Grade: A-"));
  EXPECT_TRUE(f.hasText("Correct: 90%  "));
  EXPECT_TRUE(f.hasText("Time Played: 20 minutes"));
  EXPECT_TRUE(f.hasText("Last Played: Sat, Mar 14"));
  EXPECT_TRUE(f.hasText("109/12"));
  f.shot("lesson_page.png");
  f.back();
  EXPECT_FALSE(f.shown(report::kLessonPageName));
  EXPECT_TRUE(f.shown(report::kReportName));

  // The chooser lists the other children; choosing one replaces the content.
  ASSERT_TRUE(f.driver->tapName(report::kChooserName));
  EXPECT_TRUE(f.shown("chooser_2"));
  EXPECT_TRUE(f.shown("chooser_5"));
  EXPECT_FALSE(f.driver->findByName("chooser_1", false));
  EXPECT_FALSE(f.driver->findByName("chooser_3", false));
  f.shot("report_chooser.png");
  ASSERT_TRUE(f.driver->tapName("chooser_2"));
  EXPECT_FALSE(f.shown(report::kChooserListName));
  f.wait(500);
  EXPECT_TRUE(f.hasText("Topics Mastered: 0 / 24"));
  EXPECT_TRUE(f.hasText("Questions Answered: 10"));
  ASSERT_TRUE(f.driver->findByName(report::kChooserName));
  EXPECT_TRUE(f.hasText("Maya"));
  // A second tap on the chooser closes its list again.
  ASSERT_TRUE(f.driver->tapName(report::kChooserName));
  ASSERT_TRUE(f.shown(report::kChooserListName));
  ASSERT_TRUE(f.driver->tapName(report::kChooserName));
  EXPECT_FALSE(f.shown(report::kChooserListName));

  ASSERT_TRUE(f.driver->tapName(report::kReportExitName));
  EXPECT_FALSE(f.driver->findByName(report::kReportName, false));
  EXPECT_TRUE(f.app->core.backHistory.empty());
  f.wait(2000);  // ring timers that fire after closing find nothing
}

TEST(ProgressReport, ADragOnARowScrollsInsteadOfOpening) {
  Screens f;
  f.name(1, "Student");
  report::showParentsView(*f.app);
  f.wait(500);
  auto row = f.driver->findByName("reportRow_alliteration");
  ASSERT_TRUE(row);
  auto c = row->contentBounds().center();
  ASSERT_LT(c.y, 800);
  f.driver->drag(c.x, c.y, c.x, c.y - 300, 300);
  f.wait(500);
  EXPECT_FALSE(f.shown(report::kLessonPageName));
  EXPECT_LT(f.driver->findByName("reportRow_alliteration")->contentBounds().center().y, c.y - 100);
}

struct KidsCase {
  const char* s1;
  const char* s2;
  const char* s3;
  std::vector<const char*> shownButtons;
};

TEST(KidsPage, ButtonsFollowThePermissionSwitches) {
  const KidsCase cases[] = {
      {"true", "true", "true",
       {"kids_edit", "kids_rewards", "kids_backgrounds", "kids_stars", "kids_babyanimal", "kids_fishtank"}},
      {"false", "false", "false", {}},
      {"true", "false", "false", {"kids_rewards", "kids_backgrounds", "kids_babyanimal", "kids_fishtank"}},
      {"false", "true", "true", {"kids_edit", "kids_stars"}},
      {"nonsense", "", "yes", {"kids_rewards", "kids_backgrounds", "kids_stars", "kids_babyanimal", "kids_fishtank"}},
  };
  const char* all[] = {"kids_edit", "kids_rewards", "kids_backgrounds", "kids_stars", "kids_babyanimal",
                       "kids_fishtank"};
  int n = 0;
  for (const KidsCase& c : cases) {
    SCOPED_TRACE(n);
    Screens f;
    f.name(1, "Student");
    f.settings().setValue("profile_setting1_1", c.s1);
    f.settings().setValue("profile_setting2_1", c.s2);
    f.settings().setValue("profile_setting3_1", c.s3);
    f.app->core.showKidsView();
    f.driver->step();
    EXPECT_TRUE(f.shown(kKidsAvatarName));
    EXPECT_TRUE(f.hasText("Student"));
    for (const char* b : all) {
      bool expected = std::find_if(c.shownButtons.begin(), c.shownButtons.end(),
                                   [&](const char* s) { return std::string(s) == b; }) != c.shownButtons.end();
      EXPECT_EQ(f.shown(b), expected) << b;
    }
    const float mid = 600;
    if (n == 2) {  // View Stars off: two rows of two
      EXPECT_FLOAT_EQ(f.driver->findByName("kids_babyanimal")->x, mid - 195);
      EXPECT_FLOAT_EQ(f.driver->findByName("kids_fishtank")->x, mid + 195);
    }
    if (n == 3) {  // May Earn Rewards off: the stars alone, centred between the rows
      auto stars = f.driver->findByName("kids_stars");
      EXPECT_FLOAT_EQ(stars->x, mid);
      EXPECT_FLOAT_EQ(stars->y, 144 + 242 + 127);
    }
    if (n == 0) f.shot("kids_page.png");
    ++n;
  }
}

TEST(KidsPage, PickersAndStarList) {
  Screens f;
  f.name(1, "Student");
  f.settings().setValue("bg_unlock_idx_1", 3);
  f.settings().setValue("bg_selected_1", 2);
  f.app->core.showKidsView();
  f.driver->step();
  auto backdrop = std::dynamic_pointer_cast<eng::Image>(f.driver->findByName(kKidsBackdropName));
  ASSERT_TRUE(backdrop);
  EXPECT_EQ(backdrop->path(), "images/bg/road.jpg");

  // Background picker: a locked preview only refuses; an unlocked one is chosen.
  ASSERT_TRUE(f.driver->tapName("kids_backgrounds"));
  f.wait(300);
  ASSERT_TRUE(f.shown(kBackgroundPickerName));
  f.shot("background_picker.png");
  ASSERT_TRUE(f.driver->tapName("preview_4"));
  EXPECT_TRUE(f.hasText("Play Games To Unlock"));
  EXPECT_EQ(f.text("bg_selected_1"), "2");
  ASSERT_TRUE(f.driver->tapName("preview_3"));
  EXPECT_FALSE(f.shown(kBackgroundPickerName));
  EXPECT_EQ(f.text("bg_selected_1"), "3");
  EXPECT_EQ(backdrop->path(), "images/bg/sea.jpg");

  // Avatar picker: a new avatar reaches the page, the setting and the menu.
  ASSERT_TRUE(f.driver->tapName("kids_edit"));
  ASSERT_TRUE(f.shown(kAvatarPickerName));
  f.wait(2500);  // the toast has gone
  f.shot("avatar_picker.png");
  ASSERT_TRUE(f.driver->tapName("pick_avatar_24"));
  EXPECT_FALSE(f.shown(kAvatarPickerName));
  EXPECT_EQ(f.profile().currentAvatar, 24);
  EXPECT_EQ(f.text("profile_avatar_1"), "24");
  EXPECT_EQ(f.menuRefreshes, 1);
  auto avatar = std::dynamic_pointer_cast<eng::Image>(f.driver->findByName(kKidsAvatarName));
  EXPECT_EQ(avatar->path(), "images/core/avatar/24.png");
  // The same avatar again only closes the picker.
  ASSERT_TRUE(f.driver->tapName("kids_edit"));
  ASSERT_TRUE(f.driver->tapName("pick_avatar_24"));
  EXPECT_EQ(f.menuRefreshes, 1);

  // The star list has all 24 lessons; a child without results sees only empty stars.
  ASSERT_TRUE(f.driver->tapName("kids_stars"));
  ASSERT_TRUE(f.shown(kStarListName));
  EXPECT_TRUE(f.hasText("Alliteration"));
  auto list = f.driver->findByName("starListView");
  int empty = 0, other = 0;
  std::function<void(const eng::DisplayObject&)> count = [&](const eng::DisplayObject& o) {
    if (auto* im = dynamic_cast<const eng::Image*>(&o)) {
      if (im->path() == "images/ui/star_empty.png") ++empty;
      else if (im->path().rfind("images/ui/star_", 0) == 0) ++other;
    }
    if (auto* g = dynamic_cast<const eng::Group*>(&o))
      for (const auto& ch : g->children()) count(*ch);
  };
  count(*list);
  EXPECT_EQ(empty, 24 * 5);
  EXPECT_EQ(other, 0);
  f.wait(2500);
  f.shot("star_list.png");

  // Closing every screen in turn empties the back stack.
  f.back();
  EXPECT_FALSE(f.shown(kStarListName));
  f.back();
  EXPECT_FALSE(f.app->core.kids->page());
  EXPECT_TRUE(f.app->core.backHistory.empty());
  // The chosen background is there the next time.
  f.app->core.showKidsView();
  f.driver->step();
  EXPECT_EQ(std::dynamic_pointer_cast<eng::Image>(f.driver->findByName(kKidsBackdropName))->path(),
            "images/bg/sea.jpg");
}

}  // namespace
}  // namespace lumora
