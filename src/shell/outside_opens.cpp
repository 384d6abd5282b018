/*
 * Limits how often links open in the browser. A request passes only if the user started it, its
 * gesture number is newer than the last one used, and fewer than ten opens passed in the minute
 * before.
 */
#include "shell/outside_opens.h"

namespace quib {

bool OutsideOpenGate::admit(const platform::NavigationRequest& request, Clock::time_point now) {
  if (!request.user_initiated || request.gesture == 0) return false;
  if (request.gesture <= used_gesture_) return false;  // this gesture, or an older one
  while (!recent_.empty() && now - recent_.front() >= std::chrono::minutes(1)) recent_.pop_front();
  if (recent_.size() >= kOutsideOpensPerMinute) return false;
  used_gesture_ = request.gesture;
  recent_.push_back(now);
  return true;
}

}  // namespace quib
