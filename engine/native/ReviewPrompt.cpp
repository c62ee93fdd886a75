/*
 * Keeps a log of review requests as a JSON array that is read, extended and written back whole on
 * each request; requests() reads the same file again, so nothing is cached between calls.
 */
#include "engine/native/ReviewPrompt.h"

#include "engine/native/JsonRecord.h"

namespace eng {

ReviewPrompt::ReviewPrompt(std::filesystem::path documentsDir)
    : documents_(std::move(documentsDir)), wallClock_(wallClockNowMs) {}

bool ReviewPrompt::requestReview() {
  if (!available_) return false;
  long long now = wallClock_ ? wallClock_() : wallClockNowMs();
  nlohmann::json doc = readJsonFile(file(), nlohmann::json::object());
  if (!doc.contains("requests") || !doc["requests"].is_array()) doc["requests"] = nlohmann::json::array();
  doc["requests"].push_back({{"timeMs", now}, {"time", isoUtc(now)}});
  return writeJsonFile(file(), doc);
}

void ReviewPrompt::prepare(const std::function<void(const std::string&)>& done) {
  std::string outcome = prepareOutcome_;
  // An empty outcome means none was forced, so the real check runs; the error_code overload turns
  // a failed lookup into "error" rather than an exception.
  if (outcome.empty()) {
    std::error_code ec;
    outcome = available_ && std::filesystem::is_directory(documents_, ec) ? "ready" : "error";
  }
  if (done) done(outcome);
}

std::vector<long long> ReviewPrompt::requests() const {
  std::vector<long long> out;
  nlohmann::json doc = readJsonFile(file(), nlohmann::json::object());
  auto it = doc.find("requests");
  if (it == doc.end() || !it->is_array()) return out;
  for (const auto& r : *it) {
    // Entries without a numeric timeMs are skipped, not counted as zero.
    if (r.is_object() && r.contains("timeMs") && r["timeMs"].is_number()) out.push_back(r["timeMs"].get<long long>());
  }
  return out;
}

}  // namespace eng
