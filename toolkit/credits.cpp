#include "toolkit/credits.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/sounds.h"
#include "app/startup.h"
#include "app/ui.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Database.h"
#include "engine/data/ZipWriter.h"
#include "engine/display/Display.h"
#include "engine/display/Text.h"
#include "engine/files/Paths.h"
#include "engine/input/TouchEvent.h"
#include "engine/native/LinkOpener.h"
#include "engine/native/MailForm.h"
#include "engine/native/NativeUi.h"
#include "engine/timer/Timer.h"
#include "records/sync_account.h"
#include "toolkit/qel.h"

namespace lumora {

namespace fs = std::filesystem;

namespace {

// The page's texts: the app's font at size 20, grey at 0.47 of full intensity.
constexpr float kTextSize = 20;
constexpr float kGrey = 0.47f;

// Defaults of the page's settings.
constexpr const char* kDefaultPrivacyLink = "https://lumora.example/privacy";
constexpr const char* kDefaultAttributionsLink = "https://lumora.example/credits";
constexpr const char* kDefaultMusicCredit = "Music: \"Sunny Steps\" by Mira Castell";
constexpr const char* kDefaultMusicCreditLink = "https://miracastell.example";
// Where the pictures come from: the colour emoji font draws every picture that has no art.
constexpr const char* kPictureCredit = "Pictures: Noto Color Emoji by Google, under the SIL Open Font License 1.1";

constexpr const char* kRateTitle = "Rate Game";
constexpr const char* kRateMessage =
    "We'd love for you to review our game! Reviews are great feedback for us, but please email us "
    "first if you're having any problems with the game.";
constexpr const char* kPrivacyTitle = "Privacy";
constexpr const char* kPrivacyMessage = "To read our complete Privacy Policy, tap below.";

template <class Fn>
void guarded(const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    eng::logLine(std::string("credits: ") + what + " failed: " + e.what());
  } catch (...) {
    eng::logLine(std::string("credits: ") + what + " failed");
  }
}

// Native services the app shares, installed on first use when start-up has not done so.
eng::LinkOpener& linkOpener(eng::Engine& engine) {
  if (auto* l = engine.findService<eng::LinkOpener>()) return *l;
  return engine.emplaceService<eng::LinkOpener>();
}

eng::MailForm& mailForm(App& app) {
  if (auto* m = app.engine.findService<eng::MailForm>()) return *m;
  return app.engine.emplaceService<eng::MailForm>(app.fileHandler.documentsDir());
}

fs::path temporaryDir(App& app) {
  if (auto* paths = app.engine.findService<eng::Paths>()) return paths->temporary();
  return fs::temp_directory_path();
}

std::shared_ptr<eng::Text> addText(eng::Group& group, const std::string& text, float x, float y) {
  eng::TextOptions o;
  o.parent = &group;
  o.text = text;
  o.x = x;
  o.y = y;
  o.font = kAppFont;
  o.fontSize = kTextSize;
  o.align = eng::TextAlign::Center;
  auto t = eng::newText(o);
  t->setFillColor(kGrey, kGrey, kGrey);
  return t;
}

}  // namespace

// ---- What a diagnostics archive leaves out ----

const std::vector<std::string>& diagnosticsSecretKeys() {
  static const std::vector<std::string> keys = {
      "pin",            // the grown-ups' PIN: salt and digest
      "master_pin",     // the master code: salt and digest
      "mobileToken",    // an account token, under any settings key it could be kept by
      "mobile_token",
      "account_token",
  };
  return keys;
}

std::vector<std::string> diagnosticsSecretFiles(FileHandler& fileHandler) {
  std::vector<std::string> files = {SyncAccountFile::kFileName};
  for (const std::string& key : diagnosticsSecretKeys()) {
    if (auto file = fileHandler.fileOf(key)) files.push_back(file->filename().string());
    files.push_back(key);  // also a file under the bare key, whatever wrote it
  }
  return files;
}

std::set<std::string> diagnosticsExcludedNames(FileHandler& fileHandler) {
  std::set<std::string> names = {".", ".."};
  for (const char* db : {kSyncDatabaseName, kResultsDatabaseName}) {
    names.insert(db);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) names.insert(std::string(db) + suffix);
  }
  for (std::string& file : diagnosticsSecretFiles(fileHandler)) names.insert(std::move(file));
  return names;
}

