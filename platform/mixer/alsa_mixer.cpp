/*
 * AlsaMixer serves SystemMixer through ALSA's simple mixer interface. mixer_select_line opens the
 * "default" device, loads its elements, and keeps the first of Master, Speaker and PCM that has a
 * playback volume, together with its range. The other two methods act only on that element, giving
 * 0 or false when none is selected. Every select starts with close(), which resets every member,
 * so a failed select leaves nothing selected.
 */
#include "platform/mixer/alsa_mixer.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <climits>

namespace tavu {

namespace {

// The only line kind accepted; any other makes mixer_select_line return false.
constexpr int kSpeakersLine = 4;
// The playback controls that stand for the speakers' master volume, the most general first.
constexpr const char* kVolumeControls[] = {"Master", "Speaker", "PCM"};

class AlsaMixer final : public SystemMixer {
 public:
  ~AlsaMixer() override { close(); }

  bool mixer_select_line(int line_kind) override {
    close();
    if (line_kind != kSpeakersLine) return false;
    // mixer_ is cleared here, so close() never passes a handle that failed to open.
    if (snd_mixer_open(&mixer_, 0) != 0) {
      mixer_ = nullptr;
      return false;
    }
    // Attaching the card, registering simple elements and loading them must all happen before
    // snd_mixer_find_selem can find a control.
    if (snd_mixer_attach(mixer_, "default") != 0 ||
        snd_mixer_selem_register(mixer_, nullptr, nullptr) != 0 || snd_mixer_load(mixer_) != 0) {
      close();
      return false;
    }
    for (const char* name : kVolumeControls) {
      snd_mixer_selem_id_t* id = nullptr;
      snd_mixer_selem_id_alloca(&id);
      snd_mixer_selem_id_set_name(id, name);
      snd_mixer_elem_t* element = snd_mixer_find_selem(mixer_, id);
      if (element != nullptr && snd_mixer_selem_has_playback_volume(element) &&
          snd_mixer_selem_get_playback_volume_range(element, &minimum_, &maximum_) == 0) {
        element_ = element;
        return true;
      }
    }
    close();
    return false;
  }

  int mixer_volume_maximum() override {
    if (element_ == nullptr) return 0;
    // ALSA ranges are long, so the maximum is clamped into int range before the cast.
    return static_cast<int>(std::clamp<long>(maximum_, INT_MIN, INT_MAX));
  }

  bool mixer_set_volume(int left, int right) override {
    if (element_ == nullptr) return false;
    bool all_set = true;
    for (auto [channel, volume] : {std::pair{SND_MIXER_SCHN_FRONT_LEFT, left},
                                   std::pair{SND_MIXER_SCHN_FRONT_RIGHT, right}}) {
      // A mono control has its one channel where the left one would be.
      if (!snd_mixer_selem_has_playback_channel(element_, channel)) continue;
      // Each level is clamped to the control's own range; with a range of 0..87, a request of 100
      // sets 87.
      long level = std::clamp<long>(volume, minimum_, maximum_);
      // A failure on one channel does not skip the other. A control with neither channel sets
      // nothing and still returns true.
      all_set = snd_mixer_selem_set_playback_volume(element_, channel, level) == 0 && all_set;
    }
    return all_set;
  }

 private:
  void close() {
    if (mixer_ != nullptr) snd_mixer_close(mixer_);
    mixer_ = nullptr;
    element_ = nullptr;
    minimum_ = maximum_ = 0;
  }

  snd_mixer_t* mixer_ = nullptr;
  snd_mixer_elem_t* element_ = nullptr;
  long minimum_ = 0;
  long maximum_ = 0;
};

}  // namespace

// Nothing is opened until mixer_select_line is called.
std::unique_ptr<SystemMixer> make_alsa_mixer() {
  return std::make_unique<AlsaMixer>();
}

}  // namespace tavu
