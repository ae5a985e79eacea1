#include "tests/audio/audio_session.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/decoder.h"
#include "platform/audio/null_output_tap.h"
#include "tests/support/encoders.h"

namespace tavu::test {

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

std::string make_tone_file(const TempDir& dir, const ToneKind& kind, double seconds, int rate,
                           int channels) {
  std::string wav = (dir.path() / "tone.wav").string();
  std::string out = (dir.path() / ("tone-" + std::to_string(rate) + "-" + std::to_string(channels) +
                                   "." + kind.extension))
                        .string();
  if (!make_tone(wav, seconds, rate, channels)) return "";
  std::string command = kind.encoder;
  command.replace(command.find("{in}"), 4, shell_quote(wav));
  command.replace(command.find("{out}"), 5, shell_quote(out));
  return run_quietly(command) ? out : "";
}

std::vector<std::int16_t> decode_all(const std::string& path, int* rate, int* channels) {
  auto decoder = audio::Decoder::open(path);
  if (!decoder) return {};
  *rate = decoder->rate();
  *channels = decoder->channels();
  constexpr std::size_t kChunk = 4096;
  auto count = static_cast<std::size_t>(*channels);
  std::vector<float> chunk(kChunk * count);
  std::vector<float*> planes(count);
  for (std::size_t c = 0; c < count; ++c) planes[c] = chunk.data() + c * kChunk;
  std::vector<std::int16_t> samples;
  while (std::size_t frames = decoder->read(planes.data(), kChunk)) {
    for (std::size_t i = 0; i < frames; ++i) {
      for (std::size_t c = 0; c < count; ++c) {
        float scaled = std::clamp(planes[c][i] * 32768.0f, -32768.0f, 32767.0f);
        samples.push_back(static_cast<std::int16_t>(std::lround(scaled)));
      }
    }
  }
  return samples;
}

AudioSession::AudioSession(bool clocked) : clocked_(clocked) {}

void AudioSession::SetUp() {
  // No sound card in tests: SDL's dummy driver means the null output.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  audio::set_null_output_clocked(clocked_);
  ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr, nullptr), 1);
  ASSERT_TRUE(audio::null_output_in_use());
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
