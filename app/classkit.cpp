#include "app/classkit.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <utility>

#include "app/App.h"
#include "app/core.h"
#include "app/lesson.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/files/Paths.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/native/ClassKit.h"
#include "engine/native/DeviceInfo.h"

namespace lumora {

namespace {

// Which module belongs to which app, kept on the engine so lessonActivities(app) can find it.
// The module itself is owned by the lesson-plan module's hooks; this only watches it.
struct LessonActivitiesHandle {
  const App* app = nullptr;
  std::weak_ptr<LessonActivities> module;
};

template <class Fn>
void guarded(const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    eng::logLine(std::string("classkit: ") + what + " failed: " + e.what());
  } catch (...) {
    eng::logLine(std::string("classkit: ") + what + " failed");
  }
}

// The first four characters of a version text as a number; 0 when they do not read as one.
double versionNumber(const std::string& text) {
  eng::DeviceInfo probe;
  probe.platformVersion = text;
  return probe.platformVersionNumber();
}

bool runsOnIos(const eng::DeviceInfo& info) {
  return info.platformName == "iOS" || info.platformName == "iPadOS";
}

}  // namespace

const std::map<std::string, CkLessonRow>& ckLessonTable() {
  static const std::map<std::string, CkLessonRow> table = {
      {"alphaorder", {"Alphabetical Order", 5}},
      {"calendar", {"Calendar", 10}},
      {"directions", {"Cardinal Directions", 5}},
      {"time", {"Clocks & Time", 10}},
      {"density", {"Density", 10}},
      {"body", {"Human Body", 10}},
      {"missing", {"Missing Numbers", 5}},
      {"money", {"Money", 5}},
      {"multiply", {"Multiply", 10}},
      {"numbers", {"Numbers", 10}},
      {"oceans", {"Oceans", 10}},
      {"place", {"Place Values", 10}},
      {"punctuation", {"Punctuation", 10}},
      {"reading", {"Reading", 4}},
      {"seasons", {"Seasons", 10}},
      {"spelling", {"Spelling", 10}},
      {"matter", {"States of Matter", 10}},
      {"suffixes", {"Suffixes", 5}},
      {"synonyms", {"Synonyms & Antonyms", 5}},
      {"facts", {"Timed Facts", 10}},
      {"verbs", {"Verbs, Nouns, & Adjs.", 10}},
  };
  return table;
}

bool lessonActivitiesWanted(std::string_view deviceBuild, double screenWidth, double screenHeight,
                            double platformVersion) {
  if (deviceBuild != "ios") return false;
  if (!(screenWidth > 0) || !(screenHeight > 0)) return false;
  if (!(screenWidth / screenHeight < kMaxTabletAspect)) return false;
  return platformVersion >= kMinActivityVersion;
}

double platformVersionOf(App& app) {
  const eng::DeviceInfo* info = app.engine.findService<eng::DeviceInfo>();
  if (!info) return 0;
  // On the desktop the system's version is that of the desktop (a kernel release), which says
  // nothing about the device the "ios" build stands in for.
  if (app.deviceBuild == "ios" && !runsOnIos(*info)) return versionNumber(kStandInIosVersion);
  return info->platformVersionNumber();
}

std::optional<std::string> lessonLinkKey(std::string_view url) {
  // Any scheme of letters ("vexlor://", or another app's name for us) comes off the front.
  std::size_t letters = 0;
  while (letters < url.size() && std::isalpha(static_cast<unsigned char>(url[letters]))) ++letters;
  if (letters == 0 || url.substr(letters, 3) != "://") return std::nullopt;
  std::string key(url.substr(letters + 3));
  // Only the exact keys of the table: no path, no query, no case folding, no blanks.
  if (!ckLessonTable().count(key)) return std::nullopt;
  const auto& supported = Lesson::supportedLessons();
  if (std::find(supported.begin(), supported.end(), key) == supported.end()) return std::nullopt;
  return key;
}

std::optional<int> activityScore(int right, int wrong) {
  if (right < 0) right = 0;
  if (wrong < 0) wrong = 0;
  long long total = static_cast<long long>(right) + wrong;
  if (total == 0) return std::nullopt;
  // Whole-number arithmetic: (200 r + total) / (2 total) is 100 r / total rounded half up.
  long long score = (200LL * right + total) / (2 * total);
  return static_cast<int>(score);
}

// ---- The module ----

LessonActivities::LessonActivities(App& app, eng::ClassKit& service)
    : classKit(service), app_(app), engine_(app.engine) {
  ckLessonData = ckLessonTable();
}

LessonActivities::~LessonActivities() {
  alive_.reset();
  if (systemListener_) engine_.input().removeListener(systemListener_);
  if (pollTimer_) engine_.timers().cancel(pollTimer_);
}

Lesson& LessonActivities::lesson() { return *app_.core.lesson; }

eng::TimerId LessonActivities::after(double ms, std::function<void()> fn, int iterations) {
  return engine_.timers().performWithDelay(
      ms, [fn = std::move(fn)](const eng::TimerEvent&) { guarded("timer", fn); }, iterations,
      std::weak_ptr<const void>(alive_));
}

void LessonActivities::publish() {
  std::vector<eng::ClassKitActivity> records;
  records.reserve(ckLessonData.size());
  for (const auto& [key, row] : ckLessonData) {
    eng::ClassKitActivity a;
    a.type = "exercise";
    a.title = row.title;
    a.identifier = classKit.uniqueDN + key;
    a.universalLink = std::string(kLessonLinkPrefix) + key;
    records.push_back(std::move(a));
  }
  classKit.publish(records);
}

