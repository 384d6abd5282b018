// The wall clock as the notifier reads it.
#pragma once

#include <cstdint>

namespace quib {

// Whole milliseconds since the Unix epoch; 0 when the clock reads earlier
// than the epoch. Any thread.
std::int64_t wall_clock_ms();

}  // namespace quib
