#include "platform/deferred/deferred_loader.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/deferred/build_id.h"
#include "platform/deferred/module_build_id.h"
#include "platform/runtime/thread_name.h"
#include "platform/runtime/user_folders.h"

namespace tavu {

constinit Seam<std::string> deferred_module_path_seam;

namespace {

std::atomic<const DeferredLayers*> g_loaded{nullptr};
std::atomic<bool> g_loading_ended{false};
std::once_flag g_load_once;
std::mutex g_failure_lock;
std::string g_failure;

std::string module_path() {
  const std::string* path = deferred_module_path_seam.get();
  return path ? *path : program_folder() + "/" + TAVU_DEFERRED_MODULE;
}

// Why the module at `path` cannot serve; empty when `entry` has been found in it.
std::string open_module(const std::string& path, void*& entry) {
  // A module of another build may lay out its table differently: only this build's will do. Its
  // file tells, before loading runs any of its code or brings in its libraries.
  const BuildIdReading build = read_build_id(path);
  if (!build.failure.empty()) return path + ": " + build.failure;
  if (build.id != kDeferredModuleBuildId) {
    return path + " is not the one this program was built with";
  }
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return dlerror();
  // Never unloaded: its threads and tables live as long as the process.
  entry = dlsym(module, kDeferredLayersEntry);
  if (entry == nullptr) return path + " holds no " + kDeferredLayersEntry;
  return {};
}

void load() {
  if (g_loading_ended.load(std::memory_order_acquire)) return;
  const std::string path = module_path();
  void* entry = nullptr;
  std::string failure = open_module(path, entry);
  if (!failure.empty()) {
    std::fprintf(stderr, "tavu: no sound, media lengths or downloads: %s\n", failure.c_str());
    const std::lock_guard lock(g_failure_lock);
    g_failure = std::move(failure);
    return;
  }
  using Entry = const DeferredLayers* (*)();
  g_loaded.store(reinterpret_cast<Entry>(entry)(), std::memory_order_release);
}

}  // namespace

const DeferredLayers* load_deferred_layers() {
  std::call_once(g_load_once, load);
  return g_loaded.load(std::memory_order_acquire);
}

const DeferredLayers* deferred_layers_if_loaded() {
  return g_loaded.load(std::memory_order_acquire);
}

std::string deferred_layers_failure() {
  const std::lock_guard lock(g_failure_lock);
  return g_failure;
}

std::jthread load_deferred_layers_in_background() {
  if (g_loading_ended.load(std::memory_order_acquire)) return {};
  return std::jthread([] {
    name_this_thread("tavu-preload");
    load_deferred_layers();
  });
}

void end_deferred_loading() {
  g_loading_ended.store(true, std::memory_order_release);
}

}  // namespace tavu
