/*
 * Each reload waits until kSteady after the previous one; an exit before then doubles the wait, 0
 * then 1 s, 2 s, 4 s, up to 60 s, and a later exit resets it to 0.
 */
#include "platform/gtk/reload_backoff.h"

#include <algorithm>

namespace quib::platform::gtk {

ReloadBackoff::Delay ReloadBackoff::after_exit(Clock::time_point now) {
  const bool soon_after_reload = last_reload_ && now - *last_reload_ < kSteady;
  if (!soon_after_reload) {
    wait_ = Delay(0);
  } else {
    wait_ = wait_ == Delay(0) ? kFirstWait : std::min(wait_ * 2, kLongestWait);
  }
  last_reload_ = now + wait_;
  return wait_;
}

}  // namespace quib::platform::gtk
