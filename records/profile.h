#pragma once
// Child profiles: up to 30 children, each a numbered slot of settings keys (the key name
// followed directly by the slot number: profile_name_3, profile_avatar_3, ...), and the
// current child, whose slot every per-child key and result row uses.
//
// This file holds the data model and the current child. The edit and add forms of a child
// are built on top of it elsewhere.
#include <functional>
#include <string>
#include <string_view>

namespace lumora {

class FileHandler;
class SettingValue;

class Profile {
 public:
  static constexpr int kSlotCount = 30;
  static constexpr int kDefaultAvatar = 21;
  // The name an empty slot reads as.
  static constexpr const char* kEmptyName = "NA_TBD";
  static constexpr int kMaxNameBytes = 13;

  // Reads the current child: profile_last_user (default 1), then that slot's name (default
  // "Student") and avatar (default 21). needStarUpdate is the app-wide flag that asks the menu
  // to rebuild the stars under its tiles (the menu reads and clears it).
  explicit Profile(FileHandler& fileHandler, bool* needStarUpdate = nullptr);

  // The current child.
  int currentId = 1;
  std::string currentName = "Student";
  int currentAvatar = kDefaultAvatar;
  int maxAvatar = 56;

  // Font size of the current child's name on the menu: 36; 31 for 9 or 10 bytes; 29 for 11+.
  int getMenuFontSize() const;

  // Makes another slot current and stores it in profile_last_user; reads its name and avatar
  // and asks for a star update. An invalid slot number is ignored (logged).
  void setCurrent(int slot);
  // Sets needStarUpdate (the profile screens call this after a change that alters the stars).
  void requestStarUpdate() { if (needStarUpdate_) *needStarUpdate_ = true; }

  // Slot keys: slotKey("profile_name_", 12) gives "profile_name_12".
  static std::string slotKey(std::string_view base, int slot);
  static bool isValidSlot(int slot) { return slot >= 1 && slot <= kSlotCount; }
  static bool isValidAvatar(int avatar) { return avatar >= 1 && avatar <= 56; }
  // The image of an avatar number, "images/core/avatar/<n>.png"; a number outside 1..56
  // gives the default avatar's image, so a stored value never makes an unknown path.
  static std::string avatarImage(int avatar);

  // Reads a slot's stored name (default "NA_TBD", which marks an empty slot) and avatar
  // (default 21; a stored value that is not an avatar number reads as 21).
  std::string slotName(int slot);
  int slotAvatar(int slot, int defaultAvatar = kDefaultAvatar);
  bool isEmptySlot(int slot) { return slotName(slot) == kEmptyName; }

  // ---- Name and avatar rules ----
  // The same rules apply to every name and avatar that reaches a slot, typed in a form or
  // taken from the account server.

  // A name as it may be stored: control characters and bytes that are not UTF-8 are dropped
  // (a stored name is one line of text), then it is cut to its first 13 bytes. The cut never
  // splits a character: one that would not fit whole is left out.
  static std::string cutName(std::string_view text);
  // True for the texts that can never be a name: "NA_TBD" (the empty-slot mark), "", "nil"
  // and "null", compared exactly.
  static bool isReservedName(std::string_view text);
  // Letter case is ignored for A to Z.
  static bool sameNameIgnoringCase(std::string_view a, std::string_view b);
  enum class NameCheck { Ok, InUse, Invalid };
  // Checks a name for `slot`. InUse when another slot holds it ignoring letter case (with
  // includeOwnSlot, the slot itself counts as well: the add form compares every slot, so any
  // letter case of "NA_TBD" is in use there); else Invalid for a reserved name or one that
  // cutName would change; else Ok. Slots are read with the default "NA_TBD".
  NameCheck checkName(std::string_view name, int slot, bool includeOwnSlot);
  // The toast of a failed check: "Name already in use", "Invalid Name"; empty for Ok.
  static const char* nameCheckMessage(NameCheck check);
  // An avatar number from a stored or received value: a whole number 1 to 56, else the
  // fallback.
  static int avatarFrom(const SettingValue& value, int fallback = kDefaultAvatar);

  // ---- Screens of the profiles (records/users.h, records/profile_forms.h) ----
  // Installed by those modules when the hub loads them; until then they only log.
  std::function<void()> manage;            // opens Manage Users
  std::function<void()> buildProfiles;     // rebuilds the Manage Users grid
  std::function<void()> switchUsers;       // opens Switch Users
  std::function<void(int slot)> edit;      // the edit form of a child
  std::function<void(int slot)> add;       // the add form for an empty slot

 private:
  void readCurrentChild();

  FileHandler& fileHandler_;
  bool* needStarUpdate_;
};

}  // namespace lumora