void LessonActivities::watchLinks() {
  if (watching_) return;
  watching_ = true;

  // The link the app was launched with.
  std::string launchUrl = app_.options.launchUrl;
  if (launchUrl.empty()) launchUrl = engine_.launchOptions().url;
  if (!launchUrl.empty()) offerLink(launchUrl);

  // A link that opens the app while it runs.
  std::weak_ptr<int> alive = alive_;
  systemListener_ = engine_.input().addSystemListener([this, alive](const eng::SystemEvent& e) {
    if (alive.expired() || e.url.empty()) return;
    guarded("open-link listener", [&] { offerLink(e.url); });
  });

  // The poll: at once, then every second for the whole run.
  poll();
  pollTimer_ = after(kPollMs, [this] { poll(); }, 0);
}

bool LessonActivities::offerLink(const std::string& url) {
  if (pending_ || url.empty()) return false;
  pendingLink_ = url;
  pending_ = true;
  return true;
}

void LessonActivities::poll() {
  if (!pending_ || !app_.core.loaded) return;
  pending_ = false;
  std::string url = std::move(pendingLink_);
  pendingLink_.clear();
  after(kHandleDelayMs, [this, url] { handleLink(url); });
}

void LessonActivities::handleLink(const std::string& url) {
  std::optional<std::string> key = lessonLinkKey(url);
  if (!key) {
    // Not a link to one of the activities: ignored without a message.
    eng::logLine("classkit: lesson link ignored: " + eng::printableName(url.substr(0, 80)));
    return;
  }
  Lesson& plan = lesson();
  if (plan.fromClasskit && plan.ckName == *key) return;  // that activity is running
  std::weak_ptr<int> alive = alive_;
  std::string k = *key;
  classKit.createActivity(classKit.uniqueDN + k, [this, alive, k](bool ok) {
    if (alive.expired()) return;
    if (!ok) {
      eng::logLine("classkit: no activity for " + k);
      return;
    }
    guarded("activity start", [&] { startActivity(k); });
  });
}

void LessonActivities::startActivity(const std::string& key) {
  auto row = ckLessonData.find(key);
  if (row == ckLessonData.end()) return;
  classKit.startActivity();
  if (startGuard_) return;
  startGuard_ = true;
  after(kStartGuardMs, [this] { startGuard_ = false; });

  Lesson& plan = lesson();
  plan.plan = {LessonPlanEntry{key, row->second.count, 0}};
  plan.idx = 1;
  plan.ckName = key;
  plan.fromClasskit = true;
  // The answers of an activity that was left belong to that activity, not to this one.
  plan.ckRight = 0;
  plan.ckWrong = 0;
  plan.start();
}

void LessonActivities::reportProgress(const LessonPlanEntry& current) {
  Lesson& plan = lesson();
  auto row = ckLessonData.find(plan.ckName);
  int count = row != ckLessonData.end() ? row->second.count : current.count;
  if (count < 1) count = 1;
  double progress = static_cast<double>(current.played - 1) / count;
  classKit.setProgress(std::clamp(progress, 0.0, 1.0));
  classKit.save();
}

void LessonActivities::reportResult() {
  Lesson& plan = lesson();
  std::string identifier = classKit.uniqueDN + plan.ckName;
  if (std::optional<int> score = activityScore(plan.ckRight, plan.ckWrong)) {
    eng::ClassKitScore item;
    item.kind = "score";
    item.title = "Score";
    item.score = *score;
    item.maxScore = 100;
    item.identifier = identifier;
    classKit.addScore(item);
  }
  classKit.setProgress(1);
  if (classKit.canMarkComplete) classKit.markComplete(identifier);
  classKit.stopActivity();
  classKit.save();
  plan.ckRight = 0;
  plan.ckWrong = 0;
  plan.fromClasskit = false;
}

// ---- Start-up ----

std::shared_ptr<LessonActivities> setUpLessonActivities(App& app) {
  eng::Engine& engine = app.engine;
  double version = platformVersionOf(app);
  if (!lessonActivitiesWanted(app.deviceBuild, app.screenWidth, app.screenHeight, version)) {
    engine.setService<LessonActivitiesHandle>(std::make_shared<LessonActivitiesHandle>());
    return nullptr;
  }

  eng::ClassKit* service = engine.findService<eng::ClassKit>();
  if (!service) {
    service = &engine.emplaceService<eng::ClassKit>(engine.service<eng::Paths>().documents(),
                                                    &engine.mainQueue());
  }
  service->canMarkComplete = version >= kMarkCompleteVersion;
  service->uniqueDN = kActivityPrefix;

  auto module = std::make_shared<LessonActivities>(app, *service);
  module->publish();

  // The lesson-plan module reports through these hooks, which also keep the module alive.
  Lesson& lesson = *app.core.lesson;
  lesson.classKitInUse = true;
  lesson.reportProgress = [module](const LessonPlanEntry& current) { module->reportProgress(current); };
  lesson.reportResult = [module] { module->reportResult(); };

  auto handle = std::make_shared<LessonActivitiesHandle>();
  handle->app = &app;
  handle->module = module;
  engine.setService<LessonActivitiesHandle>(handle);
  return module;
}

void watchLessonLinks(App& app) {
  if (LessonActivities* module = lessonActivities(app)) module->watchLinks();
}

LessonActivities* lessonActivities(App& app) {
  auto* handle = app.engine.findService<LessonActivitiesHandle>();
  if (!handle || handle->app != &app) return nullptr;
  return handle->module.lock().get();
}

}  // namespace lumora
