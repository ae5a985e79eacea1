// HTTP download: bodies by status, the schemes refused, the size limit, the timeout, and what a
// request tells the server.
#include "platform/net/http_get.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>

#include "tests/support/local_http_server.h"
#include "tests/support/stalled_lookup.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

// The body size the tests expect http_get to accept in full, one byte more being refused: 2 * 1024
// * 1024 = 2097152 bytes.
constexpr std::size_t kLimit = 2 * 1024 * 1024;

// Failure is only visible here as an empty body, so a refused or failed request and an empty 2xx
// answer both give "".
std::string get_text(const std::string& url) {
  return std::string(as_text_view(http_get(url)));
}

// Only a 2xx answer yields its body. The 204, 404 and 500 cases, a 302 without Location, and
// /unknown (the server's default answer) all give "". /moved shows a redirect is followed to /ok,
// and /loop, which redirects to itself, must still end.
TEST(HttpGet, GivesTheBodyOfA2xxResponseOnly) {
  test::LocalHttpServer server([](httplib::Server& s) {
    s.Get("/ok", [](const auto&, auto& res) { res.set_content("hello", "text/plain"); });
    s.Get("/no-content", [](const auto&, auto& res) { res.status = 204; });
    s.Get("/not-found", [](const auto&, auto& res) {
      res.status = 404;
      res.set_content("error page", "text/html");
    });
    s.Get("/error", [](const auto&, auto& res) {
      res.status = 500;
      res.set_content("error page", "text/html");
    });
    s.Get("/moved", [](const auto&, auto& res) { res.set_redirect("/ok"); });
    s.Get("/moved-nowhere", [](const auto&, auto& res) {
      res.status = 302;
      res.set_content("no location", "text/plain");
    });
    s.Get("/loop", [](const auto&, auto& res) { res.set_redirect("/loop"); });
  });
  const struct {
    const char* path;
    const char* body;
  } cases[] = {
      {"/ok", "hello"},    {"/no-content", ""},    {"/not-found", ""}, {"/error", ""},
      {"/moved", "hello"}, {"/moved-nowhere", ""}, {"/loop", ""},      {"/unknown", ""},
  };
  // SCOPED_TRACE names the failing path, since every case runs under the one EXPECT_EQ.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(get_text(server.root() + c.path), c.body);
  }
}

// Each URL either names a refused scheme directly or redirects to one from an http page, so a
// redirect must not open a way to local files.
TEST(HttpGet, RefusesEverySchemeButHttpAndHttps) {
  test::TempDir dir;
  const std::string secret = dir.write("secret.txt", to_bytes("local file"));
  test::LocalHttpServer server([&](httplib::Server& s) {
    s.Get("/to-file", [&](const auto&, auto& res) { res.set_redirect("file://" + secret); });
    s.Get("/to-ftp", [](const auto&, auto& res) { res.set_redirect("ftp://127.0.0.1/x"); });
  });
  // rfind(':') takes the port with its colon, e.g. ":34567", so the ftp and dict URLs point at a
  // port where something really listens.
  const std::string port = server.root().substr(server.root().rfind(':'));
  for (const std::string& url :
       {"file://" + secret, "ftp://127.0.0.1" + port + "/", "dict://127.0.0.1" + port + "/",
        server.root() + "/to-file", server.root() + "/to-ftp"}) {
    SCOPED_TRACE(url);
    EXPECT_TRUE(http_get(url).empty());
  }
}

TEST(HttpGet, ABodyOverTheLimitFails) {
  // Bodies of the limit and one byte more, with a stated length and chunked without one.
  test::LocalHttpServer server([](httplib::Server& s) {
    // Registers four routes, /stated/2097152, /stated/2097153 and their /chunked/ twins, with size
    // captured by value in each handler.
    for (const std::size_t size : {kLimit, kLimit + 1}) {
      const std::string suffix = std::to_string(size);
      s.Get("/stated/" + suffix, [size](const auto&, auto& res) {
        res.set_content(std::string(size, 'x'), "application/octet-stream");
      });
      s.Get("/chunked/" + suffix, [size](const auto&, auto& res) {
        res.set_chunked_content_provider(
            "application/octet-stream",
            [size, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
              // Pieces of 64 KiB, the last one smaller: for 2097153 bytes that is 32 pieces of
              // 65536 and a final piece of 1 byte.
              const std::string piece(std::min<std::size_t>(64 * 1024, size - sent), 'x');
              sent += piece.size();
              sink.write(piece.data(), piece.size());
              // A chunked body has no stated length, so the limit can only be found while reading;
              // done() ends the body after the last piece.
              if (sent == size) sink.done();
              return true;
            });
      });
    }
  });
  for (const char* kind : {"/stated/", "/chunked/"}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(http_get(server.root() + kind + std::to_string(kLimit)).size(), kLimit);
    EXPECT_TRUE(http_get(server.root() + kind + std::to_string(kLimit + 1)).empty());
  }
}

