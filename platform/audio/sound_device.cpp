/*
 * Opens an output through the test seam when one is set, and otherwise through SDL; either may
 * give nullptr.
 */
#include "platform/audio/sound_device.h"

#include "platform/audio/sdl_output.h"

namespace tavu::audio {

constinit Seam<std::unique_ptr<Output>(int device, Mixer& mixer)> device_opener_seam;

std::unique_ptr<Output> open_device(int device, Mixer& mixer) {
  if (auto* opener = device_opener_seam.get()) return opener(device, mixer);
  return SdlOutput::open(device, mixer);
}

}  // namespace tavu::audio
