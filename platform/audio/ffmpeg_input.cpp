#include "platform/audio/ffmpeg_input.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace tavu::audio {

namespace {

// Whether the file's first `bytes` hold nothing but zeros. FFmpeg would probe them in vain, at
// tens of milliseconds a MiB, and then take the format the name tells, whose streams the budget
// would not let it find.
bool begins_with_zeros(const std::string& path, std::int64_t bytes) {
  constexpr std::size_t kChunk = 64 << 10;
  std::ifstream file(path, std::ios::binary);
  std::vector<char> chunk(kChunk);
  for (std::int64_t read = 0; read < bytes && file;) {
    file.read(chunk.data(), static_cast<std::streamsize>(kChunk));
    auto got = static_cast<std::size_t>(file.gcount());
    if (std::any_of(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got),
                    [](char byte) { return byte != 0; })) {
      return false;
    }
    read += static_cast<std::int64_t>(got);
  }
  return true;
}

}  // namespace

FfmpegPtr<AVFormatContext> open_local_file(const std::string& path, ReadGuard& guard) {
  guard.detach();
  if (begins_with_zeros(path, kOpeningBudgetBytes)) return nullptr;
  AVFormatContext* opened = avformat_alloc_context();
  if (opened == nullptr) return nullptr;
  guard.attach(*opened);
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  // Seek along the packet index, which is exact, rather than an MP3 table of contents.
  av_dict_set(&options, "usetoc", "0", 0);
  // Frees the context when it fails.
  int result = avformat_open_input(&opened, ("file:" + path).c_str(), nullptr, &options);
  av_dict_free(&options);
  if (result != 0) {
    guard.detach();
    return nullptr;
  }
  FfmpegPtr<AVFormatContext> format(opened);
  guard.set_budget(kOpeningBudgetBytes);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) {
    format.reset();
    guard.detach();
  }
  return format;
}

}  // namespace tavu::audio
