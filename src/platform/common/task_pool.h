// A small fixed pool of worker threads for the program's background tasks,
// so that slow work (network, files) never runs on the main thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quib::platform {

class TaskPool {
 public:
  // `after_task` runs on the worker after each task (e.g. to wake a loop
  // that waits for the pool to become idle).
  explicit TaskPool(int threads = 2, std::function<void()> after_task = {});
  // Drops the tasks not yet started and waits for the running ones.
  ~TaskPool();

  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Any thread. Ignored once the pool is closed.
  void spawn(std::function<void()> task);

  // Drops the waiting tasks and takes no new ones. Any thread.
  void close();
  // No task is running or waiting. Any thread.
  bool idle();
  // Drops the waiting tasks, waits for the running ones and ends the
  // threads. Any thread but the pool's own; idempotent.
  void shut_down();

 private:
  void work();

  std::function<void()> after_task_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  int running_ = 0;
  bool closed_ = false;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quib::platform
