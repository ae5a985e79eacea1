// The song information readers against TagLib, in one process over the same files: microseconds
// per file and the bytes each reads per file, for MP3, FLAC, Ogg Vorbis and WMA.
//
//   taskset -c 2 tavu-readers-bench [--files N] [--rounds R] [--dir DIR]
//
// The files (N per format, 400 by default) are made with the Debian encoders into DIR (default
// a folder under /tmp, kept for later runs). After one warm-up pass, each round reads every file
// once with each library, the two alternating file by file so a drift of the machine's speed
// touches both alike; the figures are the medians over the rounds. Bytes read are the growth of
// the process's read count (rchar of /proc/self/io) across one call.
//
// Goal: ours at most 0.5 x TagLib's time on every format, and never more bytes read.
//
// Then files whose headers claim gigabytes, made as sparse files in DIR and removed after: a 3 GB
// MP3 whose APEv2 tag claims the whole file, a WMA of 3 GB apparent size whose picture claims 3 GB,
// and files of many pieces, each within what one block, frame, picture or object may be, that
// together claim gigabytes (FLAC comment blocks full of vendor strings or stating billions of
// comments, WMA pictures and objects, ID3v2 frames with an APEv2 tag, Ogg comment pages, and
// texts of bytes that are no UTF-8). Each library reads each once in a child process of its own;
// printed are the seconds and the child's peak resident memory above that of a child that reads
// nothing; a read still going after two minutes is stopped and shown as "> 120".
// Goal: ours within 1 s and 100 MB on each, ahead of TagLib.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include "bench/reader_corpus.h"
#include "info/read_song_info.h"
#include "info/reader_tables.h"
#include "tests/support/hostile_files.h"

namespace {

using Clock = std::chrono::steady_clock;

// Keeps what a reader found alive, so no part of the reading can be optimised away.
std::size_t g_sink = 0;

void read_ours(const std::string& path) {
  tavu::SongInfo info = tavu::read_song_info(path, {.pause_between_readers = false});
  g_sink += info.title.size() + info.artist.size() + info.album.size() + info.duration.size() +
            info.picture.size();
}

void read_taglib(const std::string& path) {
  TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Average);
  if (file.isNull()) return;
  if (TagLib::Tag* tag = file.tag()) {
    g_sink += tag->title().size() + tag->artist().size() + tag->album().size();
  }
  if (TagLib::AudioProperties* properties = file.audioProperties()) {
    g_sink += static_cast<std::size_t>(properties->lengthInSeconds());
  }
}

using Read = void (*)(const std::string&);

// The process's count of bytes returned by read calls so far.
class ReadCounter {
 public:
  ReadCounter() : fd_(::open("/proc/self/io", O_RDONLY | O_CLOEXEC)) {
    // Reading the counter adds its own bytes: measure that once and take it off every delta.
    long long first = now();
    overhead_ = now() - first;
  }
  ~ReadCounter() {
    if (fd_ >= 0) ::close(fd_);
  }
  long long now() const {
    char text[512];
    ssize_t got = fd_ < 0 ? -1 : ::pread(fd_, text, sizeof text - 1, 0);
    if (got <= 0) return 0;
    text[got] = '\0';
    const char* at = std::strstr(text, "rchar:");
    return at ? std::atoll(at + 6) : 0;
  }
  long long bytes_of(Read read, const std::string& path) const {
    long long before = now();
    read(path);
    return now() - before - overhead_;
  }

