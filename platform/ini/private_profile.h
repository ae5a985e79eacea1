// INI files read and written key by key, in the manner of "private profile" files: "[section]"
// lines and "key=value" lines under them. Section and key names are compared ignoring ASCII letter
// case, blanks (spaces and tabs) around names and values do not count, and the first matching
// section and the first matching key in it win. Texts are UTF-8; a leading byte-order mark is
// accepted and kept.
#pragma once

#include <string>

#include "platform/runtime/small_file.h"

namespace tavu {

// The value of `key` in `section` of `file`; `default_value` when the file, the section or the
// key is missing, or when the file cannot be read (not a regular file, or over 4 MiB). Values
// longer than 10240 bytes are cut there, at a character boundary.
std::string ini_get(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& default_value);

// Writes `value` (possibly empty: the key stays as "key=") to `key` in `section`, creating the
// file and the section when missing; every other line is kept as it stands. The file is replaced
// whole (a new file beside it, flushed to disk and renamed over it), so a crash never leaves it
// torn. False, with the file unchanged, when it cannot be read or written, or when a name or the
// value would break the line structure (a line break, "=" in a key, "]" in a section name).
// With DiskFlush::later the flush is left to a small_file_sync of the file that follows.
bool ini_put(const std::string& file, const std::string& section, const std::string& key,
             const std::string& value, DiskFlush flush = DiskFlush::now);

}  // namespace tavu
