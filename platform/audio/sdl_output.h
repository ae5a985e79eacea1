// The sound device through SDL2. SDL picks its driver as usual (SDL_AUDIODRIVER included); the
// "dummy" driver counts as no device, since the null output plays the same part with a steadier
// clock.
#pragma once

#include <memory>

#include "platform/audio/mixer.h"
#include "platform/audio/output.h"

namespace tavu::audio {

class SdlOutput : public Output {
 public:
  // `device` -1 for the default device, n >= 1 for the n-th device SDL lists. Nullptr when no
  // device opens.
  static std::unique_ptr<SdlOutput> open(int device, Mixer& mixer);
  ~SdlOutput() override;

  void set_running(bool running) override;
  // SDL stops a device that went away and goes on calling back into the void.
  bool lost() const override;

 private:
  SdlOutput(unsigned device, Mixer& mixer) : device_(device), mixer_(mixer) {}
  static void fill(void* self, unsigned char* bytes, int length);

  unsigned device_;
  Mixer& mixer_;
  bool running_ = false;
};

}  // namespace tavu::audio
