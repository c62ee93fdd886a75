/*
 * Sends HTTP requests from one worker thread that drives the transfers through a curl multi
 * handle, and returns the answers to the thread that drains the MainQueue. send() registers the
 * callback in open and hands the job over under the mutex, then wakes the worker; finish() posts
 * the reply, and deliver() takes the callback out and runs it. An id missing from open means the
 * request was cancelled or the client shut down, and its reply is dropped. shutdown() stops and
 * joins the worker before the multi handle is freed.
 */
#include "engine/net/WebClient.h"

#include <curl/curl.h>

#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/Log.h"

namespace eng {

namespace {

// A reply larger than this is cut off as a failure rather than filling memory.
constexpr size_t kMaxBodyBytes = 64u << 20;

std::once_flag g_curlInit;

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// A line break would end the header early and start another; a NUL would cut the C string handed
// to curl.
bool hasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos || text.find('\0') != std::string_view::npos;
}

}  // namespace

// Works byte by byte, so a UTF-8 "é" becomes %C3%A9; a space becomes %20, not a plus sign.
std::string urlEncode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string formEncode(const FormFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    // After the first pair out holds at least "=", so this separates pairs even when names are
    // empty: a="1 2" and an empty b give a=1%202&b=.
    if (!out.empty()) out += '&';
    out += urlEncode(name);
    out += '=';
    out += urlEncode(value);
  }
  return out;
}

