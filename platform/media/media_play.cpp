#include "platform/media/media_play.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace tavu {

namespace {

// The container's length in milliseconds, 0 when it is unknown. The probe context lives only
// inside this call, so nothing stays open between calls.
std::int64_t probe_length_ms(const std::string& path) {
  AVFormatContext* context = nullptr;
  if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) != 0) return 0;
  std::int64_t length_ms = 0;
  if (avformat_find_stream_info(context, nullptr) >= 0 && context->duration != AV_NOPTS_VALUE &&
      context->duration > 0) {
    length_ms = context->duration / (AV_TIME_BASE / 1000);
  }
  avformat_close_input(&context);
  return length_ms;
}

}  // namespace

bool MediaPlayControl::media_open(const std::string& path) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  std::int64_t length_ms = probe_length_ms(path);
  std::lock_guard lock(mutex_);
  length_ms_ = length_ms;
  return length_ms > 0;
}

std::int32_t MediaPlayControl::media_length_seconds() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::int32_t>(length_ms_ / 1000);
}

void MediaPlayControl::media_close() {
  std::lock_guard lock(mutex_);
  length_ms_ = 0;
}

MediaPlayControl& 媒体播放1() {
  static MediaPlayControl control;
  return control;
}

}  // namespace tavu
