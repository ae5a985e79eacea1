// The deferred layers' module: its one exported function hands out the table of their entry
// points. Everything else in the module is hidden (the static libraries are linked with
// --exclude-libs), so the program's own copies of shared code never mix with these.
#include "platform/deferred/deferred_layers.h"

namespace {

constexpr tavu::DeferredLayers kLayers{
    .init = &tavu::BASS_Init,
    .free = &tavu::BASS_Free,
    .stream_create_file = &tavu::BASS_StreamCreateFile,
    .stream_free = &tavu::BASS_StreamFree,
    .channel_play = &tavu::BASS_ChannelPlay,
    .channel_pause = &tavu::BASS_ChannelPause,
    .channel_stop = &tavu::BASS_ChannelStop,
    .channel_get_position = &tavu::BASS_ChannelGetPosition,
    .channel_set_position = &tavu::BASS_ChannelSetPosition,
    .channel_get_length = &tavu::BASS_ChannelGetLength,
    .channel_set_attributes = &tavu::BASS_ChannelSetAttributes,
    .media_length = &tavu::media_length_seconds,
    .http_download = &tavu::http_get_bounded,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const tavu::DeferredLayers*
tavu_deferred_layers() {
  return &kLayers;
}
