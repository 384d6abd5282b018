/*
 * Reports a running total only once it has grown by a full step since the last report.
 */
#include "update/progress_counter.h"

namespace quib {

std::optional<std::uint64_t> ProgressCounter::received(std::uint64_t downloaded) {
  if (downloaded < last_reported_ || downloaded - last_reported_ < kProgressStepBytes) {
    return std::nullopt;
  }
  last_reported_ = downloaded;
  return downloaded;
}

}  // namespace quib
