/*
 * Fills a plain record from uname, falling back to fixed desktop values when that call fails, and
 * lets setBuildKind accept only words from one fixed list. The version gate works on the first
 * four characters of the stored release text.
 */
#include "engine/native/DeviceInfo.h"

#include <sys/utsname.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

#ifndef LUMORA_VERSION
#define LUMORA_VERSION "0.0.0"
#endif

namespace eng {

DeviceInfo DeviceInfo::detect() {
  DeviceInfo info;
  info.appVersion = LUMORA_VERSION;
  struct utsname u {};
  if (uname(&u) == 0) {
    info.platformName = u.sysname;
    info.platformVersion = u.release;
    info.model = std::string("Desktop ") + u.machine;
  } else {
    info.platformName = "Linux";
    info.model = "Desktop";
  }
  return info;
}

bool DeviceInfo::isBuildKind(std::string_view kind) {
  for (const char* k : {"ios", "android", "kindle", "mac", "win32", "generic"}) {
    if (kind == k) return true;
  }
  return false;
}

bool DeviceInfo::setBuildKind(std::string_view kind) {
  if (!isBuildKind(kind)) {
    // The rejected text is cut to 40 characters so a long argument cannot flood the log.
    logLine("unknown build kind \"" + std::string(kind.substr(0, 40)) + "\"; keeping " + buildKind);
    return false;
  }
  buildKind = std::string(kind);
  return true;
}

double DeviceInfo::platformVersionNumber() const {
  std::string head = platformVersion.substr(0, 4);
  if (head.empty()) return 0;
  // The whole prefix must read as a number: "12.2" is 12.2, "11.4.1" gives 11.4, while
  // "6.1.0" gives "6.1." which is no number, so 0.
  const char* begin = head.c_str();
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  // Leftover text after the number rejects the prefix; "inf" and "nan" parse completely, so they
  // need the isfinite test.
  if (end == begin || *end != '\0' || !std::isfinite(v)) return 0;
  return v;
}

}  // namespace eng
