#include "app/core.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <exception>

#include "app/App.h"
#include "app/fileHandler.h"
#include "app/grownups.h"
#include "app/lesson.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "records/stats.h"
#include "engine/files/Files.h"
#include "records/cloud.h"
#include "records/profile.h"
// --- profiles and kids ---
#include "records/kids.h"
#include "records/profile_forms.h"
#include "records/users.h"
// --- end profiles and kids ---
#include "rewards/sticker_names.h"

namespace lumora {

namespace {

std::chrono::year_month_day systemLocalToday() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                     std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                     std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

// A legacy counter: missing reads as 0 (and gets its default written), anything that is not a
// number counts as 0, and so does a negative count. No child answers a million questions of
// one game: larger counts come from a damaged file and are cut to that.
constexpr double kMaxImportedCount = 1'000'000;
double counter(FileHandler& fh, const std::string& key) {
  double n = fh.getValue(key, 0).numberOr(0);
  return n > 0 ? std::min(std::floor(n), kMaxImportedCount) : 0;
}

}  // namespace

Core::Core(App& app) : app_(app) {
  for (int n = 21; n <= 40; ++n) avatarMap.push_back(n);
  for (int n = 1; n <= 20; ++n) avatarMap.push_back(n);
  for (int n = 41; n <= 56; ++n) avatarMap.push_back(n);
  localToday = systemLocalToday;

  auto notBuilt = [](const char* what) {
    return [what] { eng::logLine(std::string("core: ") + what + " is not available"); };
  };
  showKidsView = notBuilt("showKidsView");
  showParentsView = notBuilt("showParentsView");
  showParentsViewPIN = notBuilt("showParentsViewPIN");
  showHelp = notBuilt("showHelp");

  // The modules, in loading order: lesson, profile, stats, kids.
  lesson = std::make_unique<Lesson>(app_);
  profile = std::make_unique<Profile>(app_.fileHandler, &app_.needStarUpdate);
  stats = std::make_unique<Stats>(app_, *profile);
  pendingImport.handOver(*stats);
  setImportTarget(stats.get());
  // --- profiles and kids ---
  users = std::make_unique<Users>(app_);
  users->install(*profile);
  profileForms = std::make_unique<ProfileForms>(app_);
  profileForms->install(*profile);
  kids = std::make_unique<Kids>(app_);
  showKidsView = [k = kids.get()] { k->showView(); };
  // --- end profiles and kids ---
}

Core::~Core() = default;

// ---- Back-button stack ----

void Core::forward(BackHandler closer) {
  if (closer) backHistory.push_back(std::move(closer));
}

void Core::popBack() {
  if (!backHistory.empty()) backHistory.pop_back();
}

bool Core::back() {
  if (backHistory.empty()) return !app_.onSelectLevel;
  // The closer pops its own entry while it runs, which would destroy the function object
  // under its feet; run a copy instead.
  BackHandler top = backHistory.back();
  try {
    top(BackEvent{"ended"});
  } catch (const std::exception& e) {
    eng::logLine(std::string("core: back closer failed: ") + e.what());
  } catch (...) {
    eng::logLine("core: back closer failed");
  }
  return true;
}

// ---- First-start set-up ----

std::vector<std::string> Core::split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  if (!text.empty() && text.front() == separator) text.remove_prefix(1);
  if (!text.empty() && text.back() == separator) text.remove_suffix(1);
  if (text.empty()) return pieces;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      break;
    }
    pieces.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  return pieces;
}

std::string Core::dayBefore(std::chrono::year_month_day day) {
  std::chrono::year_month_day y{std::chrono::sys_days{day} - std::chrono::days{1}};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(y.year()),
                static_cast<unsigned>(y.month()), static_cast<unsigned>(y.day()));
  return buf;
}

bool Core::importStepDone(const std::string& mark) {
  FileHandler& fh = app_.fileHandler;
  // A mark that is there but cannot be read is not a missing mark: importing again would
  // reset the first child and add the older results a second time.
  if (fh.isUnreadable(mark)) {
    if (unreadableMarksLogged_.insert(mark).second) {
      eng::logLine("core: cannot read the import mark " + mark + "; the import is not run again");
    }
    return true;
  }
  if (fh.getValue(mark, false).text() != "false") return true;
  // The results database keeps the mark with the imported rows. When it has it, the step
  // finished and only the settings file was not written yet.
  if (importTarget_->importMarked(mark)) {
    fh.setValue(mark, true);
    return true;
  }
  return false;
}

void Core::finishImportStep(const std::string& mark, const ImportBatch& batch) {
  // Rows, stickers and mark in one transaction; the settings file follows for older readers.
  if (!importTarget_->commitImport({mark}, batch)) {
    eng::logLine("core: the import step " + mark + " could not be stored; it runs again at the next start");
    return;
  }
  app_.fileHandler.setValue(mark, true);
}

