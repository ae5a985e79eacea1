// Feeds arbitrary bytes, as a file, to every tag and stream-header reader. Built with libFuzzer
// (clang); see fuzz/CMakeLists.txt.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "info/ape.h"
#include "info/asf.h"
#include "info/flac.h"
#include "info/id3v1.h"
#include "info/id3v2.h"
#include "info/mpeg_header.h"
#include "info/ogg_vorbis.h"
#include "info/reader_tables.h"

namespace {

using Reader = bool (*)(const std::string&, tavu::SongInfo&);
constexpr Reader kReaders[] = {
    tavu::read_ape_info,  tavu::read_asf_info,    tavu::read_flac_info,
    tavu::read_id3v1_tag, tavu::read_id3v2_tag,   tavu::read_mpeg_header,
    tavu::read_ogg_vorbis_info,
};

// One in-memory file for the whole run; each input replaces its contents.
int input_file() {
  static int fd = memfd_create("fuzz-input", 0);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavu::load_reader_tables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fd = input_file();
  if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
    return 0;
  }
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  for (Reader read : kReaders) {
    tavu::SongInfo info;
    read(path, info);
  }
  return 0;
}
