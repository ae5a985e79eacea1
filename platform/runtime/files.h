// Files and folders by path.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/bytes.h"

namespace tavu {

// True for an existing file or folder, or when a wildcard pattern ("*", "?") matches something.
bool path_exists(const std::string& path);
// The whole file, empty on any failure.
ByteSet file_load(const std::string& path);
// Creates or replaces the file with `bytes`. They are written under a temporary name beside it
// first and then renamed over it, so a failure leaves the old file (or none), never a part. After
// a save, the temporary files that saves of processes no longer running left in the folder (a
// killed save's) are removed; no other file is touched.
bool file_save(const std::string& path, const ByteSet& bytes);
// Removes a file (never a folder); whether it was removed.
bool file_remove(const std::string& path);
// Creates the folder and any missing folder above it; whether it exists afterwards.
bool folder_create(const std::string& path);

// The names of the regular files directly in `folder` whose names match the wildcard `pattern`
// ("*" and "?", letter case ignored), in name order. Folders, devices and pipes are left out.
std::vector<std::string> folder_file_names(const std::string& folder, const std::string& pattern);

}  // namespace tavu
