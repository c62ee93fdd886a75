#pragma once
// A small account server for the sync tests, on 127.0.0.1 (cpp-httplib), with its students and
// results in memory. It checks every request's token against its own copy of the account token
// and records what it received, field by field, in the order sent. It can be told to answer
// slowly, with an error text, with garbage, with an unexpected JSON reply, or not at all.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/data/Json.h"
#include "engine/data/Md5.h"

namespace lumora::test {

class AccountServer {
 public:
  enum class Fault { None, Slow, Error, Garbage, Unexpected, NoAnswer };

  struct Field {
    std::string name, raw, value;  // raw: as it came over the wire; value: decoded
  };
  struct Received {
    std::string method;       // "GET" or "POST"
    std::string path;         // the path without the query
    std::string raw;          // the query (GET) or the body (POST), as received
    std::string contentType;  // the request's Content-Type header
    std::vector<Field> fields;
    std::string subject;  // the token's subject this server expects for the request
    bool tokenOk = false;
    std::string get(const std::string& name) const {
      for (const auto& f : fields)
        if (f.name == name) return f.value;
      return {};
    }
    std::vector<std::string> names() const {
      std::vector<std::string> out;
      for (const auto& f : fields) out.push_back(f.name);
      return out;
    }
  };
  struct Student {
    std::string id, name;
    eng::Json avatar = 1;
  };
  struct Result {
    std::string student, row, lesson, source, date, right, wrong, played;
  };

  static constexpr const char* kErrorText = "Error: Service unavailable";

  AccountServer(std::string email, std::string token) : email_(std::move(email)), token_(std::move(token)) {
    auto handle = [this](const char* method) {
      return [this, method](const httplib::Request& req, httplib::Response& res) { serve(method, req, res); };
    };
    server_.Get(R"(/cloud/students/?)", handle("GET"));
    server_.Post(R"(/cloud/students/new)", handle("POST"));
    server_.Post(R"(/cloud/students/edit)", handle("POST"));
    server_.Post(R"(/cloud/students/delete)", handle("POST"));
    server_.Get(R"(/cloud/stats/?)", handle("GET"));
    server_.Post(R"(/cloud/stats)", handle("POST"));
    // One request per connection: held requests never tie up idle kept-alive connections.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~AccountServer() {
    release();
    server_.stop();
    thread_.join();
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

  // ---- What it answers ----
  // A fault for every request, or only for requests to `onlyPath` ("/cloud/stats" ...).
  void setFault(Fault fault, std::string onlyPath = {}) {
    std::lock_guard<std::mutex> lock(mutex_);
    fault_ = fault;
    faultPath_ = std::move(onlyPath);
  }
  void setSlowMs(int ms) { slowMs_ = ms; }
  // Replaces the reply of one path with this text (until cleared with nothing).
  void setReply(const std::string& path, std::optional<std::string> text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (text)
      overrides_[path] = *text;
    else
      overrides_.erase(path);
  }
  // Lets held requests (NoAnswer) go; they then answer garbage to a client that gave up.
  void release() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    cv_.notify_all();
  }

  // ---- Its data ----
  void addStudent(const std::string& id, const std::string& name, eng::Json avatar = 1) {
    std::lock_guard<std::mutex> lock(mutex_);
    students_.push_back(Student{id, name, std::move(avatar)});
  }
  std::vector<Student> students() {
    std::lock_guard<std::mutex> lock(mutex_);
    return students_;
  }
  void setReport(const std::string& student, eng::Json rows) {
    std::lock_guard<std::mutex> lock(mutex_);
    reports_[student] = std::move(rows);
  }
  // Stored results by "student/row".
  std::map<std::string, Result> results() {
    std::lock_guard<std::mutex> lock(mutex_);
    return results_;
  }
  std::vector<Received> received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }
  std::vector<Received> received(const std::string& method, const std::string& path) {
    std::vector<Received> out;
    for (auto& r : received())
      if (r.method == method && r.path == path) out.push_back(r);
    return out;
  }
  void clearReceived() {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
  }
  // The token a request with this subject and `now` must carry.
  std::string tokenFor(const std::string& subject, const std::string& now) const {
    return eng::md5Hex(subject + "." + token_ + "." + now);
  }

