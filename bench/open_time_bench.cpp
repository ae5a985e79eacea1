// The audio layer's open time: how long BASS_StreamCreateFile takes to return for files of 1, 10
// and 60 minutes in each format the player plays, and, for files whose length must be counted, how
// far the length given at open is from the counted one and when the stream's thread has it.
//
//   tavu-open-bench [WORK_FOLDER]      (default: tavu-open-bench in the temporary folder)
//
// The files are a tone made at run time by Debian's encoders (ffmpeg; jmac for Monkey's Audio,
// skipped when it is not installed) and kept in the work folder, so a later run starts at once;
// the first run takes a few minutes to make them. Files are read from the page cache.
//
// Then the same for files of 2 GiB holding a long region of zeros (sparse, so they cost no disk):
// 100 KB of MP3 and then zeros, as a download that has not arrived leaves it, and files of zeros
// alone; most of them do not open, but opening must return as soon as for a normal file.
//
// Goal: a median open time within 5 ms whatever the length, and whatever the file holds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_library.h"
#include "tests/support/encoders.h"

namespace {

using tavu::StreamHandle;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 15;
constexpr int kMinutes[] = {1, 10, 60};
constexpr double kSettleTimeoutSeconds = 10;

struct Kind {
  const char* name;
  const char* file;  // name and extension
  // ffmpeg's codec arguments; empty for Monkey's Audio, which jmac encodes from a WAV file.
  const char* codec;
  bool counted;  // states no length: its packets are counted
};

const Kind kKinds[] = {
    {"MP3 CBR, Info frame", "cbr-info.mp3", "-c:a libmp3lame -b:a 128k", false},
    {"MP3 CBR, no info frame", "cbr-plain.mp3", "-c:a libmp3lame -b:a 128k -write_xing 0", true},
    {"MP3 VBR, Xing frame", "vbr-xing.mp3", "-c:a libmp3lame -q:a 2", false},
    {"MP3 VBR, no info frame", "vbr-plain.mp3", "-c:a libmp3lame -q:a 2 -write_xing 0", true},
    {"FLAC", "tone.flac", "-c:a flac", false},
    {"Ogg Vorbis", "tone.ogg", "-c:a libvorbis -q:a 4", false},
    {"WMA", "tone.wma", "-c:a wmav2 -b:a 128k", false},
    {"Monkey's Audio", "tone.ape", "", false},
};

// The file of `kind` lasting `minutes` in `folder`, made when missing; "" when it cannot be made.
std::string file_of(const std::filesystem::path& folder, const Kind& kind, int minutes) {
  std::string name = std::to_string(minutes) + "min-" + kind.file;
  std::string path = (folder / name).string();
  if (std::filesystem::exists(path)) return path;
  // Made under another name first, so an interrupted run leaves no short file behind.
  std::string partial = (folder / ("partial-" + name)).string();
  constexpr double kSecondsPerMinute = 60;
  bool made = false;
  if (*kind.codec != '\0') {
    made = tavu::test::make_tone(partial, minutes * kSecondsPerMinute, 44100, 2, kind.codec);
  } else {
    std::string wav = path + ".wav";
    made = tavu::test::make_tone(wav, minutes * kSecondsPerMinute) &&
           tavu::test::run_quietly("jmac c2 " + tavu::test::shell_quote(wav) + " " +
                                   tavu::test::shell_quote(partial));
    std::filesystem::remove(wav);
  }
  if (!made) return "";
  std::filesystem::rename(partial, path);
  return path;
}

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct OpenFigures {
  double median_ms = -1;
  double worst_ms = -1;
  bool opened = false;
};

OpenFigures open_times(const std::string& path) {
  std::vector<double> times;
  bool opened = false;
  for (int round = 0; round < kRounds; ++round) {
    auto start = Clock::now();
    StreamHandle stream = tavu::BASS_StreamCreateFile(0, path, 0, 0, 0);
    times.push_back(milliseconds_since(start));
    opened = stream != 0;
    tavu::BASS_StreamFree(stream);
  }
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.back(), opened};
}

void print_figures(const OpenFigures& figures) {
  std::printf("  %6.2f (%6.2f)", figures.median_ms, figures.worst_ms);
}

