// ID3 tags as real encoders write them: ffmpeg (ID3v2.3, ID3v2.4, ID3v1) and lame.
#include <gtest/gtest.h>

#include <string>

#include "info/id3v1.h"
#include "info/id3v2.h"
#include "info/read_song_info.h"
#include "info/reader_tables.h"
#include "platform/runtime/files.h"
#include "tests/support/encoders.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

using test::shell_quote;

// The reader tables are loaded once for the suite, before any reader runs; SetUp makes a fresh
// 16x16 red PNG for each test, which the readers must give back byte for byte as the picture.
class EncodedId3 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_reader_tables(); }

  void SetUp() override {
    cover_ = (dir_.path() / "cover.png").string();
    ASSERT_TRUE(
        test::run_quietly("ffmpeg -nostdin -y -v error -f lavfi -i color=c=red:s=16x16 "
                          "-frames:v 1 " +
                          shell_quote(cover_)));
  }

  // A two-second tone with tags, the cover as attached picture and an ID3v1 tag, by ffmpeg.
  std::string ffmpeg_mp3(int id3v2_version) {
    // Naming the file by version keeps the two files apart in the directory.
    std::string path = (dir_.path() / ("v" + std::to_string(id3v2_version) + ".mp3")).string();
    std::string command =
        "ffmpeg -nostdin -y -v error -f lavfi -i sine=frequency=440:duration=2 -i " +
        shell_quote(cover_) +
        " -map 0 -map 1 -c:a libmp3lame -c:v copy -metadata:s:v 'comment=Cover (front)'"
        " -metadata title=中文歌 -metadata artist=Artist -metadata album=专辑"
        " -metadata genre=Rock -metadata track=7 -metadata date=2009 -metadata composer=Comp"
        " -metadata 'copyright=(c) me' -metadata encoded_by=Enc -metadata 'comment=Nice one'"
        " -id3v2_version " +
        std::to_string(id3v2_version) + " -write_id3v1 1 " + shell_quote(path);
    // EXPECT rather than ASSERT: ASSERT needs a function returning void, and this one returns the
    // path.
    EXPECT_TRUE(test::run_quietly(command));
    return path;
  }

  test::TempDir dir_;
  std::string cover_;
};

TEST_F(EncodedId3, FfmpegId3v2AndId3v1) {
  for (int version : {3, 4}) {
    SCOPED_TRACE(version);
    std::string path = ffmpeg_mp3(version);
    SongInfo v2;
    ASSERT_TRUE(read_id3v2_tag(path, v2));
    SongInfo v1;
    ASSERT_TRUE(read_id3v1_tag(path, v1));
    // An ID3v1 tag always takes 128 bytes at the file's end.
    EXPECT_EQ(id3v1_tag_size(path), 128);

    // ffmpeg keeps the comment in a user text frame, which is not read, and from version 4 on the
    // date in a recording-time frame, which stands in for the year frame.
    struct Row {
      // A pointer to member lets each row name one member and check it against both records.
      std::string SongInfo::*member;
      std::string id3v2;
      std::string id3v1;
    };
    const Row rows[] = {
        {&SongInfo::title, "中文歌", "中文歌"}, {&SongInfo::artist, "Artist", "Artist"},
        {&SongInfo::album, "专辑", "专辑"},     {&SongInfo::genre, "Rock", "Rock"},
        {&SongInfo::track, "7", "7"},           {&SongInfo::year, "2009", "2009"},
        {&SongInfo::comment, "", "Nice one"},   {&SongInfo::composer, "Comp", ""},
        {&SongInfo::copyright, "(c) me", ""},   {&SongInfo::format, "Enc", ""},
    };
    for (const auto& row : rows) {
      EXPECT_EQ(v2.*row.member, row.id3v2);
      EXPECT_EQ(v1.*row.member, row.id3v1);
    }
    EXPECT_EQ(v2.picture, file_load(cover_));

    // read_song_info runs the readers together; the play time comes from the audio stream, 2 s.
    SongInfo whole = read_song_info(path);
    EXPECT_EQ(whole.title, "中文歌");
    EXPECT_EQ(whole.duration, "00:02");
  }
}

TEST_F(EncodedId3, LameUtf16CommentAndPicture) {
  std::string wav = (dir_.path() / "tone.wav").string();
  std::string path = (dir_.path() / "lame.mp3").string();
  ASSERT_TRUE(test::make_tone(wav, 1, 44100, 2));
  // LANG=C.UTF-8 makes lame take the Chinese arguments as UTF-8, and --id3v2-utf16 has it write
  // the text frames in UTF-16.
  ASSERT_TRUE(
      test::run_quietly("LANG=C.UTF-8 lame --quiet --id3v2-utf16 --add-id3v2"
                        " --tt 中文 --ta Artist --tc 评论 --tn 3 --ti " +
                        shell_quote(cover_) + " " + shell_quote(wav) + " " + shell_quote(path)));
  SongInfo info;
  ASSERT_TRUE(read_id3v2_tag(path, info));
  EXPECT_EQ(info.title, "中文");
  EXPECT_EQ(info.artist, "Artist");
  EXPECT_EQ(info.comment, "评论");
  EXPECT_EQ(info.track, "3");
  EXPECT_EQ(info.picture, file_load(cover_));
}

}  // namespace
}  // namespace tavu
