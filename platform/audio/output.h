// Where the mix goes: a sound device, or the null output when none opens. Either pulls from the
// mixer on a thread of its own and stands still while nothing plays.
#pragma once

namespace tavu::audio {

class Output {
 public:
  virtual ~Output() = default;
  // Pulls from the mixer while running; idle otherwise.
  virtual void set_running(bool running) = 0;
};

}  // namespace tavu::audio
