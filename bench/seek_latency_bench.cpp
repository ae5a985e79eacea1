// Seek latency of the audio library: the time from BASS_ChannelSetPosition on a playing stream to
// the first mixed sample of the new place, the median and worst of 20 seeks spread over the file.
// The stream plays on a stand-in device that mixes 64 frames at a time as fast as it is asked,
// without waiting for the decoder, so the figure is the library's own and not a device period.
//
//   tavu-seek-bench [FILE...]
//
// Without files it makes a one-minute sweep as MP3, FLAC, Ogg Vorbis and WMA (ffmpeg) and as a
// 22,050 Hz mono VBR MP3 (lame), and takes the Monkey's Audio fixture. Goals: within 2 ms; Monkey's
// Audio 35 ms (its frames hold up to 73728 samples, decoded from the frame's start up to the
// place).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/audio/audio_library.h"
#include "tests/support/audio_tap.h"
#include "tests/support/encoders.h"

namespace {

using tavu::StreamHandle;
using Clock = std::chrono::steady_clock;

constexpr int kSeeks = 20;
constexpr std::size_t kDeviceFrames = 64;
constexpr double kGiveUpMs = 1000;

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Mixes until the stream's position passes `bytes`; false when it does not within a second.
bool mix_past(StreamHandle stream, std::int64_t bytes) {
  std::vector<std::int16_t> mixed(2 * kDeviceFrames);
  auto start = Clock::now();
  while (tavu::BASS_ChannelGetPosition(stream) <= bytes) {
    if (milliseconds_since(start) > kGiveUpMs) return false;
    tavu::audio::pull_mixed(mixed.data(), kDeviceFrames, false);
  }
  return true;
}

// Milliseconds of each seek, sorted; empty when the file does not open.
std::vector<double> seek_latencies(const std::string& path) {
  std::vector<double> latencies;
  StreamHandle stream = tavu::BASS_StreamCreateFile(0, path, 0, 0, 0);
  if (stream == 0) return latencies;
  std::int64_t length = tavu::BASS_ChannelGetLength(stream);
  tavu::BASS_ChannelPlay(stream, 1);
  if (!mix_past(stream, 0)) return latencies;
  for (int seek = 0; seek < kSeeks; ++seek) {
    // Places spread over the file, visited out of order; rounded down to a whole frame of up to
    // eight channels.
    double share = ((seek * 7) % kSeeks + 0.5) / kSeeks;
    std::int64_t target = static_cast<std::int64_t>(share * static_cast<double>(length)) / 16 * 16;
    auto start = Clock::now();
    tavu::BASS_ChannelSetPosition(stream, static_cast<std::uint64_t>(target));
    latencies.push_back(mix_past(stream, target) ? milliseconds_since(start) : kGiveUpMs);
  }
  tavu::BASS_StreamFree(stream);
  std::sort(latencies.begin(), latencies.end());
  return latencies;
}

// A one-minute sweep in each format ffmpeg writes, in `folder`, and as a low-rate MP3.
std::vector<std::string> make_files(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  for (const char* extension : {"mp3", "flac", "ogg", "wma"}) {
    std::string path = (folder / (std::string("sweep.") + extension)).string();
    if (tavu::test::make_sweep(path, 60)) files.push_back(path);
  }
  // Small frames: a seek reaches many of them back for the bit reservoir.
  std::string wav = (folder / "sweep-22050-mono.wav").string();
  std::string low_rate = (folder / "sweep-22050-mono-v5.mp3").string();
  if (tavu::test::make_sweep(wav, 60, 22050, 1) &&
      tavu::test::run_quietly("lame --quiet -V 5 " + tavu::test::shell_quote(wav) + " " +
                              tavu::test::shell_quote(low_rate))) {
    files.push_back(low_rate);
  }
  files.push_back(TAVU_APE_FIXTURE);
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tavu-seek-bench-" + std::to_string(getpid()));
  std::vector<std::string> files(argv + 1, argv + argc);
  if (files.empty()) {
    std::filesystem::create_directories(folder);
    files = make_files(folder);
  }
  const tavu::ScopedSeam device(tavu::audio::device_opener_seam,
                                tavu::audio::device_stand_in(true));
  tavu::BASS_Init(-1, 44100, 0, nullptr, nullptr);
  for (const std::string& path : files) {
    std::vector<double> latencies = seek_latencies(path);
    if (latencies.empty()) {
      std::printf("%s: cannot be played\n", path.c_str());
      continue;
    }
    std::printf("%-40s seek to first mixed sample, median / worst of %d: %6.2f / %6.2f ms\n",
                std::filesystem::path(path).filename().c_str(), kSeeks,
                latencies[latencies.size() / 2], latencies.back());
  }
  tavu::BASS_Free();
  std::filesystem::remove_all(folder);
  return 0;
}
