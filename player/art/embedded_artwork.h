// The artwork files as the build embedded them (made by tavu-embed-artwork).
#pragma once

#include <cstddef>

namespace tavu {

struct EmbeddedFile {
  const char* name;
  const unsigned char* bytes;
  std::size_t size;
};

extern const EmbeddedFile kEmbeddedArtwork[];
extern const std::size_t kEmbeddedArtworkCount;

}  // namespace tavu
