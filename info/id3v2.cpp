#include "info/id3v2.h"

#include "platform/runtime/numbered_file.h"

namespace tavu {

std::int64_t id3v2_tag_size(const std::string& path) {
  NumberedFile file(path);
  ByteSet header = file.read(10);
  if (bytes_left_part(header, 3) != to_bytes("ID3")) return 0;
  return bytes_read_synchsafe(header, 7) + 10;
}

}  // namespace tavu
