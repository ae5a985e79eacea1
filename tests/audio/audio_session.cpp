/*
 * Supports the audio tests with fixtures and a harness. It writes a generated WAV tone or sweep
 * and encodes it into each listed format with an outside command, and it decodes files back to
 * interleaved 16-bit samples. It also swaps the process's tick count for one the test moves, and
 * checks stream positions against that count. AudioSession's seam members install the device
 * opener and a still read clock before SetUp calls BASS_Init, and TearDown frees the library.
 */
#include "tests/audio/audio_session.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/decoder.h"
#include "platform/audio/read_guard.h"
#include "platform/runtime/clock.h"
#include "tests/support/audio_tap.h"
#include "tests/support/encoders.h"
#include "tests/support/holds_within.h"

namespace tavu::test {

// Tests pick kinds by index, with index 3 being the FLAC line, so changing the order changes which
// encoder they get.
const std::vector<ToneKind>& tone_kinds() {
  static const std::vector<ToneKind> kinds = {
      {"mp3 with Info frame", "mp3",
       "ffmpeg -nostdin -v error -i {in} -c:a libmp3lame -b:a 128k {out}"},
      {"mp3 CBR without Xing", "mp3", "lame --quiet -t -b 128 {in} {out}"},
      {"mp3 VBR without Xing", "mp3", "lame --quiet -t -V 2 {in} {out}"},
      {"flac", "flac", "flac --silent -o {out} {in}"},
      {"ogg vorbis", "ogg", "oggenc --quiet -o {out} {in}"},
      {"wma", "wma", "ffmpeg -nostdin -v error -i {in} -c:a wmav2 -b:a 128k {out}"},
  };
  return kinds;
}

namespace {

// Encodes `wav` into `dir` as `name` + the kind's extension; the path, or "" on failure.
std::string encode_as(const TempDir& dir, const ToneKind& kind, const std::string& wav,
                      const std::string& name) {
  std::string out = (dir.path() / (name + "." + kind.extension)).string();
  std::string command = kind.encoder;
  // Each template must hold {in} and {out} once; the shell-quoted paths take their places.
  command.replace(command.find("{in}"), 4, shell_quote(wav));
  command.replace(command.find("{out}"), 5, shell_quote(out));
  return run_quietly(command) ? out : "";
}

}  // namespace

std::string make_tone_file(const TempDir& dir, const ToneKind& kind, double seconds, int rate,
                           int channels) {
  std::string wav = (dir.path() / "tone.wav").string();
  if (!make_tone(wav, seconds, rate, channels)) return "";
  // Rate and channels go into the name, so tones made in one directory do not overwrite each other
  // (for example tone-22050-1.flac); tone.wav itself is rewritten on each call.
  return encode_as(dir, kind, wav, "tone-" + std::to_string(rate) + "-" + std::to_string(channels));
}

std::string make_sweep_file(const TempDir& dir, const ToneKind& kind, double seconds, int rate,
                            int channels) {
  std::string wav = (dir.path() / "sweep.wav").string();
  return make_sweep(wav, seconds, rate, channels) ? encode_as(dir, kind, wav, "sweep") : "";
}

std::vector<std::int16_t> read_pcm16(audio::Decoder& decoder, std::size_t max_frames) {
  constexpr std::size_t kChunk = 4096;
  auto channels = static_cast<std::size_t>(decoder.channels());
  std::vector<float> chunk(kChunk * channels);
  std::vector<float*> planes(channels);
  // The planes share one buffer, kChunk floats apart: in stereo, plane 1 starts at element 4096.
  for (std::size_t c = 0; c < channels; ++c) planes[c] = chunk.data() + c * kChunk;
  std::vector<std::int16_t> samples;
  while (samples.size() < max_frames * channels) {
    std::size_t frames =
        decoder.read(planes.data(), std::min(kChunk, max_frames - samples.size() / channels));
    // A zero-frame read ends the loop, so fewer than max_frames come back at the end of the
    // stream.
    if (frames == 0) break;
    for (std::size_t i = 0; i < frames; ++i) {
      for (std::size_t c = 0; c < channels; ++c) {
        // Scaling by 32768 maps 0.5 to 16384, while 1.0 would give 32768 and is clamped to 32767.
        float scaled = std::clamp(planes[c][i] * 32768.0f, -32768.0f, 32767.0f);
        samples.push_back(static_cast<std::int16_t>(std::lround(scaled)));
      }
    }
  }
  return samples;
}

std::vector<std::int16_t> decode_all(const std::string& path, int* rate, int* channels) {
  auto decoder = audio::Decoder::open(path);
  // When the file does not open, *rate and *channels are left as they were and the result is
  // empty.
  if (!decoder) return {};
  *rate = decoder->rate();
  *channels = decoder->channels();
  return read_pcm16(*decoder, SIZE_MAX);
}

namespace {

// The one driven tick count: the seam it stands in is the process's, and a source put in place
// reads only what outlives the test.
std::atomic<std::uint32_t> g_driven_ticks;
std::atomic<int> g_driven_reads;

std::uint32_t driven_ticks() {
  // Counting each read lets tests wait until the output's watch has looked at the count again.
  ++g_driven_reads;
  return g_driven_ticks.load();
}

auto* started_driven_ticks() {
  // Each DrivenTicks starts the count at 1,000,000 and its read count at 0.
  g_driven_ticks = 1'000'000;
  g_driven_reads = 0;
  return &driven_ticks;
}

}  // namespace

DrivenTicks::DrivenTicks() : seam_(clock_ticks_seam, started_driven_ticks()) {}

void DrivenTicks::advance(std::uint32_t milliseconds) {
  g_driven_ticks += milliseconds;
}

int DrivenTicks::reads() const {
  return g_driven_reads;
}

void expect_plays_on_ticks(DrivenTicks& ticks, StreamHandle stream, std::int64_t from,
                           std::uint32_t milliseconds) {
  constexpr std::uint32_t kStepMs = 100;
  constexpr std::int64_t kFrameBytes = 4;
  std::int64_t expected = from;
  for (std::uint32_t moved = 0; moved < milliseconds;) {
    const std::uint32_t step = std::min(kStepMs, milliseconds - moved);
    ticks.advance(step);
    moved += step;
    // Multiplying before dividing keeps whole frames: 250 ms gives 250 * 44100 / 1000 = 11025
    // frames, which is 44100 bytes.
    expected = from + std::int64_t{moved} * 44100 / 1000 * kFrameBytes;
    ASSERT_TRUE(holds_within(60, [&] { return BASS_ChannelGetPosition(stream) >= expected; }))
        << "at " << BASS_ChannelGetPosition(stream) << " bytes, " << moved << " ms on";
  }
  EXPECT_EQ(BASS_ChannelGetPosition(stream), expected);
}

AudioSession::AudioSession(bool clocked)
    : device_(audio::device_opener_seam, audio::device_stand_in(!clocked)), clocked_(clocked) {}

void AudioSession::SetUp() {
  // No sound card in tests: SDL's dummy driver means the null output.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr, nullptr), 1);
  if (clocked_) {
    ASSERT_FALSE(audio::sound_device_opened());
  } else {
    ASSERT_NE(audio::pulled_device(), nullptr);
  }
}

void AudioSession::TearDown() {
  BASS_Free();
}

std::vector<std::int16_t> AudioSession::pull(std::size_t frames) {
  std::vector<std::int16_t> mixed(2 * frames);
  EXPECT_TRUE(audio::pull_mixed(mixed.data(), frames));
  return mixed;
}

}  // namespace tavu::test
