// FFmpeg's process-wide settings, made once before the first file is read through it: its log is
// quiet (each layer reports failures its own way), and no single allocation of FFmpeg's may exceed
// 64 MB, so that no size field in a damaged file can reserve gigabytes. The audio layer and the
// media length query each call it at their start, so the cap holds whichever reads a file first.
#pragma once

namespace tavu {

// Safe to call from any thread, any number of times.
void set_up_ffmpeg();

}  // namespace tavu
