/*
 * Copies decoded FFmpeg audio frames into float planes, one per channel, scaled so that full scale
 * is 1. unpack picks one of two templates by the frame's sample format: the planar one reads each
 * channel's own plane, and the interleaved one takes every channels-th sample from data[0].
 * Callers check can_unpack first, since for a format it rejects unpack writes nothing.
 */
#include "platform/audio/sample_unpack.h"

#include <cstdint>

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace tavu::audio {

namespace {

template <typename Sample>
void unpack_planar(const AVFrame& frame, std::size_t first, std::size_t count, float scale,
                   float* const* out, std::size_t offset) {
  for (int c = 0; c < frame.ch_layout.nb_channels; ++c) {
    // extended_data holds a pointer for every channel, also when there are more channels than data
    // has room for.
    const Sample* in = reinterpret_cast<const Sample*>(frame.extended_data[c]) + first;
    float* to = out[c] + offset;
    for (std::size_t i = 0; i < count; ++i) to[i] = static_cast<float>(in[i]) * scale;
  }
}

template <typename Sample>
void unpack_interleaved(const AVFrame& frame, std::size_t first, std::size_t count, float scale,
                        float* const* out, std::size_t offset) {
  const auto channels = static_cast<std::size_t>(frame.ch_layout.nb_channels);
  // Frame `first` starts first * channels samples in: with 6 channels and first 10, that is sample
  // 60.
  const Sample* in = reinterpret_cast<const Sample*>(frame.data[0]) + first * channels;
  if (channels == 2) {  // by far the most common: a fixed stride lets the loop vectorise
    float* left = out[0] + offset;
    float* right = out[1] + offset;
    for (std::size_t i = 0; i < count; ++i) {
      left[i] = static_cast<float>(in[2 * i]) * scale;
      right[i] = static_cast<float>(in[2 * i + 1]) * scale;
    }
    return;
  }
  for (std::size_t c = 0; c < channels; ++c) {
    float* to = out[c] + offset;
    for (std::size_t i = 0; i < count; ++i) {
      to[i] = static_cast<float>(in[i * channels + c]) * scale;
    }
  }
}

// Integer samples are divided by 2^15 or 2^31, so -32768 gives exactly -1 and 32767 gives just
// under 1.
constexpr float kScale16 = 1.0f / 32768;
constexpr float kScale32 = 1.0f / 2147483648.0f;

}  // namespace

bool can_unpack(int format) {
  switch (format) {
    case AV_SAMPLE_FMT_FLTP:
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_S16P:
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S32P:
    case AV_SAMPLE_FMT_S32:
      return true;
    default:
      return false;
  }
}

void unpack(const AVFrame& frame, std::size_t first, std::size_t count, float* const* out,
            std::size_t offset) {
  switch (frame.format) {
    case AV_SAMPLE_FMT_FLTP:
      return unpack_planar<float>(frame, first, count, 1.0f, out, offset);
    case AV_SAMPLE_FMT_FLT:
      return unpack_interleaved<float>(frame, first, count, 1.0f, out, offset);
    case AV_SAMPLE_FMT_S16P:
      return unpack_planar<std::int16_t>(frame, first, count, kScale16, out, offset);
    case AV_SAMPLE_FMT_S16:
      return unpack_interleaved<std::int16_t>(frame, first, count, kScale16, out, offset);
    case AV_SAMPLE_FMT_S32P:
      return unpack_planar<std::int32_t>(frame, first, count, kScale32, out, offset);
    case AV_SAMPLE_FMT_S32:
      return unpack_interleaved<std::int32_t>(frame, first, count, kScale32, out, offset);
    default:
      // Any other format leaves out untouched.
      return;
  }
}

}  // namespace tavu::audio
