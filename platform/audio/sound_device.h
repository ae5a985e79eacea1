// How BASS_Init opens the sound device: SDL2's (sdl_output.h), unless a stand-in takes its place
// (a device that mixes only when asked, or one that goes away on cue).
#pragma once

#include <functional>
#include <memory>

#include "platform/audio/mixer.h"
#include "platform/audio/output.h"

namespace tavu::audio {

// Opens device `device` (-1 the default one, n >= 1 the n-th) for `mixer`; nullptr when it does
// not open.
using DeviceOpener = std::function<std::unique_ptr<Output>(int device, Mixer& mixer)>;

// From the next device opened on: devices come from `opener`; an empty one restores SDL2's.
void set_device_opener(DeviceOpener opener);

std::unique_ptr<Output> open_device(int device, Mixer& mixer);

}  // namespace tavu::audio
