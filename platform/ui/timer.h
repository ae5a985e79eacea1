// A timer of a window: raises `tick` on the UI thread every `interval_ms` milliseconds.
#pragma once

#include <QObject>
#include <QTimer>
#include <string>

#include "platform/ui/event.h"

namespace tavu::ui {

class Timer : public QObject {
 public:
  // Starts at once when `interval_ms` is positive.
  Timer(QObject* parent, const std::string& name, int interval_ms);

  int interval_ms() const { return interval_ms_; }
  // A negative value counts as 0, and 0 stops the timer. Writing the current value does nothing;
  // any other positive value restarts the period from the moment of the write.
  void set_interval_ms(int interval_ms);
  bool running() const { return timer_.isActive(); }

  Event<> tick;

 private:
  QTimer timer_;
  int interval_ms_ = 0;
};

}  // namespace tavu::ui
