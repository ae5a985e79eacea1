// The sound module loaded ahead of the first song: once the window shows and the list is full,
// the player is idle and the load costs nothing the user waits for; the first double-click then
// only opens the sound device.
#include <QTimer>

#include "platform/deferred/deferred_status.h"
#include "player/startup/startup.h"
#include "player/state.h"
#include "player/windows/main_window.h"

namespace tavu {

namespace {

constexpr int kScanCheckMs = 100;

std::jthread g_preload_thread;

}  // namespace

void preload_sound_when_idle(MainWindow& m) {
  // The scan's end clears g_scan_thread on this thread; the timer dies with the window.
  auto* timer = new QTimer(m.window);
  QObject::connect(timer, &QTimer::timeout, timer, [timer] {
    if (g_scan_thread.joinable()) return;
    timer->stop();
    timer->deleteLater();
    g_preload_thread = load_deferred_layers_in_background();
  });
  timer->start(kScanCheckMs);
}

void end_sound_preload() {
  // The timer may still fire while the fade-out dispatches events: it then starts nothing.
  end_deferred_loading();
  g_preload_thread = std::jthread();
}

}  // namespace tavu
