// Pauses of worker threads end when the thread is asked to stop.
#include "platform/runtime/stop_wait.h"

#include <gtest/gtest.h>

#include <thread>

namespace tavu {
namespace {

TEST(StopWait, APauseRunsOutUnlessAStopCutsItShort) {
  std::stop_source never;
  EXPECT_TRUE(sleep_unless_stopped(never.get_token(), 5));

  // A pause far longer than the test's time limit ends on the request.
  bool finished_pause = true;
  std::jthread worker(
      [&](std::stop_token stop) { finished_pause = sleep_unless_stopped(stop, 3'600'000); });
  worker.request_stop();
  worker.join();
  EXPECT_FALSE(finished_pause);

  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_FALSE(sleep_unless_stopped(stopped.get_token(), 3'600'000));
}

}  // namespace
}  // namespace tavu
