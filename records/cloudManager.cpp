/*
 * Keeps two things in a local SQLite file: an outbox of result rows waiting for upload, and
 * mappings from child slots on this device to student ids on the server. Result rows are copied
 * in, read back for sending, and deleted once the server confirms exactly the values that were
 * sent. A student list from the server is checked record by record and then merged into slots,
 * settings and mappings. Changes made on this device are numbered in memory, so that a list asked
 * for before such a change can't undo it. The database must be open for any of this to have an
 * effect.
 */
#include "records/cloudManager.h"

#include <exception>
#include <set>
#include <string_view>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Sha256.h"
#include "engine/input/Input.h"
#include "records/cloud.h"
#include "records/profile.h"
#include "records/profile_forms.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

// ---- Schema. "right" is quoted: it is an SQL keyword. ----
constexpr const char* kCreateUsers =
    "CREATE TABLE IF NOT EXISTS cloud_user (local_id INTEGER, id TEXT, name TEXT, avatar TEXT)";
// AUTOINCREMENT: an id, once used, is never handed out again, even after its row was deleted.
constexpr const char* kCreateOutbox =
    "CREATE TABLE IF NOT EXISTS stats (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER, lesson TEXT, "
    "date TEXT, \"right\" INTEGER, wrong INTEGER, min_played INTEGER, sync BOOLEAN NOT NULL DEFAULT 0)";
// Must keep the same columns as kCreateOutbox: after a rebuild this table is renamed to stats and
// the other statements run on it.
constexpr const char* kCreateOutboxNew =
    "CREATE TABLE stats_new (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER, lesson TEXT, "
    "date TEXT, \"right\" INTEGER, wrong INTEGER, min_played INTEGER, sync BOOLEAN NOT NULL DEFAULT 0)";
// The id is left out so that SQLite assigns the next one.
constexpr const char* kInsertOutbox =
    "INSERT INTO stats (uid, lesson, date, \"right\", wrong, min_played, sync) VALUES (?, ?, ?, ?, ?, ?, 1)";
// Oldest row first, because ids only grow.
constexpr const char* kSelectOutbox =
    "SELECT id, uid, lesson, date, \"right\", wrong, min_played FROM stats ORDER BY id";
// The order matters to callers: the last row of a slot is its current mapping, and the first row
// overall names the child to switch to when the current one is wiped.
constexpr const char* kSelectUsers = "SELECT local_id, id, name, avatar FROM cloud_user ORDER BY rowid";
// Whose account the mappings belong to: a digest of the account's e-mail, never the e-mail.
constexpr const char* kCreateOwner = "CREATE TABLE IF NOT EXISTS cloud_account (owner TEXT)";
// Nothing in the table makes local_id or id unique, so one slot may have several rows and one
// student may be mapped to several slots.
constexpr const char* kInsertUser = "INSERT INTO cloud_user (local_id, id, name, avatar) VALUES (?, ?, ?, ?)";

// Counted in bytes, so an id with multi-byte characters reaches the limit with fewer than 128
// characters.
constexpr int kMaxIdBytes = 128;

// substr cuts at the end of the text, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

CloudManager::CloudManager(App& app, Cloud& cloud)
    : app_(app), cloud_(cloud), file_(app.fileHandler.documentsDir() / kFileName) {
  open();
  // Closes the database when the application exits, even if this object lives on; operations after
  // that find it closed and do nothing.
  exitListener_ = app_.engine.input().addSystemListener([this](const eng::SystemEvent& e) {
    if (e.type == eng::SystemEventType::ApplicationExit) close();
  });
}

CloudManager::~CloudManager() {
  // The listener captures `this`, so it has to be gone before the object is.
  app_.engine.input().removeListener(exitListener_);
  close();
}

