#include "platform/ffmpeg/ffmpeg_setup.h"

#include <cstddef>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace tavu {

namespace {

// Far above what playing or probing a song takes: a large cover picture, a packet, a table.
constexpr std::size_t kMaxAllocation = 64 << 20;

}  // namespace

void set_up_ffmpeg() {
  static std::once_flag once;
  std::call_once(once, [] {
    av_log_set_level(AV_LOG_QUIET);
    av_max_alloc(kMaxAllocation);
  });
}

}  // namespace tavu
