// Small text files read whole and replaced whole. A replacement goes to a file beside the old
// one, reaches the disk, and is renamed over it: a crash or a kill leaves the old file or the new
// one, never a torn or empty one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/seam.h"

namespace tavu {

// The whole of a regular file of at most `max_bytes`; nothing for a missing file, a larger one
// or anything that is not a regular file (a FIFO or a device is never waited on).
std::optional<std::string> small_file_load(const std::string& path, std::int64_t max_bytes);

// When an update reaches the disk. Either way the file is replaced whole, so a killed process
// leaves the old file or the new one; `later` only leaves the flush to a small_file_sync that
// follows, for updates that come in quick runs (a power loss before it may bring back the file as
// it was before the run).
enum class DiskFlush { now, later };

// Loads `path` (empty when it is missing), lets `edit` change the text and replaces the file
// with the result. Updates of the same folder are serialised across processes by a lock on the
// folder, so two programs updating one file never lose each other's change; under that lock,
// temporary files that updates of this file left behind (a killed writer's) are removed. A symbolic
// link is followed: its target is replaced (made, when the link dangles) and the link stays.
// False, with the file as it was, when the file cannot be loaded, its mode bits deny this user
// writing it (also when the user is root), `edit` returns false, or any step of the write fails.
// The folder must exist.
bool small_file_update(const std::string& path, std::int64_t max_bytes,
                       const std::function<bool(std::string&)>& edit,
                       DiskFlush flush = DiskFlush::now);

// Flushes the file at `path` and its folder's entry for it to the disk; whether both succeeded.
bool small_file_sync(const std::string& path);

// Called before each flush of a file or a folder to the disk (tests count them).
extern Seam<void()> disk_flush_seam;

}  // namespace tavu
