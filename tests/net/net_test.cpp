/*
 * The tests run an HTTP client against a server in the same process. The server answers on its own
 * threads, while the client's completions land in a queue, and callbacks run only when the test
 * thread drains it. Callbacks can therefore write to a test's locals without a lock. A typical
 * test starts a request, pumps the queue until a callback has set a flag, then checks the
 * response. The cancel and shutdown tests instead wait for the queue to fill without draining it,
 * which leaves a finished completion that must still not run.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/data/Json.h"
#include "engine/net/WebClient.h"

using namespace std::chrono_literals;
using eng::Response;

namespace {

// A small web server on 127.0.0.1 and a client whose completions go to a queue the test
// drains, as the frame loop would.
class WebClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::setLogSink([](const std::string&) {});
    server_.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("hi " + req.get_param_value("name"), "text/plain");
    });
    // Replies with four parts joined by "|": the raw body, the token header, the content type and
    // field b after decoding. The raw body shows how the client encoded the form, and the decoded
    // field shows that it survives the round trip.
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body + "|" + req.get_header_value("X-Token") + "|" +
                          req.get_header_value("Content-Type") + "|" + req.get_param_value("b"),
                      "text/plain");
    });
    server_.Get("/json", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"type":"success","students":[]})", "application/json");
    });
    server_.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><body>502 Bad Gateway", "text/html");
    });
    server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("Error: server fell over", "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Holds the reply until the test ends (or 10 s pass), so time-outs hit it for sure.
      std::unique_lock<std::mutex> lock(slowMutex_);
      // The predicate is checked under the lock, so a spurious wake-up does not end the wait, and
      // a request that arrives after the release returns at once.
      slowCv_.wait_for(lock, 10s, [this] { return releaseSlow_; });
      res.set_content("late", "text/plain");
    });
    // One request per connection, so idle kept-alive connections do not tie up the server's
    // worker threads while many requests are in flight.
    server_.set_keep_alive_max_count(1);
    // Binding comes before the thread starts, so port_ is already set when url() reads it and is
    // not written again.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    // listen_after_bind() blocks until the server stops, hence the thread. The loop below keeps a
    // test from sending requests before the server is running.
    serverThread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  // The order matters. The client goes first, so no callback can run into a finished test's
  // locals. The /slow handler is released before the server stops, because the listening thread
  // waits for its workers to finish and join() would otherwise hang for up to 10 s.
  void TearDown() override {
    client_.shutdown();
    {
      // Setting the flag under the mutex means a handler that has just checked it, but is not yet
      // waiting, cannot miss the notification.
      std::lock_guard<std::mutex> lock(slowMutex_);
      releaseSlow_ = true;
    }
    slowCv_.notify_all();
    server_.stop();
    serverThread_.join();
    eng::setLogSink(nullptr);
  }

  std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Drains the queue until `done` holds or `limit` passes; true when it held.
  template <typename Pred>
  bool pump(Pred done, std::chrono::milliseconds limit = 5000ms) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      queue_.drain();
      if (done()) return true;
      std::this_thread::sleep_for(2ms);
    }
    // One last drain picks up a completion that arrived during the final sleep.
    queue_.drain();
    return done();
  }

  // Sends one GET and waits for its reply.
  std::optional<Response> fetch(const std::string& address, long timeoutMs = 0) {
    // Stays empty if no reply comes within pump's default 5 s, so callers check has_value() first.
    // A time-out under test has to be well below that, as with the 200 ms used for /slow.
    std::optional<Response> got;
    client_.get(address, {}, timeoutMs, [&](const Response& r) { got = r; });
    pump([&] { return got.has_value(); });
    return got;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread serverThread_;
  std::mutex slowMutex_;
  std::condition_variable slowCv_;
  // Guarded by slowMutex_: handlers read it on server threads and TearDown sets it on the test
  // thread.
  bool releaseSlow_ = false;
  eng::MainQueue queue_;
  // Declared after queue_ because it is built from it; members are destroyed in reverse order, so
  // the client goes before the queue.
  eng::WebClient client_{queue_};
};

TEST_F(WebClientTest, GetRunsCallbackOnTheDrainingThread) {
  std::optional<Response> got;
  std::thread::id ranOn;
  client_.get(url("/hello?name=") + eng::urlEncode("Ann Lee"), {}, 0, [&](const Response& r) {
    got = r;
    ranOn = std::this_thread::get_id();
  });
  ASSERT_TRUE(pump([&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, "hi Ann Lee");
  EXPECT_EQ(got->error, "");
  // Equal ids show that the callback ran inside pump's drain and not on a network thread.
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(client_.pendingCount(), 0u);
}

TEST_F(WebClientTest, PostSendsFormBodyAndHeaders) {
  std::optional<Response> got;
  // The values hold characters that would change meaning if sent bare: "+" would decode to a
  // space, and "&" would cut b short at "x y" and start a new field z.
  client_.postForm(url("/echo"), {{"X-Token", "abc123"}},
                   {{"who", "a+b@x.org"}, {"b", "x y&z=1"}, {"now", "1700000000"}}, 0,
                   [&](const Response& r) { got = r; });
  ASSERT_TRUE(pump([&] { return got.has_value(); }));
  ASSERT_TRUE(got->ok) << got->error;
  // The server sees the fields in order, encoded, and decodes them back as sent.
  EXPECT_EQ(got->body,
            "who=a%2Bb%40x.org&b=x%20y%26z%3D1&now=1700000000"
            "|abc123|application/x-www-form-urlencoded|x y&z=1");
}

TEST_F(WebClientTest, FailuresReachTheCallbackAsNotOk) {
  auto slow = fetch(url("/slow"), 200);
  ASSERT_TRUE(slow.has_value());
  EXPECT_FALSE(slow->ok);
  EXPECT_TRUE(slow->timedOut);
  EXPECT_EQ(slow->body, "");

  auto server500 = fetch(url("/fail"));
  ASSERT_TRUE(server500.has_value());
  EXPECT_FALSE(server500->ok);
  EXPECT_EQ(server500->status, 500);
  EXPECT_EQ(server500->body, "Error: server fell over");  // the server's words still arrive

  // A port nobody listens on: take a free one and let it go again.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed sin_port asks the system to pick a free port, and getsockname() then reads back
  // which one it chose.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  close(s);
  auto refused = fetch("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x");
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(refused->ok);
  EXPECT_FALSE(refused->timedOut);
  // Status 0 means no HTTP reply came at all, unlike the 500 above, where the server did answer.
  EXPECT_EQ(refused->status, 0);
  EXPECT_NE(refused->error, "");
}

TEST_F(WebClientTest, OnlyWebAddressesAreFetched) {
  for (std::string bad : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1", "http://",
                          "https:///path", "127.0.0.1/hello", "", "http://127.0.0.1/a b"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(eng::isWebUrl(bad));
    bool ranNow = false;
    std::optional<Response> got;
    client_.get(bad, {}, 0, [&](const Response& r) {
      got = r;
      ranNow = true;
    });
    EXPECT_FALSE(ranNow);  // even a refusal is answered from the queue, never inside get()
    ASSERT_TRUE(pump([&] { return got.has_value(); }));
    EXPECT_FALSE(got->ok);
  }
  EXPECT_TRUE(eng::isWebUrl("HTTPS://example.org/cloud/students/?who=a"));
  EXPECT_TRUE(eng::isWebUrl(url("/hello")));
}

TEST_F(WebClientTest, GarbageReplyIsNotJson) {
  auto garbage = fetch(url("/garbage"));
  ASSERT_TRUE(garbage.has_value());
  // ok reflects the HTTP exchange, not the content: the handler sets no status, so this page
  // arrives as a 200 despite its text. Callers must still check that the body parses.
  EXPECT_TRUE(garbage->ok);
  EXPECT_FALSE(eng::parseJson(garbage->body, "reply").has_value());
  auto json = fetch(url("/json"));
  ASSERT_TRUE(json.has_value());
  auto parsed = eng::parseJson(json->body, "reply");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ((*parsed)["type"], "success");
}

TEST_F(WebClientTest, ManyRequestsInFlightAllAnswer) {
  // One slow request does not hold up the others behind it.
  bool slowAnswered = false;
  // The 3000 ms time-out is longer than the 2500 ms pump below, so this request is still open when
  // slowAnswered is checked.
  client_.get(url("/slow"), {}, 3000, [&](const Response&) { slowAnswered = true; });
  int answered = 0;
  for (int i = 0; i < 20; ++i) {
    // i is captured by value because the callbacks run after the loop has moved on.
    client_.get(url("/hello?name=") + std::to_string(i), {}, 0, [&, i](const Response& r) {
      EXPECT_EQ(r.body, "hi " + std::to_string(i));
      ++answered;
    });
  }
  EXPECT_TRUE(pump([&] { return answered == 20; }, 2500ms));
  EXPECT_FALSE(slowAnswered);
}

TEST_F(WebClientTest, CancelledCallbackNeverRuns) {
  bool ran = false;
  auto id = client_.get(url("/slow"), {}, 300, [&](const Response&) { ran = true; });
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(client_.cancel(id));
  // The first cancel removed the request, so the same id is no longer known.
  EXPECT_FALSE(client_.cancel(id));
  EXPECT_EQ(client_.pendingCount(), 0u);

  // Cancelled after its completion was already queued: still not run.
  bool fastRan = false;
  auto fast = client_.get(url("/hello"), {}, 0, [&](const Response&) { fastRan = true; });
  // Waits without draining, so the completion sits in the queue when cancel() is called.
  auto end = std::chrono::steady_clock::now() + 5s;
  while (queue_.empty() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(client_.cancel(fast));

  // At least 50 + 400 = 450 ms have passed since the slow request began, beyond its 300 ms limit,
  // so a time-out completion would be queued by now.
  std::this_thread::sleep_for(400ms);  // past the slow one's time-out
  queue_.drain();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(fastRan);
}

TEST_F(WebClientTest, ShutdownCancelsOpenRequestsPromptly) {
  bool slowRan = false, queuedRan = false;
  // With a 20 s time-out and a handler that holds for 10 s, a shutdown that waited for the reply
  // would far exceed the 2 s bound below.
  client_.get(url("/slow"), {}, 20000, [&](const Response&) { slowRan = true; });
  client_.get(url("/hello"), {}, 0, [&](const Response&) { queuedRan = true; });
  auto end = std::chrono::steady_clock::now() + 5s;
  while (queue_.empty() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);

  auto start = std::chrono::steady_clock::now();
  client_.shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);  // does not wait for the slow reply
  queue_.drain();
  EXPECT_FALSE(slowRan);
  EXPECT_FALSE(queuedRan);

  bool late = false;
  // After shutdown, get() returns 0 instead of a request id and the callback is dropped, not
  // answered with a failure.
  EXPECT_EQ(client_.get(url("/hello"), {}, 0, [&](const Response&) { late = true; }), 0u);
  client_.shutdown();  // twice is fine
  std::this_thread::sleep_for(50ms);
  queue_.drain();
  EXPECT_FALSE(late);
}

TEST_F(WebClientTest, ThrowingCallbackIsAbsorbed) {
  bool second = false;
  // An exception that escaped drain() would pass through pump() and fail the test.
  client_.get(url("/hello"), {}, 0, [](const Response&) { throw std::runtime_error("boom"); });
  client_.get(url("/hello"), {}, 0, [&](const Response&) { second = true; });
  EXPECT_TRUE(pump([&] { return second; }));
}

TEST_F(WebClientTest, HeaderWithLineBreakIsRefused) {
  std::optional<Response> got;
  // Sent as is, the line break would end X-Token and turn the rest of the value into a second
  // header.
  client_.get(url("/hello"), {{"X-Token", "a\r\nX-Evil: 1"}}, 0, [&](const Response& r) { got = r; });
  ASSERT_TRUE(pump([&] { return got.has_value(); }));
  EXPECT_FALSE(got->ok);
  EXPECT_EQ(got->status, 0);
}

TEST(UrlEncoding, Table) {
  struct Case {
    std::string in, out;
  };
  // Letters, digits and "-._~" pass unchanged; other bytes become "%" and two uppercase hex
  // digits, with a space as %20 and not "+". The last row gives its length explicitly, since a
  // plain literal would end at the zero byte.
  const std::vector<Case> cases = {
      {"", ""},
      {"abcXYZ019-._~", "abcXYZ019-._~"},
      {"x y", "x%20y"},
      {"a+b@c.org", "a%2Bb%40c.org"},
      {"&=?/#%", "%26%3D%3F%2F%23%25"},
      {"O'Brien", "O%27Brien"},
      {"\xC3\xA9", "%C3%A9"},  // UTF-8 bytes one by one
      {std::string("\0\n", 2), "%00%0A"},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::urlEncode(c.in), c.out) << c.in;

  EXPECT_EQ(eng::formEncode({{"a", "1"}, {"b", "x y"}}), "a=1&b=x%20y");
  // Order is kept as given, not sorted; empty values and repeated names stay.
  EXPECT_EQ(eng::formEncode({{"who", "z"}, {"now", "5"}, {"token", ""}, {"now", "6"}}),
            "who=z&now=5&token=&now=6");
  // Names are encoded as well as values.
  EXPECT_EQ(eng::formEncode({{"na me", "v&w"}}), "na%20me=v%26w");
  EXPECT_EQ(eng::formEncode({}), "");
}

}  // namespace
