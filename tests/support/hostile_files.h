// Files made to trip a reader that trusts what a file states.
#pragma once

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

}  // namespace tavu::test
