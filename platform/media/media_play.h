// The media length query: how long a media file plays, which the MP3 reader asks for when a
// file's own header gives no play time.
#pragma once

#include <cstdint>
#include <string>

namespace tavu {

// The play time of the media file at `path` in whole seconds (milliseconds / 1000, truncated),
// 0 when no length can be had. Holds nothing between calls and is safe from any thread.
//
// Bounded whatever the file: only a regular local file is read (no other protocol, whatever the
// name says), the length comes from the container without decoding, and each call ends within
// about 2 s and 64 MB; a file that needs more reads as one without a length. FFmpeg is set up
// (set_up_ffmpeg) before the first file is read.
std::int32_t media_length_seconds(const std::string& path);

}  // namespace tavu
