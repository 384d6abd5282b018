#include "platform/gtk/task_pool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <latch>

namespace quib::platform::gtk {
namespace {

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
  TaskPool pool(2);
  std::latch both_started(2);
  std::promise<void> first_done, second_done;
  auto task = [&](std::promise<void>& done) {
    both_started.arrive_and_wait();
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
      release_future.wait();
      finished = true;
    });
    started.get_future().wait();
    release.set_value();
  }
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace quib::platform::gtk
