// What any program may ask of the deferred layers' module, whether it loads the layers from it or
// links them itself (then there is nothing to load and nothing fails).
#pragma once

#include <string>
#include <thread>

namespace tavu {

// Why the module could not be loaded; empty when it was, when no call has needed it yet, or when
// the program links the layers itself.
std::string deferred_layers_failure();
// Loads the module on a thread of its own, so that the first call that needs it finds it loaded
// (a call meanwhile waits for the load); the thread ends with the load and the returned handle
// joins it. Where the layers are linked in, no thread is started.
std::jthread load_deferred_layers_in_background();
// The program is ending: from now on nothing loads the module. The calls that would load it fail
// quietly, as they do before it is loaded, and no load thread starts; a load under way goes on,
// and the handle of its thread waits for it.
void end_deferred_loading();

}  // namespace tavu
