// HTTP download: one GET of an http:// or https:// URL, giving the response body. Every request is
// bounded in time and size, so a caller on the UI thread is never held for long.
#pragma once

#include <cstddef>
#include <string>

#include "platform/runtime/bytes.h"

namespace tavu {

struct HttpGetLimits {
  int connect_timeout_ms = 3000;
  int total_timeout_ms = 8000;  // the whole request, redirects included
  std::size_t max_body_bytes = 2 * 1024 * 1024;
};

// The body of the response to a GET of `url`, its bytes sent as they stand; redirects are
// followed. Empty on any failure: another scheme (also as a redirect target), no connection, a
// timeout, a status other than 2xx, or a body over the size limit. The request carries a fixed
// User-Agent and nothing of the user beyond the URL. Safe to call from any thread.
ByteSet http_get(const std::string& url);

// Replaces the limits of later requests (tests shorten the timeouts); {} restores the defaults.
void set_http_get_limits(const HttpGetLimits& limits);

}  // namespace tavu
