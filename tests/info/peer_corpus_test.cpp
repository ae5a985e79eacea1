// Every reader over every real-world sample of the peer tag libraries: many are broken on purpose,
// and each must read without a crash, a hang or a read past the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "info/ape.h"
#include "info/mpeg_header.h"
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

TEST(PeerCorpus, EveryReaderReadsEverySampleCleanly) {
  auto files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "no peer corpus at " << TAVU_PEER_CORPUS;
  load_reader_tables();
  ReadOptions no_pause{.pause_between_readers = false};
  for (const auto& path : files) {
    SCOPED_TRACE(path);
    SongInfo info = read_song_info(path, no_pause);
    EXPECT_TRUE(info.spare_text.empty());
    for (auto reader : {read_ape_info, read_mpeg_header}) {
      SongInfo alone;
      reader(path, alone);
    }
  }
}

}  // namespace
}  // namespace tavu
