// Loading the deferred layers' module: once per process, on the first call that needs it, from
// the program's folder.
#pragma once

#include <string>

#include "platform/deferred/deferred_layers.h"
#include "platform/deferred/deferred_status.h"
#include "platform/runtime/seam.h"

namespace tavu {

// The layers, loading the module on the first call (other threads asking meanwhile wait for
// it); null when the module cannot be loaded (missing, of another build, or without the entry),
// which is told once on standard error and kept for deferred_layers_failure, and null without a
// word when loading had ended (end_deferred_loading) before the first call.
const DeferredLayers* load_deferred_layers();
// The layers when an earlier call has loaded them, else null; never loads.
const DeferredLayers* deferred_layers_if_loaded();
// The module's path in place of the program folder's copy (tests, whose program is elsewhere);
// read at the first load.
extern Seam<std::string> deferred_module_path_seam;

}  // namespace tavu