bool isWebUrl(std::string_view url) {
  std::string_view rest;
  if (startsWithNoCase(url, "http://")) {
    rest = url.substr(7);
  } else if (startsWithNoCase(url, "https://")) {
    rest = url.substr(8);
  } else {
    return false;
  }
  if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return false;
  for (char c : url) {
    // Addresses are built by the app; anything that is not plain printable text is refused.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

// Shared ownership lets answers still waiting in the queue outlive the client: each posted closure
// holds the Impl, and deliver() then finds open empty.
struct WebClient::Impl : std::enable_shared_from_this<WebClient::Impl> {
  struct Job {
    RequestId id;
    Request request;
  };
  // One transfer the worker drives; owned by the worker thread only.
  struct Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // curl keeps pointers to body and errorText instead of copying them, so they live here as long
    // as the easy handle.
    std::string body;
    std::string reply;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
  };

  explicit Impl(MainQueue& q) : queue(q) {}

  MainQueue& queue;
  CURLM* multi = nullptr;
  std::thread worker;

  mutable std::mutex mutex;
  // Requests whose callbacks are still to run, by id. Only the event thread adds, takes and
  // erases callbacks; the worker only reads which ids are still wanted.
  std::unordered_map<RequestId, ResponseCallback> open;
  std::vector<Job> toStart;
  std::vector<RequestId> toCancel;
  // stopping makes send() refuse and the worker leave its loop; stopped makes a second shutdown()
  // return at once.
  bool stopping = false;
  bool stopped = false;
  RequestId nextId = 1;

  // --- event thread ---

  void deliver(RequestId id, const Response& response) {
    ResponseCallback callback;
    {
      std::lock_guard<std::mutex> lock(mutex);
      auto it = open.find(id);
      if (it == open.end()) return;  // cancelled, or the client shut down
      // Taken out under the lock but called after it is released, so a callback may itself call
      // send() or cancel() without deadlock.
      callback = std::move(it->second);
      open.erase(it);
    }
    if (!callback) return;
    try {
      callback(response);
    } catch (const std::exception& e) {
      logLine(std::string("net: response callback failed: ") + e.what());
    } catch (...) {
      logLine("net: response callback failed");
    }
  }

  // --- worker thread ---

  void post(RequestId id, Response response) {
    queue.post([self = shared_from_this(), id, response = std::move(response)] {
      self->deliver(id, response);
    });
  }

  static size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Checked before appending, so reply stays within 64 MiB; returning fewer bytes than offered
    // makes curl fail the transfer, and finish() uses tooLarge to name the cause.
    if (t->reply.size() + n > kMaxBodyBytes) {
      t->tooLarge = true;
      return 0;  // aborts the transfer
    }
    t->reply.append(data, n);
    return n;
  }

  // Builds the curl handle of a job; on failure posts the failure and returns nullptr.
  Transfer* start(Job& job) {
    auto failNow = [&](const std::string& why) -> Transfer* {
      Response r;
      r.error = why;
      post(job.id, std::move(r));
      return nullptr;
    };
    for (const auto& [name, value] : job.request.headers) {
      if (name.empty() || hasLineBreak(name) || hasLineBreak(value) || name.find(':') != std::string::npos) {
        return failNow("invalid header");
      }
    }
    auto* t = new Transfer;
    t->id = job.id;
    t->body = std::move(job.request.body);
    t->easy = curl_easy_init();
    if (!t->easy) {
      delete t;
      return failNow("cannot create request");
    }
    CURL* e = t->easy;
    long timeout = job.request.timeoutMs > 0 ? job.request.timeoutMs : kDefaultTimeoutMs;
    curl_easy_setopt(e, CURLOPT_URL, job.request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are reported, not followed: a 302 ends up in finish() as not ok with "HTTP 302".
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    // The local machine is never reached through a proxy.
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "lumora/" LUMORA_VERSION);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t);
    // No "Expect: 100-continue" round trip before larger bodies.
    t->headers = curl_slist_append(t->headers, "Expect:");
    for (const auto& [name, value] : job.request.headers) {
      // To curl, "Name:" with nothing after it removes a header, while "Name;" sends it with an
      // empty value.
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      t->headers = curl_slist_append(t->headers, line.c_str());
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (job.request.method == Request::Method::Post) {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.c_str());
      // The size is given explicitly so that a body holding NUL bytes is sent whole.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    } else {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      destroy(t);
      return failNow("cannot start request");
    }
    return t;
  }

  // A handle that was added to multi must be removed from it first. The easy handle goes before
  // the header list it still refers to.
  void destroy(Transfer* t) {
    if (t->easy) curl_easy_cleanup(t->easy);
    if (t->headers) curl_slist_free_all(t->headers);
    delete t;
  }

  void finish(Transfer* t, CURLcode code) {
    Response r;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &r.status);
    r.body = std::move(t->reply);
    if (code == CURLE_OK) {
      // A 404 keeps its body and gets ok false with "HTTP 404"; only a broken transfer loses the
      // body.
      r.ok = r.status >= 200 && r.status < 300;
      if (!r.ok) r.error = "HTTP " + std::to_string(r.status);
    } else {
      r.timedOut = code == CURLE_OPERATION_TIMEDOUT;
      r.error = t->tooLarge ? std::string("reply too large")
                            : (t->errorText[0] ? std::string(t->errorText) : curl_easy_strerror(code));
      // A transfer that broke off has no reply to speak of.
      r.body.clear();
    }
    post(t->id, std::move(r));
  }

  void run() {
    std::map<RequestId, Transfer*> active;
    while (true) {
      std::vector<Job> starting;
      std::vector<RequestId> cancelling;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping) break;
        starting.swap(toStart);
        cancelling.swap(toCancel);
        // A request cancelled before the worker saw it is never started.
        std::erase_if(starting, [&](const Job& j) { return !open.count(j.id); });
      }
      for (auto& job : starting) {
        if (Transfer* t = start(job)) active[job.id] = t;
      }
      for (RequestId id : cancelling) {
        auto it = active.find(id);
        if (it == active.end()) continue;
        curl_multi_remove_handle(multi, it->second->easy);
        destroy(it->second);
        active.erase(it);
      }
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        // Read before the handle is removed, because removal invalidates msg.
        CURLcode code = msg->data.result;
        curl_multi_remove_handle(multi, msg->easy_handle);
        if (!t) continue;
        finish(t, code);
        // Erased while t->id can still be read; destroy() frees t.
        active.erase(t->id);
        destroy(t);
      }
      // Sleeps until there is socket activity, a wakeup arrives or one second has passed. A wakeup
      // sent before this call still ends it at once, so a job queued in between does not wait.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [id, t] : active) {
      curl_multi_remove_handle(multi, t->easy);
      destroy(t);
    }
  }
};