// Opens the file and brings its tables up to date. When opening fails, db_ stays closed and the
// methods that check it return empty or false instead of failing.
void CloudManager::open() {
  if (!db_.open(file_)) {
    eng::logLine("sync: cloud.db could not be opened; the sync keeps nothing");
    return;
  }
  db_.exec(kCreateUsers);
  db_.exec(kCreateOwner);
  // An outbox made without AUTOINCREMENT (or without its sync column) is rebuilt once, rows
  // and ids kept, so that its ids are never reused from now on.
  auto existing = db_.queryRow("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'stats'");
  // SQLite keeps the text of each CREATE statement in sqlite_master, so the table's own definition
  // shows whether it has AUTOINCREMENT. On a new database there is no such row and the rebuild is
  // skipped.
  if (existing && existing->getText(0).find("AUTOINCREMENT") == std::string::npos) {
    bool hasSync = false;
    if (auto cols = db_.query("PRAGMA table_info(stats)")) {
      for (const auto& c : *cols) hasSync = hasSync || c.getText("name") == "sync";
    }
    // The ids are copied explicitly, which also makes AUTOINCREMENT go on above the highest of
    // them. Rows from a table without a sync column get 1, the value new outbox rows get.
    std::string copy =
        std::string(
            "INSERT INTO stats_new (id, uid, lesson, date, \"right\", wrong, min_played, sync) "
            "SELECT id, uid, lesson, date, \"right\", wrong, min_played, ") +
        (hasSync ? "sync" : "1") + " FROM stats";
    // The chain stops at the first step that fails, and the transaction keeps the old table until
    // all have worked. Dropping stats before the copy succeeded would lose results not yet
    // uploaded.
    bool ok = db_.begin() && db_.exec("DROP TABLE IF EXISTS stats_new") && db_.exec(kCreateOutboxNew) &&
              db_.exec(copy) && db_.exec("DROP TABLE stats") &&
              db_.exec("ALTER TABLE stats_new RENAME TO stats");
    if (ok) {
      db_.commit();
    } else {
      // The old table is back as it was, so the rebuild is tried again at the next open.
      db_.rollback();
      eng::logLine("sync: the outbox could not be rebuilt");
    }
  }
  // Comes after the rebuild, which looks for an existing table; here it creates the outbox on a
  // new database and does nothing otherwise.
  db_.exec(kCreateOutbox);
}

// May run twice, from the exit event and from the destructor; the second call finds the database
// closed.
void CloudManager::close() {
  if (db_.isOpen()) db_.close();
}

// ---- The outbox ----

bool CloudManager::addStatsFromSync(const ResultRow& row) {
  if (!db_.isOpen()) return false;
  // The row's own id is not stored: the outbox gives it a new one, and that is the id a later
  // delete needs.
  return db_.exec(kInsertOutbox,
                  {row.uid, row.lesson, row.date, static_cast<long long>(row.right),
                   static_cast<long long>(row.wrong), static_cast<long long>(row.min_played)}) &&
         db_.changes() == 1;
}

// Runs SQL text built by the results module, so the kind of statement is checked first. The values
// are bound separately and never become part of the text.
bool CloudManager::addStats(const StatsWrite& write) {
  if (!db_.isOpen() || write.sql.empty()) return false;
  // The outbox takes the results module's inserts and additions, nothing else.
  const bool insert = startsWith(write.sql, "INSERT INTO stats ");
  // The blank after the table name is part of the prefix, so a statement on stats_new, for
  // example, does not pass. The comparison is case-sensitive.
  if (!insert && !startsWith(write.sql, "UPDATE stats ")) {
    eng::logLine("sync: a write the outbox does not take was refused");
    return false;
  }
  if (!db_.exec(write.sql, write.values)) return false;
  // An insert must have added exactly one row. An update counts as taken even when it matched
  // none, so true does not prove that a row changed.
  return !insert || db_.changes() == 1;
}

void CloudManager::deleteStats(std::int64_t id) {
  if (db_.isOpen()) db_.exec("DELETE FROM stats WHERE id = ?", {static_cast<long long>(id)});
}

