// The audio output's life: started once the main window has shown itself, released at its
// shut-down.
#include "platform/audio/audio_library.h"
#include "platform/runtime/user_folders.h"
#include "platform/ui/form_window.h"
#include "platform/ui/ui_thread.h"
#include "player/playback/playback.h"
#include "player/startup/deployed_files.h"
#include "player/state.h"

namespace tavu {

void start_audio_output_after_showing(const ui::FormWindow* window) {
  ui::post_to_ui_thread(window, ensure_audio_output);
}

void ensure_audio_output() {
  if (g_audio_output_started) return;
  g_audio_output_started = true;
  BASS_Init(-1, 44100, 0, nullptr, nullptr);
  BASS_StreamFree(g_stream);
  const std::string folder = program_folder();
  for (const char* name : kAudioLibraryFiles) BASS_PluginLoad(folder + "/" + name);
}

void free_audio_output() {
  BASS_Free();
  g_audio_output_started = false;
}

}  // namespace tavu