 private:
  int fd_;
  long long overhead_ = 0;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

struct Figures {
  double ours_us = 0, taglib_us = 0;
  double ours_bytes = 0, taglib_bytes = 0;
};

Figures measure(const std::vector<std::string>& paths, int rounds, const ReadCounter& counter) {
  Figures f;
  for (const auto& path : paths) {  // warm the page cache and both libraries
    read_ours(path);
    read_taglib(path);
  }
  for (const auto& path : paths) {
    f.ours_bytes += static_cast<double>(counter.bytes_of(read_ours, path));
    f.taglib_bytes += static_cast<double>(counter.bytes_of(read_taglib, path));
  }
  std::vector<double> ours_rounds, taglib_rounds;
  for (int round = 0; round < rounds; ++round) {
    Clock::duration ours{}, taglib{};
    for (std::size_t i = 0; i < paths.size(); ++i) {
      auto timed = [&](Read read, Clock::duration& total) {
        auto start = Clock::now();
        read(paths[i]);
        total += Clock::now() - start;
      };
      // Alternate which goes first, so neither always finds the other's traces in the caches.
      if ((i + static_cast<std::size_t>(round)) % 2 == 0) {
        timed(read_ours, ours);
        timed(read_taglib, taglib);
      } else {
        timed(read_taglib, taglib);
        timed(read_ours, ours);
      }
    }
    auto per_file = [&](Clock::duration d) {
      return std::chrono::duration<double, std::micro>(d).count() /
             static_cast<double>(paths.size());
    };
    ours_rounds.push_back(per_file(ours));
    taglib_rounds.push_back(per_file(taglib));
  }
  f.ours_us = median(ours_rounds);
  f.taglib_us = median(taglib_rounds);
  f.ours_bytes /= static_cast<double>(paths.size());
  f.taglib_bytes /= static_cast<double>(paths.size());
  return f;
}

// A read that takes longer is stopped there; its figures are those of the moment it stopped.
constexpr unsigned kChildSeconds = 120;

struct ChildFigures {
  double seconds = 0;
  long peak_kb = 0;  // the child's peak resident memory
  bool stopped = false;
};

// Reads `path` in a child process, so that a reader's memory peak is measured alone.
ChildFigures read_in_child(Read read, const std::string& path) {
  auto start = Clock::now();
  pid_t child = ::fork();
  if (child == 0) {
    ::alarm(kChildSeconds);
    if (read) read(path);
    ::_exit(0);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return {};
  return {std::chrono::duration<double>(Clock::now() - start).count(), usage.ru_maxrss,
          WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM};
}

std::string seconds_text(const ChildFigures& f) {
  char text[32];
  std::snprintf(text, sizeof text, f.stopped ? "> %.0f" : "%.3f", f.seconds);
  return text;
}

// Three ID3v2 text frames (title, artist, album) of `bytes` bytes 0x80 each: no UTF-8, so each
// byte would become a three-byte U+FFFD.
tavu::test::SparseFile mp3_of_texts_that_are_no_utf8(std::uint32_t bytes) {
  tavu::test::ByteBuilder tag;
  std::uint32_t body = 3 * (10 + 1 + bytes);
  tag.text("ID3").u8(3).u8(0).u8(0).synchsafe32(body);
  for (const char* id : {"TIT2", "TPE1", "TALB"})
    tag.text(id).u32be(1 + bytes).u16be(0).u8(3).fill(bytes, 0x80);
  const tavu::ByteSet& bytes_of_tag = tag.build();
  return tavu::test::head_and_tail(bytes_of_tag,
                                   static_cast<std::int64_t>(bytes_of_tag.size()) + 4096);
}

void measure_claiming_files(const std::string& dir) {
  namespace t = tavu::test;
  constexpr std::int64_t kSize = std::int64_t{3} << 30;
  constexpr std::uint32_t kMostTag = 32 << 20;
  struct Shape {
    const char* label;
    const char* name;
    t::SparseFile file;
  };
  // clang-format off
  const Shape shapes[] = {
      {"MP3 whose APEv2 tag claims the whole 3 GB", "ape-claims-all.mp3",
       t::head_and_tail({}, kSize, t::ape_footer(0x7FFFFFFF))},
      {"WMA of 3 GB whose picture claims 3 GB", "picture-claims-3gb.wma",
       t::head_and_tail(t::asf_header_with_picture_of(0xC0000000), kSize + (std::int64_t{200} << 20))},
      {"FLAC of 64 blocks of 16 MB vendor strings", "vendors-64.flac", t::flac_vendor_blocks(64)},
      {"FLAC of 4096 blocks of 16 MB vendor strings", "vendors-4096.flac",
       t::flac_vendor_blocks(4096)},
      {"FLAC of 4096 blocks counting 2G comments", "counts-4096.flac",
       t::flac_comment_count_blocks(4096)},
      {"WMA of 32 pictures of 32 MB", "pictures-32.wma", t::asf_pictures(32, kMostTag)},
      {"WMA of 16384 objects of 16 MB", "objects-16384.wma", t::asf_objects(16384, 16 << 20)},
      {"MP3: 32 ID3v2 frames of 1 MB, 32 MB APEv2", "frames-32.mp3",
       t::mp3_of_many_frames(32, 1 << 20, kMostTag)},
      {"Ogg: 1000 pages of empty comments", "comments-1000.ogg", t::ogg_comment_pages(1000)},
      {"MP3: 3 texts of 10 MB bytes 0x80", "texts-0x80.mp3",
       mp3_of_texts_that_are_no_utf8(10 << 20)},
  };
  // clang-format on
  long idle_kb = read_in_child(nullptr, "").peak_kb;
  std::printf("\n%-44s %9s %9s %10s %10s\n", "files whose headers claim gigabytes", "ours s",
              "TagLib s", "ours MB", "TagLib MB");
  for (const auto& shape : shapes) {
    const std::string path = dir + "/" + shape.name;
    if (!t::write_sparse_file(path, shape.file)) {
      std::fprintf(stderr, "could not write %s\n", path.c_str());
      continue;
    }
    ChildFigures ours = read_in_child(read_ours, path);
    ChildFigures taglib = read_in_child(read_taglib, path);
    std::remove(path.c_str());
    std::printf("%-44s %9s %9s %10.1f %10.1f\n", shape.label, seconds_text(ours).c_str(),
                seconds_text(taglib).c_str(), static_cast<double>(ours.peak_kb - idle_kb) / 1024,
                static_cast<double>(taglib.peak_kb - idle_kb) / 1024);
    std::fflush(stdout);
  }
}

int usage() {
  std::fprintf(stderr, "usage: tavu-readers-bench [--files N] [--rounds R] [--dir DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int files = 400;
  int rounds = 7;
  std::string dir = "/tmp/tavu-readers-bench";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return usage();
    if (arg == "--files") {
      files = std::atoi(argv[++i]);
    } else if (arg == "--rounds") {
      rounds = std::atoi(argv[++i]);
    } else if (arg == "--dir") {
      dir = argv[++i];
    } else {
      return usage();
    }
  }
  if (files <= 0 || rounds <= 0) return usage();

  auto corpus = tavu::bench::make_reader_corpus(dir, files);
  if (corpus.empty()) {
    std::fprintf(stderr, "could not make the files (ffmpeg, lame, flac and oggenc are needed)\n");
    return 1;
  }
  tavu::load_reader_tables();
  ReadCounter counter;
  std::printf("%-5s %6s %10s %10s %7s %12s %12s\n", "", "files", "ours us", "TagLib us", "ratio",
              "ours bytes", "TagLib bytes");
  for (const auto& format : corpus) {
    Figures f = measure(format.paths, rounds, counter);
    std::printf("%-5s %6zu %10.1f %10.1f %7.2f %12.0f %12.0f\n", format.format.c_str(),
                format.paths.size(), f.ours_us, f.taglib_us, f.ours_us / f.taglib_us, f.ours_bytes,
                f.taglib_bytes);
  }
  measure_claiming_files(dir);
  return g_sink == 0;  // nothing read at all means the files were not there
}
