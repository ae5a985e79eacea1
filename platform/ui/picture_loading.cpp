#include "platform/ui/picture_loading.h"

#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/ui/skin.h"
#include "platform/ui/ui_thread.h"

namespace tavu::ui {

constinit Seam<void()> picture_decode_gate_seam;

namespace {

LoadedPicture load_picture(const std::function<ByteSet()>& read) {
  try {
    LoadedPicture loaded{read(), {}};
    if (auto* gate = picture_decode_gate_seam.get()) gate();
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

}  // namespace tavu::ui
