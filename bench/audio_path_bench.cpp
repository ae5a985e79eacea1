// The audio layer's cost, for each file given: the time to open it, the CPU time its decode,
// resample and mix path takes per minute of sound (run as fast as it goes, on the null output
// on a stand-in device that mixes only when pulled), the same for plain FFmpeg decoding of the
// file, and the time from BASS_ChannelPlay to the first mixed sample on the clocked null output.
//
//   tavu-audio-bench FILE...
//
// Goals: the layer's path at most 1.3 x plain decoding; first sound within 50 ms.
//
// Both figures count the CPU time of every thread of the process. On a shared or virtual machine
// the processors may run at very different speeds; pinning the run to one of them
// (taskset -c N tavu-audio-bench ...) makes the two figures comparable.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/audio/audio_library.h"
#include "platform/ffmpeg/ffmpeg_setup.h"
#include "tests/support/audio_tap.h"

namespace {

using tavu::StreamHandle;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 3;
constexpr int kLatencyRounds = 10;

double process_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double milliseconds_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU seconds of decoding the file's best audio stream with nothing else done to the frames;
// the seconds of sound go to `sound_seconds`. Negative when the file cannot be decoded.
double plain_decoding_cpu(const std::string& path, double* sound_seconds) {
  double start = process_cpu_seconds();
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) != 0) return -1;
  const AVCodec* codec = nullptr;
  int index = -1;
  AVCodecContext* context = nullptr;
  if (avformat_find_stream_info(format, nullptr) >= 0 &&
      (index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0)) >= 0) {
    context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[index]->codecpar);
    if (avcodec_open2(context, codec, nullptr) < 0) avcodec_free_context(&context);
  }
  if (context == nullptr) {
    avformat_close_input(&format);
    return -1;
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::int64_t samples = 0;
  bool input = true;
  while (true) {
    int received = avcodec_receive_frame(context, frame);
    if (received == 0) {
      samples += frame->nb_samples;
      continue;
    }
    if (received != AVERROR(EAGAIN) || !input) break;
    if (av_read_frame(format, packet) < 0) {
      input = false;
      avcodec_send_packet(context, nullptr);
      continue;
    }
    if (packet->stream_index == index) avcodec_send_packet(context, packet);
    av_packet_unref(packet);
  }
  *sound_seconds = static_cast<double>(samples) / context->sample_rate;
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  avformat_close_input(&format);
  return process_cpu_seconds() - start;
}

struct PathFigures {
  double open_ms = 0;
  double cpu_seconds = 0;  // opening included, as in plain decoding
};

// Opens the file and mixes it to its end as fast as the decoder goes.
bool layer_path(const std::string& path, PathFigures* figures) {
  const tavu::ScopedSeam device(tavu::audio::device_opener_seam,
                                tavu::audio::device_stand_in(true));
  tavu::BASS_Init(-1, 44100, 0, nullptr, nullptr);
  auto open_start = Clock::now();
  double cpu_start = process_cpu_seconds();
  StreamHandle stream = tavu::BASS_StreamCreateFile(0, path, 0, 0, 0);
  figures->open_ms = milliseconds_since(open_start);
  if (stream != 0) {
    std::int64_t length = tavu::BASS_ChannelGetLength(stream);
    tavu::BASS_ChannelPlay(stream, 1);
    std::vector<std::int16_t> mixed(2 * 4410);
    while (tavu::BASS_ChannelGetPosition(stream) < length - 1) {
      tavu::audio::pull_mixed(mixed.data(), 4410);
    }
    figures->cpu_seconds = process_cpu_seconds() - cpu_start;
    tavu::BASS_StreamFree(stream);
  }
  tavu::BASS_Free();
  return stream != 0;
}

// Milliseconds from BASS_ChannelPlay to the first sample the clocked null output mixes (the
// stream's position moves).
double first_sound_ms(const std::string& path) {
  tavu::BASS_Init(0, 44100, 0, nullptr, nullptr);
  StreamHandle stream = tavu::BASS_StreamCreateFile(0, path, 0, 0, 0);
  double elapsed = -1;
  if (stream != 0) {
    auto start = Clock::now();
    tavu::BASS_ChannelPlay(stream, 1);
    while (milliseconds_since(start) < 1000) {
      if (tavu::BASS_ChannelGetPosition(stream) > 0) {
        elapsed = milliseconds_since(start);
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    tavu::BASS_StreamFree(stream);
  }
  tavu::BASS_Free();
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
    return 2;
  }
  tavu::set_up_ffmpeg();  // the plain decoding runs under the layer's settings
  for (int i = 1; i < argc; ++i) {
    std::string path = argv[i];
    double plain = 1e9;
    double sound_seconds = 0;
    for (int round = 0; round < kRounds; ++round) {
      plain = std::min(plain, plain_decoding_cpu(path, &sound_seconds));
    }
    PathFigures best;
    best.cpu_seconds = 1e9;
    bool opened = true;
    for (int round = 0; round < kRounds && opened; ++round) {
      PathFigures figures;
      opened = layer_path(path, &figures);
      if (figures.cpu_seconds < best.cpu_seconds) best = figures;
    }
    if (!opened || plain < 0 || sound_seconds <= 0) {
      std::printf("%s: cannot be decoded\n", path.c_str());
      continue;
    }
    std::vector<double> latencies;
    for (int round = 0; round < kLatencyRounds; ++round) latencies.push_back(first_sound_ms(path));
    std::sort(latencies.begin(), latencies.end());
    double minutes = sound_seconds / 60;
    std::printf("%s (%.1f s of sound)\n", path.c_str(), sound_seconds);
    std::printf("  open (headers, packet count where needed): %8.1f ms\n", best.open_ms);
    std::printf("  layer decode-resample-mix, CPU per minute: %8.1f ms\n",
                best.cpu_seconds * 1000 / minutes);
    std::printf("  plain FFmpeg decoding, CPU per minute:     %8.1f ms\n", plain * 1000 / minutes);
    std::printf("  ratio (goal <= 1.3):                       %8.2f\n", best.cpu_seconds / plain);
    std::printf("  play to first mixed sample, median / worst of %d: %.1f / %.1f ms (goal <= 50)\n",
                kLatencyRounds, latencies[latencies.size() / 2], latencies.back());
  }
  return 0;
}
