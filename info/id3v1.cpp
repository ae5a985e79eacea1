#include "info/id3v1.h"

#include "platform/runtime/numbered_file.h"

namespace tavu {

std::int64_t id3v1_tag_size(const std::string& path) {
  NumberedFile file(path);
  if (!file.seek(SeekBase::end, -128)) return 0;
  return file.read(3) == to_bytes("TAG") ? 128 : 0;
}

}  // namespace tavu
