// How often the companion page may send the user to the browser. A click
// handler can call window.open fifty times, and a page can hand out link
// clicks as fast as the user clicks; each would start the browser. Pure:
// the caller hands in the time.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/platform.h"

namespace quib {

// Most opens in any minute, whatever the user clicks: enough for someone
// following links by hand, far from a page that fires them by the dozen.
inline constexpr std::size_t kOutsideOpensPerMinute = 10;

// Main thread (the window's handlers), one per companion window.
class OutsideOpenGate {
 public:
  using Clock = std::chrono::steady_clock;

  // Whether the browser may open for `request`: the user started it, its
  // gesture (or a later one) has opened nothing yet, and fewer than kOutsideOpensPerMinute
  // opens were let through in the minute before `now`. A request let
  // through uses up its gesture.
  bool admit(const platform::NavigationRequest& request, Clock::time_point now);

 private:
  std::uint64_t used_gesture_ = 0;
  std::deque<Clock::time_point> recent_;  // opens let through, oldest first
};

}  // namespace quib
