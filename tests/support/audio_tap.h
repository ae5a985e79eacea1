// For tests and benchmarks of the audio library: a stand-in for the sound device that mixes only
// when asked and can be made to go away, and a count of the library's streams.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/mixer.h"
#include "platform/audio/output.h"
#include "platform/audio/sound_device.h"

namespace tavu::audio {

// A sound device that mixes only when pulled, as fast as the decoders go, and tells what the
// library made of it.
class PulledDevice : public Output {
 public:
  explicit PulledDevice(Mixer& mixer) : mixer_(mixer) {}
  ~PulledDevice() override;

  void set_running(bool running) override;
  bool lost() const override { return lost_; }

  // Mixes `frames` stereo frames now: with `wait`, waiting for the decoders; else, as a device
  // does, with silence for what they have not decoded yet.
  void pull(std::int16_t* out, std::size_t frames, bool wait = true) {
    mixer_.mix(out, frames, wait);
  }
  bool running() const { return running_; }
  // How often the library started or stopped it.
  int commands() const { return commands_; }
  // From now on it reports itself gone, as SDL does for an unplugged device.
  void lose() { lost_ = true; }

 private:
  Mixer& mixer_;
  std::atomic<bool> running_{false};
  std::atomic<bool> lost_{false};
  std::atomic<int> commands_{0};
};

// An opener for device_opener_seam: with `pulled`, one of PulledDevices; otherwise one of the
// library's own (SDL2: the tests' dummy driver opens none, so the clocked null output plays),
// noted for sound_device_opened. Put it in place with ScopedSeam.
using DeviceOpener = std::unique_ptr<Output>(int device, Mixer& mixer);
DeviceOpener* device_stand_in(bool pulled);
// The PulledDevice the library has open, or nullptr. The library may close it at any time (a
// device left resting): test it, do not hold it.
PulledDevice* pulled_device();
// Whether a PulledDevice is open and running; safe while the library closes it.
bool pulled_device_running();
// Mixes `frames` stereo frames on the PulledDevice (see PulledDevice::pull); false when none is
// open.
bool pull_mixed(std::int16_t* out, std::size_t frames, bool wait = true);
// Whether the library opened a real sound device since device_stand_in(false).
bool sound_device_opened();
// Streams alive in the process: their decode threads.
std::size_t live_streams();
// Playback devices SDL has open in the process: their threads.
std::size_t open_sdl_devices();

}  // namespace tavu::audio
