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

}  // namespace tavu::test
