// What the audio tests share: encoded tone fixtures in every format, and a session of the audio
// library on the null output.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_library.h"
#include "platform/audio/decoder.h"
#include "platform/audio/read_guard.h"
#include "platform/runtime/clock.h"
#include "tests/support/audio_tap.h"
#include "tests/support/temp_file.h"

namespace tavu::test {

// A tone encoded the way one real-world file kind is made.
struct ToneKind {
  std::string name;       // shown in failures
  std::string extension;  // of the file made
  // The encoder line after the input: the tone is made as a WAV file and handed on.
  std::string encoder;
};

// MP3 with and without a Xing/Info frame (constant and variable bit rate), FLAC, Ogg Vorbis, WMA.
const std::vector<ToneKind>& tone_kinds();

// Encodes a 440 Hz tone of `seconds` into `dir`; the path, or "" when an encoder is missing.
std::string make_tone_file(const TempDir& dir, const ToneKind& kind, double seconds,
                           int rate = 44100, int channels = 2);

// Encodes a sweep of `seconds` (make_sweep) at `rate` Hz with `channels` into `dir`; the path, or
// "" when an encoder is missing.
std::string make_sweep_file(const TempDir& dir, const ToneKind& kind, double seconds,
                            int rate = 44100, int channels = 2);

// Up to `max_frames` sample frames from where the decoder stands, interleaved, in 16 bits.
std::vector<std::int16_t> read_pcm16(audio::Decoder& decoder, std::size_t max_frames);

// Every sample frame the file decodes to, as the layer's decoder gives them, in 16 bits.
std::vector<std::int16_t> decode_all(const std::string& path, int* rate, int* channels);

// Bytes per second of a stream's 16-bit PCM.
inline double bytes_per_second(int rate, int channels) {
  return 2.0 * rate * channels;
}

// The run time's tick count (clock_ticks_ms) for the object's life: it stands still unless the
// test moves it, and the output's deadlines and the null output's clock follow it.
class DrivenTicks {
 public:
  DrivenTicks();

  void advance(std::uint32_t milliseconds);
  // How often the count has been read, by any thread.
  int reads() const;

 private:
  const ScopedSeam<std::uint32_t()> seam_;
};

// Moves `ticks` on by `milliseconds`, a tenth of a second at a time (the null output takes a
// longer jump for time the machine lost), and expects `stream`, a 44.1 kHz stereo stream playing
// on the null output, to have played exactly as far on from `from` bytes.
void expect_plays_on_ticks(DrivenTicks& ticks, StreamHandle stream, std::int64_t from,
                           std::uint32_t milliseconds);

// A session of the audio library, started before each test and freed after: on the clocked null
// output, or on a stand-in device that mixes only when the test pulls.
class AudioSession : public ::testing::Test {
 protected:
  // With `clocked` false, the stand-in device.
  explicit AudioSession(bool clocked = true);
  void SetUp() override;
  void TearDown() override;

  // Pulls `frames` stereo frames from the stand-in device.
  std::vector<std::int16_t> pull(std::size_t frames);

  TempDir dir_;

 private:
  const ScopedSeam<audio::DeviceOpener> device_;
  // The count at open also stops at a deadline, which a busy machine's clock may pass: lengths
  // the tests expect exact at open are counted on a clock that stands still.
  const ScopedSeam<audio::ReadClock::time_point()> still_read_clock_{
      audio::read_clock_seam, [] { return audio::ReadClock::time_point{}; }};
  bool clocked_;
};

}  // namespace tavu::test
