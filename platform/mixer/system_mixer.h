// The system mixer: the master volume of the sound card's output line. Used from the UI thread.
#pragma once

#include "platform/runtime/seam.h"

namespace tavu {

class SystemMixer {
 public:
  virtual ~SystemMixer() = default;
  // Selects the output line of the default sound card, with its volume control; whether one was
  // found. The argument names the kind of line (4: the speakers, the only kind there is).
  virtual bool mixer_select_line(int line_kind) = 0;
  // The largest volume of the selected line's control (not its current level); 0 without one.
  virtual int mixer_volume_maximum() = 0;
  // Sets the selected line's volume on the left and the right channel; mute is left alone.
  virtual bool mixer_set_volume(int left, int right) = 0;
};

// The mixer of the main window (系统音量1): the real one, unless a test put its own in place.
SystemMixer& system_mixer();
// The mixer in place of the real one (tests); what it returns lives as long as the process.
extern Seam<SystemMixer&()> system_mixer_seam;

}  // namespace tavu