TEST(HttpGet, GivesUpOnAServerThatNeverAnswers) {
  // The silent server takes the connection but never answers, so only total_timeout_ms, set to 300
  // ms here, can end the request.
  test::SilentServer server;
  const ScopedSeam limits(http_get_limits_seam,
                          {.connect_timeout_ms = 3000, .total_timeout_ms = 300});
  const auto start = std::chrono::steady_clock::now();
  // With the default total of 8000 ms, the bound is 8000 * 3 / 4 = 6000 ms.
  EXPECT_TRUE(http_get(server.root() + "/").empty());
  // Below the default 8 s: the request ended by the limit just set, not by another one (the
  // margin is for a busy machine).
  EXPECT_LT(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(HttpGetLimits{}.total_timeout_ms * 3 / 4));
}

TEST(HttpGet, TellsTheServerNothingOfTheUser) {
  // A cookie set on the way is not sent back, and the request carries only what HTTP needs.
  std::multimap<std::string, std::string> seen;
  test::LocalHttpServer server([&](httplib::Server& s) {
    s.Get("/login", [](const auto&, auto& res) {
      res.set_header("Set-Cookie", "session=secret; Path=/");
      res.set_redirect("/page");
    });
    // Only the request that follows the redirect is recorded, so seen shows what went back after
    // the cookie was set.
    s.Get("/page", [&](const httplib::Request& req, auto& res) {
      seen = {req.headers.begin(), req.headers.end()};
      res.set_content("page", "text/plain");
    });
  });
  ASSERT_EQ(get_text(server.root() + "/login"), "page");
  std::set<std::string> names;
  for (const auto& [name, value] : seen) names.insert(name);
  // REMOTE_* and LOCAL_* are the test server's own notes of the connection.
  std::erase_if(names, [](const std::string& n) {
    return n.starts_with("REMOTE_") || n.starts_with("LOCAL_");
  });
  // Exactly these three names: no Cookie and no other header beyond them.
  EXPECT_EQ(names, (std::set<std::string>{"Accept", "Host", "User-Agent"}));
  EXPECT_EQ(seen.find("User-Agent")->second, "TavuPlayer/0.1");
}

// Redirects are refused to another address, another port and even another name for the same
// address and port.
TEST(HttpGet, FollowsRedirectsOnlyOnTheOriginAskedFor) {
  // Any request that reaches these would fetch what they serve.
  std::atomic<int> elsewhere_requests = 0;
  const auto serve_anything = [&](httplib::Server& s) {
    s.Get(".*", [&](const auto&, auto& res) {
      ++elsewhere_requests;
      res.set_content("elsewhere", "text/plain");
    });
  };
  test::LocalHttpServer other_host(serve_anything, "127.0.0.2");
  test::LocalHttpServer other_port(serve_anything);
  std::string root;
  // The handlers read root by reference when a request arrives, so it must be set, as at the next
  // step, before any request is made.
  test::LocalHttpServer server([&](httplib::Server& s) {
    s.Get("/ok", [](const auto&, auto& res) { res.set_content("hello", "text/plain"); });
    s.Get("/same", [&](const auto&, auto& res) { res.set_redirect(root + "/ok"); });
    s.Get("/host", [&](const auto&, auto& res) { res.set_redirect(other_host.root() + "/x"); });
    s.Get("/port", [&](const auto&, auto& res) { res.set_redirect(other_port.root() + "/x"); });
    s.Get("/name", [&](const auto&, auto& res) {
      res.set_redirect("http://localhost" + root.substr(root.rfind(':')) + "/ok");
    });
    // A 307 to /host stays on the origin, but /host then leaves it: every hop is checked, not only
    // the first.
    s.Get("/via", [](const auto&, auto& res) { res.set_redirect("/host", 307); });
  });
  root = server.root();
  const struct {
    const char* path;
    const char* body;
  } cases[] = {
      {"/same", "hello"}, {"/host", ""}, {"/port", ""}, {"/name", ""}, {"/via", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpGetResult result = http_get_bounded(server.root() + c.path, {});
    EXPECT_EQ(std::string(as_text_view(result.body)), c.body);
    // A case with a non-empty body expects ok, any other failed.
    EXPECT_EQ(result.outcome, *c.body ? HttpGetOutcome::ok : HttpGetOutcome::failed);
  }
  // Zero means each refused redirect was stopped before any connection to the other server.
  EXPECT_EQ(elsewhere_requests, 0);
}

TEST(HttpGet, TellsNoAnswerFromAFailedAnswer) {
  test::LocalHttpServer server([](httplib::Server& s) {
    s.Get("/ok", [](const auto&, auto& res) { res.set_content("hello", "text/plain"); });
  });
  test::SilentServer silent;
  // A port that was just let go: nothing listens there.
  const std::string closed = test::LocalHttpServer([](httplib::Server&) {}).root();
  const ScopedSeam limits(http_get_limits_seam,
                          {.connect_timeout_ms = 3000, .total_timeout_ms = 300});
  const struct {
    std::string url;
    HttpGetOutcome outcome;
  } cases[] = {
      {server.root() + "/ok", HttpGetOutcome::ok},
      {server.root() + "/missing", HttpGetOutcome::failed},
      {"ftp://127.0.0.1/x", HttpGetOutcome::failed},
      {closed + "/", HttpGetOutcome::unreachable},
      {silent.root() + "/", HttpGetOutcome::unreachable},
  };
  // A 404 and a refused scheme count as failed; a port that refuses connections and a server that
  // never answers count as unreachable.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(http_get_bounded(c.url, {}).outcome, c.outcome);
  }
}

