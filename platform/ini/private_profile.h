// INI files read and written key by key, in the manner of "private profile" files: "[section]"
// lines and "key=value" lines under them. A put keeps every other line of the file as it stands.
#pragma once

#include <string>

namespace tavu {

// The value of `key` in `section` of `file`; `default_value` when the file, the section or the
// key is missing.
std::string ini_get(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& default_value);

// Writes `value` (possibly empty) to `key` in `section`, creating the file and the section when
// missing. The file is replaced whole (a new file beside it, renamed over it), so a crash never
// leaves it torn. Whether the write succeeded.
bool ini_put(const std::string& file, const std::string& section, const std::string& key,
             const std::string& value);

}  // namespace tavu
