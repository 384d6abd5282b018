/*
 * Runs queued closures on a fixed set of worker threads that share one mutex-guarded deque: spawn
 * appends and wakes one worker, work pops tasks and counts the running ones, and shut_down clears
 * the queue, then stops and joins every thread.
 */
#include "platform/common/task_pool.h"

#include <utility>

namespace quib::platform {

TaskPool::TaskPool(int threads, std::function<void()> after_task)
    : after_task_(std::move(after_task)) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() { shut_down(); }

void TaskPool::shut_down() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    closed_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void TaskPool::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void TaskPool::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  queue_.clear();
}

bool TaskPool::idle() {
  std::lock_guard lock(mutex_);
  return running_ == 0 && queue_.empty();
}

void TaskPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping wins over queued tasks, so a woken worker leaves without taking more.
      if (stopping_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
    }
    task();
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    // Runs after running_ has dropped and outside the lock, so it may call idle and see true.
    if (after_task_) after_task_();
  }
}

}  // namespace quib::platform
