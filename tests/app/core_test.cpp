// The hub: back-button stack and key rules, the first-start import, the support e-mail texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "AppFixture.h"
#include "app/core.h"
#include "records/stats.h"
#include "app/fileHandler.h"
#include "app/startup.h"
#include "engine/input/Input.h"
#include "engine/native/NativeUi.h"
#include "records/cloud.h"
#include "records/profile.h"

namespace lumora {
namespace {

using test::AppFixture;

// ---------------------------------------------------------------------------------------------
// Back-button stack

// An overlay stand-in whose closer pops itself, as every real closer does.
struct FakeOverlay {
  std::vector<std::string>* log;
  std::string name;
  bool open = false;
  void openOn(Core& core) {
    open = true;
    // The closer owns a copy of heavy state, so a closer destroyed while it runs shows up
    // under the address sanitizer.
    auto state = std::make_shared<std::string>(name);
    core.forward([this, &core, state](const BackEvent& e) {
      if (e.phase != "ended") return true;
      core.popBack();
      // Still running after its own entry left the stack.
      open = false;
      log->push_back(*state);
      return true;
    });
  }
};

bool pressBack(AppFixture& f, eng::KeyPhase phase) {
  eng::KeyEvent ev;
  ev.keyName = "back";
  ev.phase = phase;
  return f.engine().input().dispatchKey(ev);
}

TEST(BackKey, RunsOnlyTheTopCloserOncePerPressOnTheDownPhase) {
  AppFixture f;
  f.app->start();
  std::vector<std::string> closed;
  FakeOverlay page{&closed, "grown-ups"}, dialog{&closed, "dialog"};
  page.openOn(f.app->core);
  dialog.openOn(f.app->core);

  EXPECT_FALSE(pressBack(f, eng::KeyPhase::Up));  // "up" does nothing and is not handled
  EXPECT_TRUE(closed.empty());

  EXPECT_TRUE(pressBack(f, eng::KeyPhase::Down));
  EXPECT_EQ(closed, std::vector<std::string>{"dialog"});
  EXPECT_TRUE(page.open);
  EXPECT_EQ(f.app->core.backHistory.size(), 1u);

  EXPECT_FALSE(pressBack(f, eng::KeyPhase::Up));
  EXPECT_TRUE(pressBack(f, eng::KeyPhase::Down));
  EXPECT_EQ(closed, (std::vector<std::string>{"dialog", "grown-ups"}));
  EXPECT_TRUE(f.app->core.backHistory.empty());

  // Other keys never reach the stack.
  page.openOn(f.app->core);
  eng::KeyEvent other;
  other.keyName = "a";
  EXPECT_FALSE(f.engine().input().dispatchKey(other));
  EXPECT_TRUE(page.open);
}

TEST(BackKey, WithAnAlertOpenItCancelsTheAlertAndLeavesTheOverlayUnderIt) {
  AppFixture f;
  f.app->start();
  std::vector<std::string> closed;
  FakeOverlay page{&closed, "grown-ups"};
  page.openOn(f.app->core);
  // The alert is the first use of the native services, after start-up.
  auto& ui = eng::NativeUi::of(f.engine());
  std::vector<std::string> answers;
  ui.showAlert("Clear PIN", "Clear current PIN?", {"Yes", "No"},
               [&](const eng::AlertEvent& e) { answers.push_back(e.actionName()); });

  EXPECT_TRUE(pressBack(f, eng::KeyPhase::Down));
  EXPECT_EQ(answers, std::vector<std::string>{"cancelled"});
  EXPECT_EQ(ui.topAlert(), 0);
  EXPECT_TRUE(closed.empty());
  EXPECT_TRUE(page.open);
  EXPECT_TRUE(pressBack(f, eng::KeyPhase::Down));
  EXPECT_EQ(closed, std::vector<std::string>{"grown-ups"});
}

TEST(BackKey, EmptyStackIsSwallowedExceptOnTheMenu) {
  AppFixture f;
  f.app->start();
  f.app->onSelectLevel = true;
  EXPECT_FALSE(pressBack(f, eng::KeyPhase::Down));  // the system may close the app
  EXPECT_FALSE(f.app->core.back());
  f.app->onSelectLevel = false;  // a game, the splash, a scene change
  EXPECT_TRUE(pressBack(f, eng::KeyPhase::Down));
  EXPECT_TRUE(f.app->core.back());
}

TEST(BackKey, ListenerOnlyForBuildsWithABackKey) {
  struct C { const char* build; bool listens; };
  const C cases[] = {{"generic", true}, {"android", true}, {"kindle", true},
                     {"ios", false},    {"mac", false},    {"win32", false}};
  for (const C& c : cases) {
    SCOPED_TRACE(c.build);
    AppFixture f(c.build);
    f.app->start();
    EXPECT_EQ(f.app->deviceBuild, c.build);
    std::vector<std::string> closed;
    FakeOverlay o{&closed, "o"};
    o.openOn(f.app->core);
    EXPECT_EQ(pressBack(f, eng::KeyPhase::Down), c.listens);
    EXPECT_EQ(closed.size(), c.listens ? 1u : 0u);
    EXPECT_EQ(buildHasBackKey(c.build), c.listens);
  }
}

TEST(BackKey, AClosingCloserThatThrowsIsAbsorbed) {
  AppFixture f;
  f.app->core.forward([](const BackEvent&) -> bool { throw std::runtime_error("boom"); });
  EXPECT_TRUE(f.app->core.back());
  f.app->core.popBack();
  f.app->core.popBack();  // popping an empty stack does nothing
  EXPECT_TRUE(f.app->core.backHistory.empty());
}

// ---------------------------------------------------------------------------------------------
// First-start import

// The import's own rules, read from what it hands over (kept in core.pendingImport here
// instead of reaching the results database).
struct ImportFixture : AppFixture {
  ImportFixture() {
    app->core.setImportTarget(nullptr);
    app->core.localToday = [] {
      using namespace std::chrono;
      return year_month_day{year{2024}, month{5}, day{17}};
    };
  }
  PendingImport& pending() { return app->core.pendingImport; }
  size_t stickerRows() {
    size_t n = 0;
    for (auto& s : pending().stickers) n += s.list.size();
    return n;
  }
};

TEST(FirstStartImport, FreshInstallMakesTheFirstChildAndNothingElse) {
  ImportFixture f;
  f.app->core.init(f.app->games);
  EXPECT_EQ(f.dir.read("profile_name_1.txt"), "Student");
  EXPECT_EQ(f.dir.read("profile_avatar_1.txt"), "21");
  EXPECT_EQ(f.dir.read("stickers_1.txt"), "");
  EXPECT_TRUE(f.pending().rows.empty());
  EXPECT_EQ(f.stickerRows(), 0u);
  EXPECT_EQ(f.dir.read("profile_done_import.txt"), "true");
  EXPECT_EQ(f.dir.read("sticker_done_import.txt"), "true");

  // The next start changes nothing.
  f.dir.write("stickers.txt", "stickers/acorn,1,2\n");
  f.dir.write("numbers_correct.txt", "4");
  f.restart();
  f.app->core.init(f.app->games);
  EXPECT_TRUE(f.pending().rows.empty());
  EXPECT_TRUE(f.pending().stickers.empty());
  EXPECT_EQ(f.dir.read("stickers_1.txt"), "");
}

TEST(FirstStartImport, OlderStickerFileBecomesTheFirstChildsStickers) {
  ImportFixture f;
  f.dir.write("stickers.txt", "stickers/acorn,100,200\r\nlion,300.6,400,true\n");
  f.app->core.init(f.app->games);
  EXPECT_EQ(f.dir.read("stickers_1.txt"), "stickers/acorn,100,200\nlion,300.6,400,true\n");
  EXPECT_EQ(f.dir.read("stickers.txt"), "stickers/acorn,100,200\r\nlion,300.6,400,true\n");
  ASSERT_EQ(f.pending().stickers.size(), 1u);
  const auto& imported = f.pending().stickers[0];
  EXPECT_EQ(imported.uid, 1);
  ASSERT_EQ(imported.list.size(), 2u);
  EXPECT_EQ(imported.list[0].name, "stickers/acorn");
  EXPECT_FALSE(imported.list[0].sprite);
  EXPECT_EQ(imported.list[1].name, "lion");
  EXPECT_DOUBLE_EQ(imported.list[1].x, 300.6);
  EXPECT_TRUE(imported.list[1].sprite);
}

TEST(FirstStartImport, NeverOverwritesAChildStickerFileThatHoldsStickers) {
  ImportFixture f;
  f.dir.write("stickers.txt", "stickers/cow,1,1\n");
  f.dir.write("stickers_1.txt", "stickers/acorn,10,20\n");
  f.app->core.init(f.app->games);
  EXPECT_EQ(f.dir.read("stickers_1.txt"), "stickers/acorn,10,20\n");
  ASSERT_EQ(f.pending().stickers.size(), 1u);
  ASSERT_EQ(f.pending().stickers[0].list.size(), 1u);
  EXPECT_EQ(f.pending().stickers[0].list[0].name, "stickers/acorn");
}

TEST(FirstStartImport, OlderCountersBecomeRowsDatedYesterday) {
  ImportFixture f;
  f.dir.write("numbers_played.txt", "3");
  f.dir.write("numbers_correct.txt", "2");
  f.dir.write("numbers_wrong.txt", "0");
  f.dir.write("place_played.txt", "7");  // no answers: no row
  f.dir.write("place_correct.txt", "0");
  f.dir.write("time_wrong.txt", "5");
  f.dir.write("time_played.txt", "lots");  // not a number: 0
  f.dir.write("money_correct.txt", "-4");  // a negative count is no count
  f.app->core.init(f.app->games);
  const auto& rows = f.pending().rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].uid, 1);
  EXPECT_EQ(rows[0].lesson, "numbers");
  EXPECT_EQ(rows[0].date, "2024-05-16");
  EXPECT_EQ(rows[0].minutes, 15);
  EXPECT_EQ(rows[0].right, 2);
  EXPECT_EQ(rows[0].wrong, 0);
  EXPECT_EQ(rows[1].lesson, "time");
  EXPECT_EQ(rows[1].minutes, 0);
  EXPECT_EQ(rows[1].wrong, 5);
  // Missing counters got their default stored.
  f.app->fileHandler.flushPendingDefaults();
  EXPECT_EQ(f.dir.read("density_played.txt"), "0");

