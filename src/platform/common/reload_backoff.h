// How long to wait before loading a page again by itself: after its web
// process ended (`ReloadBackoff`) and while the error page stands in for a
// page that could not be loaded (`RetryBackoff`). Pure; no clock of their
// own.
#pragma once

#include <chrono>
#include <optional>

namespace quib::platform {

// At once after a crash out of the blue, then longer and longer while the
// page keeps dying soon after each reload, so that a page which kills its
// process at once cannot make the program spin.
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

// While a page cannot be loaded: 5 s after the first failure, twice as long
// after each further one, at most 5 minutes, so that a site back from an
// outage is seen soon and one that stays down costs a load now and then.
class RetryBackoff {
 public:
  using Delay = std::chrono::milliseconds;

  static constexpr Delay kFirstWait = std::chrono::seconds(5);
  static constexpr Delay kLongestWait = std::chrono::minutes(5);

  // The wait before the next try, after one more failure.
  Delay after_failure();
  // The page loaded: the next failure waits `kFirstWait` again.
  void reset() { wait_ = Delay(0); }

 private:
  Delay wait_{0};
};

}  // namespace quib::platform
