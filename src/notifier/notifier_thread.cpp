#include "notifier/notifier_thread.h"

#include <pthread.h>

#include <string_view>
#include <system_error>
#include <thread>

#include "notifier/notifier_loop.h"
#include "notifier/wall_clock.h"
#include "settings/config.h"

namespace quib {
namespace {

// Linux keeps 15 bytes of a thread's name (16 with the terminating zero).
constexpr std::size_t kThreadNameBytes = 15;

void name_this_thread(const std::string& name) {
  // A name is a help for debuggers only; failing to set one changes nothing.
  pthread_setname_np(pthread_self(), name.c_str());
}

}  // namespace

NotifierClock NotifierClock::system() {
  return {
      .wall_ms = wall_clock_ms,
      .monotonic = [] { return std::chrono::steady_clock::now(); },
      .sleep = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); },
  };
}

std::string notifier_thread_name() {
  const std::string name = std::string(config::kPackageName) + "-notifier";
  return name.substr(0, kThreadNameBytes);
}

std::expected<void, std::string> start_notifier_thread(App& app, NotifierClock clock,
                                                       NotifierHooks hooks) {
  try {
    std::thread([&app, clock = std::move(clock), hooks = std::move(hooks)]() mutable {
      name_this_thread(notifier_thread_name());
      NotifierLoop(app, std::move(clock), std::move(hooks)).run();
    }).detach();
  } catch (const std::system_error& error) {
    return std::unexpected(error.code().message());
  }
  return {};
}

}  // namespace quib
