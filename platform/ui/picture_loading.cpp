#include "platform/ui/picture_loading.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/ui/skin.h"
#include "platform/ui/ui_thread.h"

namespace tavu::ui {

constinit Seam<void()> picture_decode_gate_seam;

// Shared by the loader and its thread, which may outlive it.
struct PictureLoader::Lane {
  struct Request {
    std::uint64_t number;
    std::function<ByteSet()> read;
    std::function<void(LoadedPicture)> deliver;
  };

  // The number of the latest load: every other is superseded.
  std::atomic<std::uint64_t> latest{0};
  std::mutex mutex;
  std::optional<Request> waiting;  // under `mutex`
  bool running = false;            // under `mutex`: a thread is taking the waiting loads
};

namespace {

// Loading threads started and not yet returned. Counted up before the thread starts, down as its
// last act on what the loads hold.
std::atomic<int> g_threads_at_work{0};

// Qt's decoders cannot be stopped midway: a load superseded by then decodes to its end.
LoadedPicture load_picture(const std::function<ByteSet()>& read,
                           const std::function<bool()>& superseded) {
  try {
    LoadedPicture loaded{read(), {}};
    if (auto* gate = picture_decode_gate_seam.get()) gate();
    if (superseded()) return {};
    loaded.image = image_from_bytes(loaded.bytes);
    return loaded;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace

PictureLoader::PictureLoader(const QObject* context)
    : context_(context), lane_(std::make_shared<Lane>()) {}

PictureLoader::~PictureLoader() {
  drop_loads();
}

void PictureLoader::load(std::function<ByteSet()> read, std::function<void(LoadedPicture)> done) {
  // The guard drops the result of a context that has gone: the thread then touches nothing of it.
  // A load superseded after its thread handed the result over is dropped here, on the UI thread,
  // where loads are made.
  ContextGuard guard(context_);
  const std::uint64_t number = ++lane_->latest;
  auto deliver = [guard, done = std::move(done), lane = lane_, number](LoadedPicture loaded) {
    post_to_ui_thread(guard, [done, lane, number, loaded = std::move(loaded)] {
      if (lane->latest == number) done(loaded);
    });
  };
  std::unique_lock lock(lane_->mutex);
  lane_->waiting = Lane::Request{number, std::move(read), deliver};
  if (lane_->running) return;
  ++g_threads_at_work;
  try {
    std::thread([lane = lane_] {
      for (;;) {
        std::unique_lock lock(lane->mutex);
        if (!lane->waiting) {
          lane->running = false;
          --g_threads_at_work;
          return;
        }
        Lane::Request request = std::move(*lane->waiting);
        lane->waiting.reset();
        lock.unlock();
        request.deliver(load_picture(request.read, [&] { return lane->latest != request.number; }));
      }
    }).detach();
    lane_->running = true;
  } catch (const std::system_error&) {
    --g_threads_at_work;
    lane_->waiting.reset();
    lock.unlock();
    deliver({});
  }
}

void PictureLoader::drop_loads() {
  ++lane_->latest;
  std::lock_guard lock(lane_->mutex);
  lane_->waiting.reset();
}

bool picture_thread_at_work() {
  return g_threads_at_work.load() > 0;
}

void end_here_while_pictures_decode(int status) {
  if (!picture_thread_at_work()) return;
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace tavu::ui
