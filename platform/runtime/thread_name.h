// Names the player's own threads as `top -H`, debuggers and /proc show them.
#pragma once

#include <pthread.h>

namespace tavu {

// `name`: at most 15 bytes.
inline void name_this_thread(const char* name) {
  pthread_setname_np(pthread_self(), name);
}

}  // namespace tavu
