#pragma once
// The lesson-plan module `lesson`, held by the hub as core.lesson.
//
// A lesson plan chains games: an ordered list of entries, each a game and a number of plays,
// that the app runs one after another and then returns to the main menu. Grown-ups build one
// in the Lesson Builder (show(), app/lessonBuilder.h); a lesson link starts a one-entry plan.
//
//   lesson.plan = {{"numbers", 2}, {"time", 1}};  lesson.idx = 1;
//   lesson.start();                       // start banner, then the first entry's game
//   ...
//   // in a game's nextGame, at every counted round end:
//   if (lesson.checkLessonPlan(key)) { lesson.nextLesson(); return; }
//
// Every call of checkLessonPlan counts one play of the current entry; the call that brings the
// plays to the entry's count + 1 moves the plan on. nextLesson then goes to the next entry's
// game with a 200 ms cross-fade and removes the scene it left 1000 ms later; after the last
// entry it ends the plan, goes to the menu with a 500 ms cross-fade and shows the finish banner.
//
// The module answers the games' exit control (qel.hideExitButton) while it lives.
//
// Everything runs on the event thread. Delayed steps hold a token of this object weakly, so a
// timer that fires after the module went away does nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {
class Engine;
class Image;
}  // namespace eng

namespace lumora {

class App;
class LessonBuilder;
struct NextGameArgs;

// One entry of a lesson plan.
struct LessonPlanEntry {
  std::string scene;  // the game's lesson key, which is also its scene name
  int count = 1;      // plays asked for, 1 to 99
  int played = 0;     // plays counted so far
};

// One line of "lastlessonplan.txt": a lesson key and its count.
using LessonPlanLine = std::pair<std::string, int>;

class Lesson {
 public:
  static constexpr int kMaxCount = 99;
  static constexpr const char* kPlanFile = "lastlessonplan.txt";
  static constexpr double kMoveFadeMs = 200;        // cross-fade to the next entry's game
  static constexpr double kRemoveLeftMs = 1000;     // removal of the scene that was left
  static constexpr double kFinishFadeMs = 500;      // cross-fade back to the menu
  static constexpr double kFinishBannerMs = 500;    // finish banner, after the plan ended
  static constexpr float kBannerWidth = 600, kBannerHeight = 140;

  explicit Lesson(App& app);
  ~Lesson();
  Lesson(const Lesson&) = delete;
  Lesson& operator=(const Lesson&) = delete;

  // ---- The running plan ----
  std::vector<LessonPlanEntry> plan;  // empty when no plan runs
  int idx = 1;                        // 1-based position of the current entry
  // The 22 lesson keys a plan may hold, in the Builder's order.
  static const std::vector<std::string>& supportedLessons();

  // ---- State of a plan started as a lesson activity (set and reported by the ClassKit module) ----
  bool fromClasskit = false;
  int ckRight = 0, ckWrong = 0;
  std::string ckName;
  // The ClassKit module installs these when the service is in use (iOS tablets); elsewhere
  // they stay empty and nothing is reported. While fromClasskit is true and they are set:
  //  - reportProgress runs after each counted play, with the current entry as counted;
  //  - reportResult runs from finish(), after the plan was emptied; it reports the score and
  //    clears ckRight, ckWrong and fromClasskit;
  //  - nextLesson stays on the current scene when it is already the entry's game.
  bool classKitInUse = false;
  std::function<void(const LessonPlanEntry& current)> reportProgress;
  std::function<void()> reportResult;
  // True while the running plan is a lesson activity being reported.
  bool activityRunning() const { return classKitInUse && fromClasskit; }

  // ---- Operations ----
  // Counts one play of the current entry (the scene name is not used: the count always goes to
  // the current entry). Returns true when the plan moves on; false otherwise, also when no
  // plan runs (then nothing changes).
  bool checkLessonPlan(std::string_view sceneName = {});
  // Goes to the current entry's game, or, past the last entry, ends the plan and goes to the
  // menu. Sets the physics world's gravity to (0, 4) on a move.
  void nextLesson();
  // Shows the start banner and calls nextLesson; plan and idx are set by the caller.
  void start();
  // Ends the plan (idx 1, plan empty), reports a running activity, and 500 ms later shows the
  // finish banner.
  void finish();
  // True while the plan holds an entry: the games' exit control then refuses to leave.
  bool hideExitButton() const { return !plan.empty(); }
  bool isRunning() const { return hideExitButton(); }
  // Shows the banner image "images/core/<name>.png" at w x h: it rises from below the screen
  // to its middle, rests, fades and is removed. Returns the image (held by the stage).
  std::shared_ptr<eng::Image> toastImg(const std::string& name, float w, float h);
  // Opens the Lesson Builder over the current screen.
  std::shared_ptr<LessonBuilder> show();

  // The lesson-plan step of a game's nextGame, by the call's form: a plain call counts one
  // play; nextGame(true) (noCount) and a story number do not. When a counted call moves the
  // plan on, nextLesson runs and the result is true: the game starts no next round.
  bool roundEnd(std::string_view key, const NextGameArgs& args);

  // ---- The Builder's file ----
  // The file's text: one line per entry, the key, ",", the count in decimal, a line feed.
  static std::string planFileText(const std::vector<LessonPlanLine>& lines);
  // Reads lines of the file: a line is the key, a comma and a count of decimal digits. Lines
  // whose key is not one of the 24 lesson keys, without a count, or with a count that is not
  // a whole number are skipped.
  static std::vector<LessonPlanLine> parsePlanFile(const std::vector<std::string>& lines);
  // Writes "lastlessonplan.txt" anew in the documents folder; false when it could not.
  bool savePlanFile(const std::vector<LessonPlanLine>& lines);
  // The lines of "lastlessonplan.txt"; none when the file does not exist.
  std::optional<std::vector<LessonPlanLine>> loadPlanFile();

  // Plays the shared sound "click" on channel 3 (every Builder button does). Replaceable.
  std::function<void()> playClick;

  App& app() { return app_; }

 private:
  void moveTo(const std::string& target);

  App& app_;
  std::shared_ptr<int> alive_;
  std::weak_ptr<LessonBuilder> builder_;
};

}  // namespace lumora
