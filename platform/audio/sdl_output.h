// The sound device through SDL2. SDL picks its driver as usual (SDL_AUDIODRIVER included); the
// "dummy" driver counts as no device, since the null output plays the same part with a steadier
// clock.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/audio/mixer.h"
#include "platform/audio/output.h"
#include "platform/runtime/seam.h"

namespace tavu::audio {

// Called on the device's thread at each entry to the callback, before it rests or mixes (tests
// tell by it what SDL handed on before the callback first ran).
extern Seam<void()> device_callback_seam;

class SdlOutput : public Output {
 public:
  // `device` -1 for the default device, n >= 1 for the n-th device SDL lists. Nullptr when no
  // device opens.
  static std::unique_ptr<SdlOutput> open(int device, Mixer& mixer);
  ~SdlOutput() override;

  // SDL's own pause would keep feeding the sound server silence, which then plays ahead of the
  // next start. Instead the device's thread waits in the callback while the output rests: the
  // server runs dry and stops, and the first block mixed after a start plays at once.
  void set_running(bool running) override;
  // SDL stops a device that went away and goes on calling back into the void.
  bool lost() const override;
  // SDL calls back holding the device's lock, which its own handling of a device that went away
  // (unplugged, its sound server gone) takes too: a resting device, whose thread waits in the
  // callback, holds that lock, so it rests open only long enough for the gap between two songs.
  std::uint32_t rest_open_ms() const override { return 1000; }

 private:
  SdlOutput(unsigned device, Mixer& mixer) : device_(device), mixer_(mixer) {}
  static void fill(void* self, unsigned char* bytes, int length);

  unsigned device_;
  Mixer& mixer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool running_ = false;
  bool closing_ = false;  // the callback no longer waits, so that SDL can stop its thread
};

}  // namespace tavu::audio
