#include "platform/audio/audio_library.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/audio/decoder.h"
#include "platform/audio/fallback_output.h"
#include "platform/audio/mixer.h"
#include "platform/audio/sound_device.h"
#include "platform/audio/stream.h"
#include "platform/ffmpeg/ffmpeg_setup.h"

namespace tavu {

namespace {

constexpr std::uint32_t kMinFrequency = 1000;
constexpr std::uint32_t kMaxFrequency = 384000;
constexpr std::int32_t kKeepVolume = -1;
constexpr std::int32_t kKeepPan = -101;

struct Entry {
  std::shared_ptr<audio::Stream> stream;
  std::int32_t volume = 100;
  std::int32_t pan = 0;
};

// Everything between BASS_Init and BASS_Free. The functions are meant for one thread; the lock
// keeps a second one (a tool, a test) from breaking the table.
struct Library {
  std::mutex mutex;
  std::unique_ptr<audio::Mixer> mixer;
  std::map<StreamHandle, Entry> streams;
  StreamHandle last_handle = 0;
  std::unique_ptr<audio::Output> output;  // declared last: it stops before the rest goes
};

// Shared with an open under way: a file that a stalled share holds may keep its open past the
// program's end, and the library must still be there when it comes back.
const std::shared_ptr<Library>& shared_library() {
  static const std::shared_ptr<Library> instance = std::make_shared<Library>();
  return instance;
}

Library& library() {
  return *shared_library();
}

// The stream entry behind a handle; null for 0 and unknown handles. Called with the lock held.
Entry* find(Library& lib, StreamHandle handle) {
  auto found = lib.streams.find(handle);
  return found == lib.streams.end() ? nullptr : &found->second;
}

// After a command: the output runs while some stream plays, and stands still otherwise (a stream
// that plays out lets it rest by itself). Called with the lock held.
void refresh_output(Library& lib) {
  if (lib.output) lib.output->set_running(lib.mixer->any_playing());
}

// How long a free waits for a stream's decode thread to quit. It quits at once, unless the system
// holds a read of its file (a stalled network share): the stream is then left to a thread of its
// own, which releases it once the read returns, and neither the caller nor the program's end waits.
constexpr std::chrono::milliseconds kStreamQuitBound{500};

// Releases streams that nothing else holds, the mixer no longer among them.
void release(std::vector<std::shared_ptr<audio::Stream>> streams) {
  const auto deadline = std::chrono::steady_clock::now() + kStreamQuitBound;
  for (std::shared_ptr<audio::Stream>& stream : streams) {
    if (stream->quit_by(deadline)) continue;  // released below, its thread joined at once
    try {
      std::thread([held = std::move(stream)]() mutable { held.reset(); }).detach();
    } catch (const std::system_error&) {
      // No thread to spare: the stream goes here, when the read returns.
    }
  }
}

StreamHandle next_handle(Library& lib) {
  do {
    ++lib.last_handle;
  } while (lib.last_handle == 0 || lib.streams.count(lib.last_handle) != 0);
  return lib.last_handle;
}

}  // namespace

std::int32_t BASS_Init(std::int32_t device, std::uint32_t frequency, std::uint32_t /*flags*/,
                       void* /*window*/, const void* /*class_id*/) {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  if (lib.mixer || device < -1 || frequency < kMinFrequency || frequency > kMaxFrequency) return 0;
  set_up_ffmpeg();
  lib.mixer = std::make_unique<audio::Mixer>(static_cast<int>(frequency));
  std::unique_ptr<audio::Output> sound_device;
  audio::FallbackOutput::Reopener reopen;
  if (device != 0) {
    sound_device = audio::open_device(device, *lib.mixer);
    if (!sound_device && device > 0) {  // a device asked for by number must be there
      lib.mixer.reset();
      return 0;
    }
    reopen = [device](audio::Mixer& mixer) { return audio::open_device(device, mixer); };
  }
  lib.output = std::make_unique<audio::FallbackOutput>(*lib.mixer, std::move(sound_device),
                                                       std::move(reopen));
  return 1;
}

std::int32_t BASS_Free() {
  Library& lib = library();
  std::vector<std::shared_ptr<audio::Stream>> streams;
  {
    std::lock_guard lock(lib.mutex);
    if (!lib.mixer) return 0;
    lib.output.reset();
    for (auto& [handle, entry] : lib.streams) streams.push_back(std::move(entry.stream));
    lib.streams.clear();
    lib.mixer.reset();
  }
  release(std::move(streams));
  return 1;
}

std::uint32_t BASS_PluginLoad(const std::string& /*path*/) {
  return 0;
}

StreamHandle BASS_StreamCreateFile(std::int32_t from_memory, const std::string& path,
                                   std::uint64_t offset, std::uint64_t length,
                                   std::uint32_t /*flags*/) {
  const std::shared_ptr<Library> held = shared_library();
  Library& lib = *held;
  if (from_memory != 0 || offset != 0 || length != 0) return 0;
  {
    std::lock_guard lock(lib.mutex);
    if (!lib.mixer) return 0;
  }
  // Opening reads the file's headers and first packets: done outside the lock.
  auto decoder = audio::Decoder::open(path);
  if (!decoder) return 0;
  auto stream = std::make_shared<audio::Stream>(std::move(decoder));
  std::lock_guard lock(lib.mutex);
  if (!lib.mixer) return 0;
  StreamHandle handle = next_handle(lib);
  lib.streams[handle].stream = stream;
  lib.mixer->add(std::move(stream));
  return handle;
}

std::int32_t BASS_StreamFree(StreamHandle handle) {
  Library& lib = library();
  std::vector<std::shared_ptr<audio::Stream>> stream;  // released after the lock
  {
    std::lock_guard lock(lib.mutex);
    Entry* entry = find(lib, handle);
    if (entry == nullptr) return 0;
    stream.push_back(std::move(entry->stream));
    lib.streams.erase(handle);
    lib.mixer->remove(*stream.front());
    refresh_output(lib);
  }
  release(std::move(stream));
  return 1;
}

std::int32_t BASS_ChannelPlay(StreamHandle handle, std::int32_t restart) {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  Entry* entry = find(lib, handle);
  if (entry == nullptr) return 0;
  entry->stream->play(restart != 0);
  refresh_output(lib);
  return 1;
}

std::int32_t BASS_ChannelPause(StreamHandle handle) {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  Entry* entry = find(lib, handle);
  if (entry == nullptr) return 0;
  entry->stream->pause();
  refresh_output(lib);
  return 1;
}

std::int32_t BASS_ChannelStop(StreamHandle handle) {
  return BASS_ChannelPause(handle);
}

std::int64_t BASS_ChannelGetPosition(StreamHandle handle) {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  Entry* entry = find(lib, handle);
  return entry == nullptr ? -1 : entry->stream->position_bytes();
}

std::int32_t BASS_ChannelSetPosition(StreamHandle handle, std::uint64_t position) {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  Entry* entry = find(lib, handle);
  if (entry == nullptr || position > static_cast<std::uint64_t>(INT64_MAX)) return 0;
  bool moved = entry->stream->set_position(static_cast<std::int64_t>(position));
  refresh_output(lib);
  return moved ? 1 : 0;
}

std::int64_t BASS_ChannelGetLength(StreamHandle handle) {
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  Entry* entry = find(lib, handle);
  return entry == nullptr ? -1 : entry->stream->length_bytes();
}

std::int32_t BASS_ChannelSetAttributes(StreamHandle handle, std::int32_t frequency,
                                       std::int32_t volume, std::int32_t pan) {
  if (frequency != 0 || volume < kKeepVolume || volume > 100 || pan < kKeepPan || pan > 100) {
    return 0;
  }
  Library& lib = library();
  std::lock_guard lock(lib.mutex);
  Entry* entry = find(lib, handle);
  if (entry == nullptr) return 0;
  if (volume != kKeepVolume) entry->volume = volume;
  if (pan != kKeepPan) entry->pan = pan;
  // A balance away from the middle lowers the other side.
  float level = static_cast<float>(entry->volume) / 100;
  float left = entry->pan > 0 ? static_cast<float>(100 - entry->pan) / 100 : 1.0f;
  float right = entry->pan < 0 ? static_cast<float>(100 + entry->pan) / 100 : 1.0f;
  entry->stream->set_gains(level * left, level * right);
  return 1;
}

}  // namespace tavu
