#pragma once
// Small helpers for the record files of the native stand-ins: read a JSON document (an
// unreadable or corrupt file reads as the fallback, with one log line) and write one
// atomically (temporary file, then rename), so a crash never leaves half a file.
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace eng {

nlohmann::json readJsonFile(const std::filesystem::path& file, const nlohmann::json& fallback);
bool writeJsonFile(const std::filesystem::path& file, const nlohmann::json& doc);

// Milliseconds since the Unix epoch, and its ISO 8601 UTC text.
inline long long wallClockNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
std::string isoUtc(long long ms);

}  // namespace eng
