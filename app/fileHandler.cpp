#include "app/fileHandler.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/files/Files.h"
#include "engine/files/Paths.h"

namespace fs = std::filesystem;

namespace lumora {

std::string numberText(double n) {
  if (n == 0) return "0";  // also turns -0 into "0"
  if (std::isnan(n)) return "nan";
  if (std::isinf(n)) return n > 0 ? "inf" : "-inf";
  // The shortest fixed-point text that reads back as the same number: whole numbers come out
  // without a point or exponent, 2.5 as "2.5", 0.1 as "0.1".
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}

std::optional<double> parseNumber(std::string_view text) {
  auto isBlank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Only plain decimal texts: from_chars would also take "inf", "nan" and (with hex format)
  // hexadecimal, none of which a settings file should turn into a number.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
    return std::nullopt;
  }
  double value = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

std::string SettingValue::text() const {
  switch (kind_) {
    case Kind::None: return "nil";
    case Kind::Bool: return bool_ ? "true" : "false";
    case Kind::Number: return numberText(number_);
    case Kind::Text: return text_;
  }
  return "nil";
}

std::optional<double> SettingValue::number() const {
  if (kind_ == Kind::Number) return number_;
  if (kind_ == Kind::Text) return parseNumber(text_);
  return std::nullopt;
}

bool operator==(const SettingValue& a, const SettingValue& b) {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case SettingValue::Kind::None: return true;
    case SettingValue::Kind::Bool: return a.bool_ == b.bool_;
    case SettingValue::Kind::Number: return a.number_ == b.number_;
    case SettingValue::Kind::Text: return a.text_ == b.text_;
  }
  return false;
}

FileHandler::FileHandler(fs::path documentsDir) : dir_(std::move(documentsDir)) {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) eng::logLine("fileHandler: cannot create " + dir_.string() + ": " + ec.message());
  // A write stopped half-way (the app was killed) leaves its temporary file: none of them
  // holds anything the store still needs.
  eng::removeStaleTempFiles(dir_);
}

FileHandler::~FileHandler() { flushPendingDefaults(); }

bool FileHandler::isValidKey(std::string_view key) {
  if (key.empty()) return false;
  std::string name(key);
  name += ".txt";
  return eng::isSafeFileName(key) && eng::isSafeFileName(name);
}

std::optional<fs::path> FileHandler::fileOf(const std::string& key) const {
  if (!isValidKey(key)) return std::nullopt;
  return dir_ / (key + ".txt");
}

void FileHandler::setReadRule(std::string prefix, std::function<std::string(std::string_view)> rule) {
  for (auto& [p, r] : readRules_) {
    if (p == prefix) {
      r = std::move(rule);  // one rule per prefix: a later one replaces it
      return;
    }
  }
  readRules_.emplace_back(std::move(prefix), std::move(rule));
}

bool FileHandler::isUnreadable(const std::string& key) const {
  auto file = fileOf(key);
  if (!file || !eng::fileExists(*file)) return false;
  return !eng::readTextFile(*file).has_value();
}

bool FileHandler::refuse(const std::string& key) {
  if (isValidKey(key)) return false;
  if (refusedLogged_.insert(key).second) {
    eng::logLine("fileHandler: refused settings key \"" + eng::printableName(key) +
                 "\": not a plain file name");
  }
  return true;
}

// A stored or cached text of exactly "true" or "false" always comes back as a boolean.
SettingValue FileHandler::asReturned(const SettingValue& v) {
  if (v.isText()) {
    if (v.textValue() == "true") return true;
    if (v.textValue() == "false") return false;
  }
  return v;
}

SettingValue FileHandler::fromStoredText(const std::string& key, std::string text,
                                         const SettingValue& defaultValue) const {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  for (const auto& [prefix, rule] : readRules_) {
    if (key.compare(0, prefix.size(), prefix) == 0) text = rule(text);
  }
  // An empty text or "nil" gives way to a number default; what is stored stays as it is.
  if ((text.empty() || text == "nil") && defaultValue.isNumber()) return defaultValue;
  return SettingValue(std::move(text));
}

SettingValue FileHandler::getValue(const std::string& key, const SettingValue& defaultValue) {
  if (refuse(key)) return asReturned(defaultValue);

  // 1. A cached value answers at once (no value counts as not cached).
  auto it = cache_.find(key);
  if (it != cache_.end() && !it->second.isNone()) return asReturned(it->second);

  // 2. A default not written yet reads as if it were the key's file.
  if (auto p = pending_.find(key); p != pending_.end()) {
    SettingValue value = fromStoredText(key, p->second, defaultValue);
    cache_[key] = value;
    return asReturned(value);
  }

  // 3. Read the key's file.
  fs::path file = dir_ / (key + ".txt");
  if (auto content = eng::readTextFile(file)) {
    SettingValue value = fromStoredText(key, std::move(*content), defaultValue);
    cache_[key] = value;
    return asReturned(value);
  }
  if (eng::fileExists(file)) {
    // The file is there but cannot be read (permissions, a folder of that name, an I/O
    // error). Its content may well be good, so it is not overwritten: the default serves
    // for this run only.
    if (refusedLogged_.insert(key).second) {
      eng::logLine("fileHandler: cannot read " + file.string() + "; using the default for this run");
    }
    cache_[key] = defaultValue;
    return asReturned(defaultValue);
  }

  // 4. No file: the default becomes the stored value. Nobody chose it, so it waits to be
  // written until start-up is over (see writePendingDefaults), and then goes out without a
  // sync: losing it costs nothing, the next read stores it again.
  cache_[key] = defaultValue;
  pending_[key] = defaultValue.text();
  pendingOrder_.push_back(key);
  return asReturned(defaultValue);
}

void FileHandler::setValue(const std::string& key, const SettingValue& value) {
  if (refuse(key)) return;
  pending_.erase(key);  // the value set wins over a default read before it
  // Cache first: the value holds for the rest of the run whatever happens to the write.
  cache_[key] = value;
  // writeTextFile logs its own failures and leaves the old file as it was.
  eng::writeTextFile(dir_ / (key + ".txt"), value.text());
}

void FileHandler::removeValue(const std::string& key) {
  if (refuse(key)) return;
  cache_.erase(key);
  pending_.erase(key);
  if (eng::removeFile(dir_ / (key + ".txt"))) eng::syncFolder(dir_);
}

int FileHandler::writePendingDefaults(int most) {
  int written = 0;
  while (written < most && !pendingOrder_.empty()) {
    std::string key = std::move(pendingOrder_.front());
    pendingOrder_.pop_front();
    auto it = pending_.find(key);
    if (it == pending_.end()) continue;  // set or removed since it was read
    std::string text = std::move(it->second);
    pending_.erase(it);
    // A file that appeared meanwhile (another part of the app wrote it whole) is newer than
    // the default and stays as it is.
    fs::path file = dir_ / (key + ".txt");
    if (eng::fileExists(file)) continue;
    eng::WriteOptions options;
    options.durable = false;
    eng::writeTextFile(file, text, options);  // a failure is logged; the next run stores it again
    ++written;
  }
  if (pending_.empty()) pendingOrder_.clear();
  return written;
}

}  // namespace lumora
