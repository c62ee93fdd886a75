#pragma once
// The account sync object `cloud`. It always exists; every operation does nothing while no
// account is linked (an account link with both an e-mail and a token).
//
//   app.cloud.syncStudents();            // fetch the account's children and merge them
//   app.cloud.syncStats();               // results not yet uploaded -> outbox -> server
//   app.cloud.updateStudent(slot);       // a child's name or avatar changed here
//   app.cloud.getStats(slot, callback);  // the server's rows for the Progress Report
//
// Requests go to the account server's base address over the engine's web client, form-encoded
// (also on GET, where the fields follow "/?"), each with `now` (Unix seconds) and `token`: the
// lower-case hex MD5 of the request's subject, ".", the account token, "." and `now`. The
// account token itself never leaves the device, is never logged and never shown.
//
// Replies are read in this order: a text starting with "Error:" (or a text that is not JSON
// and holds "Error:") is the server's error text; any other reply that is not JSON (or no
// reply at all: a failed, refused or timed-out request) is a connection failure; otherwise its field `type` decides ("success", "merge" for a create,
// anything else is unexpected). Only the report shows failures to the user; the rest go to
// the diagnostic log (never with the reply's text, which may hold children's names) and change
// nothing, so the outbox and the list are tried again at the next menu show.
//
// The sync keeps a reference to the account link, not a copy: a link made or dropped during
// the run takes effect at the next operation.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/WebClient.h"
#include "records/sync_account.h"

namespace lumora {

class App;
class CloudManager;
struct CloudReply;
class Stats;
struct ResultRow;
struct StatsWrite;

class Cloud {
 public:
  // The request fields in the order they are sent.
  using Fields = eng::FormFields;

  // An unbound sync object: not linked, requests nothing (the app's own is bound).
  Cloud();
  // The app's sync object. It opens the sync database (cloud.db) in the documents folder and
  // hands the results module's writes to the upload outbox. Needs the hub (core) and the
  // settings store to be made already.
  explicit Cloud(App& app);
  ~Cloud();
  Cloud(const Cloud&) = delete;
  Cloud& operator=(const Cloud&) = delete;

  // Binds an unbound sync object to the app (as the constructor above). Once only.
  void bind(App& app);
  bool isBound() const { return app_ != nullptr; }

  // Keeps a reference to the link; a base address given replaces the current one (a trailing
  // "/" is dropped); sets needSync. When the link holds no e-mail and token, the link kept
  // from an earlier run (records/sync_account.h) is read into it.
  void init(SyncAccount& account, const std::string& baseAddress = {});

  // True while a link is present with both its e-mail and its token.
  bool isLinked() const;
  // Whether results writes are mirrored into the upload outbox: while linked and bound.
  bool canSendStats() const;

  // ---- Requests ----
  // The list of children; a "success" clears needSync and merges its `students`.
  void syncStudents();
  // Creates the child of `slot` on the server; a "success" maps the slot to the new id.
  void createStudentFromLocal(int slot);
  // The child's name and avatar changed here: store them in its mapping, then rename it on
  // the server. An unmapped child sends nothing.
  void updateStudent(int slot);
  // The child was deleted here: drop its mapping (and its rows still waiting in the outbox),
  // then delete it on the server. An unmapped child sends nothing.
  void deleteStudent(int slot);
  // Uploads one outbox row; the server's confirmation of that row deletes it. False when
  // nothing was sent (not linked, or the row's child has no server id yet); else `onReply`,
  // when given, is told once whether the server confirmed the row.
  bool sendStats(const ResultRow& row, std::function<void(bool confirmed)> onReply = {});
  // Copies the result rows not yet synced into the outbox, then uploads every outbox row.
  void syncStats();
  // Fetches the report of the child in `slot` (time-out reportTimeoutMs). The callback gets
  // the reply's text on "success", else nothing (after a toast, except for a child without a
  // server id). The activity indicator is off when it is called.
  void getStats(int slot, const std::function<void(const std::string* reply)>& callback);
  // Runs a results write on the outbox; true when the outbox took it.
  bool addStats(const StatsWrite& write);

