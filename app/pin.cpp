/*
 * Turns a four-digit code into a salted digest string, takes such strings apart again and tests an
 * entry against them. Settings are read through readConverted, which classifies the text with
 * formOf and writes a clear code back as a digest before returning it, so storedPin, hasPin, check
 * and migrate share one conversion path. In the other direction, set builds the digest first and
 * touches the setting only if that succeeded. The object keeps nothing but a reference to the
 * settings store, so each call reads the settings afresh.
 */
#include "app/pin.h"

#include <charconv>

#include "app/fileHandler.h"
#include "engine/core/Log.h"
#include "engine/data/Sha256.h"

namespace lumora {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr int kMaxIterations = 10'000'000;

// Upper-case letters are refused, so a digest has one accepted spelling and can be compared as
// text.
bool isHex(std::string_view text, std::size_t length) {
  if (text.size() != length) return false;
  for (char c : text) {
    bool digit = c >= '0' && c <= '9';
    bool lower = c >= 'a' && c <= 'f';
    if (!digit && !lower) return false;
  }
  return true;
}

// salt and key are views into the text given to parseDigest, so they are valid only while that
// text lives.
struct DigestParts {
  int iterations = 0;
  std::string_view salt, key;
};

// Splits "scheme$iterations$salt$key"; nothing when any part is malformed.
std::optional<DigestParts> parseDigest(std::string_view stored) {
  std::string_view parts[4];
  std::size_t start = 0;
  // The first three parts must end at a '$' and the fourth must contain none, so text with two or
  // four separators is refused.
  for (int i = 0; i < 4; ++i) {
    std::size_t at = stored.find('$', start);
    if (i < 3) {
      if (at == std::string_view::npos) return std::nullopt;
      parts[i] = stored.substr(start, at - start);
      start = at + 1;
    } else {
      if (at != std::string_view::npos) return std::nullopt;
      parts[i] = stored.substr(start);
    }
  }
  if (parts[0] != kScheme) return std::nullopt;
  DigestParts out;
  const char* first = parts[1].data();
  const char* last = first + parts[1].size();
  auto [end, ec] = std::from_chars(first, last, out.iterations);
  // end != last refuses trailing text such as "20000x", and the leading-zero test refuses
  // "020000". A count too large for int is reported through ec.
  if (ec != std::errc() || end != last || parts[1].empty() || parts[1][0] == '0') return std::nullopt;
  // The upper bound limits how much work a stored value can demand from matches; a negative count
  // parses but stops here.
  if (out.iterations < 1 || out.iterations > kMaxIterations) return std::nullopt;
  if (!isHex(parts[2], PinStore::kSaltBytes * 2) || !isHex(parts[3], 64)) return std::nullopt;
  out.salt = parts[2];
  out.key = parts[3];
  return out;
}

}  // namespace

bool PinStore::isFourDigits(std::string_view text) {
  if (text.size() != 4) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

PinStore::Form PinStore::formOf(std::string_view stored) {
  if (stored == kNoPin) return Form::NoPin;
  if (isFourDigits(stored)) return Form::Clear;
  if (parseDigest(stored)) return Form::Digest;
  return Form::Unknown;
}

std::string PinStore::digestForm(std::string_view digits, std::string saltHex) {
  if (!isFourDigits(digits)) return {};
  // Sixteen random bytes give 32 hex digits. The length test that follows covers a caller's salt
  // and the generated one alike.
  if (saltHex.empty()) saltHex = eng::secureRandomHex(kSaltBytes);
  if (!isHex(saltHex, kSaltBytes * 2)) return {};
  // The salt comes first, then the four digits.
  std::string key = eng::pbkdf2Sha256Hex(digits, saltHex, kIterations);
  if (key.empty()) return {};
  return std::string(kScheme) + "$" + std::to_string(kIterations) + "$" + saltHex + "$" + key;
}

bool PinStore::matches(std::string_view stored, std::string_view entry) {
  if (!isFourDigits(entry)) return false;
  switch (formOf(stored)) {
    case Form::Clear:
      return eng::constantTimeEquals(stored, entry);
    case Form::Digest: {
      auto parts = parseDigest(stored);
      // The count comes from the stored text, not from kIterations, so digests written with
      // another count still match.
      std::string key = eng::pbkdf2Sha256Hex(entry, parts->salt, parts->iterations);
      return !key.empty() && eng::constantTimeEquals(key, parts->key);
    }
    default:
      return false;
  }
}

std::string PinStore::readConverted(const char* key, const char* defaultValue) {
  std::string stored = fh_.getValue(key, defaultValue).text();
  if (formOf(stored) == Form::Clear) {
    std::string digest = digestForm(stored);
    if (digest.empty()) {
      eng::logLine(std::string("pin: could not convert the stored ") + key);
      return stored;  // still valid in clear; try again next time
    }
    fh_.setValue(key, digest);
    return digest;
  }
  return stored;
}

void PinStore::migrate() {
  readConverted(kPinKey, kNoPin);
  readConverted(kMasterKey, kDefaultMaster);
}

std::string PinStore::storedPin() { return readConverted(kPinKey, kNoPin); }

bool PinStore::hasPin() { return storedPin() != kNoPin; }

bool PinStore::set(std::string_view digits) {
  std::string digest = digestForm(digits);
  if (digest.empty()) return false;
  fh_.setValue(kPinKey, digest);
  return true;
}

void PinStore::clear() { fh_.setValue(kPinKey, kNoPin); }

bool PinStore::check(std::string_view entry) {
  if (!isFourDigits(entry)) return false;
  // Both are tested, so the time taken does not tell which one matched. A master setting that
  // is no valid code (damaged, unreadable, emptied) must not lock the grown-ups out: the
  // built-in master code stands in for it.
  std::string storedMaster = readConverted(kMasterKey, kDefaultMaster);
  Form form = formOf(storedMaster);
  bool master = form == Form::Digest || form == Form::Clear ? matches(storedMaster, entry)
                                                            : matches(kDefaultMaster, entry);
  // Kept in its own variable because a call written directly after || would be skipped whenever
  // master is true.
  bool pin = matches(storedPin(), entry);
  return master || pin;
}

}  // namespace lumora
