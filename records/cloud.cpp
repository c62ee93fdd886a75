/*
 * Keeps this device's children and results in step with an account server. bind creates the web
 * client and the manager, and init supplies the account and the address; until both have run, no
 * request goes out. Requests pass through get or post, whose replies are sorted into a kind by
 * CloudReply::read before the handler sees them. Results wait in the manager's outbox and leave it
 * only after the server confirms their row id. Linking asks for the student list with the typed
 * pair and keeps that pair only if the list comes back. The alive_ mark stops callbacks that
 * arrive after this object is gone.
 */
#include "records/cloud.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <ctime>
#include <exception>

#include "app/App.h"
#include "app/core.h"
#include "app/fileHandler.h"
#include "app/startup.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/LocalTime.h"
#include "engine/data/Md5.h"
#include "engine/files/Files.h"
#include "engine/native/NativeUi.h"
#include "records/cloudManager.h"
#include "records/cloud_reply.h"
#include "records/profile.h"
#include "records/stats.h"
#include "toolkit/qel.h"

namespace lumora {

namespace {

constexpr const char* kFormType = "application/x-www-form-urlencoded";
constexpr const char* kConnectionFailedReport = "Error: Connection failed, showing local progress only.";
constexpr const char* kUnexpectedReport = "Error: Unexpected result (A983B), please contact ";
constexpr const char* kConnectionFailureLog = "Error: Connection failure, please try again later.";
constexpr const char* kUnexpectedLog = "Error: Unexpected result, please contact ";
// A server text shown in a toast or written to the log is one line of at most this many bytes.
constexpr size_t kMaxShownText = 200;

// One printable line of a server text: control characters become blanks, and a text that is
// too long is cut at a character boundary.
std::string shownText(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (out.size() >= kMaxShownText) break;
    out.push_back(c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c));
  }
  // Works backwards from the cut: trailing continuation bytes go, then the lead byte before them.
  // A two-byte letter split after its first byte loses that byte; a multi-byte letter that just
  // fitted is dropped too, while an ASCII ending stays.
  if (out.size() < text.size()) {
    // Never end inside a UTF-8 sequence.
    size_t end = out.size();
    while (end > 0 && (static_cast<unsigned char>(out[end - 1]) & 0xC0) == 0x80) --end;
    if (end > 0 && (static_cast<unsigned char>(out[end - 1]) & 0x80)) --end;
    out.resize(end);
  }
  return out;
}

// The whole number a JSON value spells (a number, or a text of digits); nothing otherwise.
// Values beyond what a 64-bit id holds are no number here (not wrapped, not cut).
std::optional<std::int64_t> wholeNumber(const eng::Json& v) {
  // Unsigned has to be tested first: the JSON library's is_number_integer is true for unsigned
  // numbers as well, and reading one above the signed limit as int64 would wrap it.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    // 2^63 is the first value a 64-bit id cannot hold.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return std::nullopt;
    // The cast drops any fraction, and the comparison finds out: 7.0 gives 7, while 7.5 becomes 7,
    // differs and is refused.
    auto n = static_cast<std::int64_t>(d);
    if (static_cast<double>(n) == d) return n;
    return std::nullopt;
  }
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // The whole text has to be used up: "42" and "-42" are numbers, while "42a", " 42", "+42" and
    // an empty text give nothing. A value out of range sets ec.
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return n;
  }
  return std::nullopt;
}

}  // namespace

// ---- Replies ----