bool isExcludedFromDiagnostics(const std::string& name, FileHandler& fileHandler) {
  if (diagnosticsExcludedNames(fileHandler).count(name)) return true;
  // A write interrupted by a crash leaves ".<file>.tmp-XXXXXX" beside the file; for a secret
  // file that holds the secret too.
  for (const std::string& file : diagnosticsSecretFiles(fileHandler)) {
    std::string leftover = "." + file + ".tmp-";
    if (name.compare(0, leftover.size(), leftover) == 0) return true;
  }
  return false;
}

std::vector<std::string> diagnosticsFileList(const fs::path& documents, FileHandler& fileHandler) {
  std::vector<std::string> list;
  std::error_code ec;
  for (fs::directory_iterator it(documents, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (isExcludedFromDiagnostics(name, fileHandler)) continue;
    // Plain files only: a folder cannot go into the flat archive, and a link could point at
    // anything on the machine.
    std::error_code sec;
    if (!fs::is_regular_file(it->symlink_status(sec)) || sec) continue;
    if (!eng::isSafeFileName(name)) continue;
    list.push_back(std::move(name));
  }
  if (ec) eng::logLine("credits: documents folder could not be listed: " + ec.message());
  std::sort(list.begin(), list.end());
  return list;
}

bool checkpointDatabases(const fs::path& documents) {
  bool all = true;
  for (const char* name : {kSyncDatabaseName, kResultsDatabaseName}) {
    fs::path file = documents / name;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) continue;
    // A connection of its own: the write-ahead log belongs to the file, not to the connection
    // that wrote it, so any connection can move it into the file.
    eng::Database db;
    if (!db.open(file) || !db.checkpoint()) {
      eng::logLine(std::string("credits: checkpoint of ") + name + " failed: " + db.lastError());
      all = false;
    }
  }
  return all;
}

// ---- The diagnostics run ----

namespace {

struct Run {
  App& app;
  std::shared_ptr<CreditsState> state;
  fs::path documents;
  fs::path archive;
};

eng::TimerId runAfter(App& app, double ms, std::weak_ptr<const void> owner, std::function<void()> fn) {
  return app.engine.timers().performWithDelay(
      ms, [fn = std::move(fn)](const eng::TimerEvent&) { guarded("diagnostics step", fn); }, 1,
      std::move(owner));
}

// Writes the archive; true when it was written with every listed file.
bool writeArchive(const Run& run) {
  eng::ZipWriter zip;
  if (!zip.open(run.archive)) {
    eng::logLine("credits: debug archive not started: " + zip.error());
    return false;
  }
  bool every = true;
  for (const std::string& name : run.state->fileList) {
    if (!zip.addFile(run.documents / name, name)) every = false;
  }
  if (!zip.close()) {
    eng::logLine("credits: debug archive not written: " + zip.error());
    return false;
  }
  eng::logLine("credits: debug archive written with " + std::to_string(run.state->fileList.size()) +
               " entries" + (every ? "" : " (some could not be read)"));
  return true;
}

void sendDiagnosticsMail(const Run& run) {
  App& app = run.app;
  eng::MailForm& form = mailForm(app);
  if (!form.canSendMail()) {
    eng::logLine("credits: no mail app for the diagnostics e-mail");
    return;
  }
  eng::MailMessage message;
  message.to = {app.qel.supportAddress()};
  message.subject = "Lumora Debug (" + app.deviceBuild + ")";
  message.body = app.core.appendEmailBody();
  message.attachments = {
      {run.archive, "application/zip"},
      {run.documents / kSyncDatabaseName, "application/sql"},
      {run.documents / kResultsDatabaseName, "application/sql"},
  };
  eng::MailResult result = form.showMailForm(message);
  if (!result.ok) eng::logLine("credits: the diagnostics e-mail form did not open");
}

}  // namespace

