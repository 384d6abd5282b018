/*
 * Supplies the real clocks and sleep for the notifier loop and starts that loop on a named
 * jthread. Stopping requests a stop, which also cuts any sleep short, then joins the thread. A
 * failure to spawn the thread is returned as the system's error text instead of being thrown.
 */
#include "shell/notifier_thread.h"

#include <condition_variable>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "notifier/thread_name.h"
#include "notifier/wall_clock.h"
#include "settings/config.h"
#include "shell/notifier_loop.h"

namespace quib {
namespace {

// Linux keeps 15 bytes of a thread's name (16 with the terminating zero).
constexpr std::size_t kThreadNameBytes = 15;

}  // namespace

NotifierClock NotifierClock::system() {
  return {
      .wall_ms = wall_clock_ms,
      .monotonic = [] { return std::chrono::steady_clock::now(); },
      .sleep =
          [](std::chrono::milliseconds duration, std::stop_token stop) {
            // Nothing ever notifies this variable but a stop request.
            std::mutex mutex;
            std::condition_variable_any woken;
            std::unique_lock lock(mutex);
            // The predicate never holds, so the wait ends only on timeout or on a stop request;
            // the mutex is local because no other thread shares it.
            woken.wait_for(lock, stop, duration, [] { return false; });
          },
  };
}

std::string notifier_thread_name() {
  const std::string name = std::string(config::kPackageName) + "-notifier";
  // Clips the name to 15 bytes; a shorter name is kept whole.
  return name.substr(0, kThreadNameBytes);
}

void NotifierThread::stop() {
  // After a join the thread is no longer joinable, so a second call returns at once.
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
}

Result<NotifierThread> start_notifier_thread(App& app, NotifierClock clock, NotifierHooks hooks) {
  try {
    return NotifierThread(std::jthread(
        [&app, clock = std::move(clock), hooks = std::move(hooks)](std::stop_token stop) mutable {
          name_this_thread(notifier_thread_name());
          NotifierLoop(app, std::move(clock), std::move(hooks)).run(stop);
        }));
  } catch (const std::system_error& error) {
    return std::unexpected(error.code().message());
  }
}

}  // namespace quib
