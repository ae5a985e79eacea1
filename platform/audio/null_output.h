// The output while there is no sound device: a thread that takes 10 ms of mix every 10 ms of real
// time and drops it, so streams advance exactly as on a device.
#pragma once

#include <condition_variable>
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

  Mixer& mixer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool running_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace tavu::audio
