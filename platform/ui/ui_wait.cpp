#include "platform/ui/ui_wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace tavu::ui {

void ui_wait_ms(int milliseconds) {
  QElapsedTimer since;
  since.start();
  // Wakes the event wait below every millisecond, so the wait ends on time when nothing else
  // happens.
  QTimer wake;
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(1);
  while (since.elapsed() <= milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

}  // namespace tavu::ui
