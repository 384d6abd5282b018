// The fixed limits of the note queue.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quib {

// A note is fired only if it is at most this late; older ones are refused
// when scheduled.
inline constexpr std::int64_t kLatenessWindowMs = 300'000;
// Age at which a key in `fired` is forgotten (48 h).
inline constexpr std::int64_t kFiredMemoryMs = 172'800'000;
// `pending` keeps at most the earliest this many notes.
inline constexpr std::size_t kQueueLimit = 500;

// Cuts applied to a note's texts, in Unicode code points.
inline constexpr std::size_t kTitleLimit = 120;
inline constexpr std::size_t kBodyLimit = 400;
inline constexpr std::size_t kKeyLimit = 200;

}  // namespace quib
