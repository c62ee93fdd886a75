#pragma once
// The grown-ups' PIN as the settings store keeps it.
//
// The setting `pin` holds "tbd" while no PIN is set. A PIN is never stored as its digits: it
// is kept as a salted one-way digest, PBKDF2-HMAC-SHA-256 over the four digits with a fresh
// random salt, written as
//
//   pbkdf2-sha256$<iterations>$<salt: 32 hex digits>$<key: 64 hex digits>
//
// which can never be mistaken for "tbd" or for four digits. A value of exactly four decimal
// digits is a PIN that an earlier version stored in clear; the first time the store reads
// it, it is replaced by its digest form (the settings file is rewritten atomically, so the
// clear digits do not survive).
//
// The master code that opens the gate whatever PIN is set is a setting too (`master_pin`,
// default "2086"); it is kept and compared in the same form, and converted on first read.
// When the stored master is not a valid code (a damaged or unreadable file), "2086" opens.
//
//   PinStore pins(app.fileHandler);
//   if (pins.hasPin() && !pins.check(entry)) ...;
//   pins.set("0123");  pins.clear();
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

class FileHandler;

class PinStore {
 public:
  static constexpr const char* kPinKey = "pin";
  static constexpr const char* kNoPin = "tbd";
  static constexpr const char* kMasterKey = "master_pin";
  static constexpr const char* kDefaultMaster = "2086";
  static constexpr int kIterations = 20000;
  static constexpr int kSaltBytes = 16;

  explicit PinStore(FileHandler& fileHandler) : fh_(fileHandler) {}

  // What a stored value is.
  enum class Form { NoPin, Digest, Clear, Unknown };
  static Form formOf(std::string_view stored);
  // Exactly four decimal digits.
  static bool isFourDigits(std::string_view text);

  // The digest form of four digits with the given salt (hex digits; empty: a fresh random
  // one). Empty when the digits are not four decimal digits or the digest failed.
  static std::string digestForm(std::string_view digits, std::string saltHex = {});
  // Whether an entry opens a stored value: its digest form (salt and key checked), or its
  // clear four digits. "tbd" and anything else match nothing.
  static bool matches(std::string_view stored, std::string_view entry);

  // True while a PIN guards the area (`pin` is not "tbd"). Converts a clear PIN first.
  bool hasPin();
  // Stores four digits in digest form with a fresh salt. False (nothing stored) when the text
  // is not four decimal digits.
  bool set(std::string_view digits);
  // Removes the PIN: `pin` becomes "tbd".
  void clear();
  // True when the entry is the master code or the stored PIN.
  bool check(std::string_view entry);
  // Converts clear values of `pin` and `master_pin` to their digest form (each once).
  void migrate();

  // The stored text of `pin` (after conversion), for diagnostics and tests.
  std::string storedPin();

 private:
  std::string readConverted(const char* key, const char* defaultValue);

  FileHandler& fh_;
};

}  // namespace lumora
