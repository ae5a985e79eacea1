// A stream's position while the mixer pulls from it on another thread: exact after a seek, also one
// that comes in the middle of a pull, and still after a pause.
#include "platform/audio/stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "tests/audio/audio_session.h"

namespace tavu::audio {
namespace {

constexpr std::int64_t kFrameBytes = 4;  // 16-bit stereo

class StreamPosition : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string path = test::make_tone_file(dir_, test::tone_kinds()[3], 5.0);
    ASSERT_FALSE(path.empty());
    auto decoder = Decoder::open(path);
    ASSERT_TRUE(decoder);
    stream_ = std::make_unique<Stream>(std::move(decoder));
  }

  test::TempDir dir_;
  std::unique_ptr<Stream> stream_;
};

TEST_F(StreamPosition, ASeekDuringAPullThatWrapsTheRingCountsOnlyTheNewPlace) {
  constexpr std::size_t kBlock = 1000;
  constexpr std::int64_t kTarget = 1000;
  stream_->play(false);
  bool sought = false;
  std::uint64_t seek_epoch = 0;
  std::int64_t after_seek = 0;  // frames of the new place handed over
  for (int pull = 0; pull < 1000 && !sought; ++pull) {
    int call = 0;
    stream_->pull(kBlock, true, [&](const float* const*, std::size_t frames, std::uint64_t epoch) {
      if (sought && epoch > seek_epoch) after_seek += static_cast<std::int64_t>(frames);
      // The second run of a pull is the one past the ring's end: the seek comes while the first
      // run's frames are still to be counted.
      if (++call == 2 && !sought) {
        ASSERT_TRUE(stream_->set_position(kTarget * kFrameBytes));
        sought = true;
        seek_epoch = epoch;
      }
    });
  }
  ASSERT_TRUE(sought) << "no pull wrapped the ring";
  EXPECT_EQ(stream_->position_bytes(), (kTarget + after_seek) * kFrameBytes);
}

TEST_F(StreamPosition, IsExactAfterASeekAndStaysAfterAPauseWhileTheMixerPulls) {
  // The mixer: pulls in a loop and counts what it got of each place the stream jumped to.
  std::mutex mutex;
  std::map<std::uint64_t, std::int64_t> frames_by_epoch;
  std::atomic<bool> quit{false};
  std::jthread mixer([&] {
    while (!quit) {
      std::size_t pulled =
          stream_->pull(441, false, [&](const float* const*, std::size_t frames, std::uint64_t e) {
            // Mixing takes a while: a pause or a seek may well come meanwhile.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            std::lock_guard lock(mutex);
            frames_by_epoch[e] += static_cast<std::int64_t>(frames);
          });
      if (pulled == 0) std::this_thread::yield();
    }
  });
  struct StopAtExit {
    std::atomic<bool>& quit;
    ~StopAtExit() { quit = true; }
  } stop{quit};  // declared after the thread: stops it before it is joined, also on a failure

  std::mt19937 random(9);
  const std::int64_t last = stream_->length_bytes() / kFrameBytes - 20000;
  stream_->play(false);
  // Each seek is one jump of the stream: its epoch counts them.
  for (std::uint64_t seek = 1; seek <= 200; ++seek) {
    std::int64_t target = std::uniform_int_distribution<std::int64_t>(0, last)(random);
    ASSERT_TRUE(stream_->set_position(target * kFrameBytes));
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    stream_->pause();
    std::int64_t paused = stream_->position_bytes();
    std::int64_t played = 0;
    {
      std::lock_guard lock(mutex);
      played = frames_by_epoch[seek];
    }
    ASSERT_EQ(paused, (target + played) * kFrameBytes) << "seek " << seek;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    ASSERT_EQ(stream_->position_bytes(), paused) << "seek " << seek;
    stream_->play(false);
  }
}

}  // namespace
}  // namespace tavu::audio
