// The GNU build id of a shared object: the linker's hash of the object's contents, so two builds
// that differ in anything have different ids. It is read from the file, before anything of the
// object is loaded: loading would already run its constructors and load its libraries.
#pragma once

#include <string>

namespace tavu {

// What the file says of its build: `id` in lowercase hex, empty when the file is no ELF object of
// this machine's kind or notes no build id; or, when the file cannot be read or would not load
// whole (cut short), why in `failure`.
struct BuildIdReading {
  std::string id;
  std::string failure;
};

// Reads a bounded part of the file at `path`, whatever it holds; only a regular file is opened.
BuildIdReading read_build_id(const std::string& path);

}  // namespace tavu
