/*
 * Checks TaskPool. Spawned work runs on worker threads, and a pool of two runs two tasks at the
 * same time. Destruction waits for a running task. close drops queued tasks and refuses new ones.
 * The callback given at construction fires once per finished task. Every wait is bounded by
 * kPatience, so a hang fails the test instead of blocking it.
 */
#include "platform/common/task_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

namespace quib::platform {
namespace {

// Long enough for slow machines, yet a deadlock still ends the test.
constexpr auto kPatience = std::chrono::seconds(20);

TEST(TaskPool, RunsTasksOffTheCallingThread) {
  TaskPool pool;
  std::promise<std::thread::id> ran_on;
  pool.spawn([&] { ran_on.set_value(std::this_thread::get_id()); });
  auto id = ran_on.get_future();
  ASSERT_EQ(id.wait_for(kPatience), std::future_status::ready);
  EXPECT_NE(id.get(), std::this_thread::get_id());
}

TEST(TaskPool, RunsTwoTasksAtOnce) {
  // Each task waits for the other to start: one worker alone would stall.
  // A mutex and a condition variable, not std::latch: a test waiting on the
  // latch was seen to hang under mingw-w64 and wine.
  TaskPool pool(2);
  std::mutex mutex;
  std::condition_variable arrived;
  int started = 0;
  std::promise<void> first_done, second_done;
  auto task = [&](std::promise<void>& done) {
    std::unique_lock lock(mutex);
    ++started;
    arrived.notify_all();
    // Each task holds until both have started. With one worker the second never starts, and both
    // futures time out.
    arrived.wait(lock, [&] { return started == 2; });
    lock.unlock();
    done.set_value();
  };
  pool.spawn([&] { task(first_done); });
  pool.spawn([&] { task(second_done); });
  EXPECT_EQ(first_done.get_future().wait_for(kPatience), std::future_status::ready);
  EXPECT_EQ(second_done.get_future().wait_for(kPatience), std::future_status::ready);
}

TEST(TaskPool, WaitsForARunningTaskWhenDestroyed) {
  std::atomic<bool> finished = false;
  std::promise<void> started;
  std::promise<void> release;
  auto release_future = release.get_future();
  {
    TaskPool pool(1);
    pool.spawn([&] {
      started.set_value();
      // The task may still be running when the pool's scope ends; finished shows the destructor
      // waited for it.
      release_future.wait();
      finished = true;
    });
    started.get_future().wait();
    release.set_value();
  }
  EXPECT_TRUE(finished);
}

TEST(TaskPool, ClosingDropsWaitingTasksAndRefusesNewOnes) {
  std::promise<void> first_finished;
  std::atomic<int> finished = 0;
  // Counts finished tasks; the first one to finish settles first_finished.
  TaskPool pool(1, [&] {
    if (++finished == 1) first_finished.set_value();
  });
  std::promise<void> started;
  std::promise<void> release;
  auto release_future = release.get_future();
  std::atomic<int> ran = 0;
  pool.spawn([&] {
    started.set_value();
    release_future.wait();
    ++ran;
  });
  started.get_future().wait();
  // Queued behind the blocked task, so close drops it; the spawn after close is refused.
  pool.spawn([&] { ++ran; });  // waits behind the first
  pool.close();
  pool.spawn([&] { ++ran; });
  // Not idle while the first task still runs.
  EXPECT_FALSE(pool.idle());
  release.set_value();
  // The running task still ends; nothing else runs.
  ASSERT_EQ(first_finished.get_future().wait_for(kPatience), std::future_status::ready);
  // Idle once the running task has finished. ran stays 1 because neither the dropped nor the
  // refused work ran.
  EXPECT_TRUE(pool.idle());
  EXPECT_EQ(ran, 1);
}

TEST(TaskPool, ReportsEachFinishedTask) {
  std::promise<void> two_finished;
  std::atomic<int> finished = 0;
  // The callback runs once for each task, so two empty tasks bring finished to 2.
  TaskPool pool(2, [&] {
    if (++finished == 2) two_finished.set_value();
  });
  pool.spawn([] {});
  pool.spawn([] {});
  EXPECT_EQ(two_finished.get_future().wait_for(kPatience), std::future_status::ready);
}

}  // namespace
}  // namespace quib::platform
