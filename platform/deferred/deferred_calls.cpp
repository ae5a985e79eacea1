// The audio library, the media length query and HTTP as the program sees them: each call goes to
// the deferred layers' module. Only the calls that can do something without an earlier one load
// it: BASS_Init, the media length query and HTTP. Before the module is loaded no stream exists and
// the output has not started, so every other call fails as the layers themselves would, without
// loading anything. The HTTP limits, a seam for tests that link the layer itself, have no
// deferred form.
#include "platform/deferred/deferred_layers.h"
#include "platform/deferred/deferred_loader.h"

#include <utility>

namespace tavu {

namespace {

// `member` of the loaded layers called with `arguments`; `failure` when they are not loaded.
template <auto member, typename Result, typename... Arguments>
Result call_if_loaded(Result failure, Arguments&&... arguments) {
  const DeferredLayers* layers = deferred_layers_if_loaded();
  return layers ? (layers->*member)(std::forward<Arguments>(arguments)...) : failure;
}

// `member` of the layers, loading them first; `failure` when they cannot be loaded.
template <auto member, typename Result, typename... Arguments>
Result call_loading(Result failure, Arguments&&... arguments) {
  const DeferredLayers* layers = load_deferred_layers();
  return layers ? (layers->*member)(std::forward<Arguments>(arguments)...) : failure;
}

}  // namespace

std::int32_t BASS_Init(std::int32_t device, std::uint32_t frequency, std::uint32_t flags,
                       void* window, const void* class_id) {
  return call_loading<&DeferredLayers::init>(0, device, frequency, flags, window, class_id);
}

std::int32_t BASS_Free() {
  return call_if_loaded<&DeferredLayers::free>(0);
}

std::uint32_t BASS_PluginLoad(const std::string&) {
  return 0;  // as the layer itself: every format is built in
}

StreamHandle BASS_StreamCreateFile(std::int32_t from_memory, const std::string& path,
                                   std::uint64_t offset, std::uint64_t length,
                                   std::uint32_t flags) {
  return call_if_loaded<&DeferredLayers::stream_create_file>(StreamHandle{0}, from_memory, path,
                                                             offset, length, flags);
}

std::int32_t BASS_StreamFree(StreamHandle handle) {
  return call_if_loaded<&DeferredLayers::stream_free>(0, handle);
}

std::int32_t BASS_ChannelPlay(StreamHandle handle, std::int32_t restart) {
  return call_if_loaded<&DeferredLayers::channel_play>(0, handle, restart);
}

std::int32_t BASS_ChannelPause(StreamHandle handle) {
  return call_if_loaded<&DeferredLayers::channel_pause>(0, handle);
}

std::int32_t BASS_ChannelStop(StreamHandle handle) {
  return call_if_loaded<&DeferredLayers::channel_stop>(0, handle);
}

std::int64_t BASS_ChannelGetPosition(StreamHandle handle) {
  return call_if_loaded<&DeferredLayers::channel_get_position>(std::int64_t{-1}, handle);
}

std::int32_t BASS_ChannelSetPosition(StreamHandle handle, std::uint64_t position) {
  return call_if_loaded<&DeferredLayers::channel_set_position>(0, handle, position);
}

std::int64_t BASS_ChannelGetLength(StreamHandle handle) {
  return call_if_loaded<&DeferredLayers::channel_get_length>(std::int64_t{-1}, handle);
}

std::int32_t BASS_ChannelSetAttributes(StreamHandle handle, std::int32_t frequency,
                                       std::int32_t volume, std::int32_t pan) {
  return call_if_loaded<&DeferredLayers::channel_set_attributes>(0, handle, frequency, volume, pan);
}

std::int32_t media_length_seconds(const std::string& path) {
  return call_loading<&DeferredLayers::media_length>(0, path);
}

HttpGetResult http_get_bounded(const std::string& url, const HttpGetBounds& bounds) {
  return call_loading<&DeferredLayers::http_download>(HttpGetResult{}, url, bounds);
}

}  // namespace tavu
