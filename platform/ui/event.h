// An event of a window or control: one handler, bound by the code that owns it, raised by the
// control. Raising an unbound event does nothing.
#pragma once

#include <functional>
#include <utility>

namespace tavu::ui {

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  void bind(Handler handler) { handler_ = std::move(handler); }
  bool bound() const { return static_cast<bool>(handler_); }

  void raise(Args... args) const {
    // A copy, so a handler that closes the window owning this event still runs to its end.
    if (Handler handler = handler_) handler(args...);
  }

 private:
  Handler handler_;
};

}  // namespace tavu::ui
