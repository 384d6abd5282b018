// The notifier thread: one pass a second fires due notes, asks the panel to
// recompute every 15 minutes and starts the periodic update check.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

#include "base/result.h"
#include "shell/app.h"

namespace quib {

// Clocks and sleep, injected so tests drive passes without waiting. Each is
// called only from the notifier thread.
struct NotifierClock {
  std::function<std::int64_t()> wall_ms;  // ms since the epoch, >= 0
  std::function<std::chrono::steady_clock::time_point()> monotonic;
  // Returns early once `stop` is requested.
  std::function<void(std::chrono::milliseconds, std::stop_token stop)> sleep;
  static NotifierClock system();
};

struct NotifierHooks {
  // Starts one periodic update check as a task and returns at once; filled
  // by the updater. Called on the notifier thread. Empty: nothing happens.
  std::function<void(App&)> start_update_check;
};

// The thread's name: the package name and "-notifier", as much of it as
// the system keeps (15 bytes on Linux: "quib-companion-").
std::string notifier_thread_name();

// The running thread. Destroying it asks the thread to stop and waits for
// it: whatever the thread uses must outlive this object.
class NotifierThread {
 public:
  explicit NotifierThread(std::jthread thread) : thread_(std::move(thread)) {}
  // Asks the thread to stop after its current pass and waits for it. Any
  // thread but the notifier's own; idempotent.
  void stop();

 private:
  std::jthread thread_;
};

// Spawns the thread, which uses `app` until it is stopped. Main thread,
// once. The error is the system's description of why no thread could be
// started.
Result<NotifierThread> start_notifier_thread(App& app, NotifierClock clock, NotifierHooks hooks);

}  // namespace quib
