// The notifier thread: one pass a second fires due notes, asks the panel to
// recompute every 15 minutes and starts the periodic update check.
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <string>

#include "shell/app.h"

namespace quib {

// Clocks and sleep, injected so tests drive passes without waiting.
struct NotifierClock {
  std::function<std::int64_t()> wall_ms;                      // ms since the epoch, >= 0
  std::function<std::chrono::steady_clock::time_point()> monotonic;
  std::function<void(std::chrono::milliseconds)> sleep;
  static NotifierClock system();
};

struct NotifierHooks {
  // Starts one periodic update check as a task; filled by the updater.
  std::function<void(App&)> start_update_check;
};

// Spawns the detached thread. The error is the system's description.
std::expected<void, std::string> start_notifier_thread(App& app, NotifierClock clock,
                                                       NotifierHooks hooks);

}  // namespace quib