  static std::string decode(const std::string& raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '%' && i + 2 < raw.size()) {
        auto hex = [](char c) -> int {
          if (c >= '0' && c <= '9') return c - '0';
          if (c >= 'A' && c <= 'F') return c - 'A' + 10;
          if (c >= 'a' && c <= 'f') return c - 'a' + 10;
          return -1;
        };
        int hi = hex(raw[i + 1]), lo = hex(raw[i + 2]);
        if (hi >= 0 && lo >= 0) {
          out.push_back(static_cast<char>(hi * 16 + lo));
          i += 2;
          continue;
        }
      }
      out.push_back(raw[i]);
    }
    return out;
  }

 private:
  static std::vector<Field> parseFields(const std::string& raw) {
    std::vector<Field> out;
    size_t start = 0;
    while (start <= raw.size() && !raw.empty()) {
      size_t amp = raw.find('&', start);
      std::string piece = raw.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
      size_t eq = piece.find('=');
      std::string name = piece.substr(0, eq);
      std::string value = eq == std::string::npos ? std::string() : piece.substr(eq + 1);
      out.push_back(Field{decode(name), value, decode(value)});
      if (amp == std::string::npos) break;
      start = amp + 1;
    }
    return out;
  }

  static std::string subjectOf(const std::string& method, const std::string& path, const Received& r) {
    if (path == "/cloud/students") return r.get("who");
    if (path == "/cloud/students/new") return r.get("name");
    if (path == "/cloud/stats" && method == "POST") return r.get("row");
    return r.get("student");
  }

  void serve(const char* method, const httplib::Request& req, httplib::Response& res) {
    Received r;
    r.method = method;
    r.path = req.path;
    if (r.path.size() > 1 && r.path.back() == '/') r.path.pop_back();
    if (r.method == "GET") {
      size_t q = req.target.find('?');
      r.raw = q == std::string::npos ? std::string() : req.target.substr(q + 1);
    } else {
      r.raw = req.body;
    }
    r.contentType = req.get_header_value("Content-Type");
    r.fields = parseFields(r.raw);
    r.subject = subjectOf(r.method, r.path, r);
    r.tokenOk = r.get("token") == tokenFor(r.subject, r.get("now"));

    Fault fault;
    std::string text;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      received_.push_back(r);
      fault = faultPath_.empty() || faultPath_ == r.path ? fault_ : Fault::None;
      if (fault == Fault::NoAnswer) {
        // Held until the test ends: the client's time-out gives up first; nothing is stored.
        cv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
        res.set_content("<html>gone</html>", "text/html");
        return;
      }
      if (fault == Fault::Error) {
        res.status = 500;
        res.set_content(kErrorText, "text/plain");
        return;
      }
      if (fault == Fault::Garbage) {
        res.set_content("<html><body>502 Bad Gateway</body></html>", "text/html");
        return;
      }
      if (fault == Fault::Unexpected) {
        res.set_content(R"({"type":"failure"})", "application/json");
        return;
      }
      text = answer(r);
      auto o = overrides_.find(r.path);
      if (o != overrides_.end()) text = o->second;
    }
    // Slow: the work is done (and stored) at once; only the reply is late.
    if (fault == Fault::Slow) std::this_thread::sleep_for(std::chrono::milliseconds(slowMs_.load()));
    res.set_content(text, "application/json");
  }

  // The reply to a well-formed request, under the lock.
  std::string answer(const Received& r) {
    if (!r.tokenOk) return "Error: Invalid token";
    using eng::Json;
    if (r.path == "/cloud/students") {
      if (r.get("who") != email_) return "Error: Unknown account";
      Json list = Json::array();
      for (const auto& s : students_) list.push_back({{"_id", s.id}, {"name", s.name}, {"avatar", s.avatar}});
      return Json{{"type", "success"}, {"students", list}}.dump();
    }
    if (r.path == "/cloud/students/new") {
      for (const auto& s : students_) {
        if (s.name == r.get("name"))
          return Json{{"type", "merge"}, {"id", s.id}, {"avatar", s.avatar}}.dump();
      }
      Student s{"stu-" + std::to_string(++nextId_), r.get("name"), Json(std::stoi("0" + r.get("avatar")))};
      students_.push_back(s);
      return Json{{"type", "success"}, {"id", s.id}, {"avatar", s.avatar}}.dump();
    }
    if (r.path == "/cloud/students/edit") {
      for (auto& s : students_) {
        if (s.id != r.get("student")) continue;
        s.name = r.get("name");
        s.avatar = std::stoi("0" + r.get("avatar"));
        return R"({"type":"success"})";
      }
      return "Error: Unknown student";
    }
    if (r.path == "/cloud/students/delete") {
      for (auto it = students_.begin(); it != students_.end(); ++it) {
        if (it->id != r.get("student")) continue;
        students_.erase(it);
        return R"({"type":"success"})";
      }
      return "Error: Unknown student";
    }
    if (r.path == "/cloud/stats" && r.method == "POST") {
      Result res{r.get("student"), r.get("row"),   r.get("lesson"), r.get("source"),
                 r.get("date"),    r.get("right"), r.get("wrong"),  r.get("played")};
      results_[res.student + "/" + res.row] = res;
      return Json{{"type", "success"}, {"id", std::stoll("0" + res.row)}}.dump();
    }
    if (r.path == "/cloud/stats") {
      auto it = reports_.find(r.get("student"));
      return Json{{"type", "success"}, {"report", it == reports_.end() ? Json::array() : it->second}}.dump();
    }
    return "Error: Unknown request";
  }

  std::string email_, token_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
  Fault fault_ = Fault::None;
  std::string faultPath_;
  std::atomic<int> slowMs_{600};
  std::map<std::string, std::string> overrides_;
  std::vector<Student> students_;
  std::map<std::string, eng::Json> reports_;
  std::map<std::string, Result> results_;
  std::vector<Received> received_;
  int nextId_ = 0;
};

}  // namespace lumora::test
