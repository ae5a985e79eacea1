// The system mixer on ALSA: the default card's master playback volume.
#pragma once

#include <memory>

#include "platform/mixer/system_mixer.h"

namespace tavu {

// The speakers' line (kind 4) is the default card's "Master" playback volume, else its "Speaker"
// volume, else its "PCM" volume. Without a card or such a control nothing is selected and nothing
// changes.
std::unique_ptr<SystemMixer> make_alsa_mixer();

}  // namespace tavu