  // The rows hand over to the results database once it is there.
  PendingImport target;
  f.pending().handOver(target);
  EXPECT_EQ(target.rows.size(), 2u);
  EXPECT_TRUE(f.pending().rows.empty());
}

TEST(FirstStartImport, ImportTargetReceivesRowsDirectly) {
  ImportFixture f;
  PendingImport target;
  f.app->core.setImportTarget(&target);
  f.dir.write("facts_correct.txt", "9");
  f.app->core.init(f.app->games);
  EXPECT_EQ(target.rows.size(), 1u);
  EXPECT_TRUE(f.pending().rows.empty());
}

TEST(FirstStartImport, RowsAndStickersReachTheResultsDatabase) {
  AppFixture f;
  f.dir.write("facts_correct.txt", "9");
  f.dir.write("stickers.txt", "stickers/acorn,100,200\n");
  f.app->core.init(f.app->games);
  EXPECT_TRUE(f.app->core.pendingImport.rows.empty());
  auto stickers = f.app->core.stats->getStickers(1);
  ASSERT_EQ(stickers.size(), 1u);
  EXPECT_EQ(stickers[0].image, "stickers/acorn");
}

TEST(FirstStartImport, UnknownLessonKeysAreSkipped) {
  ImportFixture f;
  f.dir.write("bogus_correct.txt", "3");
  f.app->core.init({"bogus", "numbers"});
  EXPECT_TRUE(f.pending().rows.empty());
}

