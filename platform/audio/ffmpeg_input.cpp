#include "platform/audio/ffmpeg_input.h"

namespace tavu::audio {

FfmpegPtr<AVFormatContext> open_local_file(const std::string& path) {
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  // Seek along the packet index, which is exact, rather than an MP3 table of contents.
  av_dict_set(&options, "usetoc", "0", 0);
  AVFormatContext* opened = nullptr;
  int result = avformat_open_input(&opened, ("file:" + path).c_str(), nullptr, &options);
  av_dict_free(&options);
  if (result != 0) return nullptr;
  FfmpegPtr<AVFormatContext> format(opened);
  if (avformat_find_stream_info(format.get(), nullptr) < 0) return nullptr;
  return format;
}

}  // namespace tavu::audio
