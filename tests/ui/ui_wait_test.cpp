// The wait that keeps the UI alive: it lasts until the tick count has moved on by more than the
// time, and events run meanwhile.
#include "platform/ui/ui_wait.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <atomic>
#include <cstdint>

#include "platform/runtime/clock.h"

namespace tavu::ui {
namespace {

// Read by the tick seam, from whichever thread looks at the clock.
std::atomic<std::uint32_t> g_now;

TEST(UiWait, LastsUntilTheTickCountHasMovedOnByMoreThanTheTimeAndRunsEventsMeanwhile) {
  // The tick count moves on a millisecond each time the events are dispatched.
  g_now = 0xFFFFFFF0u;  // and wraps meanwhile
  const ScopedSeam ticks(clock_ticks_seam, [] { return g_now.load(); });
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [] { ++g_now; });
  timer.start(0);
  bool posted_ran = false;
  QMetaObject::invokeMethod(
      &timer, [&] { posted_ran = true; }, Qt::QueuedConnection);

  for (int milliseconds : {100, 0}) {
    SCOPED_TRACE(milliseconds);
    const std::uint32_t start = g_now;
    ui_wait_ms(milliseconds);
    // Ends once the time is up, not at some later event.
    EXPECT_EQ(g_now - start, static_cast<std::uint32_t>(milliseconds) + 1);
  }
  EXPECT_TRUE(posted_ran);
}

}  // namespace
}  // namespace tavu::ui