TEST(FirstStartImport, StickerFilesOfSixChildrenWithBadLinesSkipped) {
  ImportFixture f;
  f.dir.write("profile_done_import.txt", "true");  // only the sticker step runs
  f.dir.write("stickers_2.txt",
              "stickers/owl,5,6\n"
              "stickers/owl,5\n"                 // no y
              ",5,6\n"                           // no name
              "../../etc/passwd,1,2\n"           // not a sticker
              "stickers/nothere,1,2\n"           // not a sticker either
              "stickers/fox,abc,2\n"             // x is not a number
              "\n"
              "dino,7,8,TRUE\n"                  // only "true" marks an animated one
              "trex,9,10,true,extra\n");
  f.dir.write("stickers_4.txt", "junk\n");
  f.dir.write("stickers_7.txt", "stickers/owl,1,1\n");  // beyond the six children
  f.app->core.init(f.app->games);
  EXPECT_EQ(f.dir.read("stickers_1.txt"), "<missing>");  // step 1 did not run
  ASSERT_EQ(f.pending().stickers.size(), 2u);
  const auto& two = f.pending().stickers[0];
  EXPECT_EQ(two.uid, 2);
  ASSERT_EQ(two.list.size(), 3u);
  EXPECT_EQ(two.list[0].name, "stickers/owl");
  EXPECT_EQ(two.list[1].name, "dino");
  EXPECT_FALSE(two.list[1].sprite);
  EXPECT_EQ(two.list[2].name, "trex");
  EXPECT_TRUE(two.list[2].sprite);
  EXPECT_EQ(f.pending().stickers[1].uid, 4);
  EXPECT_TRUE(f.pending().stickers[1].list.empty());
}

