// The GNU build id of a loaded shared object: the linker's hash of the object's contents, so two
// builds that differ in anything have different ids.
#pragma once

#include <string>

namespace tavu {

// The build id of the object behind a dlopen handle, in lowercase hex; empty when it has none.
std::string loaded_build_id(void* module);

}  // namespace tavu
