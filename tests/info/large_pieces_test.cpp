// Ordinary files that hold large pieces: long padding, cover pictures over the bound of one piece,
// several large covers. The bounds that stop a hostile file must cost none of them its texts, its
// stream values or its last cover. The pieces' bodies are the holes of sparse files.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "info/read_song_info.h"
#include "info/reader_limits.h"
#include "info/reader_tables.h"
#include "tests/support/byte_builder.h"
#include "tests/support/hostile_files.h"
#include "tests/support/id3_builders.h"
#include "tests/support/temp_file.h"

namespace tavu {
namespace {

using test::ByteBuilder;
using test::SparseFile;

constexpr std::int64_t kMiB = std::int64_t{1} << 20;
constexpr std::int64_t kMB = 1'000'000;

// Pieces laid one after the other: each a head of written bytes and a hole of `hole` bytes.
struct Laid {
  ByteSet head;
  std::int64_t hole = 0;
};

SparseFile lay_out(const std::vector<Laid>& pieces) {
  SparseFile file;
  for (const Laid& piece : pieces) {
    file.pieces.push_back({file.size, piece.head});
    file.size += std::ssize(piece.head) + piece.hole;
  }
  return file;
}

// --- MP3 -----------------------------------------------------------------------------------------

constexpr std::int64_t kAudioBytes = 2 * kMB;  // MPEG 1 Layer III, 128 kbps: 125 seconds

ByteSet text_frames() {
  return ByteBuilder()
      .bytes(test::id3v2_frame(3, "TIT2", test::local_text_payload("Title")))
      .bytes(test::id3v2_frame(3, "TPE1", test::local_text_payload("Artist")))
      .bytes(test::id3v2_frame(3, "TALB", test::local_text_payload("Album")));
}

// The head of a version 3 APIC frame whose picture data, `bytes` long, starts with `marker`.
ByteSet cover_head(std::int64_t bytes, std::string_view marker) {
  ByteSet fields = ByteBuilder().u8(0).text("image/jpeg").u8(0).u8(3).u8(0).text(marker);
  return ByteBuilder()
      .text("APIC")
      .u32be(fields.size() - marker.size() + bytes)
      .u16be(0)
      .bytes(fields);
}

// An MP3 whose ID3v2 tag holds the covers (each followed by its hole), then the text frames, then
// `padding` zero bytes; the audio follows the tag.
SparseFile mp3(const std::vector<std::int64_t>& covers, std::int64_t padding) {
  std::vector<Laid> pieces{{}};
  std::int64_t tag = 0;
  for (std::size_t i = 0; i < covers.size(); ++i) {
    std::string marker = "cover " + std::to_string(i + 1);
    Laid cover{cover_head(covers[i], marker), covers[i] - std::ssize(marker)};
    tag += std::ssize(cover.head) + cover.hole;
    pieces.push_back(cover);
  }
  pieces.push_back({text_frames(), padding});
  tag += std::ssize(text_frames()) + padding;
  pieces.front().head = ByteBuilder().text("ID3").u8(3).u8(0).u8(0).synchsafe32(tag);
  pieces.push_back({ByteBuilder().bytes({0xFF, 0xFB, 0x90, 0x40}), kAudioBytes - 4});
  return lay_out(pieces);
}

// --- Ogg Vorbis ----------------------------------------------------------------------------------

// The packet data of a page: the packet goes on past it unless `ends`.
ByteSet ogg_page_head(std::uint8_t flags, std::uint32_t sequence, int full_segments,
                      std::optional<std::uint8_t> last_segment) {
  ByteBuilder b;
  b.text("OggS").u8(0).u8(flags).u64le(0).u32le(7).u32le(sequence).u32le(0);
  b.u8(full_segments + (last_segment ? 1 : 0)).fill(full_segments, 255);
  if (last_segment) b.u8(*last_segment);
  return b;
}

// An Ogg Vorbis stream whose comment packet holds a picture comment of `picture_comment` bytes
// before the title, artist and album, over as many full pages as it takes.
SparseFile ogg(std::int64_t picture_comment) {
  ByteSet identification =
      ByteBuilder().text("\x01vorbis").u32le(0).u8(2).u32le(44100).zeros(12).u8(0xB8).u8(1);
  std::vector<Laid> pieces{{ByteBuilder().bytes(ogg_page_head(2, 0, 0, 30)).bytes(identification)}};

  ByteBuilder texts;
  for (std::string_view comment : {"TITLE=Title", "ARTIST=Artist", "ALBUM=Album"}) {
    texts.u32le(comment.size()).text(comment);
  }
  texts.u8(1);  // the framing bit
  ByteSet before = ByteBuilder()
                       .text("\x03vorbis")
                       .u32le(1)
                       .text("v")
                       .u32le(4)
                       .u32le(picture_comment)
                       .text("METADATA_BLOCK_PICTURE=");
  // The picture's hole runs on over pages of as many full segments as it fills; the page that
  // ends it carries the texts too.
  constexpr std::int64_t kPageData = 255 * 255;
  std::int64_t hole = picture_comment - 23;
  std::int64_t first_hole = kPageData - std::ssize(before);
  pieces.push_back({ByteBuilder().bytes(ogg_page_head(0, 1, 255, {})).bytes(before), first_hole});
  hole -= first_hole;
  std::uint32_t sequence = 2;
  while (hole >= 255) {
    std::int64_t segments = std::min<std::int64_t>(255, hole / 255);
    pieces.push_back(
        {ogg_page_head(1, sequence++, static_cast<int>(segments), {}), segments * 255});
    hole -= segments * 255;
  }
  std::int64_t last = hole + std::ssize(texts.build());
  pieces.push_back({ogg_page_head(1, sequence, static_cast<int>(last / 255), last % 255), hole});
  pieces.push_back({texts.build()});
  return lay_out(pieces);
}

// --- WMA -----------------------------------------------------------------------------------------

ByteSet asf_descriptor(std::u16string_view name, std::uint16_t type, const ByteSet& value,
                       std::uint16_t length) {
  ByteSet encoded_name = ByteBuilder().utf16le(name).u16le(0);
  return ByteBuilder()
      .u16le(encoded_name.size())
      .bytes(encoded_name)
      .u16le(type)
      .u16le(length)
      .bytes(value);
}

// A WMA whose extended content description holds a WM/Picture of `picture` bytes (its 16-bit
// value length cut short, as writers store a large one), then the album's title.
SparseFile wma(std::int64_t picture) {
  ByteSet album_text = ByteBuilder().utf16le(u"Album").u16le(0);
  ByteSet album = asf_descriptor(u"WM/AlbumTitle", 0, album_text, album_text.size());
  ByteSet fields = ByteBuilder().u8(3).u32le(picture).utf16le(u"image/jpeg").u32le(0);
  ByteSet cover = asf_descriptor(u"WM/Picture", 1, fields, (fields.size() + picture) & 0xFFFF);
  std::int64_t object = 24 + 2 + std::ssize(cover) + picture + std::ssize(album);
  ByteSet head = ByteBuilder()
                     .bytes({0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA,
                             0x00, 0x62, 0xCE, 0x6C})  // Header Object
                     .u64le(30 + object)
                     .u32le(1)
                     .bytes({0x01, 0x02})
                     .bytes({0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11, 0x97, 0xF0, 0x00, 0xA0,
                             0xC9, 0x5E, 0xA8, 0x50})  // Extended Content Description
                     .u64le(object)
                     .u16le(2)
                     .bytes(cover);
  return lay_out({{head, picture}, {album}});
}

// --- The shapes ----------------------------------------------------------------------------------

struct Shape {
  const char* name;
  const char* file_name;
  SparseFile file;
  bool with_artist;          // the WMA holds the album alone
  std::int64_t picture = 0;  // bytes of the cover kept
  std::string picture_head;  // what the kept cover starts with
};

std::vector<Shape> shapes() {
  return {
      {"9 MiB of ID3v2 padding", "padding9.mp3", mp3({}, 9 * kMiB), true, 0, ""},
      {"16 MiB of ID3v2 padding", "padding16.mp3", mp3({}, 16 * kMiB), true, 0, ""},
      {"a 40 MB cover before the texts", "cover40.mp3", mp3({40 * kMB}, 1024), true, 0, ""},
      {"a 70 MB cover before the texts", "cover70.mp3", mp3({70 * kMB}, 1024), true, 0, ""},
      {"two 20 MB covers before the texts", "covers20.mp3", mp3({20 * kMB, 20 * kMB}, 1024), true,
       20 * kMB, "cover 2"},
      {"four 16 MB covers before the texts", "covers16.mp3",
       mp3({16 * kMB, 16 * kMB, 16 * kMB, 16 * kMB}, 1024), true, 16 * kMB, "cover 4"},
      // Only the last cover is kept, so only it is read: the others would spend the budget.
      {"four 20 MB covers before the texts", "covers20x4.mp3",
       mp3({20 * kMB, 20 * kMB, 20 * kMB, 20 * kMB}, 1024), true, 20 * kMB, "cover 4"},
      {"a 35 MB picture comment before the title", "picture.ogg", ogg(35 * kMB), true, 0, ""},
      {"a 40 MB picture before the album", "picture.wma", wma(40 * kMB), false, 0, ""},
  };
}

class LargePieces : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { load_reader_tables(); }
  SongInfo read(const char* name, const SparseFile& file) {
    std::string path = (dir_.path() / name).string();
    EXPECT_TRUE(test::write_sparse_file(path, file)) << name;
    return read_song_info(path, {.pause_between_readers = false});
  }
  test::TempDir dir_;
};

TEST_F(LargePieces, KeepTheTextsAndTheLastCoverBehindThem) {
  for (const Shape& shape : shapes()) {
    SongInfo info = read(shape.file_name, shape.file);
    if (shape.with_artist) {
      EXPECT_EQ(info.title, "Title") << shape.name;
      EXPECT_EQ(info.artist, "Artist") << shape.name;
    }
    EXPECT_EQ(info.album, "Album") << shape.name;
    EXPECT_EQ(std::ssize(info.picture), shape.picture) << shape.name;
    EXPECT_EQ(as_text_view(bytes_left_part(info.picture, std::ssize(shape.picture_head))),
              shape.picture_head)
        << shape.name;
  }
}

// However much of the tag lies before it, the first MPEG frame gives the stream's values: the
// same as behind a tag of no padding at all.
TEST_F(LargePieces, KeepTheMpegStreamValuesBehindTheTag) {
  SongInfo plain = read("plain.mp3", mp3({}, 0));
  ASSERT_EQ(plain.bit_rate, "128");
  ASSERT_EQ(plain.duration, "02:05");
  for (const Shape& shape : shapes()) {
    if (!std::string_view(shape.file_name).ends_with(".mp3")) continue;
    SongInfo info = read(shape.file_name, shape.file);
    EXPECT_EQ(info.bit_rate, plain.bit_rate) << shape.name;
    EXPECT_EQ(info.sample_rate, plain.sample_rate) << shape.name;
    EXPECT_EQ(info.channels, plain.channels) << shape.name;
    EXPECT_EQ(info.format, plain.format) << shape.name;
    EXPECT_EQ(info.duration, plain.duration) << shape.name;
  }
}

}  // namespace
}  // namespace tavu