// A mark that is there but cannot be read says nothing about whether the import ran; running it
// again would rename the first child "Student" and add the older rows a second time.
TEST(FirstStartImport, AnUnreadableMarkIsNotAMissingOne) {
  enum class Damage { Folder, NoPermission };
  for (Damage damage : {Damage::Folder, Damage::NoPermission}) {
    SCOPED_TRACE(damage == Damage::Folder ? "a folder in place of the mark" : "a mark without read permission");
    if (damage == Damage::NoPermission && ::geteuid() == 0) continue;  // root reads it anyway
    ImportFixture f;
    f.dir.write("profile_name_1.txt", "Mia");
    f.dir.write("numbers_correct.txt", "4");
    f.dir.write("stickers_2.txt", "stickers/owl,5,6\n");
    for (const char* mark : {"profile_done_import.txt", "sticker_done_import.txt"}) {
      if (damage == Damage::Folder) {
        std::filesystem::create_directory(f.dir / mark);
      } else {
        f.dir.write(mark, "true");
        std::filesystem::permissions(f.dir / mark, std::filesystem::perms::none);
      }
    }
    f.app->core.init(f.app->games);
    EXPECT_EQ(f.dir.read("profile_name_1.txt"), "Mia");
    EXPECT_TRUE(f.pending().rows.empty());
    EXPECT_TRUE(f.pending().stickers.empty());
    // The marks are left as they are.
    EXPECT_EQ(std::filesystem::is_directory(f.dir / "profile_done_import.txt"), damage == Damage::Folder);
  }
}

// The database keeps the mark with the rows: a start that finds it there does not import again,
// even when the settings file never got written, and writes that file now.
TEST(FirstStartImport, TheMarkInTheResultsDatabaseCountsWithoutTheSettingsFile) {
  AppFixture f;
  f.dir.write("facts_correct.txt", "9");
  f.dir.write("stickers.txt", "stickers/acorn,100,200\n");
  f.app->core.init(f.app->games);
  std::filesystem::remove(f.dir / "profile_done_import.txt");
  std::filesystem::remove(f.dir / "sticker_done_import.txt");
  f.restart();
  f.app->core.init(f.app->games);
  EXPECT_EQ(f.app->core.stats->getStickers(1).size(), 1u);
  EXPECT_FALSE(f.app->core.stats->isFreshStart());
  EXPECT_EQ(f.dir.read("profile_done_import.txt"), "true");
  EXPECT_EQ(f.dir.read("sticker_done_import.txt"), "true");
}

// Numbers from older files are bounded before they become integers: a counter or position of
// 1e19 would overflow when read back.
TEST(FirstStartImport, AbsurdCountersAndPositionsAreBounded) {
  ImportFixture f;
  f.dir.write("numbers_played.txt", "1e19");
  f.dir.write("numbers_correct.txt", "1e19");
  f.dir.write("numbers_wrong.txt", "2.5");
  f.dir.write("profile_done_import.txt", "false");
  f.dir.write("stickers_2.txt", "stickers/owl,1e19,-1e19\nstickers/fox,1e400,5\n");
  f.app->core.init(f.app->games);
  ASSERT_EQ(f.pending().rows.size(), 1u);
  EXPECT_EQ(f.pending().rows[0].right, 1e6);
  EXPECT_EQ(f.pending().rows[0].wrong, 2);
  EXPECT_EQ(f.pending().rows[0].minutes, 5e6);
  const ImportedStickerList* two = nullptr;
  for (const auto& s : f.pending().stickers)
    if (s.uid == 2) two = &s;
  ASSERT_TRUE(two);
  ASSERT_EQ(two->list.size(), 1u);  // 1e400 is no number
  EXPECT_EQ(two->list[0].x, f.engine().contentWidth());
  EXPECT_EQ(two->list[0].y, 0);
}

