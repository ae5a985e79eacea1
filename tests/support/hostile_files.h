// Files made to trip a reader that trusts what a file states.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/byte_builder.h"

namespace tavu::test {

// 80 bytes of WavPack: a block header, then an APEv2 tag whose one text field claims 1.1 GB. A
// reader that believes the field reserves the gigabyte.
inline ByteSet wavpack_with_a_huge_tag_field() {
  ByteBuilder file;
  file.text("wvpk").u32le(0x4EAE).u16le(0x410).u16le(0).u32le(44100).u32le(0).u32le(44100);
  file.u32le(0x04BC1805).u32le(0xB559EB7A);
  file.u32le(0x45000000).u32le(0).text("Title").u8(0).text("abcd");
  std::size_t items = file.size() - 32;
  file.text("APETAGEX").u32le(2000).u32le(items + 32).u32le(1).u32le(0).zeros(8);
  return file.build();
}

// An APEv2 footer, the last 32 bytes of a file, whose tag reaches back `tag_size` bytes from the
// file's end (the footer included). At 0x7FFFFFFF, the most the field states, a sparse file of
// gigabytes behind it is "all tag".
inline ByteSet ape_footer(std::uint32_t tag_size) {
  return ByteBuilder().text("APETAGEX").u32le(2000).u32le(tag_size).zeros(16).build();
}

// The start of a WMA file: a Header Object whose extended content description holds a WM/Picture
// of `picture_bytes` bytes, the object stating room for it. The picture itself is not here: in a
// sparse file of gigabytes after these bytes, it is the file's hole.
inline ByteSet asf_header_with_picture_of(std::uint32_t picture_bytes) {
  ByteSet name = ByteBuilder().utf16le(u"WM/Picture").u16le(0).build();
  // Picture type, data length, MIME type, empty description; the 16-bit value length cannot state
  // such a picture, so it states its most.
  ByteSet value = ByteBuilder().u8(3).u32le(picture_bytes).utf16le(u"image/jpeg").u32le(0).build();
  ByteSet descriptors = ByteBuilder()
                            .u16le(1)
                            .u16le(name.size())
                            .bytes(name)
                            .u16le(1)
                            .u16le(0xFFFF)
                            .bytes(value)
                            .build();
  std::uint64_t object_size = 24 + descriptors.size() + std::uint64_t{picture_bytes};
  return ByteBuilder()
      .bytes({0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62,
              0xCE, 0x6C})  // Header Object
      .u64le(30 + object_size)
      .u32le(1)
      .bytes({0x01, 0x02})
      .bytes({0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11, 0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E,
              0xA8, 0x50})  // Extended Content Description Object
      .u64le(object_size)
      .bytes(descriptors)
      .build();
}

// A file of many pieces, each within what one tag, block, frame or object may be, that together
// claim far more: only the pieces' headers are written, what they state lies in the holes of a
// sparse file of `size` bytes.
struct SparsePiece {
  std::int64_t at;
  ByteSet bytes;
};
struct SparseFile {
  std::int64_t size = 0;
  std::vector<SparsePiece> pieces;
};

inline SparseFile head_and_tail(const ByteSet& head, std::int64_t size, const ByteSet& tail = {}) {
  return {size, {{0, head}, {size - static_cast<std::int64_t>(tail.size()), tail}}};
}

// False when the file could not be written.
inline bool write_sparse_file(const std::string& path, const SparseFile& file) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool written = ::ftruncate(fd, file.size) == 0;
  for (const auto& piece : file.pieces) {
    written = written && ::pwrite(fd, piece.bytes.data(), piece.bytes.size(), piece.at) ==
                             static_cast<ssize_t>(piece.bytes.size());
  }
  ::close(fd);
  return written;
}

// FLAC metadata of `count` Vorbis comment blocks, each as long as a block can be (16 MB), whose
// data starts with `head` and ends with `tail`, the rest of it the hole; the last one flagged last.
inline SparseFile flac_comment_blocks(int count, const ByteSet& head, const ByteSet& tail) {
  constexpr std::int64_t kLength = 0xFFFFFF;
  SparseFile file{4 + count * (4 + kLength), {{0, to_bytes("fLaC")}}};
  for (int i = 0; i < count; ++i) {
    std::uint8_t type = i + 1 == count ? 0x84 : 0x04;
    std::int64_t at = 4 + i * (4 + kLength);
    file.pieces.push_back({at, ByteBuilder().u8(type).u24be(kLength).bytes(head).build()});
    file.pieces.push_back({at + 4 + kLength - std::ssize(tail), tail});
  }
  return file;
}

// Blocks whose vendor string fills them.
inline SparseFile flac_vendor_blocks(int count) {
  return flac_comment_blocks(count, ByteBuilder().u32le(0xFFFFFF - 8).build(),
                             ByteBuilder().u32le(0).build());
}