// Deletes a row only if it still holds the values that were sent. Say row 7 went up with right = 5
// and an addition made it 8 before the answer came: the delete matches nothing, the row stays, and
// 8 is sent next time. False also covers a row that is already gone.
bool CloudManager::deleteStatsIfUnchanged(const ResultRow& sent) {
  if (!db_.isOpen()) return false;
  bool ok = db_.exec(
      "DELETE FROM stats WHERE id = ? AND uid = ? AND lesson = ? AND date = ? AND \"right\" = ? AND wrong = "
      "? AND "
      "min_played = ?",
      {static_cast<long long>(sent.id), sent.uid, sent.lesson, sent.date, static_cast<long long>(sent.right),
       static_cast<long long>(sent.wrong), static_cast<long long>(sent.min_played)});
  if (!ok) return false;
  if (db_.changes() > 0) return true;
  // Still there with other values: it changed after it was sent, and goes up again.
  if (db_.queryRow("SELECT id FROM stats WHERE id = ?", {static_cast<long long>(sent.id)}))
    eng::logLine("sync: an outbox row changed while it was being uploaded; it goes up again");
  return false;
}

// A closed database or a failed query gives an empty list, which callers can't tell from an empty
// outbox.
std::vector<ResultRow> CloudManager::getStats() {
  std::vector<ResultRow> out;
  if (!db_.isOpen()) return out;
  auto rows = db_.query(kSelectOutbox);
  if (!rows) return out;
  for (const auto& r : *rows) {
    ResultRow row = ResultRow::fromColumns(r);
    // The select does not read the sync column, so the flag is set here.
    row.sync = true;
    out.push_back(std::move(row));
  }
  return out;
}

void CloudManager::deleteOutboxRowsOf(int slot) {
  if (db_.isOpen()) db_.exec("DELETE FROM stats WHERE uid = ?", {slot});
}

// ---- The mappings ----

std::vector<CloudUser> CloudManager::mappings() {
  std::vector<CloudUser> out;
  if (!db_.isOpen()) return out;
  auto rows = db_.query(kSelectUsers);
  if (!rows) return out;
  for (const auto& r : *rows) {
    out.push_back(CloudUser{static_cast<int>(r.getInt("local_id")), r.getText("id"), r.getText("name"),
                            r.getText("avatar")});
  }
  return out;
}

// Only A to Z are lowered, so two spellings of an e-mail that differ in those letters give one
// digest. The prefix is part of the stored value: changing it would make a known account look like
// a different one and drop its mappings.
std::string CloudManager::ownerDigest(const std::string& email) {
  std::string lower = email;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return eng::sha256Hex("lumora account:" + lower);
}

// Records whose mappings these are. The same owner changes nothing; a different owner drops them;
// with no owner recorded, keepUnowned decides whether existing mappings are taken over by this
// account.
void CloudManager::adoptAccount(const std::string& email, bool keepUnowned) {
  if (!db_.isOpen() || email.empty()) return;
  const std::string digest = ownerDigest(email);
  auto row = db_.queryRow("SELECT owner FROM cloud_account LIMIT 1");
  const std::string owner = row ? row->getText(0) : std::string();
  if (owner == digest) return;
  if (!owner.empty() || !keepUnowned) {
    // Mapped to another account's students: the children stay, only their mappings go, so the
    // merge maps them again by name (or offers them as new) instead of wiping them.
    if (db_.queryRow("SELECT 1 FROM cloud_user LIMIT 1")) {
      eng::logLine("sync: the mappings of the account linked before were dropped");
      db_.exec("DELETE FROM cloud_user");
    }
  }
  // Delete and insert together keep the table at a single owner row.
  db_.exec("DELETE FROM cloud_account");
  db_.exec("INSERT INTO cloud_account (owner) VALUES (?)", {digest});
}

// Gives the id the next number of a running counter, which serves as a clock for comparing changes
// with list requests. It is held in memory only.
void CloudManager::touch(const std::string& id) { changedAt_[id] = ++changes_; }

