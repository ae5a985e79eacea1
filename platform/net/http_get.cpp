#include "platform/net/http_get.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/runtime/text.h"

namespace tavu {

constinit Seam<HttpGetLimits> http_get_limits_seam;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUserAgent = "TavuPlayer/0.1";
constexpr int kMaxRedirects = 5;
// How long a request waits for the network before asking its caller's check again.
constexpr int kPollMs = 20;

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

// The scheme, host and port of an absolute URL, the port filled in from the scheme when absent
// and letters in lower case; empty when the URL cannot be read.
std::string origin_of(const std::string& url) {
  const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(),
                              CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) != CURLUE_OK) {
    return {};
  }
  std::string origin;
  for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
    char* value = nullptr;
    if (curl_url_get(parsed.get(), part, &value, CURLU_DEFAULT_PORT) != CURLUE_OK) return {};
    origin = origin + value + " ";
    curl_free(value);
  }
  return text_lower_ascii(origin);
}

bool abandoned(const HttpGetBounds& bounds) {
  return bounds.abandoned && bounds.abandoned();
}

// Runs the transfer of `easy` to its end, in short waits between which the caller's check is
// asked: its result, or nothing when the check abandoned it.
std::optional<CURLcode> perform(CURLM* multi, CURL* easy, const HttpGetBounds& bounds) {
  curl_multi_add_handle(multi, easy);
  std::optional<CURLcode> result;
  while (!abandoned(bounds)) {
    int running = 0;
    const CURLMcode performed = curl_multi_perform(multi, &running);
    int queued = 0;
    const CURLMsg* message = curl_multi_info_read(multi, &queued);
    if (message != nullptr && message->msg == CURLMSG_DONE) {
      result = message->data.result;
      break;
    }
    if (performed != CURLM_OK || running == 0) {
      result = CURLE_FAILED_INIT;
      break;
    }
    curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
  }
  curl_multi_remove_handle(multi, easy);
  return result;
}

HttpGetOutcome outcome_of_error(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
      return HttpGetOutcome::unreachable;
    default:
      return HttpGetOutcome::failed;
  }
}

}  // namespace

HttpGetResult http_get_bounded(const std::string& url, const HttpGetBounds& bounds) {
  init_curl_once();
  const HttpGetLimits& limits = http_get_limits_seam.value();
  const Clock::time_point deadline =
      std::min(bounds.deadline, Clock::now() + std::chrono::milliseconds(limits.total_timeout_ms));
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                 curl_easy_cleanup);
  const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(),
                                                                    curl_multi_cleanup);
  if (!curl || !multi) return {};
  CURL* c = curl.get();
  Body body{{}, limits.max_body_bytes};
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed below, each checked against the origin of the URL asked for.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Timeouts without SIGALRM: the caller may be any thread.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // A request that ends while its host name is being looked up leaves the lookup to finish on
  // its own thread: waiting for it would hold the caller for as long as the name servers take,
  // past every timeout and abandon.
  curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
  // A stated length over the limit fails before the body is read.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes));
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, append_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);

  const std::string origin = origin_of(url);
  std::string location = url;
  for (int redirects = 0; redirects <= kMaxRedirects; ++redirects) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return {HttpGetOutcome::unreachable, {}};
    curl_easy_setopt(c, CURLOPT_URL, location.c_str());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::min<long long>(left, limits.connect_timeout_ms)));
    body.bytes.clear();
    const std::optional<CURLcode> result = perform(multi.get(), c, bounds);
    if (!result) return {HttpGetOutcome::abandoned, {}};
    if (*result != CURLE_OK) return {outcome_of_error(*result), {}};
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 200 && status <= 299) return {HttpGetOutcome::ok, std::move(body.bytes)};
    const char* next = nullptr;
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
    if (next == nullptr || origin.empty() || origin_of(next) != origin) break;
    location = next;
  }
  return {};
}

}  // namespace tavu
