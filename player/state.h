// The player's module state: what the handlers of the two windows, the three timers and the
// start-up and shut-down share, by its own names. It belongs to the UI thread: the worker threads
// never read or write it themselves, they hand their writes over to the UI thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_library.h"
#include "platform/runtime/bytes.h"
#include "platform/runtime/worker_thread.h"

namespace tavu {

namespace ui {
class ImageGroup;
}

// One timed line of a lyric file.
struct LyricLine {
  std::int32_t time_seconds = 0;  // whole seconds from the start of the song
  std::string line_text;          // trimmed, never empty
};

// The current song and its stream. Positions and lengths are bytes of the stream's decoded PCM,
// 64-bit: at CD rate a 32-bit count turns negative after 3.38 hours.
inline StreamHandle g_stream = 0;         // 0: none
inline std::int64_t g_stream_length = 0;  // read by each play
inline std::int64_t g_position = 0;       // the progress timer's last reading; 0: nothing running
inline std::string g_length_text;         // the current row's "长度" cell
inline std::string g_play_state;    // "播放", "暂停" or "停止"; empty before any command
inline int g_volume_wanted = 0;     // 0..100
inline int g_current_row = 0;       // 1-based playlist row; 0: none
inline std::string g_current_path;  // the current row's "文件" cell

// The lyric lines of the current song, in file order, and the lyric clock.
inline std::vector<LyricLine> g_lyrics;
inline int g_lyric_index = 0;            // lines passed
inline std::int32_t g_lyric_clock = 0;   // seconds since g_clock_start, or tenths after a seek
inline std::uint32_t g_clock_start = 0;  // tick count at which the song would have started

// Settings (the configuration file).
inline bool g_shuffle = false;
inline bool g_repeat = false;  // continuous play
inline int g_transparency = 0;
inline std::string g_background_path;  // empty: the built-in background
inline ByteSet g_default_background;

// The x of the last right-button press on the main window.
inline int g_swipe_start_x = 0;

// Held around every query of the playback position.
inline std::mutex g_position_lock;

// The playlist's row pictures: the image group owns their bitmaps, g_row_icons[k - 1] is the
// handle of picture k (1-3 song icons, 4 play, 5 remove).
extern std::unique_ptr<ui::ImageGroup> g_image_group;
inline std::array<std::uint32_t, 5> g_row_icons{};

// Whether the audio output has been started (and not freed since).
inline bool g_audio_output_started = false;

// The worker threads while they run (not joinable: none). The scan's last hand-off clears its own.
inline WorkerThread g_scan_thread;
inline WorkerThread g_hint_thread;

// Set first thing when the shut-down begins: the fade-out's waits dispatch events (the song
// advance, clicks, the lyric timer), and from then on none of them starts a song, a lyric download
// or a message box, so the fade reaches 0 and the close ends.
inline bool g_shutting_down = false;

// Whether this run has "user.dll" in the program's folder, written or left by a killed run (only
// then is it removed).
inline bool g_user_file_deployed = false;

}  // namespace tavu