// Tells whether an id changed here after the list was requested. With listSentAt 4, a change
// numbered 5 is newer and one numbered 4 is not. Without a mark nothing counts as newer, so the
// list wins.
bool CloudManager::newerThan(const std::string& id, std::optional<std::uint64_t> listSentAt) const {
  if (!listSentAt) return false;
  auto it = changedAt_.find(id);
  return it != changedAt_.end() && it->second > *listSentAt;
}

// Adds a mapping without removing earlier ones of the slot; the new row becomes the current one
// because getCloudID reads the last. If the insert fails, neither the change number nor the avatar
// setting is touched.
void CloudManager::addUserToDB(const std::string& name, int avatar, const std::string& id, int slot) {
  if (!db_.isOpen() || name.empty() || id.empty() || !Profile::isValidSlot(slot) ||
      !Profile::isValidAvatar(avatar))
    return;
  if (!db_.exec(kInsertUser, {slot, id, name, std::to_string(avatar)})) return;
  touch(id);
  app_.fileHandler.setValue(Profile::slotKey("profile_avatar_", slot), avatar);
}

std::optional<std::string> CloudManager::getCloudID(int slot) {
  if (!db_.isOpen()) return std::nullopt;
  auto rows = db_.query("SELECT id FROM cloud_user WHERE local_id = ? ORDER BY rowid", {slot});
  if (!rows || rows->empty()) return std::nullopt;
  // The newest mapping of the slot wins when there are several.
  std::string id = rows->back().getText(0);
  if (id.empty()) return std::nullopt;
  return id;
}

// The id is read before the rows go, because the caller still needs it for the server. Each mapped
// id is marked as changed, so a list requested before the deletion can't bring the child back.
std::optional<std::string> CloudManager::deleteUserInDB(int slot) {
  if (!db_.isOpen()) return std::nullopt;
  auto id = getCloudID(slot);
  if (auto rows = db_.query("SELECT id FROM cloud_user WHERE local_id = ?", {slot})) {
    for (const auto& r : *rows) touch(r.getText(0));
  }
  db_.exec("DELETE FROM cloud_user WHERE local_id = ?", {slot});
  return id;
}

// Nothing is returned for an unmapped slot, so the caller has no id to send. All mappings of the
// slot get the new name and avatar, and all their ids are marked so that an older list can't
// restore the former values.
std::optional<std::string> CloudManager::updateUserInDB(const std::string& name, int avatar, int slot) {
  if (!db_.isOpen() || name.empty() || !Profile::isValidSlot(slot)) return std::nullopt;
  auto id = getCloudID(slot);
  if (!id) return std::nullopt;
  db_.exec("UPDATE cloud_user SET name = ?, avatar = ? WHERE local_id = ?",
           {name, std::to_string(avatar), slot});
  if (auto rows = db_.query("SELECT id FROM cloud_user WHERE local_id = ?", {slot})) {
    for (const auto& r : *rows) touch(r.getText(0));
  }
  return id;
}

// ---- Checks for what the server sends ----

std::string CloudManager::checkedName(const std::string& raw) {
  // The name is checked after cutting, since the cut form is what gets stored and could itself be
  // a reserved name.
  std::string name = Profile::cutName(raw);
  if (Profile::isReservedName(name)) return "Student";
  return name;
}

// Accepts 1 to 56 as an integer, a whole floating-point number or a string of one or two digits:
// 12, 12.0 and "07" pass, while 12.5, 57 and "100" give the default avatar.
int CloudManager::checkedAvatar(const eng::Json& value) {
  std::optional<std::int64_t> n;
  if (value.is_number_integer()) {
    n = value.get<std::int64_t>();
  } else if (value.is_number_float()) {
    double d = value.get<double>();
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. NaN fails the comparisons too.
    if (d >= 1 && d <= 56 && static_cast<double>(static_cast<int>(d)) == d) n = static_cast<int>(d);
  } else if (value.is_string()) {
    const auto& s = value.get_ref<const std::string&>();
    // Two digits at most, so stoi can neither throw nor overflow.
    if (!s.empty() && s.size() <= 2 && s.find_first_not_of("0123456789") == std::string::npos)
      n = std::stoi(s);
  }
  if (n && *n >= 1 && *n <= 56) return static_cast<int>(*n);
  return Profile::kDefaultAvatar;
}

