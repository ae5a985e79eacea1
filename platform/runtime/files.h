// Files and folders by path.
#pragma once

#include <string>

#include "platform/runtime/bytes.h"

namespace tavu {

// True for an existing file or folder, or when a wildcard pattern ("*", "?") matches something.
bool path_exists(const std::string& path);
// The whole file, empty on any failure.
ByteSet file_load(const std::string& path);
// Creates or replaces the file with `bytes`. They are written under a temporary name beside it
// first and then renamed over it, so a failure leaves the old file (or none), never a part.
bool file_save(const std::string& path, const ByteSet& bytes);

}  // namespace tavu
