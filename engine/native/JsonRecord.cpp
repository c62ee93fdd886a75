#include "engine/native/JsonRecord.h"

#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/data/Json.h"
#include "engine/files/Files.h"

namespace eng {

namespace fs = std::filesystem;

nlohmann::json readJsonFile(const fs::path& file, const nlohmann::json& fallback) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return fallback;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    logLine("cannot read " + file.string());
    return fallback;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  auto doc = nlohmann::json::parse(ss.str(), nullptr, false);
  if (doc.is_discarded() || doc.type() != fallback.type()) {
    logLine("ignoring unreadable record file " + file.string());
    return fallback;
  }
  return doc;
}

bool writeJsonFile(const fs::path& file, const nlohmann::json& doc) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // Atomic, like every settings file; a text that is not UTF-8 is written with U+FFFD for
  // its bad bytes rather than making the write fail.
  return writeTextFile(file, dumpJson(doc, 2) + "\n");
}

std::string isoUtc(long long ms) {
  std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  char full[64];
  std::snprintf(full, sizeof full, "%s.%03dZ", buf, static_cast<int>(((ms % 1000) + 1000) % 1000));
  return full;
}

}  // namespace eng
