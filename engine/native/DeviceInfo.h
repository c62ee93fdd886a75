#pragma once
// Facts about the device and build that the app branches on.
#include <string>
#include <string_view>

namespace eng {

struct DeviceInfo {
  // Build kind: "ios", "android", "kindle", "mac", "win32" or "generic".
  std::string buildKind = "generic";
  std::string platformName;     // uname sysname, e.g. "Linux"
  std::string platformVersion;  // uname release, e.g. "6.1.0-13-amd64"
  std::string model;            // "Desktop" plus the machine type, e.g. "Desktop x86_64"
  std::string appVersion;       // LUMORA_VERSION
  bool simulator = false;       // running in the desktop simulator (never, on the desktop build)
  double contentScale = 1.0;    // device pixels per canvas unit; the engine updates it

  // Reads the running system.
  static DeviceInfo detect();
  static bool isBuildKind(std::string_view kind);
  // Sets the build kind when it is one of the six; otherwise keeps the current one, logs,
  // and returns false.
  bool setBuildKind(std::string_view kind);
  // The first four characters of the platform version as a number (0 when they do not read
  // as one), the rule the app uses for version gates.
  double platformVersionNumber() const;
};

}  // namespace eng
