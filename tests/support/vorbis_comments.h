// The Vorbis comment block shared by FLAC and Ogg Vorbis fixtures: vendor, count, comments.
#pragma once

#include <initializer_list>
#include <string_view>

#include "tests/support/byte_builder.h"

namespace tavu::test {

inline ByteSet vorbis_comments(std::string_view vendor,
                               std::initializer_list<std::string_view> comments) {
  ByteBuilder b;
  b.u32le(vendor.size()).text(vendor).u32le(comments.size());
  for (auto comment : comments) b.u32le(comment.size()).text(comment);
  return b;
}

}  // namespace tavu::test
