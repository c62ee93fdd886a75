#pragma once
// The store's review prompt on the desktop: there is no store to ask, so each request is
// recorded (its wall-clock time) in "review_requests.json" of the documents folder. Where the
// store wants its prompt prepared first (Android), prepare() reports "ready" or "error".
// File form: {"requests": [{"timeMs": 1700000000000, "time": "2023-11-14T22:13:20.000Z"}]}
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class ReviewPrompt {
 public:
  explicit ReviewPrompt(std::filesystem::path documentsDir);

  // Whether the prompt can be shown at all (callers skip it otherwise). True by default.
  bool isAvailable() const { return available_; }
  void setAvailable(bool available) { available_ = available; }
  void setWallClock(std::function<long long()> nowMs) { wallClock_ = std::move(nowMs); }

  // Records one request. False when the prompt is unavailable or the record could not be saved.
  bool requestReview();
  // Prepares the prompt and reports its outcome: "ready" when a request can be recorded
  // (available, and the documents folder there to write in), else "error". The stand-in
  // reports before it returns; callers treat the report as coming later. setPrepareOutcome
  // makes it report a given outcome instead (tests).
  void prepare(const std::function<void(const std::string& outcome)>& done);
  void setPrepareOutcome(std::string outcome) { prepareOutcome_ = std::move(outcome); }
  // The recorded request times (ms since the Unix epoch), oldest first, read from the file.
  std::vector<long long> requests() const;

  std::filesystem::path file() const { return documents_ / "review_requests.json"; }

 private:
  std::filesystem::path documents_;
  bool available_ = true;
  std::function<long long()> wallClock_;
  std::string prepareOutcome_;
};

}  // namespace eng
