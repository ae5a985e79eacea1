#include "platform/ui/picture_loading.h"

#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/ui/skin.h"
#include "platform/ui/ui_thread.h"

namespace tavu::ui {

namespace {

struct DecodeGate {
  std::mutex mutex;
  std::function<void()> gate;
};

// Never destroyed: a loading thread may still come by while the program's statics go.
DecodeGate& decode_gate() {
  static auto* gate = new DecodeGate;
  return *gate;
}

void pass_decode_gate() {
  DecodeGate& state = decode_gate();
  std::function<void()> gate;
  {
    std::lock_guard lock(state.mutex);
    gate = state.gate;
  }
  if (gate) gate();
}

LoadedPicture load_picture(const std::function<ByteSet()>& read) {
  try {
    LoadedPicture loaded{read(), {}};
    pass_decode_gate();
    loaded.image = image_from_bytes(loaded.bytes);
    return loaded;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace

void load_picture_off_ui(const QObject* context, std::function<ByteSet()> read,
                         std::function<void(LoadedPicture)> done) {
  // The guard drops the result of a context that has gone: the thread then touches nothing of it.
  ContextGuard guard(context);
  auto deliver = [guard, done](LoadedPicture loaded) {
    post_to_ui_thread(guard, [done, loaded = std::move(loaded)] { done(loaded); });
  };
  try {
    std::thread([read = std::move(read), deliver] { deliver(load_picture(read)); }).detach();
  } catch (const std::system_error&) {
    deliver({});
  }
}

void set_picture_decode_gate(std::function<void()> gate) {
  DecodeGate& state = decode_gate();
  std::lock_guard lock(state.mutex);
  state.gate = std::move(gate);
}

}  // namespace tavu::ui
