#include "platform/ui/ui_wait.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdint>

#include "platform/runtime/clock.h"

namespace tavu::ui {

void ui_wait_ms(int milliseconds) {
  const std::uint32_t start = clock_ticks_ms();
  // Wakes the event wait below every millisecond, so the wait ends on time when nothing else
  // happens.
  QTimer wake;
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(1);
  while (static_cast<std::int64_t>(clock_ticks_ms() - start) <= milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

}  // namespace tavu::ui
