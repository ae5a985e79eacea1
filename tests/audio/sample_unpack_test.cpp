// Decoded frames of every sample format the decoder reads without a converter, unpacked to float
// planes: planar and interleaved, one to three channels, from an offset in the frame.
#include "platform/audio/sample_unpack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

namespace tavu::audio {
namespace {

// Sample i of channel c in full scale: small fractions that every format holds exactly.
float value(std::size_t i, int c) {
  return (static_cast<float>(i) - 8) / 16 + static_cast<float>(c) / 64;
}

// Writes value(i, c) into `frame` in its format.
void write(AVFrame& frame, std::size_t i, int c) {
  bool planar = av_sample_fmt_is_planar(static_cast<AVSampleFormat>(frame.format)) != 0;
  int channels = frame.ch_layout.nb_channels;
  std::size_t index = planar ? i : i * channels + c;
  std::uint8_t* base = frame.extended_data[planar ? c : 0];
  float v = value(i, c);
  switch (av_get_packed_sample_fmt(static_cast<AVSampleFormat>(frame.format))) {
    case AV_SAMPLE_FMT_FLT:
      reinterpret_cast<float*>(base)[index] = v;
      break;
    case AV_SAMPLE_FMT_S16:
      reinterpret_cast<std::int16_t*>(base)[index] = static_cast<std::int16_t>(v * 32768);
      break;
    default:
      reinterpret_cast<std::int32_t*>(base)[index] = static_cast<std::int32_t>(v * 2147483648.0);
      break;
  }
}

TEST(SampleUnpack, EveryReadFormatGivesTheSamplesOfEachChannel) {
  constexpr std::size_t kFrames = 16;
  constexpr std::size_t kFirst = 3;
  constexpr std::size_t kOffset = 2;
  for (AVSampleFormat format : {AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT, AV_SAMPLE_FMT_S16P,
                                AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S32P, AV_SAMPLE_FMT_S32}) {
    for (int channels : {1, 2, 3}) {
      SCOPED_TRACE(std::string(av_get_sample_fmt_name(format)) + ", " + std::to_string(channels) +
                   " channels");
      ASSERT_TRUE(can_unpack(format));
      AVFrame* frame = av_frame_alloc();
      frame->format = format;
      frame->nb_samples = kFrames;
      av_channel_layout_default(&frame->ch_layout, channels);
      ASSERT_EQ(av_frame_get_buffer(frame, 0), 0);
      for (std::size_t i = 0; i < kFrames; ++i) {
        for (int c = 0; c < channels; ++c) write(*frame, i, c);
      }
      std::vector<std::vector<float>> planes(channels, std::vector<float>(kFrames, -9));
      std::vector<float*> out;
      for (auto& plane : planes) out.push_back(plane.data());
      unpack(*frame, kFirst, kFrames - kFirst - kOffset, out.data(), kOffset);
      for (int c = 0; c < channels; ++c) {
        EXPECT_EQ(planes[c][kOffset - 1], -9) << "written before the offset";
        for (std::size_t i = 0; i < kFrames - kFirst - kOffset; ++i) {
          EXPECT_EQ(planes[c][kOffset + i], value(kFirst + i, c)) << "channel " << c << ", " << i;
        }
      }
      av_frame_free(&frame);
    }
  }
  EXPECT_FALSE(can_unpack(AV_SAMPLE_FMT_U8));
  EXPECT_FALSE(can_unpack(AV_SAMPLE_FMT_DBLP));
}

}  // namespace
}  // namespace tavu::audio
