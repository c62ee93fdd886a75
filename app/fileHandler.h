#pragma once
// The settings store: one small text file per key in the documents folder ("exp_3" lives in
// "exp_3.txt"), with an in-memory cache in front. Callers pass a default with every read; the
// first read of a key that has no file stores that default.
//
//   app.fileHandler.getValue("mute", false).is(true)
//   app.fileHandler.setValue("exp_" + std::to_string(slot), 5);
//
// Safety beyond the plain file-per-key scheme:
// - writes are atomic (temporary file, then rename), so a crash never leaves half a value;
//   a value someone set is written at once and synced to disk;
// - a default stored because its key was read waits in memory and is written later, without
//   a sync: a first start reads well over a hundred keys, and creating their files would hold
//   up the menu. The shell writes a few of them per frame once start-up is over
//   (writePendingDefaults) and the rest on an orderly exit (flushPendingDefaults; the
//   destructor does it too). Losing one to a crash or a power cut costs nothing: the next
//   read stores it again. Until it is written, a read gets the pending value; a later
//   setValue or removeValue of the key wins over it, and it is never written over a file
//   that appeared meanwhile;
// - a key file that exists but cannot be read keeps its content: the read returns the default
//   for this run and nothing is written over the file;
// - a key that would not make a plain file name (path separators, "..", empty) is refused:
//   logged once, never written, and reads return their default.
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lumora {

// What the store hands back and caches: no value, a boolean, a number or a text.
class SettingValue {
 public:
  enum class Kind { None, Bool, Number, Text };

  SettingValue() = default;
  SettingValue(std::nullopt_t) {}
  SettingValue(bool b) : kind_(Kind::Bool), bool_(b) {}
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
  SettingValue(T n) : kind_(Kind::Number), number_(static_cast<double>(n)) {}
  SettingValue(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}
  SettingValue(std::string s) : kind_(Kind::Text), text_(std::move(s)) {}
  SettingValue(std::string_view s) : kind_(Kind::Text), text_(s) {}

  Kind kind() const { return kind_; }
  bool isNone() const { return kind_ == Kind::None; }
  bool isBool() const { return kind_ == Kind::Bool; }
  bool isNumber() const { return kind_ == Kind::Number; }
  bool isText() const { return kind_ == Kind::Text; }

  // The text form, as written to a key file: "true"/"false", a decimal number (whole numbers
  // without a point or exponent), a text unchanged, "nil" for no value.
  std::string text() const;
  // The number a value spells: the number itself, or the decimal number a text reads as;
  // nothing for a boolean, no value, or a text that is not a number.
  std::optional<double> number() const;
  // number(), or the fallback when there is none.
  double numberOr(double fallback) const { return number().value_or(fallback); }
  // Compared with a boolean: only a boolean matches.
  bool is(bool b) const { return kind_ == Kind::Bool && bool_ == b; }
  // As a condition: fails only for the boolean false and for no value (an empty text passes).
  bool condition() const { return !(kind_ == Kind::None || (kind_ == Kind::Bool && !bool_)); }

  // Raw access for callers that checked the kind.
  bool boolValue() const { return bool_; }
  double numberValue() const { return number_; }
  const std::string& textValue() const { return text_; }

  friend bool operator==(const SettingValue& a, const SettingValue& b);

 private:
  Kind kind_ = Kind::None;
  bool bool_ = false;
  double number_ = 0;
  std::string text_;
};

// Decimal text of a number: "10", "2.5", "-1"; whole numbers never get a point or exponent.
std::string numberText(double n);
// The number a text spells (optional blanks around, sign, digits, fraction, exponent), or
// nothing. "inf", "nan" and hexadecimal texts are not numbers here.
std::optional<double> parseNumber(std::string_view text);

class FileHandler {
 public:
  explicit FileHandler(std::filesystem::path documentsDir);
  // Writes the defaults still pending.
  ~FileHandler();
  FileHandler(const FileHandler&) = delete;
  FileHandler& operator=(const FileHandler&) = delete;

  // The stored value of the key, or the default when nothing is stored yet (then stored as a
  // pending default, written later without a sync).
  SettingValue getValue(const std::string& key, const SettingValue& defaultValue = {});
  // Caches the value and writes its text form to the key's file, every time, synced. A
  // pending default of the key is dropped.
  void setValue(const std::string& key, const SettingValue& value);
  // Forgets the key: its cached value, its pending default and its file (the removal synced).
  // The next read stores its default again.
  void removeValue(const std::string& key);

  // Pending defaults, oldest first: how many there are, writing up to `most` of them (answers
  // how many it wrote), and writing all of them.
  int pendingDefaults() const { return static_cast<int>(pending_.size()); }
  int writePendingDefaults(int most);
  void flushPendingDefaults() { writePendingDefaults(pendingDefaults()); }

  // A rule that every stored text of the keys starting with `prefix` passes through when it is
  // read from its file, before it is cached or returned (the profile module cleans and cuts
  // child names this way, so a damaged name file never reaches a screen as it is). The file
  // itself is left as it is. Install rules before the keys are first read.
  void setReadRule(std::string prefix, std::function<std::string(std::string_view)> rule);

  // True when the key's file is there but cannot be read (a folder of that name, no read
  // permission, an I/O error): its value is unknown, which is not the same as missing.
  bool isUnreadable(const std::string& key) const;

  // A key the store accepts: its file name stays a plain name inside the documents folder.
  static bool isValidKey(std::string_view key);
  // The file a key lives in (for tests and diagnostics); nothing for a refused key.
  std::optional<std::filesystem::path> fileOf(const std::string& key) const;
  const std::filesystem::path& documentsDir() const { return dir_; }

 private:
  bool refuse(const std::string& key);
  static SettingValue asReturned(const SettingValue& v);

  std::filesystem::path dir_;
  // A stored text as a read returns it: the read rules of its key applied, and a number
  // default taking the place of an empty text or "nil".
  SettingValue fromStoredText(const std::string& key, std::string text, const SettingValue& defaultValue) const;

  std::unordered_map<std::string, SettingValue> cache_;
  // Defaults waiting to be written: key -> text, and the keys in the order they were read (a
  // key dropped from pending_ is skipped when its turn comes).
  std::unordered_map<std::string, std::string> pending_;
  std::deque<std::string> pendingOrder_;
  std::set<std::string> refusedLogged_;
  std::vector<std::pair<std::string, std::function<std::string(std::string_view)>>> readRules_;
};

}  // namespace lumora
