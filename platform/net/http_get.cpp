#include "platform/net/http_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <utility>

namespace tavu {

namespace {

constexpr const char* kUserAgent = "TavuPlayer/0.1";
constexpr long kMaxRedirects = 5;

std::mutex g_limits_lock;
HttpGetLimits g_limits;

HttpGetLimits current_limits() {
  std::lock_guard lock(g_limits_lock);
  return g_limits;
}

// libcurl's global set-up is not safe against a concurrent first request: run it once.
void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
  ByteSet bytes;
  std::size_t limit;
};

// Stops the transfer (a write error) as soon as the body would pass its limit, so an endless or
// oversized response costs no more than the limit.
std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
  Body& body = *static_cast<Body*>(user);
  const std::size_t n = size * count;
  if (n > body.limit - body.bytes.size()) return 0;
  body.bytes.insert(body.bytes.end(), data, data + n);
  return n;
}

}  // namespace

ByteSet http_get(const std::string& url) {
  init_curl_once();
  const HttpGetLimits limits = current_limits();
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                 curl_easy_cleanup);
  if (!curl) return {};
  CURL* c = curl.get();
  Body body{{}, limits.max_body_bytes};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout_ms));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total_timeout_ms));
  // Timeouts without SIGALRM: the caller may be any thread.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
  // A stated length over the limit fails before the body is read.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes));
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  if (curl_easy_perform(c) != CURLE_OK) return {};
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) return {};
  return std::move(body.bytes);
}

void set_http_get_limits(const HttpGetLimits& limits) {
  std::lock_guard lock(g_limits_lock);
  g_limits = limits;
}

}  // namespace tavu