// Numbers become decimal text, so 42 and "42" are the same student. Without a usable id the record
// can't be mapped, hence no fallback as for name and avatar.
std::optional<std::string> CloudManager::checkedId(const eng::Json& value) {
  std::string id;
  if (value.is_string()) {
    id = value.get<std::string>();
  } else if (value.is_number_unsigned()) {
    // Unsigned is tested before integer, which is also true for unsigned values; the order keeps
    // numbers above the signed 64-bit range intact.
    id = std::to_string(value.get<std::uint64_t>());
  } else if (value.is_number_integer()) {
    id = std::to_string(value.get<std::int64_t>());
  } else {
    return std::nullopt;
  }
  if (id.empty() || id.size() > static_cast<size_t>(kMaxIdBytes)) return std::nullopt;
  // Read as unsigned so that the bytes of UTF-8 characters, 0x80 and up, are not taken for
  // negative values and refused.
  for (unsigned char c : id)
    if (c < 0x20 || c == 0x7F) return std::nullopt;
  return id;
}

// ---- The merge ----

std::string CloudManager::slotName(int slot) {
  // The empty name is also the default, so a slot never written reads as free.
  return app_.fileHandler.getValue(Profile::slotKey("profile_name_", slot), Profile::kEmptyName).text();
}

void CloudManager::refreshMenu() {
  if (!app_.updateSelectLevelAvatarAndName) return;
  // An exception from the menu is logged and goes no further; otherwise it would stop a merge
  // halfway.
  try {
    app_.updateSelectLevelAvatarAndName();
  } catch (const std::exception& e) {
    eng::logLine(std::string("sync: menu refresh failed: ") + e.what());
  }
}

std::optional<int> CloudManager::freeSlot() {
  for (int slot = 1; slot <= Profile::kSlotCount; ++slot)
    if (slotName(slot) == Profile::kEmptyName) return slot;
  return std::nullopt;
}

void CloudManager::wipeSlot(int slot) {
  // The same wipe as Delete User: name, avatar, switches, the reward keys, stickers and
  // fish-tank rows, results and best stars, and the child's own option keys.
  if (app_.core.profileForms) {
    // deleteChild does the whole local wipe; the branch below repeats it step by step for when the
    // forms do not exist.
    app_.core.profileForms->deleteChild(slot);
  } else {
    FileHandler& fh = app_.fileHandler;
    fh.setValue(Profile::slotKey("profile_name_", slot), Profile::kEmptyName);
    fh.setValue(Profile::slotKey("profile_avatar_", slot), Profile::kDefaultAvatar);
    for (int i = 1; i <= 3; ++i)
      fh.setValue(Profile::slotKey("profile_setting" + std::to_string(i) + "_", slot), true);
    resetRewardKeys(fh, slot);
    if (app_.core.stats) {
      app_.core.stats->clearStickers(slot);
      app_.core.stats->deleteUser(slot);
    }
  }
  // Needed after either branch: a mapping left behind would tie the free slot to the removed
  // student, and leftover outbox rows would count for the slot's next child.
  db_.exec("DELETE FROM cloud_user WHERE local_id = ?", {slot});
  deleteOutboxRowsOf(slot);
}

