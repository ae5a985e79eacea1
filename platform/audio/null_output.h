// The output while there is no sound device: a thread that mixes as much as the tick count
// (clock_ticks_ms, which tests may drive) has moved on, looking every 10 ms, and drops it, so
// streams advance exactly as on a device.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/audio/mixer.h"
#include "platform/audio/output.h"

namespace tavu::audio {

class NullOutput : public Output {
 public:
  explicit NullOutput(Mixer& mixer);
  ~NullOutput() override;

  void set_running(bool running) override;

 private:
  void run();
  // With the lock held: the frames the tick count owes since the last look, taken from owed_.
  std::size_t take_owed_frames();

  Mixer& mixer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool running_ = false;
  bool quit_ = false;
  std::uint32_t looked_at_ = 0;  // the tick count at the last look
  std::uint64_t owed_ = 0;       // thousandths of a frame the tick count has moved on, not mixed
  std::thread thread_;
};

}  // namespace tavu::audio
