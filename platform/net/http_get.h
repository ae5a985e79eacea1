// HTTP download: one GET of an http:// or https:// URL, giving the response body. Every request is
// bounded in time and size, and a caller may bound it further and abandon it, so a caller on the
// UI thread is never held for long: the bounds hold while the host name is being looked up too.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/runtime/bytes.h"
#include "platform/runtime/seam.h"

namespace tavu {

struct HttpGetLimits {
  int connect_timeout_ms = 3000;
  int total_timeout_ms = 8000;  // the whole request, redirects included
  std::size_t max_body_bytes = 2 * 1024 * 1024;
};

// What a caller adds to the limits: a time by which the request gives up, and a check, asked
// about every 20 ms while the request waits, whose true abandons it at once.
struct HttpGetBounds {
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  std::function<bool()> abandoned = {};  // none: never abandoned
};

enum class HttpGetOutcome {
  ok,           // a 2xx response: the body is its body
  failed,       // an answer without a usable body: another status, a body over the size limit,
                // a redirect to another origin (scheme, host and port) or too many of them
  unreachable,  // no answer: no connection, or the time ran out
  abandoned,    // the bounds' check said so
};

struct HttpGetResult {
  HttpGetOutcome outcome = HttpGetOutcome::failed;
  ByteSet body;  // empty unless ok
};

// A GET of `url`, its bytes sent as they stand. Redirects are followed (up to five) while they stay
// on the origin of `url`; another scheme is refused, also as a redirect target. The request
// carries a fixed User-Agent and nothing of the user beyond the URL. Safe to call from any thread.
HttpGetResult http_get_bounded(const std::string& url, const HttpGetBounds& bounds);

// The body of a 2xx response to a GET of `url` within the limits alone; empty on any failure.
inline ByteSet http_get(const std::string& url) {
  return http_get_bounded(url, {}).body;
}

// The limits of later requests in place of the defaults (tests shorten the timeouts).
extern Seam<HttpGetLimits> http_get_limits_seam;

}  // namespace tavu