CloudReply CloudReply::read(const eng::Response& response, bool mayMerge) {
  // Sorts a reply into one kind; the first test that fits wins. Text, status and timedOut are
  // filled in before any return, because finishLink and getStats need them for failed replies too.
  CloudReply r;
  r.text = response.body;
  r.status = response.status;
  r.timedOut = response.timedOut;
  // The server's error text starts with "Error:". Anywhere else the words may be data (a
  // child may be named "Error: x"), so a reply that reads as JSON is read as JSON.
  const auto first = response.body.find_first_not_of(" \t\r\n");
  // Tested before response.ok, so an error text that comes with a failing status is still
  // ErrorText and not a connection failure.
  if (first != std::string::npos && response.body.compare(first, 6, "Error:") == 0) {
    r.kind = Kind::ErrorText;
    return r;
  }
  if (!response.ok) {
    r.kind = Kind::ConnectionFailure;
    return r;
  }
  auto json = eng::parseJson(response.body, "account server reply");
  if (!json) {
    // Not the JSON asked for: an error page that names an error, or a broken reply.
    r.kind = response.body.find("Error:") != std::string::npos ? Kind::ErrorText : Kind::ConnectionFailure;
    return r;
  }
  r.json = std::move(*json);
  // Stays the result for JSON of any other shape: not an object, no text under "type", an unknown
  // type, or a "merge" where the caller did not allow one.
  r.kind = Kind::Unexpected;
  if (!r.json.is_object()) return r;
  auto type = r.json.find("type");
  if (type == r.json.end() || !type->is_string()) return r;
  const auto& t = type->get_ref<const std::string&>();
  if (t == "success")
    r.kind = Kind::Success;
  else if (t == "merge" && mayMerge)
    r.kind = Kind::Merge;
  return r;
}

// ---- Set-up ----

Cloud::Cloud() = default;

Cloud::Cloud(App& app) { bind(app); }

Cloud::~Cloud() {
  // No reply may arrive once this object is gone, and the results module must stop handing
  // its writes here.
  if (web_) web_->shutdown();
  if (app_) {
    if (Stats* s = stats()) s->mirrorWrite = nullptr;
  }
}

void Cloud::bind(App& app) {
  if (app_) return;
  app_ = &app;
  web_ = std::make_unique<eng::WebClient>(app.engine.mainQueue());
  manager_ = std::make_unique<CloudManager>(app, *this);
  if (Stats* s = stats()) {
    std::weak_ptr<int> alive = alive_;
    // The hook lives in the results module and captures this, so it looks at the alive mark before
    // it touches the object. Once the object is gone it returns false.
    s->mirrorWrite = [this, alive](const StatsWrite& write) { return !alive.expired() && addStats(write); };
  }
}

// The account is kept by pointer, not copied, so it must live as long as this object uses it. A
// stored link is loaded only when both e-mail and token are empty, so values the caller has filled
// in win. An empty baseAddress leaves the former address in place.
void Cloud::init(SyncAccount& account, const std::string& baseAddress) {
  account_ = &account;
  if (app_ && account.email.empty() && account.mobileToken.empty()) {
    // The mappings of a link kept from before they were marked with their account are this
    // account's own.
    if (SyncAccountFile(app_->fileHandler.documentsDir()).load(account) && manager_)
      manager_->adoptAccount(account.email, true);
  }
  if (!baseAddress.empty()) {
    baseAddress_ = baseAddress;
    while (!baseAddress_.empty() && baseAddress_.back() == '/') baseAddress_.pop_back();
    refusedLogged_ = false;
  }
  needSync = true;
}

bool Cloud::isLinked() const { return account_ && account_->isLinked(); }

bool Cloud::canSendStats() const { return isLinked() && manager_ && manager_->isOpen(); }

