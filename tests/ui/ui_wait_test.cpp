// The wait that keeps the UI alive: it lasts longer than asked, and events run meanwhile.
#include "platform/ui/ui_wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

namespace tavu::ui {
namespace {

TEST(UiWait, LastsMoreThanTheTimeAndRunsEventsMeanwhile) {
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);
  bool posted_ran = false;
  QMetaObject::invokeMethod(
      &timer, [&] { posted_ran = true; }, Qt::QueuedConnection);

  QElapsedTimer took;
  took.start();
  ui_wait_ms(100);
  EXPECT_GT(took.elapsed(), 100);
  // Ends once the time is up, not at some later event: a guard, generous for a busy machine.
  EXPECT_LT(took.elapsed(), 100 * 20);
  EXPECT_TRUE(posted_ran);
  // The 5 ms timer ran meanwhile (how often depends on how busy the machine is).
  EXPECT_GE(ticks, 1);

  took.restart();
  ui_wait_ms(0);  // still more than 0 ms
  EXPECT_GE(took.elapsed(), 1);
}

}  // namespace
}  // namespace tavu::ui
