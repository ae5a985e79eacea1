#include "info/read_song_info.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "info/reader_tables.h"
#include "tests/support/child_process.h"
#include "tests/support/encoders.h"
#include "tests/support/id3_builders.h"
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

TEST_F(ReadSongInfo, FifosAndDevicesReadAsFilesThatCannotBeOpened) {
  // Opening a FIFO for reading waits for a writer: the read runs in a child with a deadline, so
  // a regression fails the test instead of hanging the suite.
  std::string fifo_dir = (dir_.path() / "fifos").string();
  std::filesystem::create_directory(fifo_dir);
  for (const char* extension : {".mp3", ".ape", ".flac", ".ogg", ".wma"}) {
    std::string fifo = fifo_dir + "/song" + extension;
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string device = (dir_.path() / (std::string("zero") + extension)).string();
    std::filesystem::create_symlink("/dev/zero", device);
    SongInfo expected;
    if (std::string_view(extension) == ".mp3") expected.duration = "00:00";
    for (const auto& path : {fifo, device}) {
      EXPECT_TRUE(test::passes_in_child_within(60, [&] {
        return read_song_info(path) == expected;
      })) << path;
    }
  }
}

TEST_F(ReadSongInfo, Mp3PlayTimeFromARealEncoder) {
  std::string path = (dir_.path() / "tone.mp3").string();
  ASSERT_TRUE(test::make_tone(path, 3.5, 44100, 2, "-c:a libmp3lame -b:a 128k"));
  EXPECT_EQ(read_song_info(path).duration, "00:03");
}

// An MP3 file of an ID3v2 tag (if any), a few audio-like bytes and an ID3v1 tag (if any).
ByteSet tagged_mp3(const ByteSet& id3v2_body, const ByteSet& id3v1) {
  test::ByteBuilder file;
  if (!id3v2_body.empty()) file.bytes(test::id3v2_tag(3, id3v2_body));
  return file.fill(200, 0xFF).bytes(id3v1).build();
}

TEST_F(ReadSongInfo, Id3v1TakesOverWhenId3v2HasNoTitle) {
  auto frame = [](const char* id, const char* text) {
    return test::id3v2_frame(3, id, test::local_text_payload(text));
  };
  ByteSet untitled = test::ByteBuilder()
                         .bytes(frame("TPE1", "V2 artist"))
                         .bytes(frame("TALB", "V2 album"))
                         .bytes(frame("TCOM", "V2 composer"))
                         .bytes(frame("TCON", "V2 genre"));
  ByteSet titled = test::ByteBuilder().bytes(untitled).bytes(frame("TIT2", "V2 title"));
  ByteSet id3v1 = test::id3v1_tag({.title = "V1 title",
                                   .album = "V1 album",
                                   .year = "1999",
                                   .comment = "V1 comment",
                                   .track = 4,
                                   .genre = 255});

  SongInfo untitled_v1 = read_song_info(dir_.write("a.mp3", tagged_mp3(untitled, id3v1)));
  SongInfo titled_v1 = read_song_info(dir_.write("b.mp3", tagged_mp3(titled, id3v1)));
  SongInfo only_v1 = read_song_info(dir_.write("c.mp3", tagged_mp3({}, id3v1)));

  // Without a title the ID3v1 fields win, an empty one emptying the member, and the rest of the
  // ID3v2 tag stays; with one the ID3v2 tag is all; without ID3v2 the ID3v1 tag is all.
  struct Row {
    std::string SongInfo::*member;
    const char* untitled_v1;
    const char* titled_v1;
    const char* only_v1;
  };
  const Row rows[] = {
      {&SongInfo::title, "V1 title", "V2 title", "V1 title"},
      {&SongInfo::artist, "", "V2 artist", ""},
      {&SongInfo::album, "V1 album", "V2 album", "V1 album"},
      {&SongInfo::year, "1999", "", "1999"},
      {&SongInfo::comment, "V1 comment", "", "V1 comment"},
      {&SongInfo::track, "4", "", "4"},
      {&SongInfo::genre, "V2 genre", "V2 genre", ""},
      {&SongInfo::composer, "V2 composer", "V2 composer", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(untitled_v1.*row.member, row.untitled_v1);
    EXPECT_EQ(titled_v1.*row.member, row.titled_v1);
    EXPECT_EQ(only_v1.*row.member, row.only_v1);
  }
}

}  // namespace
}  // namespace tavu
