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
#include "tests/support/temp_file.h"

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

// Samples of tags as real taggers write them, read in full as the peer libraries read them.
TEST(PeerCorpusSamples, ReadLikeThePeersReadThem) {
  if (!std::filesystem::exists(TAVU_PEER_CORPUS)) GTEST_SKIP() << "no peer corpus";
  load_reader_tables();
  struct Case {
    const char* sample;
    const char* read_as;  // the name the player would see: tag-only samples as MP3 files
    const char* expected;
  } cases[] = {
      {"taglib/005411.id3", "a.mp3",  // version 4 with plain frame sizes
       "Donovan|Sunshine Superman|Sunshine Superman|1|1966|"},
      {"mutagen/issue_21.id3", "a.mp3",  // the extended-header flag without the header
       "FatBoy Slim|Punk To Funk|Better Living Through Chemistr|9|1996|"},
      {"taglib/unsynch.id3", "a.mp3",  // version 3, unsynchronised
       "Nina Simone|My babe just cares for me|100% Jazz|03||"},
      {"taglib/unsynch24.id3", "a.mp3", "|Hi||||"},  // version 4, an unsynchronised frame
      {"mutagen/multipage-setup.ogg", "a.ogg",       // the last page also continues a packet
       "UVERworld|Burst|Timeless|7|2006|00:04"},
      {"mutagen/52-too-short-block-size.flac", "a.flac",  // the comments run past their block
       "Tunng|Mother's Daughter|Mother's Daughter and Other Songs|1|2004|03:22"},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    std::string path = (dir.path() / c.read_as).string();
    std::filesystem::copy_file(std::filesystem::path(TAVU_PEER_CORPUS) / c.sample, path,
                               std::filesystem::copy_options::overwrite_existing);
    SongInfo info = read_song_info(path, {.pause_between_readers = false});
    std::string tag_only = std::string(c.read_as).ends_with(".mp3") ? "" : info.duration;
    EXPECT_EQ(info.artist + "|" + info.title + "|" + info.album + "|" + info.track + "|" +
                  info.year + "|" + tag_only,
              c.expected);
  }
}

}  // namespace
}  // namespace tavu
