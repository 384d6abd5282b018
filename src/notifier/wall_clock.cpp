/*
 * Converts the system clock's time since the epoch to whole milliseconds, giving zero for readings
 * before it.
 */
#include "notifier/wall_clock.h"

#include <chrono>

namespace quib {

std::int64_t wall_clock_ms() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  if (since_epoch.count() < 0) return 0;
  return std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
}

}  // namespace quib
