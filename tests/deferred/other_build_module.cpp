// A module with the deferred layers' entry, built apart from the program: what a copy left from
// another build looks like to it. Its table is all null, so a program that took it would crash;
// its constructor leaves a mark in the environment, so a test can tell whether it was loaded.
#include <cstdlib>

#include "platform/deferred/deferred_layers.h"

__attribute__((constructor)) static void mark_loaded() {
  setenv("TAVU_OTHER_BUILD_MODULE_LOADED", "1", 1);
}

extern "C" __attribute__((visibility("default"))) const tavu::DeferredLayers*
tavu_deferred_layers() {
  static const tavu::DeferredLayers layers{};
  return &layers;
}