// The files of 2 GiB with a region of zeros, made in `folder` when missing, beside a normal file.
void print_zero_regions(const std::filesystem::path& folder, const std::string& normal) {
  constexpr std::int64_t kFileBytes = std::int64_t{2048} << 20;
  std::string sound = (folder / "100kb.mp3").string();
  if (!std::filesystem::exists(sound) &&
      !tavu::test::make_tone(sound, 6.5, 44100, 2, "-c:a libmp3lame -b:a 128k -write_xing 0")) {
    std::printf("  no encoder\n");
    return;
  }
  struct Shape {
    const char* name;
    const char* file;
    bool sound_first;
  };
  const Shape shapes[] = {
      {"100 KB of MP3, then zeros", "then-zeros.mp3", true},
      {"zeros, .mp3", "zeros.mp3", false},
      {"zeros, .flac", "zeros.flac", false},
  };
  std::printf("  %-28s", "normal: 1 min MP3, counted");
  print_figures(open_times(normal));
  std::printf("\n");
  for (const Shape& shape : shapes) {
    std::string path = (folder / shape.file).string();
    if (!std::filesystem::exists(path)) {
      if (shape.sound_first) {
        std::filesystem::copy_file(sound, path);
      } else {
        std::ofstream{path};
      }
      std::filesystem::resize_file(path, kFileBytes);
    }
    OpenFigures figures = open_times(path);
    std::printf("  %-28s", shape.name);
    print_figures(figures);
    std::printf("  %s\n", figures.opened ? "opens" : "does not open");
    std::fflush(stdout);
  }
}

// For a file whose length is counted on the stream's thread: the length given at open less the
// counted one, in seconds of sound, and the milliseconds from opening until the counted one is
// given. Nothing when the length does not change.
void print_settling(const std::string& name, int minutes, const std::string& path) {
  StreamHandle stream = tavu::BASS_StreamCreateFile(0, path, 0, 0, 0);
  auto start = Clock::now();
  std::int64_t at_open = tavu::BASS_ChannelGetLength(stream);
  std::int64_t length = at_open;
  while (length == at_open && milliseconds_since(start) < kSettleTimeoutSeconds * 1000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    length = tavu::BASS_ChannelGetLength(stream);
  }
  double settled_ms = milliseconds_since(start);
  tavu::BASS_StreamFree(stream);
  if (length == at_open) return;
  constexpr double kBytesPerSecond = 44100 * 4;
  std::printf("  %-24s %2d min: estimate off by %+7.2f s, counted after %6.1f ms\n", name.c_str(),
              minutes, static_cast<double>(at_open - length) / kBytesPerSecond, settled_ms);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path folder = argc > 1
                                     ? std::filesystem::path(argv[1])
                                     : std::filesystem::temp_directory_path() / "tavu-open-bench";
  std::filesystem::create_directories(folder);
  if (tavu::BASS_Init(0, 44100, 0, nullptr, nullptr) != 1) return 1;  // the null output

  std::printf("BASS_StreamCreateFile, median (worst) of %d opens, ms; goal: median <= 5\n",
              kRounds);
  std::printf("  %-24s", "");
  for (int minutes : kMinutes) std::printf("      %2d min     ", minutes);
  std::printf("\n");
  for (const Kind& kind : kKinds) {
    std::printf("  %-24s", kind.name);
    for (int minutes : kMinutes) {
      std::string path = file_of(folder, kind, minutes);
      OpenFigures figures = path.empty() ? OpenFigures{} : open_times(path);
      if (!figures.opened) {
        std::printf("  %14s", path.empty() ? "no encoder" : "does not open");
      } else {
        print_figures(figures);
      }
      std::fflush(stdout);
    }
    std::printf("\n");
  }

  std::printf("\nFiles of 2 GiB with a region of zeros, median (worst) of %d opens, ms:\n",
              kRounds);
  print_zero_regions(folder, file_of(folder, kKinds[1], 1));

  std::printf("\nLengths counted on the stream's thread:\n");
  for (const Kind& kind : kKinds) {
    for (int minutes : kMinutes) {
      std::string path = kind.counted ? file_of(folder, kind, minutes) : "";
      if (!path.empty()) print_settling(kind.name, minutes, path);
    }
  }
  tavu::BASS_Free();
  return 0;
}