void Core::init(const std::vector<std::string>& games) {
  if (!importStepDone(kProfileImportMark)) finishImportStep(kProfileImportMark, importProfileAndCounters(games));
  if (!importStepDone(kStickerImportMark)) finishImportStep(kStickerImportMark, importStickerFiles());
}

ImportBatch Core::importProfileAndCounters(const std::vector<std::string>& games) {
  FileHandler& fh = app_.fileHandler;
  const auto& dir = fh.documentsDir();
  ImportBatch batch;

  // 1. The first child.
  fh.setValue(Profile::slotKey("profile_name_", 1), "Student");
  fh.setValue(Profile::slotKey("profile_avatar_", 1), Profile::kDefaultAvatar);

  // 2. The older single-child sticker file becomes child 1's. A child-1 file that already
  // holds stickers is never replaced: it is newer than the single-child file.
  auto target = dir / "stickers_1.txt";
  auto existing = eng::readTextFile(target);
  bool targetHoldsStickers = false;
  if (existing) {
    for (const auto& line : eng::splitLines(*existing)) {
      if (line.find_first_not_of(" \t") != std::string::npos) targetHoldsStickers = true;
    }
  } else if (eng::fileExists(target)) {
    targetHoldsStickers = true;  // there but unreadable: leave it alone
    eng::logLine("core: cannot read stickers_1.txt; leaving it as it is");
  }
  if (!targetHoldsStickers) {
    std::string text;
    if (auto lines = eng::readLinesFile(dir / "stickers.txt")) {
      for (const auto& line : *lines) text += line + "\n";
    }
    // A failed write is logged by writeTextFile; the import goes on with the counters.
    eng::writeTextFile(target, text);
  }

  // 3. The older per-game counters become one result row each for child 1, dated yesterday.
  std::string date = dayBefore(localToday ? localToday() : systemLocalToday());
  for (const auto& key : games) {
    if (!isLessonKey(key)) {
      eng::logLine("core: import skipped unknown lesson \"" + eng::printableName(key) + "\"");
      continue;
    }
    double played = counter(fh, key + "_played");
    double correct = counter(fh, key + "_correct");
    double wrong = counter(fh, key + "_wrong");
    if (correct > 0 || wrong > 0) batch.rows.push_back({1, key, date, played * 5, correct, wrong});
  }
  return batch;
}

std::vector<ImportedSticker> Core::parseStickerLines(const std::vector<std::string>& lines, double width,
                                                    double height, const std::string& fileName) {
  std::vector<ImportedSticker> stickers;
  for (const auto& line : lines) {
    auto pieces = split(line, ',');
    if (pieces.size() < 3 || pieces[0].empty()) continue;
    auto x = parseNumber(pieces[1]);
    auto y = parseNumber(pieces[2]);
    if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) continue;
    // The name becomes an image path or a sprite name later; only known stickers pass.
    if (!isKnownStickerName(pieces[0])) {
      eng::logLine("core: " + fileName + ": skipped unknown sticker \"" + eng::printableName(pieces[0]) + "\"");
      continue;
    }
    // Positions outside the canvas come from a damaged file: they are pulled onto it.
    stickers.push_back({pieces[0], std::clamp(*x, 0.0, std::max(0.0, width)), std::clamp(*y, 0.0, std::max(0.0, height)),
                        pieces.size() >= 4 && pieces[3] == "true"});
  }
  return stickers;
}

ImportBatch Core::importStickerFiles() {
  const auto& dir = app_.fileHandler.documentsDir();
  ImportBatch batch;
  for (int n = 1; n <= 6; ++n) {
    std::string name = "stickers_" + std::to_string(n) + ".txt";
    auto lines = eng::readLinesFile(dir / name);
    if (!lines) continue;  // missing (or unreadable): skipped
    batch.stickers.push_back(
        {n, parseStickerLines(*lines, app_.engine.contentWidth(), app_.engine.contentHeight(), name)});
  }
  return batch;
}

// ---- Support e-mail ----

std::string Core::appendDeviceBuild() const {
  const std::string& build = app_.deviceBuild;
  if (build == "ios") return " (Apple)";
  if (build == "android") return " (Google)";
  if (build == "mac") return " (Mac)";
  if (build == "kindle") return " (Kindle)";
  if (build == "generic") return " (Gen)";
  return " - " + build;
}

std::string Core::appendEmailBody() const {
  std::string block = "Version: " + app_.appVersion;
  if (!app_.syncAccount.email.empty()) block += "\nAccount: " + app_.syncAccount.email;
  if (app_.deviceBuild == "ios") return "\n\n----\n" + block;
  return block + "\n----\n\n";
}

}  // namespace lumora