  // ---- Linking and unlinking an account (the grown-ups' area) ----
  enum class LinkOutcome {
    Linked,      // the pair was proven and kept
    Invalid,     // what was typed is refused before any request
    Busy,        // a link is already being proven
    NotAllowed,  // the account server's address is not https (or this machine)
    Refused,     // the server answered with its error text (a wrong token, say)
    NoAnswer,    // no reply: no connection, or an error page
    TimedOut,    // no reply in time
    Garbled,     // a reply that is not a student list
    NotKept,     // proven, but the link file could not be written: nothing linked
  };
  struct LinkResult {
    LinkOutcome outcome = LinkOutcome::Invalid;
    std::string message;  // one short line for the grown-up; never holds the token
  };
  // Why an e-mail or a token typed in the link form is refused (one line), or an empty text
  // when it may be sent. An e-mail needs exactly one "@" with text on both sides and a dotted
  // domain, at most 254 bytes and no blanks or control characters; a token must not be empty,
  // at most 1024 bytes without control characters. Callers trim surrounding blanks first
  // (trimmedInput).
  static std::string checkEmail(const std::string& email);
  static std::string checkToken(const std::string& token);
  static std::string trimmedInput(const std::string& text);

  // Proves an e-mail and token by asking the server for that account's student list with
  // them. Only a "success" reply that holds a list of students links: the link file is
  // written (owner-only, atomically), the link takes the pair, the children merge runs on
  // that list, and the outbox is uploaded. Anything else links nothing. `done` runs once
  // with the outcome (at once for Invalid, Busy and NotAllowed), unless cancelLink() or the
  // end of this object comes first. Both values are trimmed first.
  void link(const std::string& email, const std::string& token, std::function<void(const LinkResult&)> done);
  bool isLinking() const { return linkRequest_ != 0; }
  // Forgets a link being proven: its reply, whenever it comes, links nothing.
  void cancelLink();
  // Drops the link: the link file goes and the token is cleared from memory. Local children,
  // results, the mappings and the outbox stay (a later link of the same account goes on from
  // them; a link of another account drops the mappings first). False when the link file
  // could not be removed.
  bool unlink();

  // Sync Now: fetches the student list and uploads the outbox at once. `done` runs when every
  // upload has been answered, with how many rows the server confirmed and how many are still
  // waiting (failed, or of a child without a server id yet). False, and `done` not run, when
  // not linked or a Sync Now is still running.
  struct SyncNowResult {
    int sent = 0;
    int waiting = 0;
  };
  bool syncNow(std::function<void(const SyncNowResult&)> done);
  bool isSyncingNow() const { return syncingNow_; }

  // ---- State ----
  bool needSync = false;
  // Time-out of every request but the report; 0: the web client's default.
  long requestTimeoutMs = 0;
  long reportTimeoutMs = 12000;

  const SyncAccount* account() const { return account_; }
  const std::string& baseAddress() const { return baseAddress_; }
  // The sync database and the merge (null while unbound).
  CloudManager* manager() { return manager_.get(); }
  // Requests sent and not yet answered.
  size_t pendingRequests() const;

  // The token of a request: MD5 hex of subject "." token "." now.
  static std::string requestToken(const std::string& subject, const std::string& accountToken,
                                  const std::string& now);
  // Where requests may go: https anywhere, plain http only to this machine (127.0.0.1, [::1],
  // localhost), so the account's e-mail never crosses a network in clear.
  static bool isAllowedServer(const std::string& baseAddress);

 private:
  using Handler = std::function<void(const CloudReply&)>;
  eng::RequestId get(const std::string& path, const Fields& fields, long timeoutMs, bool mayMerge,
                     Handler handler);
  void post(const std::string& path, const Fields& fields, bool mayMerge, Handler handler);
  void uploadOutbox(std::function<void(const SyncNowResult&)> done);
  void finishLink(const CloudReply& reply, const std::string& email, const std::string& token,
                  std::uint64_t listSentAt, const std::function<void(const LinkResult&)>& done);
  std::function<void(const eng::Response&)> replyCallback(Handler handler, bool mayMerge);
  bool ready() const;
  std::string now() const;
  std::string token(const std::string& subject, const std::string& nowText) const;
  std::string childName(int slot);
  std::string childAvatar(int slot);
  std::string supportAddress();
  void logFailure(const char* what, const CloudReply& reply);
  void toast(const std::string& text);
  Stats* stats();

  App* app_ = nullptr;
  SyncAccount* account_ = nullptr;
  std::string baseAddress_;
  std::unique_ptr<CloudManager> manager_;
  std::unique_ptr<eng::WebClient> web_;
  // Replies that come after this object is gone find this expired.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  mutable bool refusedLogged_ = false;
  eng::RequestId linkRequest_ = 0;
  bool syncingNow_ = false;
};

}  // namespace lumora
