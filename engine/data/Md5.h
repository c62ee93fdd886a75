#pragma once
// MD5 digest, as 32 lower-case hexadecimal digits. Used where a peer expects MD5 (request
// tokens); it is not a password hash.
#include <string>
#include <string_view>

namespace eng {

std::string md5Hex(std::string_view data);

}  // namespace eng
