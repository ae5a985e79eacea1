// Shut-down of the main window: the worker threads end at once, the sound fades out, the audio
// output is released and the deployed file removed. Nothing is written to the configuration.
#include "platform/runtime/user_folders.h"
#include "platform/ui/ui_wait.h"
#include "player/playback/playback.h"
#include "player/startup/deployed_files.h"
#include "player/startup/startup.h"
#include "player/state.h"

namespace tavu {

namespace {

// How long the close waits for a worker thread once asked to stop. Its pauses end on the request
// at once; a read of a stalled network share does not, and the thread then ends by itself later:
// stopped, it hands nothing more to the UI thread, and what it had handed over is dropped unrun.
constexpr std::chrono::milliseconds kThreadEndBound{300};

// One volume step every 10 ms down to 0, the UI alive meanwhile. The volume is read afresh each
// pass: a song started during a wait sets the slider's level, and the fade goes on from there.
void fade_out() {
  do {
    g_volume_wanted = g_volume_wanted - 1;
    apply_volume(g_volume_wanted);
    ui::ui_wait_ms(10);
  } while (g_volume_wanted > 0);
}

}  // namespace

void shut_down_player() {
  g_shutting_down = true;
  cancel_song_open();  // nobody waits for it: its stream is freed unplayed
  g_scan_thread.end_within(kThreadEndBound);
  g_hint_thread.end_within(kThreadEndBound);
  end_sound_preload();
  fade_out();
  control_playback(3);
  free_audio_output();
  if (g_user_file_deployed) remove_user_file(program_folder());
  g_user_file_deployed = false;
}

}  // namespace tavu
