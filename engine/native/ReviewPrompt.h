#pragma once
// The store's review prompt on the desktop: there is no store to ask, so each request is
// recorded (its wall-clock time) in "review_requests.json" of the documents folder.
// File form: {"requests": [{"timeMs": 1700000000000, "time": "2023-11-14T22:13:20.000Z"}]}
#include <filesystem>
#include <functional>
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
  // The recorded request times (ms since the Unix epoch), oldest first, read from the file.
  std::vector<long long> requests() const;

  std::filesystem::path file() const { return documents_ / "review_requests.json"; }

 private:
  std::filesystem::path documents_;
  bool available_ = true;
  std::function<long long()> wallClock_;
};

}  // namespace eng
