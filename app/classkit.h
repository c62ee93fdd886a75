#pragma once
// Lesson activities and lesson links, on iOS tablets only.
//
// There the app publishes 21 of its games as class activities (exercises that report progress
// and a score) and accepts lesson links "vexlor://<lesson key>". A link starts a one-entry
// lesson plan for its game as a running activity; while it runs, the lesson-plan module
// reports the activity's progress after every counted play, and when the plan ends, the share
// of right answers as its score. On every other device none of this exists:
// lessonActivities(app) is null and the lesson-plan module reports nothing.
//
//   setUpLessonActivities(app);   // start-up, after the globals (step 10)
//   watchLessonLinks(app);        // start-up, before the splash (step 16)
//
// The module is held by the reporting hooks it installs on core.lesson, so it lives exactly as
// long as the lesson-plan module; its listener and timers are removed with it. Everything runs
// on the event thread.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/timer/Timer.h"

namespace eng {
class ClassKit;
class Engine;
struct SystemEvent;
}  // namespace eng

namespace lumora {

class App;
class Lesson;
struct LessonPlanEntry;

// An activity's identifier is this prefix followed by its lesson key.
inline constexpr const char* kActivityPrefix = "com.tobbalo.lumora.";
// A lesson link is this prefix followed by a lesson key.
inline constexpr const char* kLessonLinkPrefix = "vexlor://";

// One row of the activity table: the activity's title and the plays of its one-entry plan.
struct CkLessonRow {
  std::string title;
  int count = 1;
};

// The 21 activities by lesson key (alliteration, multiplybaseball and clockandtime have none).
const std::map<std::string, CkLessonRow>& ckLessonTable();

// The gates: lesson activities are used only on the "ios" build, on a canvas whose width over
// height is below 1.46 (a tablet), with a platform version of at least 11.4. Activities can be
// marked complete from version 12.2 on.
inline constexpr double kMaxTabletAspect = 1.46;
inline constexpr double kMinActivityVersion = 11.4;
inline constexpr double kMarkCompleteVersion = 12.2;
bool lessonActivitiesWanted(std::string_view deviceBuild, double screenWidth, double screenHeight,
                            double platformVersion);

// The platform version the gates read: the first four characters of the system's version text
// as a number (0 when they do not read as one). Where the desktop stands in for an iOS device
// (the "ios" build kind running on another system), the stand-in reports kStandInIosVersion.
inline constexpr const char* kStandInIosVersion = "17.0";
double platformVersionOf(App& app);

// The lesson key a link names, when the link is a scheme of letters and "://" ("vexlor://")
// followed by exactly one of the 21 keys of the activity table; nothing for anything else (a
// scheme with other characters, a key without an activity, extra characters, a path).
std::optional<std::string> lessonLinkKey(std::string_view url);

// The score of an ended activity: 100 x right / (right + wrong), halves rounded up. Nothing
// when no answer was recorded: no score is reported then, rather than a made-up 0 or 100.
std::optional<int> activityScore(int right, int wrong);

class LessonActivities : public std::enable_shared_from_this<LessonActivities> {
 public:
  static constexpr double kPollMs = 1000;        // the link poll
  static constexpr double kHandleDelayMs = 500;  // from the poll that takes a link to handling it
  static constexpr double kStartGuardMs = 2000;  // a second start within this sets no new plan

  LessonActivities(App& app, eng::ClassKit& service);
  ~LessonActivities();
  LessonActivities(const LessonActivities&) = delete;
  LessonActivities& operator=(const LessonActivities&) = delete;

  // The service object (`classKit`), with canMarkComplete and uniqueDN set.
  eng::ClassKit& classKit;
  // The activity table (`ckLessonData`).
  std::map<std::string, CkLessonRow> ckLessonData;

  // Publishes one activity record per table row.
  void publish();

  // Starts the link intake: the launch link, the open-link listener and the poll (checked at
  // once, then every second for the whole run). A second call does nothing.
  void watchLinks();
  // Takes a link to handle once the menu has shown; refused (false) while another is pending.
  bool offerLink(const std::string& url);
  // One poll: a pending link is taken once the main menu has shown, and handled 500 ms later.
  void poll();
  // Handles a link: an activity for a key in the table is created and, when the service has
  // it ready, started. The activity that is running already, and any other text, is ignored.
  void handleLink(const std::string& url);
  // Starts the activity of a key: the service's activity every time; outside the start guard
  // also a one-entry plan for the key, with fresh answer counts.
  void startActivity(const std::string& key);

  // The lesson-plan module's reporting steps (installed as its hooks).
  void reportProgress(const LessonPlanEntry& current);
  void reportResult();

  // Link state, for tests and diagnostics.
  bool linkPending() const { return pending_; }
  const std::string& pendingLink() const { return pendingLink_; }
  bool startGuarded() const { return startGuard_; }
  bool watching() const { return watching_; }

 private:
  Lesson& lesson();
  eng::TimerId after(double ms, std::function<void()> fn, int iterations = 1);

  App& app_;
  eng::Engine& engine_;
  std::string pendingLink_;
  bool pending_ = false;
  bool startGuard_ = false;
  bool watching_ = false;
  int systemListener_ = 0;
  eng::TimerId pollTimer_ = 0;
  // Delayed steps hold this weakly and do nothing once the module is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Start-up step 10: when the gates allow it, loads the service, builds the activity table,
// publishes the activities and hooks the lesson-plan module; returns the module. Otherwise
// returns null and nothing is set up.
std::shared_ptr<LessonActivities> setUpLessonActivities(App& app);
// Start-up step 16: starts watching for lesson links where lesson activities are in use.
void watchLessonLinks(App& app);
// The lesson activities of this app, or null where they are not in use.
LessonActivities* lessonActivities(App& app);

}  // namespace lumora
