#pragma once
// The app-wide hub `core`: it holds the lesson-plan, profile, results and child's-page modules,
// keeps the back-button stack that every overlay registers its closer on, runs the first-start
// set-up, and builds the support e-mail's subject suffix and body.
//
//   app.core.forward(closer);      // an overlay opened
//   app.core.popBack();            // ... and its closer, when it closes, pops itself
//   app.core.back();               // the back key
//   app.core.profile->currentId;   // the current child's slot
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "records/results_import.h"

namespace lumora {

class App;
class Profile;

// The record a closer is called with; the back key passes phase "ended".
struct BackEvent {
  std::string phase = "ended";
};

// The closer of an overlay. Called with phase "ended" it closes the overlay and pops the top
// entry of backHistory (popBack); it returns true. Closers that also serve as the touch
// listener of a close control act on "ended" only.
using BackHandler = std::function<bool(const BackEvent&)>;

class Core {
 public:
  explicit Core(App& app);
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // ---- Modules held by the hub, loaded in this order: lesson, profile, stats, kids. ----
  std::unique_ptr<class Lesson> lesson;
  std::unique_ptr<Profile> profile;
  std::unique_ptr<class Stats> stats;
  // The grown-ups' area with its hold gate, PIN and help page (app/grownups.h); made by the
  // App once the buttons module exists.
  std::unique_ptr<class Grownups> grownups;
  // --- profiles and kids ---
  // The child's own page (records/kids.h), Manage / Switch Users (records/users.h) and the
  // edit and add forms of a child (records/profile_forms.h). They install their operations
  // on `profile` (manage, switchUsers, buildProfiles, edit, add) and showKidsView below.
  std::unique_ptr<class Kids> kids;
  std::unique_ptr<class Users> users;
  std::unique_ptr<class ProfileForms> profileForms;
  // --- end profiles and kids ---
  // The lesson-plan, results and child's-page modules add their members here.

  // ---- Back-button stack ----
  // The closers of the open overlays; the last one is the top.
  std::vector<BackHandler> backHistory;
  // Appends a closer (an overlay registers it as soon as its group exists).
  void forward(BackHandler closer);
  // Removes the top entry; a closer calls this when it closes. Does nothing on an empty stack.
  void popBack();
  // Answers the back key: with overlays open, runs the top closer with phase "ended" and
  // answers true; with none, answers false on the main menu (the system may act) and true
  // anywhere else (the key is swallowed).
  bool back();

  // ---- First-start set-up ----
  // Runs the two one-time steps (each guarded by its settings key): the first child and the
  // older counters (profile_done_import), then the older sticker files (sticker_done_import).
  // Each step's rows and stickers are stored in one transaction with the step's mark in the
  // results database, and only then is the settings key written, so a step never runs twice:
  // a start that finds the mark in either place skips the step, and so does a start that
  // finds the settings file there but unreadable.
  void init(const std::vector<std::string>& games);
  static constexpr const char* kProfileImportMark = "profile_done_import";
  static constexpr const char* kStickerImportMark = "sticker_done_import";
  // Where imported rows and stickers go. Until the results database attaches itself, they are
  // kept in pendingImport, from where it takes them with pendingImport.handOver(...).
  void setImportTarget(ResultsImport* target) { importTarget_ = target ? target : &pendingImport; }
  PendingImport pendingImport;
  // Today's local date; the import dates its rows the day before. Replaceable for tests and
  // for a pinned date.
  std::function<std::chrono::year_month_day()> localToday;
  // Splits at a separator: two separators in a row give an empty piece between them; a
  // separator at the very start or the very end gives no empty piece there.
  static std::vector<std::string> split(std::string_view text, char separator);
  // The stickers of an older sticker file's lines (name, x, y and an optional "true" for an
  // animated one); lines without a name or a position, and unknown names, are skipped.
  // Positions are pulled onto the canvas of width x height.
  static std::vector<ImportedSticker> parseStickerLines(const std::vector<std::string>& lines, double width,
                                                        double height, const std::string& fileName);
  // The day before a date, as "%Y-%m-%d".
  static std::string dayBefore(std::chrono::year_month_day day);

  // ---- Support e-mail ----
  // The subject's suffix for the build kind: " (Apple)", " (Google)", " (Mac)", " (Kindle)",
  // " (Gen)", or " - " and the build name.
  std::string appendDeviceBuild() const;
  // "Version: <version>", the account's e-mail when one is linked, and the separator line.
  std::string appendEmailBody() const;

  // avatar numbers in picker order: 21 to 40, then 1 to 20, then 41 to 56.
  std::vector<int> avatarMap;
  // False until the main menu has finished showing once.
  bool loaded = false;

  // ---- Screens carried by the hub and built in their own files ----
  // The grown-ups' area opens with these; until it is built they only log.
  std::function<void()> showKidsView;
  std::function<void()> showParentsView;
  std::function<void()> showParentsViewPIN;
  std::function<void()> showHelp;

 private:
  ImportBatch importProfileAndCounters(const std::vector<std::string>& games);
  ImportBatch importStickerFiles();
  bool importStepDone(const std::string& mark);
  void finishImportStep(const std::string& mark, const ImportBatch& batch);
  std::set<std::string> unreadableMarksLogged_;

  App& app_;
  ResultsImport* importTarget_ = &pendingImport;
};

}  // namespace lumora
