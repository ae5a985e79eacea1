// Feeds arbitrary bytes, as a file, to the song information readers. Built with libFuzzer (clang)
// once per target (how to build and run them: the README). TAVU_FUZZ_TARGET names the target:
//   song_info  read_song_info as the player calls it: the input's last byte chooses the file's
//              extension, the bytes before it are the file, so the dispatch and the MP3 chain run;
//   ape, asf, flac, id3v1, id3v2, mpeg, ogg  one reader on the whole input.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "info/ape.h"
#include "info/asf.h"
#include "info/flac.h"
#include "info/id3v1.h"
#include "info/id3v2.h"
#include "info/mpeg_header.h"
#include "info/ogg_vorbis.h"
#include "info/read_song_info.h"
#include "info/reader_tables.h"

namespace {

using Reader = bool (*)(const std::string&, tavu::SongInfo&);

struct Target {
  std::string_view name;
  Reader read;  // null: read_song_info
};

constexpr Target kTargets[] = {
    {"song_info", nullptr},           {"ape", tavu::read_ape_info},
    {"asf", tavu::read_asf_info},     {"flac", tavu::read_flac_info},
    {"id3v1", tavu::read_id3v1_tag},  {"id3v2", tavu::read_id3v2_tag},
    {"mpeg", tavu::read_mpeg_header}, {"ogg", tavu::read_ogg_vorbis_info},
};

// The five the player reads, one in other letter case, and one it does not.
constexpr std::string_view kExtensions[] = {".mp3", ".ape",  ".flac", ".ogg",
                                            ".wma", ".FLAC", ".txt"};

const Target* g_target = nullptr;
int g_fd = -1;                  // one in-memory file for the whole run; each input replaces it
std::filesystem::path g_names;  // a folder of names with each extension, all for that file

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const auto& target : kTargets) {
    if (target.name == TAVU_FUZZ_TARGET) g_target = &target;
  }
  g_fd = memfd_create("fuzz-input", 0);
  char folder[] = "/tmp/tavu-fuzz-XXXXXX";
  if (g_target == nullptr || g_fd < 0 || mkdtemp(folder) == nullptr) {
    std::fprintf(stderr, "cannot set up the fuzz target %s\n", TAVU_FUZZ_TARGET);
    std::exit(1);
  }
  g_names = folder;
  std::string file = "/proc/self/fd/" + std::to_string(g_fd);
  for (auto extension : kExtensions) {
    std::filesystem::create_symlink(file, g_names / ("input" + std::string(extension)));
  }
  std::atexit([] { std::filesystem::remove_all(g_names); });
  tavu::load_reader_tables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string path = g_names / "input.mp3";
  if (g_target->read == nullptr) {
    if (size == 0) return 0;
    path = g_names / ("input" + std::string(kExtensions[data[--size] % std::size(kExtensions)]));
  }
  if (ftruncate(g_fd, 0) != 0 || pwrite(g_fd, data, size, 0) != static_cast<ssize_t>(size)) {
    return 0;
  }
  if (g_target->read == nullptr) {
    tavu::read_song_info(path, {.pause_between_readers = false});
  } else {
    tavu::SongInfo info;
    g_target->read(path, info);
  }
  return 0;
}
