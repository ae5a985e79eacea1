// The layers that bring in FFmpeg, SDL2 and libcurl (the audio library, the media length query
// and HTTP) as one table of their entry points. The program itself calls them through
// deferred_calls: the module that holds them is loaded on first use, or ahead of it once the
// player is idle, which keeps the ~150 shared libraries they need off the start-up path. Tests
// and tools link the layers directly.
#pragma once

#include "platform/audio/audio_library.h"
#include "platform/media/media_play.h"
#include "platform/net/http_get.h"

namespace tavu {

struct DeferredLayers {
  decltype(&BASS_Init) init;
  decltype(&BASS_Free) free;
  decltype(&BASS_StreamCreateFile) stream_create_file;
  decltype(&BASS_StreamFree) stream_free;
  decltype(&BASS_ChannelPlay) channel_play;
  decltype(&BASS_ChannelPause) channel_pause;
  decltype(&BASS_ChannelStop) channel_stop;
  decltype(&BASS_ChannelGetPosition) channel_get_position;
  decltype(&BASS_ChannelSetPosition) channel_set_position;
  decltype(&BASS_ChannelGetLength) channel_get_length;
  decltype(&BASS_ChannelSetAttributes) channel_set_attributes;
  decltype(&media_length_seconds) media_length;
  decltype(&http_get_bounded) http_download;
};

// The module's one exported function, looked up by this name.
inline constexpr const char* kDeferredLayersEntry = "tavu_deferred_layers";

}  // namespace tavu
