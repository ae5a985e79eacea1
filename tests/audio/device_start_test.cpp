// The sound device through SDL2, on SDL's "disk" driver, which writes what the device is given to
// a file: a device that rests hands the sound server nothing, so a start is heard at once rather
// than after the silence a paused device would have queued; it rests open only briefly, and a
// start's wait for its decoders is bounded by the tick count.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/decoder.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sdl_output.h"
#include "platform/audio/stream.h"
#include "platform/audio/tick_wait.h"
#include "platform/runtime/clock.h"
#include "tests/audio/audio_session.h"
#include "tests/support/audio_tap.h"
#include "tests/support/holds_within.h"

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
  // The disk device takes a block every 20 ms, faster than a sound card (46 ms a block), and
  // slow enough that the moment between SDL's opening of the device, paused, and our letting it
  // run gives it one block of silence at most, even on a busy machine.
  ScopedEnv delay("SDL_DISKAUDIODELAY", "20");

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

// The device's thread rests inside SDL's callback, holding SDL's lock on the device, which SDL's
// own handling of an unplugged device waits for: a resting device is closed after a second by the
// tick count, and the next song opens it again.
TEST(SoundDevice, ARestingDeviceIsClosedAfterASecondAndOpenedAgainToPlay) {
  test::TempDir dir;
  std::string tone = test::make_tone_file(dir, test::tone_kinds()[3], 10);
  if (tone.empty()) GTEST_SKIP() << "flac encoder missing";
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", (dir.path() / "device.raw").string());
  test::DrivenTicks ticks;
  audio::use_pulled_device(false);
  ASSERT_EQ(BASS_Init(-1, 44100, 0, nullptr, nullptr), 1);
  struct FreeAtEnd {
    ~FreeAtEnd() { BASS_Free(); }
  } free_at_end;
  if (!audio::sound_device_opened()) GTEST_SKIP() << "SDL has no disk driver";
  const StreamHandle stream = BASS_StreamCreateFile(0, tone, 0, 0, 0);
  ASSERT_NE(stream, 0u);
  ASSERT_EQ(BASS_ChannelPlay(stream, 1), 1);
  EXPECT_TRUE(test::holds_within(60, [&] { return BASS_ChannelGetPosition(stream) > 0; }));
  ASSERT_EQ(BASS_ChannelPause(stream), 1);

  // The output's watch looks at the tick count twice after the move: a full pass.
  ticks.advance(999);
  const int from = ticks.reads();
  ASSERT_TRUE(test::holds_within(60, [&] { return ticks.reads() >= from + 2; }));
  EXPECT_EQ(audio::open_sdl_devices(), 1u) << "a short rest keeps the device";
  ticks.advance(1);
  EXPECT_TRUE(test::holds_within(60, [] { return audio::open_sdl_devices() == 0; }));

  const std::int64_t paused = BASS_ChannelGetPosition(stream);
  ASSERT_EQ(BASS_ChannelPlay(stream, 0), 1);
  // SDL's thread names itself once it runs.
  EXPECT_TRUE(test::holds_within(60, [] { return audio::open_sdl_devices() == 1; }));
  EXPECT_TRUE(test::holds_within(60, [&] { return BASS_ChannelGetPosition(stream) > paused; }));
}

// The first block after a start waits for its decoders a tenth of a second by the tick count,
// however often it looks meanwhile.
TEST(SoundDevice, AStartWaitsForItsDecodersByTheTickCount) {
  test::DrivenTicks ticks;
  std::atomic<bool> ready{false};
  std::atomic<int> looks{0};
  std::atomic<bool> ended{false};
  bool held = true;
  std::thread start([&] {
    held = audio::wait_on_ticks(100, [&] {
      ++looks;
      return ready.load();
    });
    ended = true;
  });
  const auto looks_again = [&] {
    const int from = looks;
    return test::holds_within(60, [&] { return looks >= from + 2; });
  };
  // More looks than milliseconds to wait, and the tick count has not moved.
  EXPECT_TRUE(test::holds_within(60, [&] { return looks > 200; }));
  EXPECT_FALSE(ended);
  ticks.advance(99);
  EXPECT_TRUE(looks_again());
  EXPECT_FALSE(ended);
  ticks.advance(1);
  EXPECT_TRUE(test::holds_within(60, [&] { return ended.load(); }));
  start.join();
  EXPECT_FALSE(held);

  // Decoders that are ready end the wait at once.
  ready = true;
  EXPECT_TRUE(audio::wait_on_ticks(100, [&] { return ready.load(); }));
}

}  // namespace
}  // namespace tavu
