// The sound's life: the audio output and the speakers' volume, started with the first song and
// released at the main window's shut-down.
#include "platform/audio/audio_library.h"
#include "platform/deferred/deferred_status.h"
#include "platform/mixer/system_mixer.h"
#include "platform/runtime/user_folders.h"
#include "player/playback/playback.h"
#include "player/startup/deployed_files.h"
#include "player/startup/notice.h"
#include "player/state.h"

namespace tavu {

namespace {

constexpr int kSpeakersLine = 4;

void raise_speakers_volume() {
  SystemMixer& mixer = system_mixer();
  mixer.mixer_select_line(kSpeakersLine);
  const int left = mixer.mixer_volume_maximum();
  const int right = mixer.mixer_volume_maximum();
  mixer.mixer_set_volume(left, right);
}

// Without the sound module no song can play: the user hears of it once, when the first song
// should start, beside the line on standard error.
void tell_once_if_mute() {
  static bool told = false;
  const std::string failure = deferred_layers_failure();
  if (told || failure.empty()) return;
  told = true;
  show_notice("无法载入声音模块，歌曲无法播放：\r\n" + failure);
}

}  // namespace

void ensure_audio_output() {
  if (g_audio_output_started) return;
  g_audio_output_started = true;
  BASS_Init(-1, 44100, 0, nullptr, nullptr);
  tell_once_if_mute();
  BASS_StreamFree(g_stream);
  const std::string folder = program_folder();
  for (const char* name : kAudioLibraryFiles) BASS_PluginLoad(folder + "/" + name);
  raise_speakers_volume();
}

void free_audio_output() {
  BASS_Free();
  g_audio_output_started = false;
}

}  // namespace tavu
