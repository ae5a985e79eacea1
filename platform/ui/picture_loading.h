// Pictures read and decoded off the UI thread: a large or crafted picture may take minutes to
// decode, and the window must neither wait for it nor hold the program's end.
#pragma once

#include <QImage>
#include <functional>
#include <memory>

#include "platform/runtime/bytes.h"
#include "platform/runtime/seam.h"

class QObject;

namespace tavu::ui {

// Picture bytes and what they decode to: a null image when they give no picture.
struct LoadedPicture {
  ByteSet bytes;
  QImage image;
};

// The loads of one picture target (a window's background), owned by it and used on the UI thread.
// They run one at a time on a thread of their own, and each load supersedes the earlier ones: a
// load still waiting is dropped unread, the one under way is not decoded if it has not begun to
// be (else it decodes to its end), and neither is delivered. So a person who chooses a slow
// picture again and again starts no pile of decodes: at most one runs and one (the latest)
// waits. Nobody waits for the thread: it touches only what it was given, so it may go on while
// the program ends.
class PictureLoader {
 public:
  // Results go to `context`, the target, which must outlive the loader.
  explicit PictureLoader(const QObject* context);
  ~PictureLoader();  // supersedes every load
  PictureLoader(const PictureLoader&) = delete;
  PictureLoader& operator=(const PictureLoader&) = delete;

  // Runs `read` and decodes the bytes it returns (image_from_bytes) off the UI thread, and
  // returns at once. Unless a later load or drop_loads supersedes it, `done` then gets the result
  // on the UI thread. Running out of memory, or of threads, gives empty bytes and no picture.
  void load(std::function<ByteSet()> read, std::function<void(LoadedPicture)> done);
  // Supersedes every load made so far.
  void drop_loads();

 private:
  struct Lane;
  const QObject* context_;
  std::shared_ptr<Lane> lane_;
};

// Whether a loading thread is still at work on a load (a superseded one included).
bool picture_thread_at_work();

// For the end of main, once the program has closed: while a loading thread is at work, ends the
// process here with `status`, its output flushed, and runs no at-exit handler or destructor of a
// static object. The decode uses Qt's image plug-ins and other objects of Qt's to its end, and the
// process's usual end destroys them under it. Otherwise it returns and the program ends as usual.
void end_here_while_pictures_decode(int status);

// Tests: runs on the loading thread after `read` and before the decode, so it may hold the decode
// until the test releases it.
extern Seam<void()> picture_decode_gate_seam;

}  // namespace tavu::ui
