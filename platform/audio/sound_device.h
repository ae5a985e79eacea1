// How BASS_Init opens the sound device: SDL2's (sdl_output.h), unless a stand-in takes its place
// (a device that mixes only when asked, or one that goes away on cue).
#pragma once

#include <memory>

#include "platform/audio/mixer.h"
#include "platform/audio/output.h"
#include "platform/runtime/seam.h"

namespace tavu::audio {

// Opens device `device` (-1 the default one, n >= 1 the n-th) for `mixer`; nullptr when it does
// not open.
std::unique_ptr<Output> open_device(int device, Mixer& mixer);
// Opens devices in place of SDL2 (tests), from the next device opened on.
extern Seam<std::unique_ptr<Output>(int device, Mixer& mixer)> device_opener_seam;

}  // namespace tavu::audio
