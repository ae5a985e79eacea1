#include "platform/audio/sdl_output.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "platform/audio/tick_wait.h"

namespace tavu::audio {

constinit Seam<void()> device_callback_seam;

namespace {

// About 46 ms at 44.1 kHz. The sound server wakes the device thread a few times per block, so the
// block's length sets most of the CPU spent while playing (512 frames cost 2.5 times as much in
// all, 2048 frames half as much again as 4096). A block is also what may play ahead of a start:
// SDL opens a device paused and can hand on one block of silence before it is let run.
constexpr Uint16 kDeviceFrames = 2048;

// The longest a start's first block waits for its decoders, on the tick count.
constexpr std::uint32_t kStartWaitMs = 100;

// SDL keeps an error text per thread and frees it only on threads of its own. Devices are also
// opened and closed on the output's watch thread, so the text goes once the call is done.
struct ForgetThreadState {
  ~ForgetThreadState() { SDL_TLSCleanup(); }
};

}  // namespace

std::unique_ptr<SdlOutput> SdlOutput::open(int device, Mixer& mixer) {
  ForgetThreadState forget;
  // The player handles its own signals.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  const char* driver = SDL_GetCurrentAudioDriver();
  const char* name = device > 0 ? SDL_GetAudioDeviceName(device - 1, 0) : nullptr;
  if (driver == nullptr || std::strcmp(driver, "dummy") == 0 || (device > 0 && name == nullptr)) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlOutput> output(new SdlOutput(0, mixer));
  SDL_AudioSpec wanted{};
  wanted.freq = mixer.rate();
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kDeviceFrames;
  wanted.callback = &SdlOutput::fill;
  wanted.userdata = output.get();
  // No changes allowed: SDL converts to whatever the device takes.
  output->device_ = SDL_OpenAudioDevice(name, 0, &wanted, nullptr, 0);
  if (output->device_ == 0) {
    output.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return output;
  }
  // Never paused by SDL: the callback itself holds still while the output rests.
  SDL_PauseAudioDevice(output->device_, 0);
  return output;
}

SdlOutput::~SdlOutput() {
  ForgetThreadState forget;
  if (device_ == 0) return;
  {
    // SDL takes the callback's lock before it stops the device's thread.
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  wake_.notify_all();
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlOutput::set_running(bool running) {
  {
    std::lock_guard lock(mutex_);
    running_ = running;
  }
  wake_.notify_all();
}

bool SdlOutput::lost() const {
  return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}

void SdlOutput::fill(void* self, unsigned char* bytes, int length) {
  if (auto* entered = device_callback_seam.get()) entered();
  auto& output = *static_cast<SdlOutput*>(self);
  bool starting = false;
  {
    std::unique_lock lock(output.mutex_);
    starting = !output.running_;
    output.wake_.wait(lock, [&] { return output.running_ || output.closing_; });
    if (output.closing_) {
      std::memset(bytes, 0, static_cast<std::size_t>(length));
      return;
    }
  }
  const std::size_t frames = static_cast<std::size_t>(length) / (2 * sizeof(std::int16_t));
  // A start's decoders have barely begun: the block waits a little for them rather than playing
  // silence ahead of the song for a whole block; a decoder stuck in a read does not hold it.
  if (starting) wait_on_ticks(kStartWaitMs, [&] { return output.mixer_.ready(frames); });
  output.mixer_.mix(reinterpret_cast<std::int16_t*>(bytes), frames);
}

}  // namespace tavu::audio
