#include "app/App.h"

#include <algorithm>
#include <chrono>

#include "app/core.h"
#include "app/fileHandler.h"
#include "app/grownups.h"
#include "app/lesson.h"
#include "app/ui.h"
#include "engine/core/Log.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/data/LocalTime.h"
#include "engine/data/Random.h"
#include "engine/files/Files.h"
#include "engine/files/Paths.h"
#include "engine/input/Input.h"
#include "engine/native/DeviceInfo.h"
#include "engine/timer/Timer.h"
#include "records/account.h"
#include "records/cloud.h"
#include "records/kids.h"
#include "records/profile.h"
#include "records/report.h"
#include "rewards/babyanimal/babyanimal.h"
#include "rewards/fish/fish.h"
#include "rewards/stickerbook/stickerbook.h"
#include "toolkit/qel.h"

namespace lumora {

const std::vector<std::string>& lessonKeys() {
  static const std::vector<std::string> keys = {
      "numbers",   "place",    "time",       "multiply",    "multiplybaseball", "clockandtime",
      "money",     "missing",  "facts",      "alphaorder",  "spelling",         "verbs",
      "punctuation", "reading", "synonyms",  "suffixes",    "body",             "directions",
      "matter",    "seasons",  "calendar",   "oceans",      "density",          "alliteration"};
  return keys;
}

bool isLessonKey(std::string_view key) {
  const auto& keys = lessonKeys();
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

namespace {

// Installs what the app's modules share on the engine, where they are not there yet.
bool installServices(eng::Engine& engine, const AppOptions& options) {
  if (!engine.findService<eng::Paths>()) engine.emplaceService<eng::Paths>();
  auto& paths = engine.service<eng::Paths>();
  if (!options.documentsDir.empty()) paths.setDocuments(options.documentsDir);
  if (!engine.findService<eng::Files>()) engine.emplaceService<eng::Files>(paths);
  // The one random generator: seeded by --seed when given (start-up seeds it again the same
  // way), so a run with a seed repeats exactly even before start-up.
  if (!engine.findService<eng::Random>()) {
    if (auto seed = engine.launchOptions().seed) {
      engine.emplaceService<eng::Random>(*seed);
    } else {
      engine.emplaceService<eng::Random>();
    }
  }
  if (!engine.findService<eng::LocalTime>()) engine.emplaceService<eng::LocalTime>();
  if (!engine.findService<eng::DeviceInfo>()) {
    auto info = std::make_shared<eng::DeviceInfo>(eng::DeviceInfo::detect());
    engine.setService<eng::DeviceInfo>(info);
  }
  engine.service<eng::DeviceInfo>().setBuildKind(options.deviceBuild);
  if (!engine.findService<eng::Audio>()) {
    engine.emplaceService<eng::Audio>(engine.clock());
    // Completion callbacks of the channels run from the frame's audio phase.
    engine.addFrameHook(eng::FramePhase::Audio, [&engine](double now) {
      if (auto* audio = engine.findService<eng::Audio>()) audio->update(now);
    });
  }
  return true;
}

std::chrono::year_month_day localDateOf(eng::Engine& engine) {
  eng::LocalDateTime now = engine.service<eng::LocalTime>().now();
  return std::chrono::year_month_day{std::chrono::year{now.year},
                                     std::chrono::month{static_cast<unsigned>(now.month)},
                                     std::chrono::day{static_cast<unsigned>(now.day)}};
}

}  // namespace

// The modules load in this order: the settings store, the toolkit, the hub (which loads the
// lesson plans, the profiles, the results and the child's page), the buttons; then the sync
// object, which start-up initialises with the account link.
App::App(eng::Engine& engine, AppOptions opts)
    : engine(engine),
      options(std::move(opts)),
      servicesReady_(installServices(engine, options)),
      fileHandler_(std::make_unique<FileHandler>(engine.service<eng::Paths>().documents())),
      fileHandler(*fileHandler_),
      qel_(std::make_unique<QelLibrary>(*this)),
      qel(*qel_),
      core_(std::make_unique<Core>(*this)),
      core(*core_),
      ui_(std::make_unique<Ui>(*this)),
      ui(*ui_),
      syncAccount_(std::make_unique<SyncAccount>()),
      cloud_(std::make_unique<Cloud>(*this)),
      syncAccount(*syncAccount_),
      cloud(*cloud_) {
  deviceBuild = engine.service<eng::DeviceInfo>().buildKind;
  games = lessonKeys();
  nextGame = [](const NextGameArgs&) {};
  core.localToday = [&engine = this->engine] { return localDateOf(engine); };
  connectScreens();
}

// The grown-ups' area needs the buttons module, so it is made last; its page's buttons open
// the screens of the other modules.
void App::connectScreens() {
  core.grownups = std::make_unique<Grownups>(*this);
  Grownups& g = *core.grownups;
  g.install();
  g.targets.progressReport = [this] { report::showParentsView(*this); };
  g.targets.lessonBuilder = [this] { core.lesson->show(); };
  g.targets.manageUsers = [this] { core.profile->manage(); };
  g.targets.switchUser = [this] { core.profile->switchUsers(); };
  g.targets.kidsView = [this] { core.kids->showView(); };
  g.targets.credits = [this] { qel.showCredits(); };
  g.targets.account = [this] { account::show(*this); };
  Fish::install(*this);
  installBabyAnimals(*this);
  installStickerBook(*this);
}

App::~App() {
  // Nothing of the engine may call into this App once it is gone.
  for (int id : listenerIds_) engine.input().removeListener(id);
  if (splashTimer_) engine.timers().cancel(splashTimer_);
  if (defaultsHook_) engine.removeFrameHook(defaultsHook_);
  if (quietedLog_) eng::setLogQuiet(false);
}

}  // namespace lumora
