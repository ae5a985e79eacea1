#include "info/read_song_info.h"

#include <gtest/gtest.h>

#include "info/reader_tables.h"
#include "tests/support/encoders.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

class ReadSongInfo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_reader_tables(); }
  test::TempDir dir_;
};

TEST_F(ReadSongInfo, ExtensionsOutsideTheFiveGiveAnEmptyRecord) {
  for (const char* name : {"a.mp3.bak", "a.mp3 ", "a.flc", "mp3", "x"}) {
    std::string path = dir_.write(name, ByteSet(64, 0xFF));
    EXPECT_EQ(read_song_info(path), SongInfo{}) << name;
  }
}

TEST_F(ReadSongInfo, Mp3WithoutHeaderOrTagTakesTheMediaLengthOrZero) {
  // Neither a tag nor anything a media probe can read: "00:00".
  std::string junk = dir_.write("junk.Mp3", ByteSet(100, 0));
  EXPECT_EQ(read_song_info(junk).duration, "00:00");
  // A missing file too.
  EXPECT_EQ(read_song_info((dir_.path() / "missing.MP3").string()).duration, "00:00");
}

TEST_F(ReadSongInfo, Mp3PlayTimeFromARealEncoder) {
  std::string path = (dir_.path() / "tone.mp3").string();
  ASSERT_TRUE(test::make_tone(path, 3.5, 44100, 2, "-c:a libmp3lame -b:a 128k"));
  EXPECT_EQ(read_song_info(path).duration, "00:03");
}

}  // namespace
}  // namespace tavu