TEST(FirstStartImport, DateIsTheDayBeforeAcrossMonthsAndYears) {
  using namespace std::chrono;
  struct C { int y; unsigned m, d; const char* expect; };
  const C cases[] = {{2024, 3, 1, "2024-02-29"}, {2023, 3, 1, "2023-02-28"}, {2024, 1, 1, "2023-12-31"},
                     {2024, 5, 1, "2024-04-30"}, {2024, 5, 17, "2024-05-16"}};
  for (const C& c : cases) {
    EXPECT_EQ(Core::dayBefore(year_month_day{year{c.y}, month{c.m}, day{c.d}}), c.expect);
  }
}

TEST(Core, SplitRule) {
  struct C { const char* text; std::vector<std::string> pieces; };
  const C cases[] = {{"a,,b", {"a", "", "b"}}, {",a", {"a"}}, {"a,", {"a"}}, {"a,b,c", {"a", "b", "c"}},
                     {"", {}}, {",", {}}, {"a", {"a"}}, {",,a", {"", "a"}}};
  for (const C& c : cases) EXPECT_EQ(Core::split(c.text, ','), c.pieces) << c.text;
  EXPECT_EQ(Core::split("Hold To Enter", ' '), (std::vector<std::string>{"Hold", "To", "Enter"}));
}

TEST(Core, AvatarMapOrder) {
  AppFixture f;
  const auto& m = f.app->core.avatarMap;
  ASSERT_EQ(m.size(), 56u);
  EXPECT_EQ(m.front(), 21);
  EXPECT_EQ(m[19], 40);
  EXPECT_EQ(m[20], 1);
  EXPECT_EQ(m[39], 20);
  EXPECT_EQ(m[40], 41);
  EXPECT_EQ(m.back(), 56);
}

TEST(Core, SupportEmailTexts) {
  struct C { const char* build; const char* suffix; };
  const C cases[] = {{"ios", " (Apple)"},    {"android", " (Google)"}, {"mac", " (Mac)"},
                     {"kindle", " (Kindle)"}, {"generic", " (Gen)"},   {"win32", " - win32"}};
  AppFixture f;
  for (const C& c : cases) {
    f.app->deviceBuild = c.build;
    EXPECT_EQ(f.app->core.appendDeviceBuild(), c.suffix);
  }
  f.app->deviceBuild = "android";
  EXPECT_EQ(f.app->core.appendEmailBody(), "Version: 6.6\n----\n\n");
  f.app->deviceBuild = "ios";
  EXPECT_EQ(f.app->core.appendEmailBody(), "\n\n----\nVersion: 6.6");
  f.app->syncAccount.email = "parent@example.org";
  EXPECT_EQ(f.app->core.appendEmailBody(), "\n\n----\nVersion: 6.6\nAccount: parent@example.org");
}

TEST(Core, ProfileLoadsWithTheHubAndTheSyncStubDoesNothingUnlinked) {
  AppFixture f;
  EXPECT_EQ(f.app->core.profile->currentId, 1);
  f.app->start();
  EXPECT_FALSE(f.app->cloud.isLinked());
  EXPECT_FALSE(f.app->cloud.canSendStats());
  EXPECT_TRUE(f.app->cloud.needSync);
  bool called = false;
  f.app->cloud.getStats(1, [&](const std::string* reply) {
    called = true;
    EXPECT_EQ(reply, nullptr);
  });
  EXPECT_TRUE(called);
  f.app->syncAccount.email = "a@b.c";
  f.app->syncAccount.mobileToken = "token";
  EXPECT_TRUE(f.app->cloud.isLinked());  // the sync reads the link, not a copy
}

}  // namespace
}  // namespace lumora
