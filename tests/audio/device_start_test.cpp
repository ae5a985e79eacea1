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

// The disk device's file, and how many bytes of it SDL had written when the device's thread first
// entered our callback: SDL opens a device paused and hands on silence of its own until we let it
// run, for as long as the opening thread is held. Both are read on the device's thread.
std::filesystem::path g_device_file;
std::atomic<std::int64_t> g_written_before_callback{-1};

void note_first_callback() {
  if (g_written_before_callback >= 0) return;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(g_device_file, error);
  g_written_before_callback = error ? 0 : static_cast<std::int64_t>(size);
}

TEST(SoundDevice, AStartAfterRestingIsHeardWithoutSilenceAhead) {
  test::TempDir dir;
  std::string tone = test::make_tone_file(dir, test::tone_kinds()[3], 1.0);
  if (tone.empty()) GTEST_SKIP() << "flac encoder missing";
  g_device_file = dir.path() / "device.raw";
  g_written_before_callback = -1;
  const ScopedSeam callback(audio::device_callback_seam, &note_first_callback);
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", g_device_file.string());

  audio::Mixer mixer(44100);
  auto decoder = audio::Decoder::open(tone);
  ASSERT_NE(decoder, nullptr);
  auto stream = std::make_shared<audio::Stream>(std::move(decoder));
  mixer.add(stream);
  {
    auto device = audio::SdlOutput::open(-1, mixer);
    if (device == nullptr) GTEST_SKIP() << "SDL has no disk driver";
    // The resting device's thread waits in our callback, where it hands on nothing.
    ASSERT_TRUE(test::holds_within(60, [] { return g_written_before_callback >= 0; }))
        << "the device's thread never entered the callback while the device rested";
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

  std::vector<std::int16_t> samples = read_samples(g_device_file);
  const auto ours_from = static_cast<std::size_t>(g_written_before_callback) / sizeof(std::int16_t);
  ASSERT_LT(ours_from, samples.size());
  std::size_t first_loud = ours_from;
  while (first_loud < samples.size() && std::abs(samples[first_loud]) < 1000) ++first_loud;
  // From the callback's first entry on, the song comes at once: the tone rises from 0 and is loud
  // within its first quarter period (25 frames).
  EXPECT_LT((first_loud - ours_from) / 2, 100u)
      << "the device played " << (first_loud - ours_from) / 2
      << " frames of silence before the start";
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
  const ScopedSeam device(audio::device_opener_seam, audio::device_stand_in(false));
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
