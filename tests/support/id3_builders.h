// ID3v2 and ID3v1 tags built in a test, so a fixture reads like the tag's layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/byte_builder.h"

namespace tavu::test {

// One frame in the layout of its major version: a 3-byte id and 24-bit size below 3; a 4-byte id,
// a 32-bit size (synchsafe in 4) and two flag bytes from 3 on.
inline ByteSet id3v2_frame(int major, std::string_view id, const ByteSet& payload,
                           std::uint16_t flags = 0) {
  ByteBuilder b;
  b.text(id);
  if (major < 3) {
    b.u24be(payload.size());
  } else if (major == 4) {
    b.synchsafe32(static_cast<std::uint32_t>(payload.size()));
  } else {
    b.u32be(payload.size());
  }
  if (major >= 3) b.u16be(flags);
  return b.bytes(payload).build();
}

// The bytes with a zero byte put after every FF that a reader could take for the start of an
// MPEG sync (FF followed by E0 or more) or of an unsynchronised pair (FF 00), and after a last FF.
inline ByteSet unsynchronised(const ByteSet& bytes) {
  ByteSet out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    if (bytes[i] == 0xFF && (i + 1 == bytes.size() || bytes[i + 1] >= 0xE0 || bytes[i + 1] == 0))
      out.push_back(0);
  }
  return out;
}

// The 10-byte header and `body`; the header states the body's size unless `declared` is given.
inline ByteSet id3v2_tag(int major, const ByteSet& body, std::uint8_t flags = 0,
                         std::optional<std::uint32_t> declared = {}) {
  return ByteBuilder()
      .text("ID3")
      .u8(major)
      .u8(0)
      .u8(flags)
      .synchsafe32(declared.value_or(static_cast<std::uint32_t>(body.size())))
      .bytes(body)
      .build();
}

// A text payload in encoding 0 (local text).
inline ByteSet local_text_payload(std::string_view text) {
  return ByteBuilder().u8(0).text(text).build();
}

struct Id3v1Fields {
  std::string title{};
  std::string artist{};
  std::string album{};
  std::string year{};
  std::string comment{};
  std::uint8_t track = 0;
  std::uint8_t genre = 255;
};

// A 128-byte ID3v1.1 tag; each field is zero-padded (or cut) to its width.
inline ByteSet id3v1_tag(const Id3v1Fields& f) {
  ByteBuilder b;
  b.text("TAG");
  auto field = [&b](const std::string& text, std::size_t width) {
    b.text(std::string_view(text).substr(0, width));
    if (text.size() < width) b.zeros(width - text.size());
  };
  field(f.title, 30);
  field(f.artist, 30);
  field(f.album, 30);
  field(f.year, 4);
  field(f.comment, 28);
  return b.u8(0).u8(f.track).u8(f.genre).build();
}

}  // namespace tavu::test
