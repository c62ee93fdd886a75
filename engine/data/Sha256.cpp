/*
 * Wraps OpenSSL for hashing, key derivation and random bytes, with toHex() shaping each result,
 * and adds a comparison for such texts. When a library call fails, the function logs it and
 * returns an empty string, so callers must check for that before using a result.
 */
#include "engine/data/Sha256.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <vector>

#include "engine/core/Log.h"

namespace eng {

namespace {

std::string toHex(const unsigned char* bytes, std::size_t length) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (std::size_t i = 0; i < length; ++i) {
    out += hex[bytes[i] >> 4];
    out += hex[bytes[i] & 15];
  }
  return out;
}

}  // namespace

std::string sha256Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
    logLine("sha256: digest failed");
    return {};
  }
  return toHex(digest, length);
}

std::string pbkdf2Sha256Hex(std::string_view secret, std::string_view salt, int iterations) {
  // Refused before OpenSSL is called, and without a log line.
  if (iterations < 1) return {};
  unsigned char key[32];
  if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), sizeof key, key) != 1) {
    logLine("sha256: key derivation failed");
    return {};
  }
  return toHex(key, sizeof key);
}

std::string secureRandomHex(std::size_t count) {
  std::vector<unsigned char> bytes(count);
  // A count of 0 skips the generator and gives an empty string, which looks the same as a failure.
  if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
    logLine("sha256: secure random generator failed");
    return {};
  }
  return toHex(bytes.data(), bytes.size());
}

// Two empty texts count as equal, so failed digests must be ruled out beforehand.
bool constantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Gathers the differing bits of every byte pair instead of stopping at the first mismatch; one
  // unequal pair leaves diff nonzero.
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace eng
