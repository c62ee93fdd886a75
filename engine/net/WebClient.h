#pragma once
// Web requests on a worker thread.
//
// One worker thread drives every transfer through libcurl's multi interface, so many requests
// can be in flight at once. Each completion is posted to the event thread's MainQueue and its
// callback runs there when the frame loop drains the queue; callbacks never run on the worker.
//
// - Only http:// and https:// addresses are accepted (also for redirects, which are not
//   followed). TLS certificates and host names are always verified.
// - A failed connection, a time-out, a refused connection or a bad address reaches the
//   callback as ok = false with an error text; the callback always runs exactly once unless
//   the request was cancelled or the client shut down first.
// - cancel(id) and shutdown() guarantee that the callback of that request (or of every open
//   request) never runs afterwards, even when its completion already sits in the queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/MainQueue.h"

namespace eng {

using Headers = std::vector<std::pair<std::string, std::string>>;
using FormFields = std::vector<std::pair<std::string, std::string>>;

struct Response {
  // True for a completed transfer with a 2xx status.
  bool ok = false;
  // HTTP status; 0 when no reply arrived.
  long status = 0;
  // The reply's body as received (also for non-2xx replies); empty when none arrived.
  std::string body;
  // Why ok is false: the transport error text or "HTTP <status>"; empty when ok.
  std::string error;
  // True when the time-out ended the request.
  bool timedOut = false;
};

using ResponseCallback = std::function<void(const Response&)>;
using RequestId = std::uint64_t;

struct Request {
  enum class Method { Get, Post };
  Method method = Method::Get;
  std::string url;
  Headers headers;
  // Sent as the POST body, as is (see formEncode for a form body).
  std::string body;
  // 0 or less: the client's default time-out.
  long timeoutMs = 0;
};

class WebClient {
 public:
  static constexpr long kDefaultTimeoutMs = 30000;

  // Completions are posted to `queue`, which must outlive the client.
  explicit WebClient(MainQueue& queue);
  ~WebClient();  // shutdown()
  WebClient(const WebClient&) = delete;
  WebClient& operator=(const WebClient&) = delete;

  // Starts a request; the id can be given to cancel(). After shutdown() the request is
  // refused and its callback never runs (the id returned is then 0).
  RequestId send(Request request, ResponseCallback callback);
  RequestId get(std::string url, Headers headers, long timeoutMs, ResponseCallback callback);
  // A POST whose body is the form fields encoded by formEncode, with the header
  // "Content-Type: application/x-www-form-urlencoded" added unless one is given.
  RequestId postForm(std::string url, Headers headers, const FormFields& fields, long timeoutMs,
                     ResponseCallback callback);

  // Stops a request; its callback will not run. False when the id is unknown or its callback
  // already ran.
  bool cancel(RequestId id);

  // Cancels every open request and joins the worker thread. Safe to call twice.
  void shutdown();

  // Number of requests whose callbacks have neither run nor been cancelled.
  size_t pendingCount() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// Percent-encodes everything but the RFC 3986 unreserved characters (A-Z a-z 0-9 - . _ ~);
// a space becomes %20. Hex digits are upper-case.
std::string urlEncode(std::string_view text);
// "a=1&b=x%20y": each name and value URL-encoded, joined in the order given.
std::string formEncode(const FormFields& fields);
// True for an absolute http:// or https:// address with a host.
bool isWebUrl(std::string_view url);

}  // namespace eng
