/*
 * Keeps the activity state in memory and logs each operation, refused ones included, to a JSON
 * file. The operations first check and change the members, then call record(), which rewrites the
 * file with the new event and the current published_ list. An activity must be published before
 * createActivity() can make it current, and starting, stopping, progress and scores need a current
 * one. Published activities are loaded again on construction; current activity, progress, scores
 * and completions start empty.
 */
#include "engine/native/ClassKit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/native/JsonRecord.h"

namespace eng {

using nlohmann::json;

ClassKit::ClassKit(std::filesystem::path documentsDir, MainQueue* queue)
    : documents_(std::move(documentsDir)), queue_(queue), wallClock_(wallClockNowMs) {
  // Activities published by an earlier run are still known to the service.
  json doc = readJsonFile(file(), json::object());
  if (auto it = doc.find("published"); it != doc.end() && it->is_array()) {
    for (const auto& a : *it) {
      if (!a.is_object()) continue;
      ClassKitActivity act;
      act.identifier = a.value("identifier", "");
      act.title = a.value("title", "");
      act.type = a.value("type", "exercise");
      act.universalLink = a.value("link", "");
      if (!act.identifier.empty()) published_.push_back(std::move(act));
    }
  }
}

// Reads the whole file, appends one event and writes it back, so events from earlier runs are
// kept. An "events" value that is not an array is replaced by an empty one. The result tells
// whether the write succeeded; of the operations, only save() passes it on.
bool ClassKit::record(json event) {
  event["timeMs"] = wallClock_ ? wallClock_() : wallClockNowMs();
  json doc = readJsonFile(file(), json::object());
  if (!doc.contains("events") || !doc["events"].is_array()) doc["events"] = json::array();
  doc["events"].push_back(std::move(event));
  json pub = json::array();
  for (const auto& a : published_) {
    pub.push_back({{"identifier", a.identifier}, {"title", a.title}, {"type", a.type}, {"link", a.universalLink}});
  }
  doc["published"] = std::move(pub);
  return writeJsonFile(file(), doc);
}

bool ClassKit::isPublished(const std::string& identifier) const {
  return std::any_of(published_.begin(), published_.end(),
                     [&](const ClassKitActivity& a) { return a.identifier == identifier; });
}

void ClassKit::publish(const std::vector<ClassKitActivity>& activities) {
  json ids = json::array();
  for (const auto& a : activities) {
    if (a.identifier.empty()) continue;
    // Publishing a known identifier again replaces its entry in place, so identifiers passed here
    // stay unique in published_. If one list holds "a" twice, the later entry wins, though "a" is
    // logged twice.
    auto it = std::find_if(published_.begin(), published_.end(),
                           [&](const ClassKitActivity& p) { return p.identifier == a.identifier; });
    if (it != published_.end()) {
      *it = a;
    } else {
      published_.push_back(a);
    }
    ids.push_back(a.identifier);
  }
  record({{"op", "publish"}, {"ok", true}, {"identifiers", ids}});
}

void ClassKit::createActivity(const std::string& identifier, std::function<void(bool ok)> ready) {
  bool ok = isPublished(identifier);
  if (ok) {
    // The state is reset before `ready` is called, so the callback can start the activity at once.
    // Scores and completions are kept.
    current_ = identifier;
    running_ = false;
    progress_ = 0;
  } else {
    logLine("activity service: unknown activity " + identifier);
  }
  record({{"op", "create"}, {"ok", ok}, {"identifier", identifier}});
  if (!ready) return;
  // Captures just the callback and the result, not this object, so a queued call does not depend
  // on it still existing.
  auto call = [ready = std::move(ready), ok] {
    try {
      ready(ok);
    } catch (const std::exception& e) {
      logLine(std::string("activity callback failed: ") + e.what());
    }
  };
  if (queue_) {
    queue_->post(std::move(call));
  } else {
    call();
  }
}

bool ClassKit::startActivity() {
  // An empty current_ means no activity. publish() and the constructor skip empty identifiers, so
  // a created activity cannot be mistaken for none.
  bool ok = !current_.empty();
  if (ok) running_ = true;
  record({{"op", "start"}, {"ok", ok}, {"identifier", current_}});
  return ok;
}

bool ClassKit::stopActivity() {
  // Evaluated before running_ is cleared: a second stop in a row returns false. current_ stays, so
  // the same activity can be started again.
  bool ok = !current_.empty() && running_;
  running_ = false;
  record({{"op", "stop"}, {"ok", ok}, {"identifier", current_}});
  return ok;
}

bool ClassKit::setProgress(double progress) {
  // NaN and infinities are refused, since clamping would let NaN through. Finite values are
  // clamped: 1.5 becomes 1 and -0.2 becomes 0. A refused call logs 0 but leaves progress_
  // unchanged.
  bool ok = !current_.empty() && std::isfinite(progress);
  if (ok) progress_ = std::clamp(progress, 0.0, 1.0);
  record({{"op", "progress"}, {"ok", ok}, {"identifier", current_}, {"progress", ok ? progress_ : 0.0}});
  return ok;
}

bool ClassKit::addScore(const ClassKitScore& score) {
  bool ok = !current_.empty() && std::isfinite(score.score) && std::isfinite(score.maxScore);
  if (ok) scores_.push_back(score);
  // JSON has no NaN or infinity, so such values are logged as 0 with "ok" false. The logged
  // identifier is the score's own, not the current activity's.
  record({{"op", "score"},
          {"ok", ok},
          {"identifier", score.identifier},
          {"title", score.title},
          {"kind", score.kind},
          {"score", std::isfinite(score.score) ? score.score : 0.0},
          {"max", std::isfinite(score.maxScore) ? score.maxScore : 0.0}});
  return ok;
}

bool ClassKit::markComplete(const std::string& identifier) {
  bool ok = isPublished(identifier);
  // Completing twice succeeds and is logged both times, but is stored once. The activity has to be
  // published, not current.
  if (ok && !isComplete(identifier)) completed_.push_back(identifier);
  record({{"op", "complete"}, {"ok", ok}, {"identifier", identifier}});
  return ok;
}

bool ClassKit::save() { return record({{"op", "save"}, {"ok", true}}); }

bool ClassKit::isComplete(const std::string& identifier) const {
  return std::find(completed_.begin(), completed_.end(), identifier) != completed_.end();
}

json ClassKit::events() const {
  json doc = readJsonFile(file(), json::object());
  auto it = doc.find("events");
  return it != doc.end() && it->is_array() ? *it : json::array();
}

std::vector<std::string> ClassKit::operations() const {
  std::vector<std::string> out;
  for (const auto& e : events()) {
    // An object without "op" adds an empty string and so keeps its place in the order; entries
    // that are not objects are skipped.
    if (e.is_object()) out.push_back(e.value("op", ""));
  }
  return out;
}

}  // namespace eng
