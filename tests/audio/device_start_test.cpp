// The sound device through SDL2, on SDL's "disk" driver, which writes what the device is given to
// a file: a device that rests hands the sound server nothing, so a start is heard at once rather
// than after the silence a paused device would have queued.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/decoder.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sdl_output.h"
#include "platform/audio/stream.h"
#include "platform/runtime/clock.h"
#include "tests/audio/audio_session.h"

namespace tavu {
namespace {

// Sets an environment variable for the scope's length, then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::vector<std::int16_t> read_samples(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
  return samples;
}

TEST(SoundDevice, AStartAfterRestingIsHeardWithoutSilenceAhead) {
  test::TempDir dir;
  std::string tone = test::make_tone_file(dir, test::tone_kinds()[3], 1.0);
  if (tone.empty()) GTEST_SKIP() << "flac encoder missing";
  const std::filesystem::path written = dir.path() / "device.raw";
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", written.string());
  // The disk device takes a block every millisecond, far faster than a sound card.
  ScopedEnv delay("SDL_DISKAUDIODELAY", "1");

  audio::Mixer mixer(44100);
  auto decoder = audio::Decoder::open(tone);
  ASSERT_NE(decoder, nullptr);
  auto stream = std::make_shared<audio::Stream>(std::move(decoder));
  mixer.add(stream);
  {
    auto device = audio::SdlOutput::open(-1, mixer);
    if (device == nullptr) GTEST_SKIP() << "SDL has no disk driver";
    // Resting long enough for a paused device to have handed on many blocks of silence.
    sleep_for_ms(200);
    stream->play(false);
    // The decoder's pace on a busy machine is not what is tested here: the first block finds the
    // song's samples waiting.
    for (int waited = 0; waited < 10000 && !stream->can_give(2048); waited += 10) {
      sleep_for_ms(10);
    }
    device->set_running(true);
    for (int waited = 0; waited < 10000 && !stream->position_bytes(); waited += 10) {
      sleep_for_ms(10);
    }
    ASSERT_GT(stream->position_bytes(), 0) << "the device never mixed";
  }
  mixer.remove(*stream);

  std::vector<std::int16_t> samples = read_samples(written);
  ASSERT_FALSE(samples.empty());
  std::size_t first_loud = 0;
  while (first_loud < samples.size() && std::abs(samples[first_loud]) < 1000) ++first_loud;
  // SDL opens a device paused, and its thread may hand on one block of silence before the device
  // is let run; the tone rises from 0 and is loud within its first quarter period (25 frames).
  EXPECT_LT(first_loud / 2, 2048u + 100u)
      << "the device played " << first_loud / 2 << " frames of silence before the start";
}

}  // namespace
}  // namespace tavu
