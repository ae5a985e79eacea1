// Opening a local file for reading with FFmpeg, the way every reader of the audio layer opens one.
#pragma once

#include <string>

#include "platform/audio/ffmpeg_ptr.h"

namespace tavu::audio {

// The demuxer of the file at `path`, its streams found; null when it cannot be read. Only the local
// file is read: no other protocol, so a playlist-like file cannot reach out to the network.
FfmpegPtr<AVFormatContext> open_local_file(const std::string& path);

}  // namespace tavu::audio
