#include "platform/runtime/clock.h"

#include <chrono>
#include <thread>

namespace tavu {

void sleep_for_ms(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace tavu
