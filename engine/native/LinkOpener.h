#pragma once
// Opening a web or mail link with the desktop's opener (xdg-open).
// Only http, https and mailto links are accepted; anything else (file:, javascript:, custom
// app schemes, text with spaces or control characters) is refused and reported as false.
// The URL is handed to the opener as one argument, never through a shell.
#include <string>
#include <string_view>

#include "engine/native/Process.h"

namespace eng {

class LinkOpener {
 public:
  // `launcher` starts the opener; tests pass one that records the argument vector.
  explicit LinkOpener(ProcessLauncher launcher = spawnDetached, std::string opener = "xdg-open");

  // True when the link has an accepted form (it may still fail to open).
  static bool isAllowed(std::string_view url);
  // True when the link is allowed; used by callers that try another address when an
  // app-specific link cannot be opened.
  bool canOpenURL(std::string_view url) const { return isAllowed(url); }
  // Starts the opener for an allowed link. False when refused or when the opener could not be
  // started.
  bool openURL(std::string_view url);

  void setLauncher(ProcessLauncher launcher) { launcher_ = std::move(launcher); }

 private:
  ProcessLauncher launcher_;
  std::string opener_;
};

}  // namespace eng
