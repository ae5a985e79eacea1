// For tests and benchmarks: how the null output runs, and what it mixed. The null output is in use
// when no sound device opens (SDL_AUDIODRIVER=dummy, no sound card) or BASS_Init got device 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavu::audio {

// Whether the output that BASS_Init started is the null output.
bool null_output_in_use();
// From the next BASS_Init on, the null output runs on its real-time clock (the default) or, with
// false, mixes only when pull_mixed asks, as fast as the decoders go.
void set_null_output_clocked(bool clocked);
// Mixes `frames` stereo frames now on the null output without clock; false on any other output.
bool pull_mixed(std::int16_t* out, std::size_t frames);
// Keeps the first `max_frames` stereo frames the null output mixes from now on.
void capture_mixed(std::size_t max_frames);
// What was kept so far, interleaved stereo at the output rate.
std::vector<std::int16_t> captured_mixed();
// Streams alive in the process (released ones are gone).
std::size_t live_streams();

}  // namespace tavu::audio
