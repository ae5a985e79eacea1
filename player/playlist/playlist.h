// The playlist 超级列表框EX1: filled from the music folder by the scan thread at start and from
// files dropped on the main window; its play and remove cells; and the hint label's rotation on
// the hint thread.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "info/song_info.h"
#include "platform/runtime/seam.h"
#include "platform/ui/ui_thread.h"

namespace tavu {

struct MainWindow;

// What a playlist row shows of a song. The scan hands only this to the UI thread, so a song's
// picture never waits in its queue.
struct RowTexts {
  std::string title;
  std::string artist;
  std::string album;
  std::string duration;
};
RowTexts row_texts_of(SongInfo info);

// Fills row `row` of the playlist: a random song icon, the path, the song's title, artist, album
// and play time, and the play and remove icons. UI thread.
void fill_playlist_row(int row, const std::string& path, const RowTexts& texts);
// Handler of the playlist's cell_clicked: column 7 plays the row, column 8 removes the selected
// row (nothing without a selection) and keeps g_current_row on the same song, or on the row
// before a removed current row.
void playlist_cell_clicked(int row, int column);
void bind_playlist_rows(MainWindow& m);

// The scan thread: lists the music folder's songs (APE, MP3, WMA, FLAC, OGG, in this order) into
// the playlist and makes the first one current, shown but not played. Its UI writes go to the
// main window `window` through the UI thread; they stop at once on a stop request, and a file
// being read then is the last one.
void scan_thread_entry(std::stop_token stop, ui::ContextGuard window);
// How the scan reads a song in place of read_song_info (tests put their own in place).
extern Seam<SongInfo(const std::string& path)> scan_reader_seam;

// Whether a dropped path names a song the player can list (by its extension, letter case ignored).
bool is_supported_song_path(const std::string& path);
// Handler of the drop target's files_dropped: adds the supported paths in order, one message box
// for each other path (a path that is not absolute included); refused as a whole while the scan
// runs.
void add_dropped_files(const std::vector<std::string>& paths);
void bind_dropped_files(MainWindow& m);

// The hint thread: every 8000 ms switches the hint label 标签EX8 between the swipe hint and the
// drop hint, until stopped.
void hint_thread_entry(std::stop_token stop, ui::ContextGuard window);
// The hint thread's pause between two switches in place of the 8000 ms one (tests); false ends
// the thread.
extern Seam<bool(std::stop_token stop)> hint_wait_seam;

}  // namespace tavu
