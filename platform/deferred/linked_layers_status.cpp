// The deferred layers' questions in a program that links the layers themselves.
#include "platform/deferred/deferred_status.h"

namespace tavu {

std::string deferred_layers_failure() {
  return {};
}

std::jthread load_deferred_layers_in_background() {
  return {};
}

void end_deferred_loading() {}

}  // namespace tavu
