// Opening a local file for reading with FFmpeg, the way every reader of the audio layer opens one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/ffmpeg_ptr.h"
#include "platform/audio/read_guard.h"

namespace tavu::audio {

// What finding the streams may read past a file's header. Their first packets lie just after it:
// further on, a file holds no sound FFmpeg can find (a region of zeros), and reading it through
// would take seconds a gigabyte. It is also what FFmpeg probes a file's format in at the most.
constexpr std::int64_t kOpeningBudgetBytes = 1 << 20;

// The demuxer of the file at `path`, its streams found, reading under `guard`; null when it cannot
// be read. Only the local file is read: no other protocol, so a playlist-like file cannot reach
// out to the network. The guard's budget of kOpeningBudgetBytes past the header is left set for
// the caller's first packets; the caller lifts it.
FfmpegPtr<AVFormatContext> open_local_file(const std::string& path, ReadGuard& guard);

}  // namespace tavu::audio