// Blocks that each state 2 billion comments: the zero bytes of the hole read as empty ones.
inline SparseFile flac_comment_count_blocks(int count) {
  return flac_comment_blocks(count, ByteBuilder().u32le(0).u32le(0x7FFFFFFF).build(), {});
}

// A WMA whose extended content description holds `count` WM/Pictures of `picture_bytes` each,
// each value's 16-bit length cut short as writers do for large pictures.
inline SparseFile asf_pictures(int count, std::uint32_t picture_bytes) {
  ByteSet name = ByteBuilder().utf16le(u"WM/Picture").u16le(0).build();
  ByteSet value = ByteBuilder().u8(3).u32le(picture_bytes).utf16le(u"image/jpeg").u32le(0).build();
  ByteSet descriptor =
      ByteBuilder().u16le(name.size()).bytes(name).u16le(1).u16le(0xFFFF).bytes(value).build();
  std::int64_t each = static_cast<std::int64_t>(descriptor.size()) + picture_bytes;
  std::int64_t object_size = 24 + 2 + count * each;
  SparseFile file;
  file.size = 30 + object_size;
  file.pieces.push_back(
      {0, ByteBuilder()
              .bytes({0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00,
                      0x62, 0xCE, 0x6C})  // Header Object
              .u64le(file.size)
              .u32le(1)
              .bytes({0x01, 0x02})
              .bytes({0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11, 0x97, 0xF0, 0x00, 0xA0, 0xC9,
                      0x5E, 0xA8, 0x50})  // Extended Content Description Object
              .u64le(object_size)
              .u16le(count)
              .build()});
  for (int i = 0; i < count; ++i) file.pieces.push_back({30 + 24 + 2 + i * each, descriptor});
  return file;
}

// A WMA whose Header Object holds `count` objects of `object_bytes` each, of a kind no reader
// reads: a walk over them costs only their headers.
inline SparseFile asf_objects(int count, std::int64_t object_bytes) {
  SparseFile file;
  file.size = 30 + count * object_bytes;
  file.pieces.push_back({0, ByteBuilder()
                                .bytes({0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9,
                                        0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C})
                                .u64le(file.size)
                                .u32le(count)
                                .bytes({0x01, 0x02})
                                .build()});
  for (int i = 0; i < count; ++i) {
    file.pieces.push_back(
        {30 + i * object_bytes, ByteBuilder().fill(16, 0xAB).u64le(object_bytes).build()});
  }
  return file;
}

// An MP3 with an ID3v2 tag of `count` title frames of `frame_bytes` each (the text in the hole)
// and, at its end, an APEv2 tag of `ape_bytes`.
inline SparseFile mp3_of_many_frames(int count, std::uint32_t frame_bytes,
                                     std::uint32_t ape_bytes) {
  std::int64_t tag = count * (10 + std::int64_t{frame_bytes});
  SparseFile file;
  file.size = 10 + tag + ape_bytes;
  file.pieces.push_back({0, ByteBuilder().text("ID3").u8(3).u8(0).u8(0).synchsafe32(tag).build()});
  for (int i = 0; i < count; ++i) {
    file.pieces.push_back({10 + i * (10 + std::int64_t{frame_bytes}),
                           ByteBuilder().text("TIT2").u32be(frame_bytes).u16be(0).build()});
  }
  file.pieces.push_back({file.size - 32, ape_footer(ape_bytes)});
  return file;
}

// An Ogg Vorbis stream whose comment packet states 2 billion comments and runs on over `pages`
// full pages, the zero bytes of their data reading as empty comments.
inline SparseFile ogg_comment_pages(int pages) {
  auto page = [](int segments, std::uint8_t last, std::uint8_t flags) {
    ByteBuilder b;
    b.text("OggS").u8(0).u8(flags).u64le(0).u32le(1).u32le(0).u32le(0);
    return b.u8(segments).fill(segments - 1, 255).u8(last);
  };
  ByteSet identification =
      ByteBuilder().text("\x01vorbis").u32le(0).u8(2).u32le(44100).zeros(12).u8(0xB8).u8(1).build();
  ByteSet first = page(1, 30, 2).bytes(identification).build();
  constexpr std::int64_t kPageData = 255 * 255;
  std::int64_t page_size = 27 + 255 + kPageData;
  SparseFile file;
  file.size = static_cast<std::int64_t>(first.size()) + pages * page_size;
  file.pieces.push_back({0, first});
  for (int i = 0; i < pages; ++i) {
    ByteBuilder header = page(255, 255, i == 0 ? 0 : 1);
    if (i == 0) header.text("\x03vorbis").u32le(0).u32le(0x7FFFFFFF);
    file.pieces.push_back(
        {static_cast<std::int64_t>(first.size()) + i * page_size, header.build()});
  }
  return file;
}

}  // namespace tavu::test
