#pragma once
// The sync's own database "cloud.db" (documents folder) and the children merge.
//
// Tables:
//   cloud_user (local_id INTEGER, id TEXT, name TEXT, avatar TEXT)   local slot -> server student
//   stats      (id INTEGER PRIMARY KEY AUTOINCREMENT, uid, lesson, date, right, wrong,
//               min_played, sync)                                      the upload outbox
//   cloud_account (owner TEXT)          a digest of the e-mail of the account the mappings are for
//
// A slot normally has one mapping; a lookup by slot reads the slot's mappings in table order
// and takes the last one read. Outbox ids are never handed out twice (AUTOINCREMENT), so a
// late confirmation of an uploaded row can never name a newer row. Every value reaches SQL as
// a bound parameter; the connection closes on the application-exit event.
//
// The merge (handleStudentList) maps the account's students onto the 30 local child slots:
// known students update their slot's name and avatar, new ones claim slot 1 on a fresh device,
// match a local child by name (ignoring case) or take a free slot; local children the server
// does not know are offered to it; children whose student was removed on the server are wiped.
// Names and avatars from the server pass the same checks as those typed in a form.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/Database.h"
#include "engine/data/Json.h"
#include "records/stats.h"

namespace lumora {

class App;
class Cloud;

// One mapping of cloud_user.
struct CloudUser {
  int localId = 0;
  std::string id;
  std::string name;
  std::string avatar;
};

class CloudManager {
 public:
  // Opens (creating when missing) cloud.db in the app's documents folder and its tables.
  // `cloud` is asked to create server students for local children during a merge and to
  // fetch the list once more after an empty device was set up.
  CloudManager(App& app, Cloud& cloud);
  ~CloudManager();
  CloudManager(const CloudManager&) = delete;
  CloudManager& operator=(const CloudManager&) = delete;

  // ---- The outbox ----
  // A new outbox row with a fresh id, the row's values and sync 1; true once inserted.
  bool addStatsFromSync(const ResultRow& row);
  // Runs a results write (an insert of a row, or an addition to the newest row of a child,
  // lesson and day) on the outbox; true when it ran. Only inserts into and updates of the
  // table stats are taken.
  bool addStats(const StatsWrite& write);
  // Deletes an outbox row.
  void deleteStats(std::int64_t id);
  // Deletes an outbox row only while it still holds the values that were uploaded (a row
  // that changed since goes up again). True when a row was deleted.
  bool deleteStatsIfUnchanged(const ResultRow& sent);
  // Every outbox row, in table order.
  std::vector<ResultRow> getStats();
  // Deletes the outbox rows of a child (one deleted or wiped here).
  void deleteOutboxRowsOf(int slot);

  // ---- The mappings ----
  // Inserts a mapping and stores the avatar as the slot's profile_avatar_. Nothing when a
  // value is missing (empty name or id, invalid slot).
  void addUserToDB(const std::string& name, int avatar, const std::string& id, int slot);
  // Deletes every mapping of the slot; the server id it held, or nothing.
  std::optional<std::string> deleteUserInDB(int slot);
  // The server id of the slot's mapping (the last one in table order), or nothing.
  std::optional<std::string> getCloudID(int slot);
  // Sets name and avatar of every mapping of the slot; the slot's server id, or nothing.
  std::optional<std::string> updateUserInDB(const std::string& name, int avatar, int slot);
  // Every mapping in table order.
  std::vector<CloudUser> mappings();
  // Marks the mappings as those of the account with this e-mail (kept as a digest in table
  // cloud_account). Mappings marked for another account are dropped first, and so are unmarked
  // ones unless `keepUnowned` (a link kept from before the mark existed). Children, results
  // and the outbox are not touched.
  void adoptAccount(const std::string& email, bool keepUnowned = false);

  // ---- The merge ----
  // Merges a list reply's `students`. `listSentAt` is changeCount() when that list was asked
  // for: a mapping made, renamed or dropped on this device after that moment is newer than the
  // list and is left as it is (neither renamed back, nor wiped, nor brought back). Without it
  // the list counts as current. A value that is not a list merges nothing; a list without a
  // usable student wipes no child.
  void handleStudentList(const eng::Json& students, std::optional<std::uint64_t> listSentAt = std::nullopt);
  // A counter of local changes to the mappings (see handleStudentList).
  std::uint64_t changeCount() const { return changes_; }

  // ---- Checks for what the server sends ----
  // A server name as a slot may hold it: the form's rules (control characters dropped, cut to
  // 13 bytes); a reserved or empty name becomes "Student".
  static std::string checkedName(const std::string& raw);
  // A server avatar: a whole number 1 to 56 (as a number or a text), else the default avatar.
  static int checkedAvatar(const eng::Json& value);
  // A server id: a non-empty text (or a whole number, as text) of printable characters, at
  // most 128 bytes; nothing otherwise.
  static std::optional<std::string> checkedId(const eng::Json& value);

  void close();
  bool isOpen() const { return db_.isOpen(); }
  const std::filesystem::path& file() const { return file_; }

  static constexpr const char* kFileName = "cloud.db";

 private:
  void open();
  static std::string ownerDigest(const std::string& email);
  void touch(const std::string& id);
  bool newerThan(const std::string& id, std::optional<std::uint64_t> listSentAt) const;
  std::string slotName(int slot);
  void refreshMenu();
  void wipeSlot(int slot);
  std::optional<int> freeSlot();

  App& app_;
  Cloud& cloud_;
  std::filesystem::path file_;
  eng::Database db_;
  int exitListener_ = 0;
  // Local changes to the mappings in this run: the change counter when each server id was
  // last mapped, renamed or dropped here.
  std::uint64_t changes_ = 0;
  std::map<std::string, std::uint64_t> changedAt_;
};

}  // namespace lumora
