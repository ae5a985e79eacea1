// The skin's background picture read and decoded off the UI thread: the window shows what it
// showed until the picture is ready, a later change supersedes a load under way, and a window
// that goes meanwhile neither waits for the load nor gets its result.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/ui/picture_loading.h"
#include "platform/ui/window_ex.h"
#include "tests/support/held_gate.h"
#include "tests/ui/ui_test_support.h"

namespace tavu::ui {
namespace {

// Picture bytes whose read waits until the test lets it go.
class HeldRead {
 public:
  explicit HeldRead(ByteSet bytes) : bytes_(std::move(bytes)) {}

  // For load_background_picture: the loading thread holds it until it has handed its result over.
  std::function<ByteSet()> read() const {
    return [gate = gate_, bytes = bytes_, token = token_] {
      gate->pass();
      return bytes;
    };
  }
  // Releases the read and waits until the loading thread has handed its result over, then runs
  // the UI thread's queue once, so that the result has been delivered or dropped.
  void release_and_settle() {
    gate_->hold(false);
    const std::weak_ptr<const bool> token = token_;
    token_.reset();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!token.expired() && std::chrono::steady_clock::now() < deadline) {
      QCoreApplication::processEvents();
    }
    ASSERT_TRUE(token.expired()) << "the loading thread still holds the read";
    QCoreApplication::processEvents();
    EXPECT_FALSE(gate_->timed_out()) << "the read was waited for";
  }

 private:
  ByteSet bytes_;
  std::shared_ptr<test::HeldGate> gate_ = std::make_shared<test::HeldGate>();
  std::shared_ptr<const bool> token_ = std::make_shared<const bool>(true);
};

// What a load's `done` was told, if it ran.
struct Done {
  std::shared_ptr<std::optional<bool>> shown = std::make_shared<std::optional<bool>>();
  std::function<void(bool)> callback() const {
    return [shown = shown](bool picture) { *shown = picture; };
  }
};

ByteSet plain(Qt::GlobalColor colour) {
  return test::picture_bytes(8, 8, colour);
}

TEST(BackgroundLoading, TheWindowShowsWhatItShowedUntilThePictureIsDecoded) {
  struct Case {
    const char* what;
    ByteSet bytes;
    bool shown;
  };
  const Case cases[] = {
      {"a picture", plain(Qt::red), true},
      {"no picture", to_bytes("no picture here"), false},
      {"nothing read", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto host = test::make_host(40, 40);
    auto* skin = new WindowEx(host.get(), "窗口", {0, 0, 0, 0}, "");
    skin->show();
    skin->set_background_picture(plain(Qt::green));
    HeldRead held(c.bytes);
    Done done;
    skin->load_background_picture(held.read(), done.callback());
    EXPECT_TRUE(skin->background_loading());
    QCoreApplication::processEvents();
    EXPECT_EQ(skin->background_picture(), plain(Qt::green));
    EXPECT_EQ(test::grab_image(host.get()).pixelColor(20, 35), QColor(Qt::green));

    ASSERT_NO_FATAL_FAILURE(held.release_and_settle());
    EXPECT_FALSE(skin->background_loading());
    EXPECT_EQ(*done.shown, c.shown);
    EXPECT_EQ(skin->background_picture(), c.shown ? c.bytes : plain(Qt::green));
    EXPECT_EQ(test::grab_image(host.get()).pixelColor(20, 35),
              QColor(c.shown ? Qt::red : Qt::green));
  }
}

// A superseded load's result is dropped, whether its read comes back before the later change is
// shown or after.
TEST(BackgroundLoading, ALaterChangeSupersedesALoadUnderWay) {
  struct Case {
    const char* what;
    std::function<void(WindowEx&, HeldRead&, const Done&, HeldRead&)> change;
  };
  const Case cases[] = {
      // Loads run one at a time: the later one waits until the superseded read comes back, unless
      // the superseded one had not begun, when it is dropped unread.
      {"another load",
       [](WindowEx& skin, HeldRead& read, const Done& done, HeldRead& superseded) {
         skin.load_background_picture(read.read(), done.callback());
         superseded.release_and_settle();
         read.release_and_settle();
       }},
      {"a picture set at once", [](WindowEx& skin, HeldRead&, const Done&,
                                   HeldRead&) { skin.set_background_picture(plain(Qt::blue)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto host = test::make_host(40, 40);
    auto* skin = new WindowEx(host.get(), "窗口", {0, 0, 0, 0}, "");
    HeldRead superseded(plain(Qt::red));
    Done superseded_done;
    skin->load_background_picture(superseded.read(), superseded_done.callback());
    HeldRead later(plain(Qt::blue));
    Done later_done;
    c.change(*skin, later, later_done, superseded);
    EXPECT_FALSE(skin->background_loading());
    EXPECT_EQ(skin->background_picture(), plain(Qt::blue));

    ASSERT_NO_FATAL_FAILURE(superseded.release_and_settle());
    EXPECT_FALSE(superseded_done.shown->has_value());
    EXPECT_EQ(skin->background_picture(), plain(Qt::blue));
    EXPECT_FALSE(skin->background_loading());
  }
}

// What the loading threads did: which loads were read, in order, and how many threads were at the
// decode gate at once, at most. Statics, since a gate is passed on the loading thread.
struct Decodes {
  std::mutex mutex;
  std::vector<int> read;  // under `mutex`
  std::atomic<int> at_gate{0};
  std::atomic<int> most_at_gate{0};
  test::HeldGate gate;
};

Decodes& decodes() {
  static auto* const held = new Decodes;  // never destroyed: a thread may pass after the test
  return *held;
}

void pass_decode_gate() {
  Decodes& d = decodes();
  const int now = ++d.at_gate;
  int most = d.most_at_gate;
  while (now > most && !d.most_at_gate.compare_exchange_weak(most, now)) {
  }
  d.gate.pass();
  --d.at_gate;
}

// A person who chooses a picture again and again while the first decodes, because nothing seems
// to happen: the loads in between are superseded before they start and never read, one decode
// runs at a time, and the window shows the latest choice.
TEST(BackgroundLoading, LoadsChosenWhileOneDecodesRunOneAtATime) {
  const ScopedSeam gate(picture_decode_gate_seam, [] { pass_decode_gate(); });
  decodes().gate.rearm();
  {
    std::lock_guard lock(decodes().mutex);
    decodes().read.clear();
  }
  decodes().most_at_gate = 0;
  const Qt::GlobalColor colours[] = {Qt::red,  Qt::blue,    Qt::yellow,   Qt::cyan,
                                     Qt::gray, Qt::magenta, Qt::darkBlue, Qt::white};
  auto host = test::make_host(40, 40);
  auto* skin = new WindowEx(host.get(), "窗口", {0, 0, 0, 0}, "");
  skin->show();
  skin->set_background_picture(plain(Qt::green));
  std::vector<Done> done(std::size(colours));
  for (int i = 0; i < static_cast<int>(std::size(colours)); ++i) {
    skin->load_background_picture(
        [i, bytes = plain(colours[i])] {
          std::lock_guard lock(decodes().mutex);
          decodes().read.push_back(i);
          return bytes;
        },
        done[static_cast<std::size_t>(i)].callback());
    // The first decode is under way (held) when the others are chosen.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (decodes().at_gate == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    ASSERT_EQ(decodes().at_gate, 1);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(skin->background_picture(), plain(Qt::green));

  decodes().gate.hold(false);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (skin->background_loading() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents();
  }
  ASSERT_FALSE(skin->background_loading());
  EXPECT_EQ(skin->background_picture(), plain(Qt::white));
  EXPECT_EQ(test::grab_image(host.get()).pixelColor(20, 35), QColor(Qt::white));
  for (std::size_t i = 0; i + 1 < done.size(); ++i) EXPECT_FALSE(done[i].shown->has_value()) << i;
  EXPECT_EQ(*done.back().shown, true);
  std::lock_guard lock(decodes().mutex);
  EXPECT_EQ(decodes().read, (std::vector<int>{0, 7}));
  EXPECT_EQ(decodes().most_at_gate, 1);
  EXPECT_FALSE(decodes().gate.timed_out());
}

TEST(BackgroundLoading, AWindowClosedMeanwhileNeitherWaitsNorGetsTheResult) {
  auto host = test::make_host(40, 40);
  auto* skin = new WindowEx(host.get(), "窗口", {0, 0, 0, 0}, "");
  HeldRead held(plain(Qt::red));
  Done done;
  skin->load_background_picture(held.read(), done.callback());
  host.reset();  // returns with the read still held
  ASSERT_NO_FATAL_FAILURE(held.release_and_settle());
  EXPECT_FALSE(done.shown->has_value());
}

}  // namespace
}  // namespace tavu::ui
