// A program that ends as the player's main ends, with its one background picture load at the stage
// argv[1] names: "decoding" (its thread holds just before the decode) or "decoded" (the result
// handed over and the thread returned). An at-exit handler made before the application runs after
// the destructors of every static object made since, Qt's image plug-in loader among them: it
// writes "torn down" and lets a held decode go on, which then meets Qt torn down under it, and
// waits for that decode to end.
#include <unistd.h>

#include <QApplication>
#include <QObject>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/ui/picture_loading.h"
#include "platform/ui/skin.h"
#include "tests/support/held_gate.h"
#include "tests/support/holds_within.h"
#include "tests/ui/ui_test_support.h"

namespace {

// Never destroyed, so that the handler and the thread outlive every static object.
struct Decode {
  tavu::test::HeldGate gate;
  std::atomic<bool> at_gate{false};
  // Held by the load's read: it expires once the thread is done with the load.
  std::shared_ptr<const bool> token = std::make_shared<const bool>(true);
};
Decode* const g_decode = new Decode;

void after_teardown() {
  const char said[] = "torn down\n";
  [[maybe_unused]] ssize_t wrote = ::write(STDOUT_FILENO, said, sizeof said - 1);
  const std::weak_ptr<const bool> token = g_decode->token;
  g_decode->token.reset();
  g_decode->gate.hold(false);
  tavu::test::holds_within(60, [&] { return token.expired(); });
}

}  // namespace

int main(int argc, char** argv) {
  const bool decoding = argc > 1 && std::strcmp(argv[1], "decoding") == 0;
  // Registered first, run last.
  std::atexit(after_teardown);
  QApplication app(argc, argv);
  // The player decodes pictures on the UI thread from its start, so Qt's image plug-in loader is
  // made by the end.
  const tavu::ByteSet picture = tavu::test::picture_bytes(8, 8, Qt::red, "JPEG");
  if (tavu::ui::image_from_bytes(picture).isNull()) return 2;

  const tavu::ScopedSeam gate(tavu::ui::picture_decode_gate_seam, [] {
    g_decode->at_gate = true;
    g_decode->gate.pass();
  });
  if (!decoding) g_decode->gate.hold(false);
  QObject target;
  bool delivered = false;
  // Like a window's, the loader outlives main while its load is at work: it is not superseded.
  auto* loader = new tavu::ui::PictureLoader(&target);
  loader->load([picture, token = g_decode->token] { return picture; },
               [&](const tavu::ui::LoadedPicture&) { delivered = true; });
  const bool reached = decoding
                           ? tavu::test::holds_within(60, [] { return g_decode->at_gate.load(); })
                           : tavu::test::holds_within(60, [&] {
                               QCoreApplication::processEvents();
                               return delivered && !tavu::ui::picture_thread_at_work();
                             });
  const int status = reached ? 0 : 3;
  if (!decoding) delete loader;
  tavu::ui::end_here_while_pictures_decode(status);
  return status;
}
