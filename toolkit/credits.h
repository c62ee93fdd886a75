#pragma once
// The credits page and its hidden diagnostics e-mail.
//
// The grown-ups' area opens the page with app.qel.showCredits(). It shows the maker's logo,
// three buttons (Rate App, Like Us, Privacy Policy), the music credit and a link to the
// attributions page. Five touches that end on the logo start a diagnostics run:
//
//   t = 0       activity indicator on, an old "debug.zip" in the temporary folder deleted
//   t = 100 ms  the documents folder listed: the archive's file list
//   t = 300 ms  both databases checkpointed, the listed files zipped into "debug.zip"; once the
//               archive is written, the e-mail form opens to the support address with the
//               archive, "cloud.db" and "data.db" attached; then the indicator goes away
//
// The archive never holds the two databases (they travel as attachments of their own, each
// checkpointed so the file alone holds every committed row), their journal files, or the
// files of secret settings (the PIN's salted digest, the master code's digest, an account
// token); see diagnosticsExcludedNames.
//
// A run, once started, goes on to the mail form even when the page is closed meanwhile.
// Everything runs on the event thread; delayed steps hold the toolkit's life token weakly.
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {
class Group;
class Image;
}  // namespace eng

namespace lumora {

class App;
class FileHandler;

// Display names of the page's objects (for tests and scripts).
inline constexpr const char* kCreditsPageName = "creditsPage";
inline constexpr const char* kCreditsCoverName = "creditsCover";
inline constexpr const char* kCreditsLogoName = "creditsLogo";
inline constexpr const char* kCreditsExitName = "creditsExit";
inline constexpr const char* kCreditsRateName = "creditsRate";
inline constexpr const char* kCreditsLikeName = "creditsLike";
inline constexpr const char* kCreditsPrivacyName = "creditsPrivacy";
inline constexpr const char* kCreditsAttributionsName = "creditsAttributions";
inline constexpr const char* kCreditsAttributionsLinkName = "creditsAttributionsLink";

// Files of a diagnostics run.
inline constexpr const char* kDebugArchiveName = "debug.zip";  // in the temporary folder
inline constexpr const char* kSyncDatabaseName = "cloud.db";   // in the documents folder
inline constexpr const char* kResultsDatabaseName = "data.db"; // in the documents folder

// Settings keys of the page's addresses and texts, each read with its default.
struct CreditsSettings {
  static constexpr const char* kPrivacyLink = "privacy_link";
  static constexpr const char* kAttributionsLink = "attributions_link";
  static constexpr const char* kMusicCredit = "music_credit";
  static constexpr const char* kMusicCreditLink = "music_credit_link";
};

// Settings whose files never leave the device in a diagnostics archive: the PIN's salted
// digest, the master code's digest, and the keys an account token could be kept under.
const std::vector<std::string>& diagnosticsSecretKeys();
// The secret files: the account link's file ("account_link": e-mail and token) and the files
// of the secret settings (under their settings file name and their bare key).
std::vector<std::string> diagnosticsSecretFiles(FileHandler& fileHandler);
// The documents-folder entry names the archive leaves out by name: ".", "..", the two
// databases and their journal files ("-wal", "-shm", "-journal"), and the secret files.
std::set<std::string> diagnosticsExcludedNames(FileHandler& fileHandler);
// True for a name above, and for the leftover temporary file of an interrupted write of a
// secret file (".<file>.tmp-...").
bool isExcludedFromDiagnostics(const std::string& name, FileHandler& fileHandler);
// The archive's file list, sorted: the plain files of the documents folder (no folders, no
// symbolic links) whose names are not excluded.
std::vector<std::string> diagnosticsFileList(const std::filesystem::path& documents,
                                             FileHandler& fileHandler);
// Moves each database's write-ahead log into its file (databases that do not exist are
// skipped); true when every existing one was checkpointed.
bool checkpointDatabases(const std::filesystem::path& documents);

// What each opening of the page keeps.
struct CreditsState {
  int tapCount = 0;                   // touches on the logo since the last fifth
  bool ready = true;                  // false while a diagnostics run is under way
  std::vector<std::string> fileList;  // the entries the run puts into the archive
};

class CreditsPage : public std::enable_shared_from_this<CreditsPage> {
 public:
  static constexpr int kTapsForDiagnostics = 5;
  static constexpr double kListDelayMs = 100;  // from the run's start to the listing
  static constexpr double kZipDelayMs = 200;   // from the listing to the archive

  // Builds the page on the overlay layer and pushes its closer on the back-button stack.
  // `owner` is the toolkit's life token: delayed steps do nothing once it expired.
  static std::shared_ptr<CreditsPage> open(App& app, std::weak_ptr<const void> owner);
  ~CreditsPage();
  CreditsPage(const CreditsPage&) = delete;
  CreditsPage& operator=(const CreditsPage&) = delete;

  // Plays the click on channel 3, removes the page and pops the top of the back-button
  // stack. A second call does nothing.
  void close();
  bool isOpen() const { return !closed_; }
  std::shared_ptr<eng::Group> group() const { return group_.lock(); }
  const CreditsState& state() const { return *state_; }

  // A touch that ended on the logo: counts it, and the fifth starts a run when ready.
  void logoTapped();

  // Plays a shared sound on a channel (0: any free effect channel). Default: the app's
  // `sounds` table, loading the key on first use.
  std::function<void(const std::string& key, int channel)> playSound;

 private:
  CreditsPage(App& app, std::weak_ptr<const void> owner);
  void build();
  void sound(const std::string& key, int channel);
  void rateApp();
  void privacyPolicy();
  void openAddress(const std::string& address);

  App& app_;
  std::weak_ptr<const void> owner_;
  std::weak_ptr<eng::Group> group_;
  std::shared_ptr<CreditsState> state_ = std::make_shared<CreditsState>();
  bool closed_ = false;
};

// Starts a diagnostics run at once for a page's state (the page need not stay open).
void startDiagnosticsRun(App& app, std::shared_ptr<CreditsState> state, std::weak_ptr<const void> owner);

}  // namespace lumora
