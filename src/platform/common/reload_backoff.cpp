/*
 * Computes doubling delays for automatic reloads and retries; ReloadBackoff drops back to no wait
 * once the previous reload stayed up for kSteady.
 */
#include "platform/common/reload_backoff.h"

#include <algorithm>

namespace quib::platform {
namespace {

// The wait after `wait`: `first` after none, then doubled up to `longest`.
std::chrono::milliseconds next_wait(std::chrono::milliseconds wait, std::chrono::milliseconds first,
                                    std::chrono::milliseconds longest) {
  return wait == std::chrono::milliseconds(0) ? first : std::min(wait * 2, longest);
}

}  // namespace

ReloadBackoff::Delay ReloadBackoff::after_exit(Clock::time_point now) {
  // Uptime counts from when the last reload was due; e.g. after a 1 s wait, a page that dies 10 s
  // later gets 2 s.
  const bool soon_after_reload = last_reload_ && now - *last_reload_ < kSteady;
  if (!soon_after_reload) {
    wait_ = Delay(0);
  } else {
    wait_ = next_wait(wait_, kFirstWait, kLongestWait);
  }
  last_reload_ = now + wait_;
  return wait_;
}

RetryBackoff::Delay RetryBackoff::after_failure() {
  wait_ = next_wait(wait_, kFirstWait, kLongestWait);
  return wait_;
}

}  // namespace quib::platform
