// The hint thread: alternates the hint label between the swipe hint and the drop hint.
#include "platform/runtime/stop_wait.h"
#include "platform/runtime/thread_name.h"
#include "player/playlist/playlist.h"
#include "player/playlist/worker_hand_off.h"

namespace tavu {

constinit Seam<bool(std::stop_token stop)> hint_wait_seam;

namespace {

constexpr int kHintPeriodMs = 8000;
constexpr const char* kDropHint = "将歌曲拖入窗口即可添加";  // the form's text
constexpr const char* kDropHintToList = "将歌曲拖入窗口即可添加到列表";
constexpr const char* kSwipeHint = "按住鼠标右键在窗口滑动可以切歌";

// False once a stop is requested, which ends the thread's loop; a test's wait takes the place of
// the 8000 ms sleep.
bool wait_for_next_hint(std::stop_token stop) {
  if (auto* wait = hint_wait_seam.get()) return wait(stop);
  return sleep_unless_stopped(stop, kHintPeriodMs);
}

}  // namespace

void hint_thread_entry(std::stop_token stop, ui::ContextGuard window) {
  name_this_thread("tavu-hint");
  while (wait_for_next_hint(stop)) {
    hand_off_to_main_window(window, stop, [](MainWindow& m) {
      const std::string& shown = m.标签EX8->caption();
      // Either drop text counts as showing the drop hint, so the form's shorter text gives way to
      // the swipe hint, and the swipe hint gives way to the longer drop text.
      m.标签EX8->set_caption(shown == kDropHint || shown == kDropHintToList ? kSwipeHint
                                                                            : kDropHintToList);
    });
  }
}

}  // namespace tavu
