// The output the library plays through: the sound device while there is one, and the clocked null
// output standing in while there is none (none opened, or it went away: unplugged, its sound
// server restarted), so positions keep their pace either way. While the null output stands in and
// something plays, the device is tried again: when playing starts, then every few seconds.
//
// Running, it watches itself on a thread of its own: it goes idle once no stream plays (a song
// that has played out costs no mixing), and it notices a device that went away. A device left
// idle for its rest time (Output::rest_open_ms, a few seconds) is closed, and opened again when
// something plays: a player at rest holds no stream open on the sound server. Its deadlines count
// on the run time's tick count (clock_ticks_ms), which tests may drive.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/mixer.h"
#include "platform/audio/null_output.h"
#include "platform/audio/output.h"

namespace tavu::audio {

class FallbackOutput : public Output {
 public:
  // Opens the device again for the mixer; nullptr when it does not open.
  using Reopener = std::function<std::unique_ptr<Output>(Mixer& mixer)>;

  // `device` the device that opened, or nullptr; with `reopen` empty the null output plays for
  // good.
  FallbackOutput(Mixer& mixer, std::unique_ptr<Output> device, Reopener reopen);
  ~FallbackOutput() override;

  void set_running(bool running) override;

 private:
  Output& current() { return device_ ? *device_ : static_cast<Output&>(null_); }
  void watch();
  // With the lock held, which they release meanwhile.
  void try_device(std::unique_lock<std::mutex>& lock);
  void drop_lost_device(std::unique_lock<std::mutex>& lock);
  // With the lock held.
  void rest();
  void close_resting_device();

  Mixer& mixer_;
  const Reopener reopen_;
  NullOutput null_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::unique_ptr<Output> device_;  // null while the null output stands in
  bool running_ = false;
  bool quit_ = false;
  std::uint32_t retry_at_;       // tick count from which the device may be tried again
  std::uint32_t resting_since_;  // tick count of the last rest
  bool closed_resting_ = false;  // the device was closed for resting, not lost
  std::thread thread_;
};

}  // namespace tavu::audio