void startDiagnosticsRun(App& app, std::shared_ptr<CreditsState> state, std::weak_ptr<const void> owner) {
  auto run = std::make_shared<Run>(Run{app, std::move(state), app.fileHandler.documentsDir(), {}});
  run->archive = temporaryDir(app) / kDebugArchiveName;

  // 1. The indicator; an archive of an earlier run goes (a missing one is no error).
  eng::NativeUi::of(app.engine).setActivityIndicator(true);
  std::error_code ec;
  fs::remove(run->archive, ec);
  run->state->ready = false;
  run->state->fileList.clear();

  // 2. The documents folder's entries, without the databases and the secrets (the settings
  // defaults still pending written first, so the archive shows every key).
  runAfter(app, CreditsPage::kListDelayMs, owner, [run, owner] {
    run->app.fileHandler.flushPendingDefaults();
    run->state->fileList = diagnosticsFileList(run->documents, run->app.fileHandler);

    // 3. The databases' logs go into their files, the archive is written, and only then
    // does the mail form open with it.
    runAfter(run->app, CreditsPage::kZipDelayMs, owner, [run] {
      App& a = run->app;
      guarded("checkpoint", [&] { checkpointDatabases(run->documents); });
      guarded("archive", [&] { writeArchive(*run); });
      guarded("mail form", [&] { sendDiagnosticsMail(*run); });
      // 5. Ready again.
      run->state->ready = true;
      eng::NativeUi::of(a.engine).setActivityIndicator(false);
      hideSoftwareButtons(a);
    });
  });
}

// ---- The page ----

CreditsPage::CreditsPage(App& app, std::weak_ptr<const void> owner) : app_(app), owner_(std::move(owner)) {
  playSound = [&app](const std::string& key, int channel) {
    SoundTable& sounds = app.sounds();
    if (!sounds.has(key)) sounds.add(key, "sounds/" + key + ".mp3");
    sounds.play(key, channel);
  };
}

CreditsPage::~CreditsPage() {
  if (auto g = group_.lock()) g->removeSelf();
}

std::shared_ptr<CreditsPage> CreditsPage::open(App& app, std::weak_ptr<const void> owner) {
  std::shared_ptr<CreditsPage> page(new CreditsPage(app, std::move(owner)));
  page->build();
  // The stack's entry keeps the page alive while it is open.
  app.core.forward([page](const BackEvent& e) {
    if (e.phase == "ended") page->close();
    return true;
  });
  return page;
}

void CreditsPage::sound(const std::string& key, int channel) {
  if (playSound) guarded("sound", [&] { playSound(key, channel); });
}

void CreditsPage::build() {
  eng::Engine& engine = app_.engine;
  auto group = eng::newGroup(&engine.overlayLayer());
  group->name = kCreditsPageName;
  group_ = group;
  std::weak_ptr<CreditsPage> weak = weak_from_this();
  const float mx = static_cast<float>(app_.screenMiddleX);
  const float my = static_cast<float>(app_.screenMiddleY);

  // 1. The white cover, the menu background's size, swallowing every touch.
  auto cover = eng::newRect(group.get(), mx, my, static_cast<float>(app_.bg_sizes.splash_w / 1.5),
                            static_cast<float>(app_.bg_sizes.splash_h / 1.5));
  cover->name = kCreditsCoverName;
  cover->setFillColor(1, 1, 1, 1);
  cover->addEventListener("touch", &App::catchTouch);

  // 2. The exit button.
  ButtonOptions exit;
  exit.defaultSrc = exit.overSrc = "images/exit.png";
  exit.defaultX = exit.defaultY = 90;
  exit.overX = exit.overY = 88;
  exit.onRelease = [weak](eng::TouchEvent&) {
    if (auto p = weak.lock()) p->close();
  };
  auto exitButton = app_.ui.newButton(exit);
  exitButton->name = kCreditsExitName;
  exitButton->x = static_cast<float>(app_.screenLeft + 75);
  exitButton->y = static_cast<float>(app_.screenTop + 75);
  group->insert(exitButton);

  // 3. The maker's logo, which counts the touches that end on it.
  const float logoY = my - 234;
  auto logo = eng::newImage(group.get(), "images/qel_small.png", 1055.f / 3.f, 250);
  logo->name = kCreditsLogoName;
  logo->x = mx;
  logo->y = logoY;
  logo->addEventListener("touch", [weak](eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Ended) {
      if (auto p = weak.lock()) p->logoTapped();
    }
    return true;
  });

  // 4. Its caption.
  addText(*group, "Designed and Developed by", mx, logoY - 65);

  // 5. The three buttons with their captions.
  struct Row {
    const char* image;
    const char* caption;
    const char* name;
    float dx;
    std::function<void(CreditsPage&)> action;
  };
  const Row rows[] = {
      {"images/parents/rate.png", "Rate App", kCreditsRateName, -200, [](CreditsPage& p) { p.rateApp(); }},
      {"images/parents/fb.png", "Like Us", kCreditsLikeName, 0,
       [](CreditsPage& p) { p.app_.qel.gotoFacebook(); }},
      {"images/parents/privacy.png", "Privacy Policy", kCreditsPrivacyName, 200,
       [](CreditsPage& p) { p.privacyPolicy(); }},
  };
  const float rowY = my - 80;
  for (const Row& row : rows) {
    ButtonOptions o;
    o.defaultSrc = o.overSrc = row.image;
    o.defaultX = o.defaultY = 100;
    o.overX = o.overY = 98;
    auto action = row.action;
    o.onRelease = [weak, action](eng::TouchEvent&) {
      auto p = weak.lock();
      if (!p) return;
      p->sound("pop", 0);
      guarded("button", [&] { action(*p); });
    };
    auto button = app_.ui.newButton(o);
    button->name = row.name;
    button->x = mx + row.dx;
    button->y = rowY;
    group->insert(button);
    addText(*group, row.caption, mx + row.dx, rowY + 70);
  }

  // 6. The music credit and its author's address.
  const float creditY = my + 125;
  FileHandler& fh = app_.fileHandler;
  addText(*group, fh.getValue(CreditsSettings::kMusicCredit, kDefaultMusicCredit).text(), mx, creditY);
  addText(*group, fh.getValue(CreditsSettings::kMusicCreditLink, kDefaultMusicCreditLink).text(), mx,
          creditY + 26);
  addText(*group, kPictureCredit, mx, creditY + 26 + 40);

  // 7. The attributions page: both lines open it and swallow their touches.
  const std::string attributions =
      app_.fileHandler.getValue(CreditsSettings::kAttributionsLink, kDefaultAttributionsLink).text();
  auto openAttributions = [weak, attributions](eng::TouchEvent& e) {
    if (e.phase == eng::TouchPhase::Ended) {
      if (auto p = weak.lock()) p->openAddress(attributions);
    }
    return true;
  };
  auto heading = addText(*group, "Attributions and Credits", mx, creditY + 26 + 120);
  heading->name = kCreditsAttributionsName;
  heading->addEventListener("touch", openAttributions);
  auto link = addText(*group, attributions, mx, creditY + 26 + 120 + 26);
  link->name = kCreditsAttributionsLinkName;
  link->addEventListener("touch", openAttributions);
}