// Merges in a fixed order: take over students, create unknown local children, wipe removed ones,
// restore a first child. The mappings are read afresh between steps, so each works on what the one
// before left.
void CloudManager::handleStudentList(const eng::Json& students, std::optional<std::uint64_t> listSentAt) {
  if (!db_.isOpen()) return;
  if (!students.is_array()) {
    eng::logLine("sync: the list of children is not a list; nothing merged");
    return;
  }
  Profile& profile = *app_.core.profile;
  FileHandler& fh = app_.fileHandler;

  struct Student {
    std::string id, name;
    int avatar = 1;
  };
  std::vector<Student> list;
  // Holds the ids of all usable records, including those step 1 passes over, so that step 3
  // doesn't take them for removed.
  std::set<std::string> listed;
  for (const auto& rec : students) {
    // A record that is not an object or lacks a usable id is skipped alone; the rest of the list
    // still counts.
    if (!rec.is_object()) continue;
    auto idIt = rec.find("_id");
    if (idIt == rec.end()) continue;
    auto id = checkedId(*idIt);
    if (!id) continue;
    Student s;
    s.id = *id;
    auto nameIt = rec.find("name");
    s.name = nameIt != rec.end() && nameIt->is_string() ? checkedName(nameIt->get<std::string>()) : "Student";
    auto avatarIt = rec.find("avatar");
    s.avatar = avatarIt != rec.end() && !avatarIt->is_null() ? checkedAvatar(*avatarIt) : 1;
    listed.insert(s.id);
    list.push_back(std::move(s));
  }

  // Takes a student into a slot. Its id is not marked as changed, since the values come from the
  // server and not from this device.
  auto newChild = [&](int slot, const Student& s) {
    db_.exec(kInsertUser, {slot, s.id, s.name, std::to_string(s.avatar)});
    fh.setValue(Profile::slotKey("profile_name_", slot), s.name);
    fh.setValue(Profile::slotKey("profile_avatar_", slot), s.avatar);
    for (int i = 1; i <= 3; ++i)
      fh.setValue(Profile::slotKey("profile_setting" + std::to_string(i) + "_", slot), true);
    refreshMenu();
  };

  // Step 1: the students, in list order.
  bool claimed = false;
  for (const Student& s : list) {
    // Changed on this device after the list was asked for: the list is older than that.
    if (newerThan(s.id, listSentAt)) continue;
    std::vector<CloudUser> same;
    // Read again for each student, because the one before may have added a mapping.
    for (auto& m : mappings())
      if (m.id == s.id) same.push_back(m);
    if (!same.empty()) {
      const CloudUser& m = same.back();
      // Compared with what the mapping holds, so an unchanged student writes nothing.
      if (m.name == s.name && m.avatar == std::to_string(s.avatar)) continue;
      db_.exec("UPDATE cloud_user SET name = ?, avatar = ? WHERE id = ?",
               {s.name, std::to_string(s.avatar), s.id});
      if (!Profile::isValidSlot(m.localId)) continue;
      fh.setValue(Profile::slotKey("profile_name_", m.localId), s.name);
      fh.setValue(Profile::slotKey("profile_avatar_", m.localId), s.avatar);
      // The current child's name and avatar are also held in memory and would stay old if only the
      // settings changed.
      if (m.localId == profile.currentId) {
        profile.currentName = s.name;
        profile.currentAvatar = s.avatar;
        refreshMenu();
      }
      continue;
    }

    // New to this device. On a fresh device whose only child is the first-start one, the
    // account's first student takes slot 1 (never over a named child kept in slot 1).
    Stats* stats = app_.core.stats ? app_.core.stats.get() : app_.qel.attachedStats();
    // `claimed` lets only one student take this path per merge; the next ones go through name
    // matching and free slots.
    bool firstStartChild = profile.currentName == "Child" || profile.currentName == "Student";
    bool slotOneFree = profile.currentId == 1 || slotName(1) == Profile::kEmptyName;
    if (!claimed && firstStartChild && slotOneFree && stats && stats->isFreshStart()) {
      claimed = true;
      profile.currentId = 1;
      fh.setValue("profile_last_user", 1);
      profile.currentName = s.name;
      profile.currentAvatar = s.avatar;
      refreshMenu();
      newChild(1, s);
      continue;
    }

    bool matched = false;
    for (int slot = 1; slot <= Profile::kSlotCount; ++slot) {
      std::string local = slotName(slot);
      // The search doesn't stop at the first hit: if slots 2 and 4 both hold the name, both are
      // mapped to this student. A slot mapped before gets a second row, and step 3 removes the
      // stale one.
      if (!Profile::sameNameIgnoringCase(local, s.name)) continue;
      matched = true;
      db_.exec(kInsertUser, {slot, s.id, s.name, std::to_string(s.avatar)});
      fh.setValue(Profile::slotKey("profile_avatar_", slot), s.avatar);
      if (slot == profile.currentId) {
        // The child keeps its own letter case.
        profile.currentName = local;
        profile.currentAvatar = s.avatar;
        refreshMenu();
      }
    }
    if (matched) continue;
    auto slot = freeSlot();
    // No mapping is stored, so the student counts as new again at the next merge.
    if (!slot) {
      eng::logLine("sync: no free child slot for a child of the account; it is mapped once a slot is free");
      continue;
    }
    newChild(*slot, s);
  }

  // Step 2: local children the server does not know yet.
  {
    // Includes the mappings step 1 just made, so a child matched by name is not created a second
    // time on the server.
    std::set<int> mapped;
    for (const auto& m : mappings()) mapped.insert(m.localId);
    for (int slot = 1; slot <= Profile::kSlotCount; ++slot) {
      if (mapped.count(slot) || slotName(slot) == Profile::kEmptyName) continue;
      cloud_.createStudentFromLocal(slot);
    }
  }

  // Step 3: children whose student was removed on the server. A list without one usable
  // student says nothing about the account's children (a fault, or a new account) and wipes
  // nothing. A slot is wiped only when none of its mappings is still on the list.
  if (list.empty()) return;
  // A snapshot, because the loop below deletes rows from the table.
  const std::vector<CloudUser> before = mappings();
  auto alive = [&](const CloudUser& m) { return listed.count(m.id) > 0 || newerThan(m.id, listSentAt); };
  // Slots with at least one mapping still valid. If slot 3 is mapped to a removed id and to a
  // listed one, it is in this set and loses only the removed mapping, not its data.
  std::set<int> live;
  for (const auto& m : before)
    if (alive(m)) live.insert(m.localId);
  int wiped = 0;
  std::set<int> done;
  for (const auto& m : before) {
    if (alive(m)) continue;
    if (live.count(m.localId)) {
      // A stale second mapping of a child that is still on the list: only the mapping goes.
      db_.exec("DELETE FROM cloud_user WHERE local_id = ? AND id = ?", {m.localId, m.id});
      continue;
    }
    // A slot with two removed mappings is wiped and counted once.
    if (done.count(m.localId)) continue;
    done.insert(m.localId);
    const int s = m.localId;
    if (Profile::isValidSlot(s)) {
      wipeSlot(s);
    } else {
      db_.exec("DELETE FROM cloud_user WHERE local_id = ?", {s});
    }
    ++wiped;
    if (s != profile.currentId) continue;
    auto left = mappings();
    // The oldest remaining mapping may belong to a slot that is wiped later in this loop. With
    // slots 1, 2 and 3 mapped in that order, 1 and 2 removed and 1 current, the choice falls on 2
    // first and moves to 3 when 2 is wiped.
    if (left.empty() || !Profile::isValidSlot(left.front().localId)) continue;
    profile.setCurrent(left.front().localId);
    refreshMenu();
    if (app_.resizeXP) app_.resizeXP();
    app_.needStarUpdate = true;
  }

  // Step 4: an empty device gets its first child back, and the list is asked for once more.
  if (wiped == 0 || !mappings().empty() || slotName(1) != Profile::kEmptyName) return;
  fh.setValue(Profile::slotKey("profile_name_", 1), "Student");
  fh.setValue(Profile::slotKey("profile_avatar_", 1), Profile::kDefaultAvatar);
  profile.currentId = 1;
  fh.setValue("profile_last_user", 1);
  profile.currentName = "Student";
  profile.currentAvatar = Profile::kDefaultAvatar;
  refreshMenu();
  if (app_.resizeXP) app_.resizeXP();
  app_.needStarUpdate = true;
  // Comes last, when the restored child is fully in place. It carries the first-start name
  // "Student", which lets step 1 give slot 1 to the account's first student if the results also
  // count as a fresh start.
  cloud_.syncStudents();
}

}  // namespace lumora
