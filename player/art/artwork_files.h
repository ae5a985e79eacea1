// The player's artwork as the files it keeps: each picture drawn by this program's own code and
// encoded (ICO or PNG). tavu-embed-artwork runs this at build time, so the program itself holds
// the files as constant bytes and never draws or encodes them at start (artwork.h).
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/bytes.h"

namespace tavu {

struct ArtworkFile {
  std::string name;  // as artwork.h's accessor: "window_icon", ..., "row_picture_1" to "_5"
  ByteSet bytes;
};

std::vector<ArtworkFile> make_artwork_files();

}  // namespace tavu