bool Cloud::isAllowedServer(const std::string& base) {
  if (!eng::isWebUrl(base)) return false;
  constexpr std::string_view kHttps = "https://", kHttp = "http://";
  std::string_view b = base;
  if (b.substr(0, kHttps.size()) == kHttps) return true;
  if (b.substr(0, kHttp.size()) != kHttp) return false;
  std::string_view rest = b.substr(kHttp.size());
  std::string_view host;
  if (!rest.empty() && rest.front() == '[') {
    // An IPv6 host keeps its brackets, so "[::1]:8080" yields "[::1]". The other branch would stop
    // at the first colon inside the address.
    host = rest.substr(0, rest.find(']') == std::string_view::npos ? rest.size() : rest.find(']') + 1);
  } else {
    host = rest.substr(0, std::min(rest.find('/'), rest.find(':')));
  }
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// The gate in front of every request except the link proof, which has no link yet and tests the
// address itself. After a true result account_, manager_ and web_ are set, and the callers use
// them without asking again.
bool Cloud::ready() const {
  if (!canSendStats() || !web_) return false;
  if (!isAllowedServer(baseAddress_)) {
    // Logged once and not at each call, since an upload asks ready() for every row. A new address
    // given to init, or a new link, allows the line again.
    if (!refusedLogged_) {
      eng::logLine("sync: the account server's address is not https; nothing is sent");
      refusedLogged_ = true;
    }
    return false;
  }
  return true;
}

size_t Cloud::pendingRequests() const { return web_ ? web_->pendingCount() : 0; }

Stats* Cloud::stats() {
  if (!app_) return nullptr;
  if (app_->core.stats) return app_->core.stats.get();
  return app_->qel.attachedStats();
}

// ---- Request helpers ----

std::string Cloud::requestToken(const std::string& subject, const std::string& accountToken,
                                const std::string& now) {
  // A digest sent in place of the account token. The subject depends on the request: the e-mail
  // for the student list, the name for a new child, the mapped id for edits, deletes and reports,
  // and the row id for uploads. It has to be the same text as the field sent beside it.
  return eng::md5Hex(subject + "." + accountToken + "." + now);
}

// Unix seconds as text, from the engine's clock service if there is one and from the system
// otherwise. Callers take it once per request and use that one value for both the field and the
// digest; a second call could already give the next second.
std::string Cloud::now() const {
  std::int64_t seconds = 0;
  if (auto* lt = app_ ? app_->engine.findService<eng::LocalTime>() : nullptr) {
    seconds = lt->nowUnix();
  } else {
    seconds = static_cast<std::int64_t>(std::time(nullptr));
  }
  return std::to_string(seconds);
}

std::string Cloud::token(const std::string& subject, const std::string& nowText) const {
  return requestToken(subject, account_ ? account_->mobileToken : std::string(), nowText);
}

std::string Cloud::childName(int slot) {
  return app_->fileHandler.getValue(Profile::slotKey("profile_name_", slot), "Student").text();
}

std::string Cloud::childAvatar(int slot) {
  SettingValue v = app_->fileHandler.getValue(Profile::slotKey("profile_avatar_", slot), 1);
  return std::to_string(Profile::avatarFrom(v));
}

std::string Cloud::supportAddress() { return app_->qel.supportAddress(); }

void Cloud::toast(const std::string& text) {
  try {
    if (account_ && account_->showToast) {
      account_->showToast(text);
    } else if (app_) {
      app_->qel.showToast(text);
    }
  } catch (const std::exception& e) {
    eng::logLine(std::string("sync: toast failed: ") + e.what());
  }
}

void Cloud::logFailure(const char* what, const CloudReply& reply) {
  using K = CloudReply::Kind;
  switch (reply.kind) {
    case K::ErrorText:
      // Never the reply's own words: they may carry children's names.
      eng::logLine(std::string("sync: ") + what + ": the server answered with an error");
      break;
    case K::ConnectionFailure:
      eng::logLine(std::string("sync: ") + what + ": " + kConnectionFailureLog);
      break;
    case K::Unexpected:
    case K::Merge:
      eng::logLine(std::string("sync: ") + what + ": " + kUnexpectedLog + supportAddress());
      break;
    case K::Success:
      break;
  }
}

// What a request's completion runs: the reply is read and handed on, never after this object
// is gone, and a handler that throws is logged, not passed to the event loop.
std::function<void(const eng::Response&)> Cloud::replyCallback(Handler handler, bool mayMerge) {
  // A weak mark and not a copy of alive_: the strong one goes with this object, which turns later
  // replies into no-ops. A strong copy here would never expire.
  std::weak_ptr<int> alive = alive_;
  return [alive, handler = std::move(handler), mayMerge](const eng::Response& r) {
    if (alive.expired()) return;
    try {
      handler(CloudReply::read(r, mayMerge));
    } catch (const std::exception& e) {
      eng::logLine(std::string("sync: reply handling failed: ") + e.what());
    } catch (...) {
      eng::logLine("sync: reply handling failed");
    }
  };
}

eng::RequestId Cloud::get(const std::string& path, const Fields& fields, long timeoutMs, bool mayMerge,
                          Handler handler) {
  auto done = replyCallback(std::move(handler), mayMerge);
  std::string url = baseAddress_ + path + "/?" + eng::formEncode(fields);
  eng::RequestId id = web_->get(std::move(url), {{"Content-Type", kFormType}}, timeoutMs, done);
  // Id 0 is taken to mean that the client accepted no request, so the handler runs here with a
  // blank response, before get returns. Callers must cope with a handler that runs inside their
  // own call; post does the same.
  if (id == 0) done(eng::Response{});
  return id;
}

void Cloud::post(const std::string& path, const Fields& fields, bool mayMerge, Handler handler) {
  auto done = replyCallback(std::move(handler), mayMerge);
  if (web_->postForm(baseAddress_ + path, {{"Content-Type", kFormType}}, fields, requestTimeoutMs, done) == 0)
    done(eng::Response{});
}

// ---- Requests ----

void Cloud::syncStudents() {
  if (!ready()) return;
  const std::string who = account_->email;
  const std::string n = now();
  const std::uint64_t sentAt = manager_->changeCount();
  get("/cloud/students", {{"who", who}, {"now", n}, {"token", token(who, n)}}, requestTimeoutMs, false,
      [this, sentAt](const CloudReply& reply) {
        if (reply.kind != CloudReply::Kind::Success) {
          logFailure("list of children", reply);
          return;
        }
        needSync = false;
        auto students = reply.json.find("students");
        if (students != reply.json.end()) manager_->handleStudentList(*students, sentAt);
      });
}

void Cloud::createStudentFromLocal(int slot) {
  if (!Profile::isValidSlot(slot) || !ready()) return;
  const std::string name = childName(slot);
  const std::string n = now();
  Fields fields{{"who", account_->email},
                {"name", name},
                {"now", n},
                {"token", token(name, n)},
                {"avatar", childAvatar(slot)},
                {"source", account_->name}};
  post("/cloud/students/new", fields, true, [this, slot, name](const CloudReply& reply) {
    if (reply.kind == CloudReply::Kind::Merge) return;  // an existing student: the next merge maps it
    if (reply.kind != CloudReply::Kind::Success) {
      logFailure("new child", reply);
      return;
    }
    auto id = reply.json.find("id");
    auto avatar = reply.json.find("avatar");
    if (id == reply.json.end() || avatar == reply.json.end()) return;
    auto checked = CloudManager::checkedId(*id);
    if (!checked) {
      eng::logLine("sync: new child: the server's id is not usable");
      return;
    }
    // The child was deleted here while the request was out: nothing to map.
    if (app_->core.profile->isEmptySlot(slot)) return;
    manager_->addUserToDB(name, CloudManager::checkedAvatar(*avatar), *checked, slot);
  });
}

void Cloud::updateStudent(int slot) {
  if (!Profile::isValidSlot(slot) || !ready()) return;
  const std::string name = childName(slot);
  const std::string avatar = childAvatar(slot);
  // The local mapping is updated first and stays so even if the request fails. Without a mapped id
  // there is no known student on the server to edit, and nothing is sent.
  auto id = manager_->updateUserInDB(name, std::stoi(avatar), slot);
  if (!id) return;
  const std::string n = now();
  post("/cloud/students/edit",
       {{"student", *id}, {"now", n}, {"token", token(*id, n)}, {"name", name}, {"avatar", avatar}}, false,
       [this](const CloudReply& reply) {
         if (reply.kind != CloudReply::Kind::Success) logFailure("rename child", reply);
       });
}

void Cloud::deleteStudent(int slot) {
  if (!Profile::isValidSlot(slot) || !manager_) return;
  // The child is gone here whatever the server says: its mapping and its rows still waiting
  // for upload go too, so they can never be sent as those of a later child in this slot.
  manager_->deleteOutboxRowsOf(slot);
  // Deleting the mapping also yields its id, so this comes before ready() is asked: the local
  // clean-up happens without a link too. A request that fails afterwards is only logged.
  auto id = manager_->deleteUserInDB(slot);
  if (!id || !ready()) return;
  const std::string n = now();
  post("/cloud/students/delete", {{"student", *id}, {"now", n}, {"token", token(*id, n)}}, false,
       [this](const CloudReply& reply) {
         if (reply.kind != CloudReply::Kind::Success) logFailure("delete child", reply);
       });
}

// Uploads one outbox row. False means that nothing was sent and onReply will not run. True means
// that a request was made; onReply then gets true only if the row was confirmed and deleted from
// the outbox. It may have run before this returns, and it does not run if this object goes first.
bool Cloud::sendStats(const ResultRow& row, std::function<void(bool confirmed)> onReply) {
  if (!ready()) return false;
  auto student = manager_->getCloudID(row.uid);
  if (!student) return false;  // stays in the outbox until the child is mapped
  const std::string rowId = std::to_string(row.id);
  const std::string n = now();
  Fields fields{{"student", *student},
                {"row", rowId},
                {"now", n},
                {"token", token(rowId, n)},
                {"lesson", row.lesson},
                {"source", account_->name},
                {"date", row.date},
                {"right", std::to_string(row.right)},
                {"wrong", std::to_string(row.wrong)},
                {"played", std::to_string(row.min_played)}};
  post("/cloud/stats", fields, false, [this, row, onReply = std::move(onReply)](const CloudReply& reply) {
    bool confirmed = false;
    if (reply.kind != CloudReply::Kind::Success) {
      logFailure("upload", reply);
    } else if (auto id = reply.json.find("id"); id != reply.json.end()) {
      auto number = wholeNumber(*id);
      if (!number || *number != row.id) {
        eng::logLine("sync: upload: the server confirmed another row than the one sent; kept");
      } else {
        // The captured row is the one that was sent, which need not be what the outbox holds by
        // now. If the manager does not delete it, the upload counts as unconfirmed.
        confirmed = manager_->deleteStatsIfUnchanged(row);
      }
    }  // a "success" without an id confirms nothing: the row goes up again
    if (onReply) onReply(confirmed);
  });
  return true;
}

void Cloud::syncStats() { uploadOutbox({}); }

// When ready() is false, done is dropped without a call, so a caller that waits for the tally has
// to ask first, as syncNow does.
void Cloud::uploadOutbox(std::function<void(const SyncNowResult&)> done) {
  if (!ready()) return;
  if (Stats* s = stats()) {
    s->getStatsToSync([this](const ResultRow& r) { return manager_->addStatsFromSync(r); });
  }
  // The tally of one pass: `done` runs when the last reply of the pass is in.
  struct Tally {
    SyncNowResult result;
    int open = 0;
    // Holds done back while the loop still hands out rows. A request refused at once replies
    // inside sendStats: open goes from 0 to -1 and returns to 0 afterwards. Without this flag
    // check() would then report a tally that is not complete.
    bool sending = true;
    std::function<void(const SyncNowResult&)> done;
    void check() {
      if (sending || open > 0 || !done) return;
      auto fn = std::move(done);
      done = nullptr;
      fn(result);
    }
  };
  auto tally = std::make_shared<Tally>();
  tally->done = std::move(done);
  for (const ResultRow& row : manager_->getStats()) {
    bool sent = sendStats(row, [tally](bool confirmed) {
      --tally->open;
      ++(confirmed ? tally->result.sent : tally->result.waiting);
      tally->check();
    });
    if (sent) {
      ++tally->open;
    } else {
      ++tally->result.waiting;
    }
  }
  // Covers the pass that has no reply outstanding: an empty outbox, only rows of unmapped
  // children, or replies that all came at once. Otherwise the last reply runs done.
  tally->sending = false;
  tally->check();
}

// Fetches one child's results as the raw reply text. The callback gets null on each failure, and
// for a child without a mapping it does so before getStats returns. The text belongs to the reply,
// so the pointer must not be kept after the call.
void Cloud::getStats(int slot, const std::function<void(const std::string* reply)>& callback) {
  auto call = [callback](const std::string* reply) {
    if (!callback) return;
    try {
      callback(reply);
    } catch (const std::exception& e) {
      eng::logLine(std::string("sync: report callback failed: ") + e.what());
    }
  };
  auto indicatorOff = [this] {
    if (!app_) return;
    if (auto* ui = app_->engine.findService<eng::NativeUi>()) ui->setActivityIndicator(false);
  };
  std::optional<std::string> student;
  if (ready()) student = manager_->getCloudID(slot);
  if (!student) {
    indicatorOff();
    call(nullptr);
    return;
  }
  const std::string n = now();
  get("/cloud/stats",
      {{"student", *student}, {"now", n}, {"token", token(*student, n)}, {"source", account_->name}},
      reportTimeoutMs, false, [this, call, indicatorOff](const CloudReply& reply) {
        indicatorOff();
        hideSoftwareButtons(*app_);
        switch (reply.kind) {
          case CloudReply::Kind::Success:
            call(&reply.text);
            return;
          case CloudReply::Kind::ErrorText:
            toast(shownText(reply.text));
            break;
          case CloudReply::Kind::ConnectionFailure:
            toast(kConnectionFailedReport);
            break;
          case CloudReply::Kind::Unexpected:
          case CloudReply::Kind::Merge:
            toast(kUnexpectedReport + supportAddress());
            break;
        }
        call(nullptr);
      });
}

bool Cloud::addStats(const StatsWrite& write) { return manager_ && manager_->addStats(write); }

// ---- Linking and unlinking ----

namespace {

constexpr size_t kMaxEmailBytes = 254;
constexpr size_t kMaxTokenBytes = 1024;

// A server text as the link form may show it: one short line, and never the token, should a
// server ever echo what it was given.
std::string linkShownText(const std::string& text, const std::string& token) {
  std::string shown = shownText(text);
  if (!token.empty()) {
    for (size_t at = shown.find(token); at != std::string::npos; at = shown.find(token, at))
      shown.replace(at, token.size(), "***");
  }
  return shown;
}

}  // namespace

std::string Cloud::trimmedInput(const std::string& text) {
  constexpr const char* kBlanks = " \t\r\n";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Cloud::checkEmail(const std::string& email) {
  if (email.empty()) return "Please enter the account's e-mail.";
  if (email.size() > kMaxEmailBytes) return "That e-mail is too long.";
  if (hasControlCharacters(email)) return "That e-mail holds characters an e-mail cannot have.";
  const auto at = email.find('@');
  const bool oneAt = at != std::string::npos && email.find('@', at + 1) == std::string::npos;
  const std::string domain = oneAt ? email.substr(at + 1) : std::string();
  const auto dot = domain.find('.');
  // A rough test of shape, not of the full syntax. With one @ and text before it, the domain "b.c"
  // passes, while "b", ".c" and "b." fail. An empty domain has no dot, so domain.back() is not
  // reached for it.
  const bool shaped = oneAt && at > 0 && dot != std::string::npos && dot > 0 && domain.back() != '.' &&
                      email.find_first_of(" \t") == std::string::npos;
  if (!shaped) return "Please enter a whole e-mail, like name@example.org.";
  return {};
}

std::string Cloud::checkToken(const std::string& token) {
  if (token.empty()) return "Please enter the account's token.";
  if (token.size() > kMaxTokenBytes) return "That token is too long.";
  if (hasControlCharacters(token)) return "That token holds characters a token cannot have.";
  return {};
}

// Proves the pair by asking for the student list with it; nothing is kept until finishLink. Bad
// input, a proof already out (linkRequest_ not 0), a closed manager or a refused address are
// answered before this returns. After cancelLink a caller should not count on an answer.
void Cloud::link(const std::string& rawEmail, const std::string& rawToken,
                 std::function<void(const LinkResult&)> done) {
  auto answer = [&done](LinkOutcome outcome, std::string message) {
    if (done) done(LinkResult{outcome, std::move(message)});
  };
  const std::string email = trimmedInput(rawEmail);
  const std::string accountToken = trimmedInput(rawToken);
  if (std::string why = checkEmail(email); !why.empty()) return answer(LinkOutcome::Invalid, why);
  if (std::string why = checkToken(accountToken); !why.empty()) return answer(LinkOutcome::Invalid, why);
  if (linkRequest_ != 0) return answer(LinkOutcome::Busy, "Still checking the account, please wait.");
  if (!app_ || !account_ || !web_ || !manager_ || !manager_->isOpen())
    return answer(LinkOutcome::NotKept, "The account cannot be linked on this device.");
  if (!isAllowedServer(baseAddress_))
    return answer(LinkOutcome::NotAllowed, "The account server's address is not secure; nothing was sent.");

  const std::string n = now();
  const std::uint64_t sentAt = manager_->changeCount();
  // The request's id is known only once it is sent; a reply handled at once (a request the
  // client refused) must not leave a stale id behind.
  auto handled = std::make_shared<bool>(false);
  // Calls requestToken with the typed token, because token() would use the one in account_, which
  // does not change until the proof succeeds.
  eng::RequestId id = get(
      "/cloud/students", {{"who", email}, {"now", n}, {"token", requestToken(email, accountToken, n)}},
      requestTimeoutMs, false, [this, handled, email, accountToken, sentAt, done](const CloudReply& reply) {
        *handled = true;
        linkRequest_ = 0;
        finishLink(reply, email, accountToken, sentAt, done);
      });
  // If the handler has already run, linkRequest_ must stay 0; an id stored now would make each
  // later attempt answer Busy.
  if (!*handled) linkRequest_ = id;
}

void Cloud::finishLink(const CloudReply& reply, const std::string& email, const std::string& accountToken,
                       std::uint64_t listSentAt, const std::function<void(const LinkResult&)>& done) {
  auto answer = [&done](LinkOutcome outcome, std::string message) {
    eng::logLine(std::string("sync: link: ") +
                 (outcome == LinkOutcome::Linked ? "the account is linked" : "no link made"));
    if (done) done(LinkResult{outcome, std::move(message)});
  };
  using K = CloudReply::Kind;
  switch (reply.kind) {
    case K::ErrorText: {
      std::string shown = linkShownText(reply.text, accountToken);
      return answer(LinkOutcome::Refused, shown.empty() ? "The account server refused the link." : shown);
    }
    case K::ConnectionFailure:
      if (reply.timedOut)
        return answer(LinkOutcome::TimedOut, "The account server did not answer in time. Please try again.");
      // With this kind, a 2xx status means that an answer arrived but was not readable JSON, so
      // the user is told something else than when no server was reached.
      if (reply.status >= 200 && reply.status < 300)
        return answer(LinkOutcome::Garbled, "The account server's answer could not be read. Please try again.");
      return answer(LinkOutcome::NoAnswer, "Could not reach the account server. Please try again later.");
    case K::Unexpected:
    case K::Merge:
      return answer(LinkOutcome::Garbled, kUnexpectedLog + supportAddress());
    case K::Success:
      break;
  }
  auto students = reply.json.find("students");
  if (students == reply.json.end() || !students->is_array())
    return answer(LinkOutcome::Garbled, "The account server's answer could not be read. Please try again.");

  // The link exists once its file does: written first, so a link in memory is always kept.
  SyncAccount proven;
  proven.email = email;
  proven.mobileToken = accountToken;
  if (!SyncAccountFile(app_->fileHandler.documentsDir()).save(proven))
    return answer(LinkOutcome::NotKept, "The link could not be kept on this device. Nothing was linked.");
  account_->email = email;
  account_->mobileToken = accountToken;
  refusedLogged_ = false;
  // Mappings made for another account do not belong to this one: the merge maps by name.
  manager_->adoptAccount(email);
  needSync = false;
  // The mappings come before the upload: sendStats passes over a row whose child has no server id,
  // so syncStats run first would leave the rows of newly mapped children waiting.
  manager_->handleStudentList(*students, listSentAt);
  syncStats();
  answer(LinkOutcome::Linked, "Account linked.");
}

void Cloud::cancelLink() {
  if (linkRequest_ == 0) return;
  if (web_) web_->cancel(linkRequest_);
  // The id is given up as well, since no reply may come to clear it and link would go on answering
  // Busy.
  linkRequest_ = 0;
}

bool Cloud::unlink() {
  // A proof still out is dropped first, so that its reply cannot link the device again after the
  // unlinking.
  cancelLink();
  needSync = true;
  if (!account_) return true;
  if (!app_) {
    account_->email.clear();
    account_->mobileToken.clear();
    return true;
  }
  SyncAccountFile file(app_->fileHandler.documentsDir());
  file.forget(*account_);
  // Success is judged by the file being gone: init loads a stored link into an empty account, so a
  // file left behind could bring the link back.
  if (eng::fileExists(file.path())) {
    eng::logLine("sync: the link file could not be removed");
    return false;
  }
  eng::logLine("sync: the account is unlinked");
  return true;
}

bool Cloud::syncNow(std::function<void(const SyncNowResult&)> done) {
  if (syncingNow_ || !ready()) return false;
  // Set before the upload, because with an empty outbox the callback runs inside uploadOutbox. Set
  // afterwards, the flag would stay true and block each later sync.
  syncingNow_ = true;
  std::weak_ptr<int> alive = alive_;
  // The upload does not wait for this reply. Rows of a child that only the reply will map count as
  // waiting in this pass and need a later one.
  syncStudents();
  uploadOutbox([this, alive, done = std::move(done)](const SyncNowResult& result) {
    if (alive.expired()) return;
    syncingNow_ = false;
    if (done) done(result);
  });
  return true;
}

}  // namespace lumora