TEST(HttpGet, TheCallersBoundsEndARequestThatWaits) {
  // Limits that would hold the request for minutes: only the bounds can end it.
  test::SilentServer silent;
  // Ten-minute limits, so the 60 s check below can only pass if the bounds end the request.
  const ScopedSeam limits(http_get_limits_seam,
                          {.connect_timeout_ms = 600000, .total_timeout_ms = 600000});
  // Counts calls to the abandoned check; the third case answers true on the fourth call.
  int asked = 0;
  const struct {
    const char* name;
    HttpGetBounds bounds;
    HttpGetOutcome outcome;
  } cases[] = {
      {"a deadline",
       {.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200)},
       HttpGetOutcome::unreachable},
      {"a deadline passed",
       {.deadline = std::chrono::steady_clock::now()},
       HttpGetOutcome::unreachable},
      {"a check that turns true while it waits",
       {.abandoned = [&] { return ++asked > 3; }},
       HttpGetOutcome::abandoned},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(http_get_bounded(silent.root() + "/", c.bounds).outcome, c.outcome);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  }
  // More than three calls show the check is polled repeatedly while the request waits, not only
  // once before it starts.
  EXPECT_GT(asked, 3);
  // The first and third cases connect; the deadline already passed ends the second before it
  // connects.
  EXPECT_EQ(silent.connections(), 2) << "the passed deadline makes no connection";
}

TEST(HttpGet, TheBoundsHoldWhileTheHostNameIsLookedUp) {
  // A name whose lookup never ends by itself, and limits that would wait minutes but for one.
  using std::chrono::milliseconds;
  constexpr milliseconds kMinutes(600000);
  // The check at 317 captures this pointer by reference, so it reads the StalledLookup of the case
  // in progress.
  const test::StalledLookup* lookup = nullptr;
  const struct {
    const char* name;
    int total_timeout_ms;
    milliseconds deadline;
    bool abandon_during_the_lookup;
    HttpGetOutcome outcome;
  } cases[] = {
      {"the request's timeout", 200, kMinutes, false, HttpGetOutcome::unreachable},
      {"the caller's deadline", 600000, milliseconds(200), false, HttpGetOutcome::unreachable},
      {"the caller's check", 600000, kMinutes, true, HttpGetOutcome::abandoned},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new stalled lookup for each case, ended when the iteration ends.
    const test::StalledLookup stalled;
    lookup = &stalled;
    const ScopedSeam limits(http_get_limits_seam,
                            {.connect_timeout_ms = 600000, .total_timeout_ms = c.total_timeout_ms});
    HttpGetBounds bounds{.deadline = std::chrono::steady_clock::now() + c.deadline};
    if (c.abandon_during_the_lookup) bounds.abandoned = [&] { return lookup->begun() > 0; };
    // After the request returns, waiting() equal to begun() means each lookup begun is still
    // blocked.
    EXPECT_EQ(http_get_bounded("http://" + std::string(test::kStalledHost) + "/", bounds).outcome,
              c.outcome);
    // The request ended while its lookup still waits: nothing waited for the lookup.
    EXPECT_EQ(stalled.waiting(), stalled.begun());
  }
}

TEST(HttpGet, AnAbandonedRequestMakesNoConnection) {
  test::SilentServer silent;
  // A check that is true from the start must be consulted before connecting, so the silent server
  // sees no connection.
  EXPECT_EQ(http_get_bounded(silent.root() + "/", {.abandoned = [] { return true; }}).outcome,
            HttpGetOutcome::abandoned);
  EXPECT_EQ(silent.connections(), 0);
}

}  // namespace
}  // namespace tavu
