// Where the mix goes: a sound device, or the null output when there is none. Either pulls from
// the mixer on a thread of its own and stands still while not running.
#pragma once

#include <cstdint>

namespace tavu::audio {

class Output {
 public:
  virtual ~Output() = default;
  // Pulls from the mixer while running; idle otherwise.
  virtual void set_running(bool running) = 0;
  // Whether it can no longer play: its device went away (unplugged, its sound server gone).
  virtual bool lost() const { return false; }
  // How long, on the tick count, it may rest open before it is closed: a pause, or the gap before
  // the next song, reuses a device still open, and a player at rest holds none.
  virtual std::uint32_t rest_open_ms() const { return 3000; }
};

}  // namespace tavu::audio
