// Starts a program on the X display and reports, on standard output, when its first top-level
// window is mapped and when it exits; the start-up benchmark (player_bench.py) reads the lines.
//
//   tavu-launch-watch [--timeout-ms N] -- PROGRAM [ARGUMENT...]
//
// Lines, times in nanoseconds of CLOCK_MONOTONIC (Python's time.monotonic_ns):
//   started PID T       just before the fork
//   mapped WINDOW T     the X server has mapped a top-level window whose _NET_WM_PID is PID
//   exited STATUS T     the program has ended (STATUS as waitpid gives it)
//   timeout T           no window within the timeout; the program keeps running
//
// The watch is a SubstructureNotify selection on the root window, made before the fork, so no map
// can slip by; the map event arrives once the server has made the window viewable.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

namespace {

long long now_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1'000'000'000LL + t.tv_nsec;
}

void report(const char* what, long long value, long long at) {
  std::printf("%s %lld %lld\n", what, value, at);
  std::fflush(stdout);
}

xcb_atom_t intern(xcb_connection_t* x, const char* name) {
  auto cookie = xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(x, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The window's _NET_WM_PID, -1 when it has none.
long window_pid(xcb_connection_t* x, xcb_window_t window, xcb_atom_t pid_atom) {
  auto cookie = xcb_get_property(x, 0, window, pid_atom, XCB_ATOM_CARDINAL, 0, 1);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(x, cookie, nullptr), &std::free);
  if (!reply || xcb_get_property_value_length(reply.get()) != 4) return -1;
  return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

// Waits for the map of a top-level window of `pid`; false at the timeout or when X goes.
bool wait_for_map(xcb_connection_t* x, xcb_atom_t pid_atom, pid_t pid, long long deadline) {
  pollfd watched{xcb_get_file_descriptor(x), POLLIN, 0};
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
      const long long at = now_ns();
      const bool map = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
      const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
      const xcb_window_t window = mapped->window;
      const bool popup = mapped->override_redirect != 0;
      std::free(event);
      if (map && !popup && window_pid(x, window, pid_atom) == pid) {
        report("mapped", window, at);
        return true;
      }
    }
    if (xcb_connection_has_error(x)) return false;
    const long long left_ms = (deadline - now_ns()) / 1'000'000;
    if (left_ms <= 0) return false;
    if (poll(&watched, 1, static_cast<int>(left_ms)) < 0) return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  long long timeout_ms = 20000;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--timeout-ms") == 0) {
    timeout_ms = std::atoll(argv[2]);
    first = 3;
  }
  if (first < argc && std::strcmp(argv[first], "--") == 0) ++first;
  if (first >= argc) {
    std::fprintf(stderr, "usage: %s [--timeout-ms N] -- PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  int screen_number = 0;
  xcb_connection_t* x = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(x)) {
    std::fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
  const xcb_atom_t pid_atom = intern(x, "_NET_WM_PID");  // a round trip: the selection is in

  const long long started = now_ns();
  const pid_t pid = fork();
  if (pid == 0) {
    close(xcb_get_file_descriptor(x));
    execvp(argv[first], argv + first);
    std::perror(argv[first]);
    _exit(127);
  }
  report("started", pid, started);
  if (!wait_for_map(x, pid_atom, pid, started + timeout_ms * 1'000'000)) {
    report("timeout", 0, now_ns());
  }
  xcb_disconnect(x);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  report("exited", status, now_ns());
  return 0;
}
