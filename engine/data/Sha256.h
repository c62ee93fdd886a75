#pragma once
// SHA-256 digests and a key-derivation function for secrets that must never be stored in
// clear (such as the grown-ups' PIN), plus random bytes from the system's secure generator
// for their salts. Backed by OpenSSL libcrypto.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// SHA-256 of the data, as 64 lower-case hexadecimal digits (empty if the digest failed).
std::string sha256Hex(std::string_view data);

// PBKDF2-HMAC-SHA-256 of a secret with a salt and an iteration count, as 64 lower-case
// hexadecimal digits (empty if it failed or the count is below 1).
std::string pbkdf2Sha256Hex(std::string_view secret, std::string_view salt, int iterations);

// `count` bytes from the operating system's secure random generator, as 2 * count lower-case
// hexadecimal digits (empty if the generator failed).
std::string secureRandomHex(std::size_t count);

// Compares two texts in time that depends only on their lengths, not on where they differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace eng
