// How long to wait before reloading a page whose web process ended: at
// once after a crash out of the blue, then longer and longer while the page
// keeps dying soon after each reload, so that a page which kills its
// process at once cannot make the program spin. Pure; no clock of its own.
#pragma once

#include <chrono>
#include <optional>

namespace quib::platform::gtk {

class ReloadBackoff {
 public:
  using Clock = std::chrono::steady_clock;
  using Delay = std::chrono::milliseconds;

  // A page that stayed up this long after its reload was fine again.
  static constexpr Delay kSteady = std::chrono::seconds(30);
  static constexpr Delay kFirstWait = std::chrono::seconds(1);
  static constexpr Delay kLongestWait = std::chrono::seconds(60);

  // The wait before the reload for a process that ended at `now`.
  Delay after_exit(Clock::time_point now);

 private:
  Delay wait_{0};
  std::optional<Clock::time_point> last_reload_;
};

}  // namespace quib::platform::gtk
