// The mix, summed in float with full scale at 1, turned into the 16-bit samples an output takes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavu::audio {

// Scales, rounds to nearest (ties to even) and clips `count` samples; NaN gives 0.
void to_pcm16(const float* in, std::int16_t* out, std::size_t count);

}  // namespace tavu::audio
