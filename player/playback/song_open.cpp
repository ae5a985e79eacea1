// A song opened off the UI thread: its file and its lyric file may lie on a network share whose
// reads stall for seconds, and the window answers meanwhile. One open counts at a time: a later
// one, a pause or stop, or the close supersede it, and its stream is then freed, never played.
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/audio/audio_library.h"
#include "platform/ui/ui_thread.h"
#include "player/lyrics/lyric_file.h"
#include "player/playback/playback.h"
#include "player/state.h"

namespace tavu {

constinit Seam<void()> song_open_gate_seam;

namespace {

// What an open gives. The stream goes with the result unless the UI thread has taken it: a result
// dropped anywhere (superseded, the window gone) leaves no stream behind.
struct OpenedSong {
  StreamHandle stream = 0;
  std::vector<LyricLine> lyrics;

  OpenedSong() = default;
  OpenedSong(const OpenedSong&) = delete;
  OpenedSong& operator=(const OpenedSong&) = delete;
  ~OpenedSong() {
    if (stream != 0) BASS_StreamFree(stream);
  }
};

// The number of the latest open, and whether it has yet to come back. UI thread.
std::uint64_t g_latest_open = 0;
bool g_open_pending = false;

}  // namespace

void open_song_off_ui(const QObject* window, const std::string& path) {
  const std::uint64_t number = ++g_latest_open;
  g_open_pending = true;
  auto opened = std::make_shared<OpenedSong>();
  const ui::ContextGuard guard(window);
  auto open_and_hand_over = [number, path, opened, guard] {
    if (auto* gate = song_open_gate_seam.get()) gate();
    opened->lyrics = read_lyric_lines(path);
    opened->stream = BASS_StreamCreateFile(0, path, 0, 0, 0);
    ui::post_to_ui_thread(guard, [number, opened] {
      if (number != g_latest_open || g_shutting_down) return;
      g_open_pending = false;
      play_opened_song(std::exchange(opened->stream, 0), std::move(opened->lyrics));
    });
  };
  try {
    // Nobody waits for it: what it touches is its own, the library's (which outlives it) and the
    // guarded hand-off.
    std::thread(open_and_hand_over).detach();
  } catch (const std::system_error&) {
    open_and_hand_over();  // no thread to spare: the open holds the window this once
  }
}

void cancel_song_open() {
  ++g_latest_open;
  g_open_pending = false;
}

bool song_open_pending() {
  return g_open_pending;
}

}  // namespace tavu
