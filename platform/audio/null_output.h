// The output when no sound device opens: a thread that takes 10 ms of mix every 10 ms of real
// time and drops it, so streams advance exactly as on a device. Tests and benchmarks may run it
// without its clock, mixing only when asked, and may keep what it mixed to look at.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/output.h"

namespace tavu::audio {

class NullOutput : public Output {
 public:
  NullOutput(Mixer& mixer, bool clocked);
  ~NullOutput() override;

  void set_running(bool running) override;

  // Without clock: mixes `frames` stereo frames at once, waiting for the decoders. False (and
  // nothing mixed) on the clocked output.
  bool pull(std::int16_t* out, std::size_t frames);
  // Keeps the first `max_frames` stereo frames mixed from now on, dropping what it kept.
  void capture(std::size_t max_frames);
  std::vector<std::int16_t> captured() const;

 private:
  void run();
  void keep(const std::int16_t* mixed, std::size_t frames);

  Mixer& mixer_;
  const bool clocked_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool running_ = false;
  bool quit_ = false;
  std::vector<std::int16_t> captured_;
  std::size_t capture_frames_ = 0;
  std::thread thread_;
};

}  // namespace tavu::audio
