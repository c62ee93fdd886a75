/*
 * Finds the sentence for a voice clip. The path is split into folder and key; a registered
 * sentence is tried first, then the folder's JSON table, which is read on first use and kept. Both
 * sets live in one process-wide store behind a mutex, and lookups return copies, so callers hold
 * nothing that a later reset could invalidate.
 */
#include "engine/audio/VoiceTexts.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

using Table = std::map<std::string, std::string, std::less<>>;

struct VoiceTextStore {
  std::mutex mutex;
  std::map<std::string, Table, std::less<>> registered;  // folder -> key -> sentence
  std::map<std::string, Table, std::less<>> files;       // "<dir>|<folder>" -> its table
};

VoiceTextStore& store() {
  static VoiceTextStore s;
  return s;
}

// Spoken text keeps no control characters (a stray newline or tab in data is a space).
std::string clean(std::string s) {
  for (char& c : s) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative, pass the
    // test for below 0x20 and turn into spaces.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return s;
}

Table readTable(const fs::path& file) {
  Table table;
  std::error_code ec;
  // Having no table is normal, so it is not logged.
  if (!fs::is_regular_file(file, ec)) return table;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns parse exceptions off; bad JSON comes back as a discarded value.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    logLine("voices: " + file.string() + " is not a JSON object of clip sentences; keys are spoken instead");
    return table;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.value().is_string() && !it.value().get<std::string>().empty()) {
      table.emplace(it.key(), clean(it.value().get<std::string>()));
    } else {
      logLine("voices: " + file.string() + ": entry \"" + it.key() +
              "\" skipped: its sentence must be a non-empty string");
    }
  }
  return table;
}

}  // namespace

// folder is written before the checks are done, so the outputs count only when the result is true.
bool splitVoicePath(std::string_view clipPath, std::string& folder, std::string& key) {
  constexpr std::string_view prefix = "voices/";
  if (!clipPath.starts_with(prefix)) return false;
  std::string_view rest = clipPath.substr(prefix.size());
  // Splitting at the last slash allows nested folders: "voices/a/b/1.mp3" gives folder "a/b" and
  // key "1".
  std::size_t slash = rest.find_last_of('/');
  folder = slash == std::string_view::npos ? std::string() : std::string(rest.substr(0, slash));
  // The folder names a file to read: no way out of the voices folder.
  if (folder.starts_with('/') || ("/" + folder + "/").find("/../") != std::string::npos) return false;
  std::string_view name = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  key = std::string(name);
  return !key.empty();
}

std::optional<std::string> voiceSentence(const std::string& assetsDir, std::string_view clipPath) {
  std::string folder, key;
  if (!splitVoicePath(clipPath, folder, key)) return std::nullopt;
  VoiceTextStore& s = store();
  // Held during the file read too, so two threads cannot load the same table twice.
  std::lock_guard lock(s.mutex);
  if (auto f = s.registered.find(folder); f != s.registered.end()) {
    if (auto k = f->second.find(key); k != f->second.end()) return k->second;
  }
  if (assetsDir.empty()) return std::nullopt;
  const std::string cacheKey = assetsDir + "|" + folder;
  auto t = s.files.find(cacheKey);
  if (t == s.files.end()) {
    fs::path file = fs::path(assetsDir) / "voices";
    if (!folder.empty()) file /= folder;
    // A missing or malformed file is stored as an empty table, so it is not read again until
    // resetVoiceTexts.
    t = s.files.emplace(cacheKey, readTable(file / "standin_texts.json")).first;
  }
  if (auto k = t->second.find(key); k != t->second.end()) return k->second;
  return std::nullopt;
}

void registerVoiceText(std::string_view folder, std::string_view key, std::string sentence) {
  VoiceTextStore& s = store();
  std::lock_guard lock(s.mutex);
  Table& table = s.registered[std::string(folder)];
  // This drops the registration alone; a sentence in the folder's file applies again.
  if (sentence.empty()) {
    table.erase(std::string(key));
  } else {
    table[std::string(key)] = clean(std::move(sentence));
  }
}

void resetVoiceTexts() {
  VoiceTextStore& s = store();
  std::lock_guard lock(s.mutex);
  s.registered.clear();
  s.files.clear();
}

}  // namespace eng
