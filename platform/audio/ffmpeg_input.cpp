#include "platform/audio/ffmpeg_input.h"

namespace tavu::audio {

FfmpegPtr<AVFormatContext> open_local_file(const std::string& path, ReadGuard& guard) {
  guard.detach();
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
