#include "update/progress_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace quib {
namespace {

std::vector<std::uint64_t> events_for(std::uint64_t total, std::uint64_t chunk) {
  ProgressCounter counter;
  std::vector<std::uint64_t> events;
  for (std::uint64_t received = 0; received < total;) {
    received += std::min(chunk, total - received);
    if (auto due = counter.received(received)) events.push_back(*due);
  }
  return events;
}

TEST(ProgressCounter, OneEventPerFullStepNoneForTheRest) {
  EXPECT_EQ(events_for(1'200'000, 16'384), (std::vector<std::uint64_t>{524'288, 1'048'576}));
  EXPECT_EQ(events_for(524'287, 16'384), std::vector<std::uint64_t>{});
  EXPECT_EQ(events_for(524'288, 524'288), std::vector<std::uint64_t>{524'288});
  // Uneven chunks: an event whenever a full step has gathered since the last.
  EXPECT_EQ(events_for(2'000'000, 300'000),
            (std::vector<std::uint64_t>{600'000, 1'200'000, 1'800'000}));
}

}  // namespace
}  // namespace quib
