#include "platform/ui/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <atomic>
#include <csignal>

namespace tavu::ui {

namespace {

// The signal handler may only write to a pipe and to lock-free atomics; the UI thread reads the
// pipe's other end.
int g_signal_pipe[2] = {-1, -1};
std::atomic<bool> g_quit_signal_received{false};
// SIGTERM or SIGINT: a second one ends the process at once.
std::atomic<bool> g_end_request_received{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void on_quit_signal(int number) {
  const int saved_errno = errno;
  // A SIGHUP never counts as the second: a closing terminal sends two in a row, and a session's
  // end sends one after its SIGTERM.
  if (number != SIGHUP && g_end_request_received.exchange(true)) {
    // The default action, which ends the process when this handler returns.
    ::signal(number, SIG_DFL);
    ::raise(number);
  } else if (!g_quit_signal_received.exchange(true)) {
    const char byte = 1;
    [[maybe_unused]] ssize_t wrote = ::write(g_signal_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

void close_windows_on_quit_signals() {
  if (g_signal_pipe[0] >= 0 || ::pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_signal_pipe[0], QSocketNotifier::Read, qApp);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char bytes[16];
    while (::read(g_signal_pipe[0], bytes, sizeof bytes) > 0) {
    }
    QApplication::closeAllWindows();
  });
  struct sigaction action {};
  action.sa_handler = on_quit_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : {SIGTERM, SIGINT}) ::sigaction(number, &action, nullptr);
  // A SIGHUP ignored at start (`nohup`) stays ignored: such a run outlives its terminal.
  struct sigaction inherited {};
  if (::sigaction(SIGHUP, nullptr, &inherited) != 0 || inherited.sa_handler != SIG_IGN) {
    ::sigaction(SIGHUP, &action, nullptr);
  }
  // A write to a closed pipe or socket fails with EPIPE instead of ending the program.
  ::signal(SIGPIPE, SIG_IGN);
}

bool quit_signal_received() {
  return g_quit_signal_received.load();
}

}  // namespace tavu::ui