WebClient::WebClient(MainQueue& queue) : impl_(std::make_shared<Impl>(queue)) {
  std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  impl_->multi = curl_multi_init();
  if (!impl_->multi) {
    logLine("net: cannot start the web client");
    impl_->stopped = impl_->stopping = true;
    return;
  }
  // The raw pointer is enough here: shutdown() joins the thread before the client lets go of the
  // Impl.
  impl_->worker = std::thread([impl = impl_.get()] { impl->run(); });
}

WebClient::~WebClient() { shutdown(); }

RequestId WebClient::send(Request request, ResponseCallback callback) {
  RequestId id;
  bool refuseUrl = !isWebUrl(request.url);
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->stopping) {
      logLine("net: request after shutdown ignored");
      return 0;
    }
    id = impl_->nextId++;
    // The id must be in open by the time the worker takes the job, or it would count as cancelled
    // and be dropped; one lock covers both steps.
    impl_->open.emplace(id, std::move(callback));
    if (!refuseUrl) impl_->toStart.push_back({id, std::move(request)});
  }
  if (refuseUrl) {
    // Still answered through the queue, so callbacks always run from the frame loop.
    logLine("net: refused address (only http and https are allowed)");
    Response r;
    r.error = "unsupported address";
    impl_->post(id, std::move(r));
  } else {
    curl_multi_wakeup(impl_->multi);
  }
  return id;
}

RequestId WebClient::get(std::string url, Headers headers, long timeoutMs, ResponseCallback callback) {
  Request r;
  r.method = Request::Method::Get;
  r.url = std::move(url);
  r.headers = std::move(headers);
  r.timeoutMs = timeoutMs;
  return send(std::move(r), std::move(callback));
}

RequestId WebClient::postForm(std::string url, Headers headers, const FormFields& fields, long timeoutMs,
                              ResponseCallback callback) {
  Request r;
  r.method = Request::Method::Post;
  r.url = std::move(url);
  bool hasType = false;
  for (const auto& h : headers) {
    // The length test makes the match exact: "Content-Type" has 12 characters, and a longer name
    // with that beginning does not count.
    if (startsWithNoCase(h.first, "content-type") && h.first.size() == 12) hasType = true;
  }
  r.headers = std::move(headers);
  if (!hasType) r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  r.body = formEncode(fields);
  r.timeoutMs = timeoutMs;
  return send(std::move(r), std::move(callback));
}

// True means the callback will not run, even if the reply already waits in the queue, since
// deliver() no longer finds the id.
bool WebClient::cancel(RequestId id) {
  ResponseCallback dropped;  // freed outside the lock
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto it = impl_->open.find(id);
    if (it == impl_->open.end()) return false;
    dropped = std::move(it->second);
    impl_->open.erase(it);
    if (impl_->stopping) return true;
    impl_->toCancel.push_back(id);
  }
  curl_multi_wakeup(impl_->multi);
  return true;
}

void WebClient::shutdown() {
  // Callbacks are destroyed outside the lock, in case what they hold does work when freed.
  std::unordered_map<RequestId, ResponseCallback> dropped;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (impl_->stopped) return;
    impl_->stopping = impl_->stopped = true;
    dropped.swap(impl_->open);
    impl_->toStart.clear();
    impl_->toCancel.clear();
  }
  // The worker may be asleep in its poll. It has to be joined before the multi handle is freed,
  // since it uses that handle until its loop and cleanup are done.
  curl_multi_wakeup(impl_->multi);
  if (impl_->worker.joinable()) impl_->worker.join();
  curl_multi_cleanup(impl_->multi);
  impl_->multi = nullptr;
}

// Counts requests not yet delivered, including ones whose reply already sits in the queue.
size_t WebClient::pendingCount() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->open.size();
}

}  // namespace eng
