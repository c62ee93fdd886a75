#include "records/profile.h"

#include <cmath>

#include "app/fileHandler.h"
#include "engine/core/Log.h"

namespace lumora {

namespace {

// A whole number from a stored value, or the fallback when it is not one.
int wholeNumberOr(const SettingValue& v, int fallback) {
  auto n = v.number();
  if (!n || !std::isfinite(*n) || std::floor(*n) != *n || std::fabs(*n) > 1e6) return fallback;
  return static_cast<int>(*n);
}

}  // namespace

Profile::Profile(FileHandler& fileHandler, bool* needStarUpdate)
    : fileHandler_(fileHandler), needStarUpdate_(needStarUpdate) {
  // Every reader of a name gets it as the forms would store it, however the file was made: a
  // damaged or huge name file never reaches a screen, a dump or the server as it is.
  fileHandler_.setReadRule("profile_name_", [](std::string_view text) { return cutName(text); });
  SettingValue last = fileHandler_.getValue("profile_last_user", 1);
  int slot = wholeNumberOr(last, 0);
  if (!isValidSlot(slot)) {
    // A damaged profile_last_user would make every per-child key point at a slot that does
    // not exist; the first child stands in until someone switches.
    eng::logLine("profile: profile_last_user \"" + last.text() + "\" is not a slot; using 1");
    slot = 1;
  }
  currentId = slot;
  readCurrentChild();

  auto notBuilt = [](const char* what) {
    return [what] { eng::logLine(std::string("profile: ") + what + " is not available"); };
  };
  manage = notBuilt("manage");
  buildProfiles = notBuilt("buildProfiles");
  switchUsers = notBuilt("switchUsers");
  edit = [](int) { eng::logLine("profile: edit is not available"); };
  add = [](int) { eng::logLine("profile: add is not available"); };
}

void Profile::readCurrentChild() {
  currentName = fileHandler_.getValue(slotKey("profile_name_", currentId), "Student").text();
  currentAvatar = slotAvatar(currentId);
}

int Profile::getMenuFontSize() const {
  size_t bytes = currentName.size();
  if (bytes >= 11) return 29;
  if (bytes >= 9) return 31;
  return 36;
}

void Profile::setCurrent(int slot) {
  if (!isValidSlot(slot)) {
    eng::logLine("profile: ignored switch to slot " + std::to_string(slot));
    return;
  }
  currentId = slot;
  fileHandler_.setValue("profile_last_user", slot);
  readCurrentChild();
  requestStarUpdate();
}

std::string Profile::slotKey(std::string_view base, int slot) {
  std::string key(base);
  key += std::to_string(slot);
  return key;
}

std::string Profile::avatarImage(int avatar) {
  if (!isValidAvatar(avatar)) avatar = kDefaultAvatar;
  return "images/core/avatar/" + std::to_string(avatar) + ".png";
}

std::string Profile::slotName(int slot) {
  return fileHandler_.getValue(slotKey("profile_name_", slot), kEmptyName).text();
}

int Profile::slotAvatar(int slot, int defaultAvatar) {
  int avatar = wholeNumberOr(fileHandler_.getValue(slotKey("profile_avatar_", slot), defaultAvatar), 0);
  return isValidAvatar(avatar) ? avatar : kDefaultAvatar;
}

// ---- Name and avatar rules ----

namespace {

// Length of the UTF-8 sequence starting at s[i] and its code point; 0 when the bytes there
// are not a well-formed sequence (stray continuation byte, overlong form, surrogate, beyond
// U+10FFFF, or cut short).
size_t utf8Sequence(std::string_view s, size_t i, char32_t& cp) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  size_t len;
  char32_t min;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string Profile::cutName(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    size_t len = utf8Sequence(text, i, cp);
    if (len == 0) {  // a byte that is not UTF-8: dropped
      ++i;
      continue;
    }
    bool control = cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0);
    if (!control) {
      if (out.size() + len > static_cast<size_t>(kMaxNameBytes)) break;
      out.append(text.substr(i, len));
    }
    i += len;
  }
  return out;
}

bool Profile::isReservedName(std::string_view text) {
  return text == kEmptyName || text.empty() || text == "nil" || text == "null";
}

bool Profile::sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

Profile::NameCheck Profile::checkName(std::string_view name, int slot, bool includeOwnSlot) {
  for (int i = 1; i <= kSlotCount; ++i) {
    if (i == slot && !includeOwnSlot) continue;
    if (sameNameIgnoringCase(slotName(i), name)) return NameCheck::InUse;
  }
  if (isReservedName(name) || cutName(name) != name) return NameCheck::Invalid;
  return NameCheck::Ok;
}

const char* Profile::nameCheckMessage(NameCheck check) {
  switch (check) {
    case NameCheck::InUse: return "Name already in use";
    case NameCheck::Invalid: return "Invalid Name";
    case NameCheck::Ok: break;
  }
  return "";
}

int Profile::avatarFrom(const SettingValue& value, int fallback) {
  int avatar = wholeNumberOr(value, 0);
  return isValidAvatar(avatar) ? avatar : fallback;
}

}  // namespace lumora
