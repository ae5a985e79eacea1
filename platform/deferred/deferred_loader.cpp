#include "platform/deferred/deferred_loader.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/runtime/user_folders.h"

namespace tavu {

namespace {

std::atomic<const DeferredLayers*> g_loaded{nullptr};
std::once_flag g_load_once;
std::string g_module_path;

std::string module_path() {
  return g_module_path.empty() ? program_folder() + "/" + TAVU_DEFERRED_MODULE : g_module_path;
}

void load() {
  const std::string path = module_path();
  // Never unloaded: its threads and tables live as long as the process.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "tavu: no sound, media lengths or downloads: %s\n", dlerror());
    return;
  }
  using Entry = const DeferredLayers* (*)();
  const auto entry = reinterpret_cast<Entry>(dlsym(module, kDeferredLayersEntry));
  if (entry == nullptr) {
    std::fprintf(stderr, "tavu: %s holds no %s\n", path.c_str(), kDeferredLayersEntry);
    return;
  }
  g_loaded.store(entry(), std::memory_order_release);
}

}  // namespace

const DeferredLayers* load_deferred_layers() {
  std::call_once(g_load_once, load);
  return g_loaded.load(std::memory_order_acquire);
}

const DeferredLayers* deferred_layers_if_loaded() {
  return g_loaded.load(std::memory_order_acquire);
}

void set_deferred_module_path(const std::string& path) {
  g_module_path = path;
}

}  // namespace tavu
