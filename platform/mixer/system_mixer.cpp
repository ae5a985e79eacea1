/*
 * system_mixer returns the seam's mixer when one is set, otherwise one ALSA mixer made on first
 * use.
 */
#include "platform/mixer/system_mixer.h"

#include <memory>

#include "platform/mixer/alsa_mixer.h"

namespace tavu {

constinit Seam<SystemMixer&()> system_mixer_seam;

SystemMixer& system_mixer() {
  if (auto* stand_in = system_mixer_seam.get()) return stand_in();
  static const std::unique_ptr<SystemMixer> real = make_alsa_mixer();
  return *real;
}

}  // namespace tavu
