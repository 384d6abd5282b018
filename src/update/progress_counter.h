// Paces "companion://update-progress": one event each time at least 512 KiB
// more have arrived since the last one; none at the start, none for the last
// partial step.
#pragma once

#include <cstdint>
#include <optional>

namespace quib {

inline constexpr std::uint64_t kProgressStepBytes = 524'288;

class ProgressCounter {
 public:
  // Takes the running total after a chunk; returns it when an event is due.
  std::optional<std::uint64_t> received(std::uint64_t downloaded);

 private:
  std::uint64_t last_reported_ = 0;
};

}  // namespace quib
