/*
 * Opens the path with a fresh one-file budget and hands an opened file to the given reader.
 */
#include "info/reader_file.h"

#include "info/reader_limits.h"
#include "platform/runtime/files.h"

namespace tavu {

bool read_clearing(const std::string& path, SongInfo& info, FileReader read) {
  NumberedFile file(path, reader_budget());
  if (file.is_open()) return read(file, info);
  if (path_exists(path)) clear_song_info(info);
  return false;
}

}  // namespace tavu
