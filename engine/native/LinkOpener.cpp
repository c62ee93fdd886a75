/*
 * Checks a link's form and then hands it to the launcher as a separate argument after the opener's
 * name. openURL repeats the check itself, so callers need not ask first, and refusals, a missing
 * launcher and launcher exceptions come back as false.
 */
#include "engine/native/LinkOpener.h"

#include <cctype>

#include "engine/core/Log.h"

namespace eng {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

LinkOpener::LinkOpener(ProcessLauncher launcher, std::string opener)
    : launcher_(std::move(launcher)), opener_(std::move(opener)) {}

bool LinkOpener::isAllowed(std::string_view url) {
  if (url.empty() || url.size() > 8192) return false;
  // No blanks or control characters anywhere: a link is one token.
  for (unsigned char c : url) {
    // Unsigned bytes matter here: UTF-8 bytes from 0x80 up would be negative as signed char and be
    // refused as blanks.
    if (c <= 0x20 || c == 0x7f) return false;
  }
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string scheme = lower(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    // A host must follow "//" and come before any path, query or fragment.
    if (rest.size() < 3 || rest.substr(0, 2) != "//") return false;
    char first = rest[2];
    return first != '/' && first != '?' && first != '#';
  }
  if (scheme == "mailto") return !rest.empty();
  return false;
}

bool LinkOpener::openURL(std::string_view url) {
  if (!isAllowed(url)) {
    logLine("link refused: " + std::string(url.substr(0, 200)));
    return false;
  }
  if (!launcher_) return false;
  try {
    return launcher_({opener_, std::string(url)});
  } catch (const std::exception& e) {
    logLine(std::string("link opener failed: ") + e.what());
    return false;
  }
}

}  // namespace eng
