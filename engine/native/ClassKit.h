#pragma once
// A desktop stand-in for the tablet's class-activity service. It keeps the same operations
// (publish activities, create / start / stop the current activity, progress, score items,
// mark complete, save) and appends every call to "classkit.json" in the documents folder,
// so the app's reporting can be checked without the real service.
//
// File form:
// {"published": [{"identifier", "title", "type", "link"}...],
//  "events": [{"op": "publish"|"create"|"start"|"stop"|"progress"|"score"|"complete"|"save",
//              "ok": bool, "timeMs": number, ...op fields}...]}
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class MainQueue;

struct ClassKitActivity {
  std::string identifier;
  std::string title;
  std::string type = "exercise";
  std::string universalLink;
};

struct ClassKitScore {
  std::string identifier;
  std::string title;
  double score = 0;
  double maxScore = 100;
  std::string kind = "score";
};

class ClassKit {
 public:
  // With a queue, the create callback runs on the next drain (as the service answers later);
  // without one it runs before createActivity returns.
  explicit ClassKit(std::filesystem::path documentsDir, MainQueue* queue = nullptr);

  // Fields the app sets on the service object.
  bool canMarkComplete = false;
  std::string uniqueDN;

  void publish(const std::vector<ClassKitActivity>& activities);
  // Makes the published activity with this identifier the current one; `ready(true)` follows.
  // An identifier that was never published gives `ready(false)` and changes nothing.
  void createActivity(const std::string& identifier, std::function<void(bool ok)> ready = nullptr);
  bool startActivity();                 // the current activity; false when there is none
  bool stopActivity();
  bool setProgress(double progress);    // 0..1 (clamped); false without a current activity
  bool addScore(const ClassKitScore& score);
  bool markComplete(const std::string& identifier);  // false when never published
  bool save();

  // Queries (state of this object; `events()` reads the file).
  const std::vector<ClassKitActivity>& published() const { return published_; }
  const std::string& currentActivity() const { return current_; }
  bool isRunning() const { return running_; }
  double progress() const { return progress_; }
  const std::vector<ClassKitScore>& scores() const { return scores_; }
  bool isComplete(const std::string& identifier) const;
  nlohmann::json events() const;
  std::vector<std::string> operations() const;  // "op" of every event in order, from the file

  std::filesystem::path file() const { return documents_ / "classkit.json"; }
  void setWallClock(std::function<long long()> nowMs) { wallClock_ = std::move(nowMs); }

 private:
  bool record(nlohmann::json event);
  bool isPublished(const std::string& identifier) const;

  std::filesystem::path documents_;
  MainQueue* queue_;
  std::function<long long()> wallClock_;
  std::vector<ClassKitActivity> published_;
  std::string current_;
  bool running_ = false;
  double progress_ = 0;
  std::vector<ClassKitScore> scores_;
  std::vector<std::string> completed_;
};

}  // namespace eng
