// One pass of the notifier thread, apart from the thread, so that tests can
// drive passes with fake clocks.
#pragma once

#include <chrono>
#include <optional>
#include <stop_token>

#include "shell/app.h"
#include "shell/notifier_thread.h"

namespace quib {

inline constexpr std::chrono::seconds kNotifierTick{1};
inline constexpr std::chrono::seconds kRecomputePeriod{900};
inline constexpr std::chrono::seconds kFirstUpdateCheck{20};
inline constexpr std::chrono::seconds kUpdateCheckPeriod{21'600};
inline constexpr const char* kRecomputeEvent = "companion://recompute";

// Lives on the notifier thread; not for use from two threads at once.
class NotifierLoop {
 public:
  // The recompute and update-check intervals count from now on `clock`.
  NotifierLoop(App& app, NotifierClock clock, NotifierHooks hooks);

  // Fires the due notes (if `notify` is on), then the recompute signal and
  // the update check when their time has come.
  void pass();

  // Sleeps a tick and makes a pass, until `stop` is requested.
  void run(std::stop_token stop);

 private:
  using TimePoint = std::chrono::steady_clock::time_point;

  bool notify_is_on() const;
  void fire_due_notes(bool notify);
  void pace_recompute(TimePoint now);
  void pace_update_check(TimePoint now);

  App& app_;
  NotifierClock clock_;
  NotifierHooks hooks_;
  TimePoint started_;
  TimePoint last_recompute_;
  std::optional<TimePoint> last_update_check_;
};

}  // namespace quib
