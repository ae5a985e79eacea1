// The transport routine and the volume: every call into the audio library for the current stream.
#include <algorithm>

#include "platform/audio/audio_library.h"
#include "player/playback/playback.h"
#include "player/state.h"
#include "player/windows/main_window.h"

namespace tavu {

namespace {

// The volume slider's level; the remembered volume once the main window is gone.
int volume_slider_level() {
  const MainWindow* m = main_window();
  return m != nullptr ? m->滑块条EX2->position() : g_volume_wanted;
}

}  // namespace

void control_playback(int command) {
  switch (command) {
    case 1:
      // Nothing plays once the shut-down has begun: it would undo the fade.
      if (g_stream == 0 || g_shutting_down) return;
      // The volume goes on the stream before it plays: a new stream starts at full volume, and
      // output begins within milliseconds of the play.
      apply_volume(volume_slider_level());
      BASS_ChannelPlay(g_stream, g_play_state == "暂停" ? 0 : 1);
      g_play_state = "播放";
      g_stream_length = BASS_ChannelGetLength(g_stream);
      return;
    case 2:
      BASS_ChannelPause(g_stream);
      g_play_state = "暂停";
      return;
    case 3:
      BASS_ChannelStop(g_stream);
      g_play_state = "停止";
      return;
    default:
      return;
  }
}

void apply_volume(int volume) {
  volume = std::clamp(volume, 0, 100);
  g_volume_wanted = volume;
  BASS_ChannelSetAttributes(g_stream, 0, volume, 0);
}

}  // namespace tavu
