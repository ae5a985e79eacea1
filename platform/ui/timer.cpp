/*
 * Wraps a precise QTimer whose timeouts raise tick; set_interval_ms normalises the interval and
 * starts or stops the timer.
 */
#include "platform/ui/timer.h"

#include <algorithm>

#include "platform/ui/skin.h"

namespace tavu::ui {

Timer::Timer(QObject* parent, const std::string& name, int interval_ms) : QObject(parent) {
  setObjectName(qt_text(name));
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick.raise(); });
  // interval_ms_ starts at 0, so a positive interval passes the equality check and starts the
  // timer, while 0 leaves it stopped.
  set_interval_ms(interval_ms);
}

void Timer::set_interval_ms(int interval_ms) {
  interval_ms = std::max(interval_ms, 0);
  if (interval_ms == interval_ms_) return;
  interval_ms_ = interval_ms;
  if (interval_ms == 0) {
    timer_.stop();
  } else {
    // QTimer::start restarts a timer that is already running.
    timer_.start(interval_ms);
  }
}

}  // namespace tavu::ui
