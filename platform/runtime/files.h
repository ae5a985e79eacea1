// Files and folders by path.
#pragma once

#include <string>

#include "platform/runtime/bytes.h"

namespace tavu {

// True for an existing file or folder, or when a wildcard pattern ("*", "?") matches something.
bool path_exists(const std::string& path);
// The whole file, empty on any failure.
ByteSet file_load(const std::string& path);

}  // namespace tavu
