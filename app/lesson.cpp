#include "app/lesson.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "app/App.h"
#include "app/lessonBuilder.h"
#include "app/sounds.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/display/Display.h"
#include "engine/files/Files.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsService.h"
#include "engine/scene/SceneManager.h"
#include "engine/timer/Timer.h"
#include "engine/tween/Tween.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

constexpr const char* kMenuScene = "selectLevel";
constexpr int kClickChannel = 3;

// Runs a callback of another module without letting a failure escape into the frame loop.
template <class Fn>
void guarded(const char* what, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    eng::logLine(std::string("lesson: ") + what + " failed: " + e.what());
  } catch (...) {
    eng::logLine(std::string("lesson: ") + what + " failed");
  }
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

Lesson::Lesson(App& app) : app_(app), alive_(std::make_shared<int>(0)) {
  // The shared click of the app's sound table (loaded there on first use).
  playClick = [this] {
    guarded("click", [this] {
      SoundTable& sounds = app_.sounds();
      if (!sounds.has("click")) sounds.add("click", "sounds/click.mp3");
      sounds.play("click", kClickChannel);
    });
  };
  // The games' exit control asks this module whether a plan runs.
  std::weak_ptr<int> alive = alive_;
  app_.qel.hideExitButton = [this, alive] { return !alive.expired() && hideExitButton(); };
}

Lesson::~Lesson() {
  // Pending timers and tweens see the token expire and do nothing; the exit control's
  // question then answers "no plan".
  alive_.reset();
}

const std::vector<std::string>& Lesson::supportedLessons() {
  static const std::vector<std::string> keys = {
      "alliteration", "alphaorder", "calendar", "directions", "time",     "density",
      "body",         "missing",    "money",    "multiply",   "numbers",  "oceans",
      "place",        "punctuation", "reading", "seasons",    "spelling", "matter",
      "suffixes",     "synonyms",   "facts",    "verbs"};
  return keys;
}

// ---- Counting plays ----

bool Lesson::checkLessonPlan(std::string_view) {
  if (plan.empty() || idx < 1 || idx > static_cast<int>(plan.size())) return false;
  LessonPlanEntry& entry = plan[static_cast<size_t>(idx - 1)];
  ++entry.played;
  if (activityRunning() && reportProgress) {
    LessonPlanEntry copy = entry;  // the reporter may replace the plan
    guarded("progress report", [&] { reportProgress(copy); });
  }
  if (entry.played > entry.count) {
    ++idx;
    return true;
  }
  return false;
}

bool Lesson::roundEnd(std::string_view key, const NextGameArgs& args) {
  if (args.noCount || args.story) return false;
  if (!checkLessonPlan(key)) return false;
  nextLesson();
  return true;
}

// ---- Moving on ----

void Lesson::nextLesson() {
  auto& scenes = app_.engine.scenes();
  if (idx < 1) idx = 1;
  if (idx > static_cast<int>(plan.size())) {
    finish();
    scenes.gotoScene(kMenuScene, {"crossFade", kFinishFadeMs});
    return;
  }
  eng::physicsOf(app_.engine).setGravity(0, 4);
  moveTo(plan[static_cast<size_t>(idx - 1)].scene);
}

void Lesson::moveTo(const std::string& target) {
  auto& scenes = app_.engine.scenes();
  auto& timers = app_.engine.timers();
  std::weak_ptr<int> alive = alive_;
  const std::string left = scenes.currentName();

  if (target == left) {
    // The entry's game is already on screen (two neighbouring entries of one game, or a
    // lesson activity started inside its game). A running activity simply goes on. Otherwise
    // the game stopped at the end of its entry and starts no round by itself, while the scene
    // manager does not enter a scene that is already current: so its round function is called
    // once more on the next frame, which counts the first play of the new entry and starts
    // the next round, as entering the game anew would.
    if (!activityRunning()) {
      timers.performWithDelay(
          0,
          [this, alive, target](const eng::TimerEvent&) {
            if (alive.expired()) return;
            if (!isRunning() || app_.engine.scenes().currentName() != target) return;
            guarded("round function", [&] { app_.callNextGame(); });
          },
          1, alive);
    }
    return;
  }

  if (!scenes.gotoScene(target, {"crossFade", kMoveFadeMs})) {
    // No such scene: skip the entry rather than leave the child in a game that has ended.
    eng::logLine("lesson: no scene for entry '" + target + "', skipped");
    ++idx;
    nextLesson();
    return;
  }
  // The scene that was left goes away once the cross-fade is long over; the menu stays.
  if (left.empty() || left == kMenuScene) return;
  timers.performWithDelay(
      kRemoveLeftMs,
      [this, alive, left](const eng::TimerEvent&) {
        if (alive.expired()) return;
        auto& sm = app_.engine.scenes();
        if (left == kMenuScene || left == sm.currentName()) return;
        sm.removeScene(left);
      },
      1, alive);
}

