// A small fixed pool of worker threads for the program's background tasks,
// so that slow work (network, files) never runs on the main thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quib::platform::gtk {

class TaskPool {
 public:
  explicit TaskPool(int threads = 2);
  // Drops the tasks not yet started and waits for the running ones.
  ~TaskPool();

  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Any thread.
  void spawn(std::function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace quib::platform::gtk
