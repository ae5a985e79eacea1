// The samples of a decoded frame copied out as float planes with full scale at 1, for the sample
// formats decoders give (float and 16- and 32-bit integers, planar or interleaved) without a
// converter in between.
#pragma once

#include <cstddef>

extern "C" {
#include <libavutil/frame.h>
}

namespace tavu::audio {

// Whether frames of this sample format can be unpacked.
bool can_unpack(int format);
// Copies frames [first, first + count) of every channel of `frame` to out[channel] + offset.
void unpack(const AVFrame& frame, std::size_t first, std::size_t count, float* const* out,
            std::size_t offset);

}  // namespace tavu::audio