void Lesson::start() {
  for (auto& e : plan) e.count = std::clamp(e.count, 1, kMaxCount);
  toastImg("lesson_start", kBannerWidth, kBannerHeight);
  nextLesson();
}

void Lesson::finish() {
  idx = 1;
  plan.clear();
  if (activityRunning() && reportResult) guarded("result report", [&] { reportResult(); });
  std::weak_ptr<int> alive = alive_;
  app_.engine.timers().performWithDelay(
      kFinishBannerMs,
      [this, alive](const eng::TimerEvent&) {
        if (!alive.expired()) toastImg("lesson_finish", kBannerWidth, kBannerHeight);
      },
      1, alive);
}

std::shared_ptr<eng::Image> Lesson::toastImg(const std::string& name, float w, float h) {
  auto& engine = app_.engine;
  auto img = eng::newImage(&engine.overlayLayer(), "images/core/" + name + ".png", w, h);
  img->name = name;
  img->x = static_cast<float>(app_.screenMiddleX);
  // Its top edge starts 10 below the bottom edge of the screen.
  img->y = static_cast<float>(app_.screenBottom) + 10 + h / 2;
  engine.tweens().to(img, {{"y", static_cast<float>(app_.screenMiddleY)}},
                     {.time = 400, .delay = 50, .easing = eng::Easing::outBack});
  std::weak_ptr<eng::Image> weak = img;
  engine.tweens().to(img, {{"alpha", 0.f}},
                     {.time = 400, .delay = 50 + 400 + 1200, .onComplete = [weak] {
                        if (auto i = weak.lock()) i->removeSelf();
                      }});
  return img;
}

std::shared_ptr<LessonBuilder> Lesson::show() {
  auto builder = LessonBuilder::open(*this);
  builder_ = builder;
  return builder;
}

// ---- The Builder's file ----

std::string Lesson::planFileText(const std::vector<LessonPlanLine>& lines) {
  std::string text;
  for (const auto& [key, count] : lines) text += key + "," + std::to_string(count) + "\n";
  return text;
}

std::vector<LessonPlanLine> Lesson::parsePlanFile(const std::vector<std::string>& lines) {
  std::vector<LessonPlanLine> out;
  for (const std::string& raw : lines) {
    std::string_view line = raw;
    size_t comma = line.find(',');
    if (comma == std::string_view::npos) continue;  // no count
    std::string_view key = trimmed(line.substr(0, comma));
    std::string_view num = trimmed(line.substr(comma + 1));
    if (!isLessonKey(key) || num.empty()) continue;
    if (!std::all_of(num.begin(), num.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    // Long digit runs only need to be known as "more than the cap".
    int count = kMaxCount + 1;
    if (num.size() <= 6) std::from_chars(num.data(), num.data() + num.size(), count);
    out.emplace_back(std::string(key), count);
  }
  return out;
}

bool Lesson::savePlanFile(const std::vector<LessonPlanLine>& lines) {
  auto* files = app_.engine.findService<eng::Files>();
  if (!files) return false;
  return files->writeText(eng::Folder::Documents, kPlanFile, planFileText(lines));
}

std::optional<std::vector<LessonPlanLine>> Lesson::loadPlanFile() {
  auto* files = app_.engine.findService<eng::Files>();
  if (!files) return std::nullopt;
  auto lines = files->readLines(eng::Folder::Documents, kPlanFile);
  if (!lines) return std::nullopt;
  return parsePlanFile(*lines);
}

}  // namespace lumora
