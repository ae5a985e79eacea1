#include "platform/media/media_play.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/ffmpeg/ffmpeg_setup.h"

namespace tavu {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kTimeLimit = std::chrono::milliseconds(2000);
// Enough for a large cover picture, the probe and the reads at the end of the file. A demuxer
// that finds nothing it knows can buffer all it reads, so this also bounds memory.
constexpr std::int64_t kReadLimit = 16 << 20;
constexpr int kBufferSize = 32 * 1024;
// No decoder has this name: the length comes from the container alone, so no codec is ever
// opened on the file's word.
constexpr const char* kNoDecoder = "none";

// The open file as FFmpeg reads it: through our descriptor, within the read and time limits.
struct Source {
  int fd = -1;
  std::int64_t size = 0;
  std::int64_t position = 0;
  std::int64_t bytes_read = 0;
  Clock::time_point deadline;

  ~Source() {
    if (fd >= 0) ::close(fd);
  }
  bool expired() const { return Clock::now() >= deadline; }
};

int read_source(void* opaque, std::uint8_t* buffer, int size) {
  auto& source = *static_cast<Source*>(opaque);
  if (source.expired()) return AVERROR_EXIT;
  std::int64_t allowed = std::min<std::int64_t>(size, kReadLimit - source.bytes_read);
  if (allowed <= 0) return AVERROR_EOF;
  ssize_t got;
  do {
    got = ::pread(source.fd, buffer, static_cast<std::size_t>(allowed), source.position);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return AVERROR(EIO);
  if (got == 0) return AVERROR_EOF;
  source.position += got;
  source.bytes_read += got;
  return static_cast<int>(got);
}

std::int64_t seek_source(void* opaque, std::int64_t offset, int whence) {
  auto& source = *static_cast<Source*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return source.size;
  std::int64_t base = whence == SEEK_SET   ? 0
                      : whence == SEEK_CUR ? source.position
                      : whence == SEEK_END ? source.size
                                           : -1;
  std::int64_t target = 0;
  if (base < 0 || __builtin_add_overflow(base, offset, &target) || target < 0) {
    return AVERROR(EINVAL);
  }
  source.position = target;
  return target;
}

int interrupted(void* opaque) {
  return static_cast<const Source*>(opaque)->expired() ? 1 : 0;
}

// Other files that a container names (playlists, references to media beside it) stay closed.
int open_nothing(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

struct IoFree {
  void operator()(AVIOContext* io) const {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

std::int64_t probe_length_ms(Source& source, const std::string& path) {
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferSize));
  if (buffer == nullptr) return 0;
  std::unique_ptr<AVIOContext, IoFree> io(
      avio_alloc_context(buffer, kBufferSize, 0, &source, read_source, nullptr, seek_source));
  if (!io) {
    av_free(buffer);
    return 0;
  }
  AVFormatContext* format = avformat_alloc_context();
  if (format == nullptr) return 0;
  format->pb = io.get();
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->interrupt_callback = {interrupted, &source};
  format->io_open = open_nothing;

  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "codec_whitelist", kNoDecoder, 0);
  // The name only helps the probe guess the format; the bytes come from our descriptor.
  int opened = avformat_open_input(&format, ("file:" + path).c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened != 0) return 0;  // the context is freed already
  std::int64_t length_ms = 0;
  if (avformat_find_stream_info(format, nullptr) >= 0 && !source.expired() &&
      format->duration != AV_NOPTS_VALUE && format->duration > 0) {
    length_ms = format->duration / (AV_TIME_BASE / 1000);
  }
  avformat_close_input(&format);
  return length_ms;
}

}  // namespace

std::int32_t media_length_seconds(const std::string& path) {
  set_up_ffmpeg();
  Source source;
  source.deadline = Clock::now() + kTimeLimit;
  // Non-blocking, so that a FIFO never waits for a writer; only regular files go further.
  source.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (source.fd < 0 || ::fstat(source.fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  source.size = st.st_size;
  std::int64_t seconds = probe_length_ms(source, path) / 1000;
  return static_cast<std::int32_t>(std::min<std::int64_t>(seconds, INT32_MAX));
}

}  // namespace tavu
