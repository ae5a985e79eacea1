// Every reader over every real-world sample of the peer tag libraries: many are broken on purpose,
// and each must read without a crash, a hang or a read past the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "info/ape.h"
#include "info/asf.h"
#include "info/flac.h"
#include "info/id3v1.h"
#include "info/id3v2.h"
#include "info/mpeg_header.h"
#include "info/ogg_vorbis.h"
#include "info/read_song_info.h"
#include "info/reader_tables.h"

namespace tavu {
namespace {

std::vector<std::string> corpus_files() {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TAVU_PEER_CORPUS, error)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  return files;
}

struct Reader {
  const char* name;
  bool (*read)(const std::string& path, SongInfo& info);
};

bool whole_song_info(const std::string& path, SongInfo& info) {
  info = read_song_info(path, {.pause_between_readers = false});
  return true;
}

const Reader kReaders[] = {
    {"read_ape_info", read_ape_info},
    {"read_asf_info", read_asf_info},
    {"read_flac_info", read_flac_info},
    {"read_id3v1_tag", read_id3v1_tag},
    {"read_id3v2_tag", read_id3v2_tag},
    {"read_mpeg_header", read_mpeg_header},
    {"read_ogg_vorbis_info", read_ogg_vorbis_info},
    {"read_song_info", whole_song_info},
};

void PrintTo(const Reader& reader, std::ostream* out) {
  *out << reader.name;
}

class PeerCorpus : public ::testing::TestWithParam<Reader> {};

TEST_P(PeerCorpus, ReadsEverySampleCleanly) {
  auto files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no peer corpus at " << TAVU_PEER_CORPUS;
  load_reader_tables();
  for (const auto& path : files) {
    SCOPED_TRACE(path);
    SongInfo info;
    GetParam().read(path, info);
    EXPECT_TRUE(info.spare_text.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, PeerCorpus, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavu
