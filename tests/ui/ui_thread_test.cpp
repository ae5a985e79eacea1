// Hand-offs from worker threads in every state of the application: none yet, running, the target
// destroyed before the work runs, and the event loop ended. Each test makes its own application.
#include "platform/ui/ui_thread.h"

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace tavu::ui {
namespace {

using namespace std::chrono_literals;

// A stand-in for a control that a queued write targets; counts the writes that reach it.
struct Target : QObject {
  std::atomic<int> writes{0};
};

// Whether thread `tid` of this process is asleep, as the kernel tells it.
bool thread_asleep(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto name_end = line.rfind(')');
  return name_end != std::string::npos && name_end + 2 < line.size() && line[name_end + 2] == 'S';
}

// Waits until the thread has stayed asleep for 20 ms on end: a worker in run_on_ui_thread sleeps
// once it has queued its work, until the work has run or been dropped.
bool wait_until_asleep(const std::atomic<pid_t>& tid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  int asleep_polls = 0;
  while (asleep_polls < 20 && std::chrono::steady_clock::now() < deadline) {
    asleep_polls = tid != 0 && thread_asleep(tid) ? asleep_polls + 1 : 0;
    std::this_thread::sleep_for(1ms);
  }
  return asleep_polls == 20;
}

TEST(UiThreadHandOff, WithoutAnApplicationNothingRunsAndNothingWaits) {
  Target target;
  std::thread worker([&] {
    EXPECT_FALSE(run_on_ui_thread(&target, [&] { ++target.writes; }));
    post_to_ui_thread(&target, [&] { ++target.writes; });
  });
  worker.join();
  EXPECT_EQ(target.writes, 0);
}

TEST(UiThreadHandOff, WorkForADestroyedTargetIsDropped) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  auto target = std::make_unique<Target>();
  std::atomic<int> writes{0};
  std::thread([&, t = target.get()] {
    post_to_ui_thread(t, [&, t] { writes += ++t->writes; });
  }).join();
  target.reset();  // the window closed before the queued write came round
  QCoreApplication::processEvents();
  EXPECT_EQ(writes, 0);

  // A worker waiting for its work is released, told it did not run.
  target = std::make_unique<Target>();
  std::atomic<bool> ran{true};
  std::atomic<pid_t> waiter_tid{0};
  std::thread waiter([&, t = target.get()] {
    waiter_tid = ::gettid();
    ran = run_on_ui_thread(t, [t] { ++t->writes; });
  });
  EXPECT_TRUE(wait_until_asleep(waiter_tid));  // its work is queued: the target may go
  target.reset();
  waiter.join();
  EXPECT_FALSE(ran);
}

TEST(UiThreadHandOff, WhileTheLoopRunsWorkRunsInOrder) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  Target target;
  std::vector<int> order;
  std::atomic<bool> waited_result{false};
  std::thread worker([&] {
    post_to_ui_thread(&target, [&] { order.push_back(1); });
    waited_result = run_on_ui_thread(&target, [&] { order.push_back(2); });
    post_to_ui_thread(&target, [&] {
      order.push_back(3);
      QCoreApplication::quit();
    });
  });
  QCoreApplication::exec();
  worker.join();
  EXPECT_TRUE(waited_result);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(UiThreadHandOff, OnceTheLoopHasEndedWorkersDoNotWait) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  Target target;
  std::atomic<bool> ran_while_quitting{true};
  std::thread early;
  QTimer::singleShot(0, &app, [&] {
    // Queued while the loop runs, but the loop ends before it comes round.
    early = std::thread(
        [&] { ran_while_quitting = run_on_ui_thread(&target, [&] { ++target.writes; }); });
    std::this_thread::sleep_for(50ms);
    QCoreApplication::quit();
  });
  QCoreApplication::exec();
  early.join();
  EXPECT_FALSE(ran_while_quitting);

  std::thread late([&] { EXPECT_FALSE(run_on_ui_thread(&target, [&] { ++target.writes; })); });
  late.join();
  EXPECT_EQ(target.writes, 0);
}

TEST(UiThreadHandOff, AGuardedTargetDestroyedWhileAWorkerPostsGetsNothing) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  auto target = std::make_unique<Target>();
  const ContextGuard guard(target.get());
  std::atomic<int> posts{0};
  std::atomic<bool> stop{false};
  // A worker that keeps handing off while, and after, the target goes.
  std::thread worker([&] {
    while (!stop) {
      post_to_ui_thread(guard, [&] { ++posts; });
      std::this_thread::yield();
    }
  });
  while (posts == 0) QCoreApplication::processEvents();
  target.reset();
  const int before = posts;
  std::this_thread::sleep_for(20ms);  // more posts through the guard, none of them queued
  stop = true;
  worker.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(posts, before);

  // A guard made without a target never queues.
  post_to_ui_thread(ContextGuard(nullptr), [&] { ++posts; });
  QCoreApplication::processEvents();
  EXPECT_EQ(posts, before);
}

}  // namespace
}  // namespace tavu::ui
