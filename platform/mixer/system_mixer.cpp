#include "platform/mixer/system_mixer.h"

#include "platform/mixer/alsa_mixer.h"

namespace tavu {

namespace {

std::unique_ptr<SystemMixer>& current() {
  static std::unique_ptr<SystemMixer> mixer;
  return mixer;
}

}  // namespace

SystemMixer& system_mixer() {
  if (!current()) current() = make_alsa_mixer();
  return *current();
}

void set_system_mixer(std::unique_ptr<SystemMixer> mixer) {
  current() = std::move(mixer);
}

}  // namespace tavu