void CreditsPage::close() {
  if (closed_) return;
  closed_ = true;
  // The stack's entry may be the last owner of this page: keep it until the end.
  auto self = shared_from_this();
  sound("click", QelLibrary::kPraiseChannel);
  if (auto g = group_.lock()) g->removeSelf();
  app_.core.popBack();
}

void CreditsPage::logoTapped() {
  CreditsState& s = *state_;
  if (++s.tapCount < kTapsForDiagnostics) return;
  s.tapCount = 0;
  if (!s.ready) return;  // a run is under way: these five are counted and ignored
  startDiagnosticsRun(app_, state_, owner_);
}

void CreditsPage::rateApp() {
  std::weak_ptr<const void> owner = owner_;
  App* app = &app_;
  auto answer = [owner, app](const eng::AlertEvent& e) {
    if (owner.expired() || e.action != eng::AlertEvent::Action::Clicked) return;
    if (e.index == 1) app->qel.sendEmail();
    if (e.index == 2) app->qel.reviewGame();
  };
  eng::NativeUi::of(app_.engine).showAlert(kRateTitle, kRateMessage, {"Email Us", "Review Game"}, answer);
}

void CreditsPage::privacyPolicy() {
  std::weak_ptr<const void> owner = owner_;
  std::string address = app_.fileHandler.getValue(CreditsSettings::kPrivacyLink, kDefaultPrivacyLink).text();
  eng::Engine* engine = &app_.engine;
  auto answer = [owner, engine, address](const eng::AlertEvent& e) {
    if (owner.expired() || e.action != eng::AlertEvent::Action::Clicked) return;
    if (e.index == 1 && !linkOpener(*engine).openURL(address)) {
      eng::logLine("credits: the privacy policy could not be opened");
    }
  };
  eng::NativeUi::of(app_.engine).showAlert(kPrivacyTitle, kPrivacyMessage, {"View Policy", "Close"}, answer);
}

void CreditsPage::openAddress(const std::string& address) {
  if (!linkOpener(app_.engine).openURL(address)) eng::logLine("credits: the address could not be opened");
}

}  // namespace lumora
