// A module with the deferred layers' entry, built apart from the program: what a copy left from
// another build looks like to it. Its table is all null, so a program that took it would crash.
#include "platform/deferred/deferred_layers.h"

extern "C" __attribute__((visibility("default"))) const tavu::DeferredLayers*
tavu_deferred_layers() {
  static const tavu::DeferredLayers layers{};
  return &layers;
}
