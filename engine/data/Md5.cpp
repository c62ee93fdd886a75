/*
 * Hashes a byte string with OpenSSL's one-shot digest call and spells the result in hex, returning
 * an empty string when the digest fails.
 */
#include "engine/data/Md5.h"

#include <openssl/evp.h>

#include "engine/core/Log.h"

namespace eng {

std::string md5Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1) {
    logLine("md5: digest failed");
    return {};
  }
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High four bits first: byte 0x3f becomes "3f".
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

}  // namespace eng
