/*
 * Looks up the build's embedded artwork table by name and hands out each piece as a byte array.
 * Each accessor builds its array in a function-local static on first call and keeps it for the
 * program's life, so each name is searched for once at most.
 */
#include "player/art/artwork.h"

#include <array>
#include <string>

#include "player/art/embedded_artwork.h"

namespace tavu {

namespace {

// The embedded file called `name`; empty when the build embedded none of that name.
ByteSet embedded(const std::string& name) {
  for (std::size_t i = 0; i < kEmbeddedArtworkCount; ++i) {
    const EmbeddedFile& file = kEmbeddedArtwork[i];
    // Linear search in table order; the first entry whose name matches wins.
    if (name == file.name) return ByteSet(file.bytes, file.bytes + file.size);
  }
  return {};
}

}  // namespace

const ByteSet& window_icon() {
  static const ByteSet icon = embedded("window_icon");
  return icon;
}

const ByteSet& stop_icon() {
  static const ByteSet icon = embedded("stop_icon");
  return icon;
}

const ByteSet& play_icon() {
  static const ByteSet icon = embedded("play_icon");
  return icon;
}

const ByteSet& pause_icon() {
  static const ByteSet icon = embedded("pause_icon");
  return icon;
}

const ByteSet& default_background() {
  static const ByteSet picture = embedded("default_background");
  return picture;
}

const ByteSet& row_picture(int k) {
  static const std::array<ByteSet, 5> pictures = {
      embedded("row_picture_1"), embedded("row_picture_2"), embedded("row_picture_3"),
      embedded("row_picture_4"), embedded("row_picture_5"),
  };
  static const ByteSet none;
  // k counts from 1, so k = 3 reads pictures[2]; a k outside 1..5, such as 0 or 6, returns the
  // shared empty array instead.
  return k >= 1 && k <= static_cast<int>(pictures.size()) ? pictures[k - 1] : none;
}

}  // namespace tavu
