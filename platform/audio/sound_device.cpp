#include "platform/audio/sound_device.h"

#include <mutex>

#include "platform/audio/sdl_output.h"

namespace tavu::audio {

namespace {

std::mutex opener_mutex;
DeviceOpener& opener() {
  static DeviceOpener instance;
  return instance;
}

}  // namespace

void set_device_opener(DeviceOpener replacement) {
  std::lock_guard lock(opener_mutex);
  opener() = std::move(replacement);
}

std::unique_ptr<Output> open_device(int device, Mixer& mixer) {
  DeviceOpener chosen;
  {
    std::lock_guard lock(opener_mutex);
    chosen = opener();
  }
  return chosen ? chosen(device, mixer) : SdlOutput::open(device, mixer);
}

}  // namespace tavu::audio
