#include "tests/support/stalled_lookup.h"

#include <dlfcn.h>
#include <netdb.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace tavu::test {

namespace {

struct Stall {
  std::mutex mutex;
  std::condition_variable changed;
  bool on = false;
  int begun = 0;
  int waiting = 0;
};

Stall& stall() {
  static Stall state;
  return state;
}

// A lookup of the stalled name: waits while the stall is on, then fails as a lookup whose name
// servers gave no answer does.
int stalled_lookup() {
  Stall& s = stall();
  std::unique_lock lock(s.mutex);
  if (!s.on) return EAI_AGAIN;
  ++s.begun;
  ++s.waiting;
  s.changed.notify_all();
  // A guard for a test that fails: nothing here waits longer than a minute.
  s.changed.wait_for(lock, std::chrono::minutes(1), [&] { return !s.on; });
  --s.waiting;
  s.changed.notify_all();
  return EAI_AGAIN;
}

}  // namespace

StalledLookup::StalledLookup() {
  std::lock_guard lock(stall().mutex);
  stall().on = true;
  stall().begun = 0;
}

StalledLookup::~StalledLookup() {
  Stall& s = stall();
  std::unique_lock lock(s.mutex);
  s.on = false;
  s.changed.notify_all();
  s.changed.wait(lock, [&] { return s.waiting == 0; });
}

int StalledLookup::begun() const {
  std::lock_guard lock(stall().mutex);
  return stall().begun;
}

int StalledLookup::waiting() const {
  std::lock_guard lock(stall().mutex);
  return stall().waiting;
}

}  // namespace tavu::test

// Takes the place of the C library's getaddrinfo for the whole test binary, libcurl's lookups
// included; every name but the stalled one goes on to the next definition (the C library's, or a
// sanitizer's in front of it).
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) {
  if (node != nullptr && std::strcmp(node, tavu::test::kStalledHost) == 0) {
    return tavu::test::stalled_lookup();
  }
  using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const auto next = reinterpret_cast<Lookup>(::dlsym(RTLD_NEXT, "getaddrinfo"));
  return next(node, service, hints, result);
}
