/*
 * One PulledDevice at a time is registered in a global pointer guarded by tap_mutex. The pulled
 * opener sets it, and that device's destructor clears it under the same lock, so helpers that hold
 * the lock never touch a device whose destructor has finished. device_stand_in returns either that
 * opener or a wrapper around SdlOutput::open that records a successful open in an atomic flag.
 * Stream and SDL device counts come from counting this process's threads by name.
 */
#include "tests/support/audio_tap.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/audio/sdl_output.h"
#include "platform/audio/sound_device.h"

namespace tavu::audio {

namespace {

std::mutex tap_mutex;
PulledDevice* open_pulled_device = nullptr;
std::atomic<bool> real_device_opened{false};

}  // namespace

PulledDevice::~PulledDevice() {
  std::lock_guard lock(tap_mutex);
  // The pointer is cleared only when it names this device, so an older device closing after a
  // newer one opened leaves the newer one registered.
  if (open_pulled_device == this) open_pulled_device = nullptr;
}

void PulledDevice::set_running(bool running) {
  running_ = running;
  // Every call counts, even one that repeats the current state.
  ++commands_;
}

namespace {

std::unique_ptr<Output> open_pulled(int, Mixer& mixer) {
  auto device = std::make_unique<PulledDevice>(mixer);
  std::lock_guard lock(tap_mutex);
  open_pulled_device = device.get();
  return device;
}

std::unique_ptr<Output> open_noted_sdl(int device, Mixer& mixer) {
  std::unique_ptr<Output> opened = SdlOutput::open(device, mixer);
  if (opened) real_device_opened = true;
  return opened;
}

}  // namespace

DeviceOpener* device_stand_in(bool pulled) {
  if (pulled) return &open_pulled;
  // The flag is reset here, so sound_device_opened reports only opens made after this call.
  real_device_opened = false;
  return &open_noted_sdl;
}

PulledDevice* pulled_device() {
  std::lock_guard lock(tap_mutex);
  return open_pulled_device;
}

bool pulled_device_running() {
  std::lock_guard lock(tap_mutex);
  return open_pulled_device != nullptr && open_pulled_device->running();
}

bool pull_mixed(std::int16_t* out, std::size_t frames, bool wait) {
  std::lock_guard lock(tap_mutex);
  if (open_pulled_device == nullptr) return false;
  // Mixing happens under the lock, so the device cannot finish closing mid-pull; other helpers
  // wait until the pull ends, including a waiting pull.
  open_pulled_device->pull(out, frames, wait);
  return true;
}

bool sound_device_opened() {
  return real_device_opened;
}

namespace {

// Threads of the process whose name begins with `prefix`.
std::size_t threads_named(const std::string& prefix) {
  std::size_t count = 0;
  std::error_code error;
  // With the error_code overload an unreadable /proc gives an empty loop and a count of 0 instead
  // of throwing.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.starts_with(prefix)) ++count;
  }
  return count;
}

}  // namespace

std::size_t live_streams() {
  return threads_named("tavu-decode");
}

std::size_t open_sdl_devices() {
  return threads_named("SDLAudioP");
}

}  // namespace tavu::audio
