#include "platform/common/reload_backoff.h"

#include <gtest/gtest.h>

#include <vector>

namespace quib::platform {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = ReloadBackoff::Clock;

TEST(ReloadBackoff, ReloadsAtOnceAfterACrashOutOfTheBlue) {
  ReloadBackoff backoff;
  Clock::time_point now{};
  EXPECT_EQ(backoff.after_exit(now), milliseconds(0));
  // The reloaded page ran well for a while before the next crash.
  now += seconds(45);
  EXPECT_EQ(backoff.after_exit(now), milliseconds(0));
}

TEST(ReloadBackoff, WaitsLongerWhileThePageKeepsDyingRightAfterItsReload) {
  ReloadBackoff backoff;
  Clock::time_point now{};
  std::vector<milliseconds> waits;
  for (int i = 0; i < 10; ++i) {
    milliseconds wait = backoff.after_exit(now);
    waits.push_back(wait);
    now += wait + milliseconds(100);  // dies 0.1 s after each reload
  }
  EXPECT_EQ(waits, (std::vector<milliseconds>{milliseconds(0), seconds(1), seconds(2), seconds(4),
                                              seconds(8), seconds(16), seconds(32), seconds(60),
                                              seconds(60), seconds(60)}));

  // Once a reload holds for a while, the next crash is reloaded at once.
  now += seconds(31);
  EXPECT_EQ(backoff.after_exit(now), milliseconds(0));
}

TEST(RetryBackoff, WaitsFiveSecondsThenTwiceAsLongUpToFiveMinutes) {
  using std::chrono::minutes;
  struct Case {
    int failures_before;  // failures since the page last loaded
    milliseconds wait;
  };
  const Case cases[] = {
      {0, seconds(5)},   {1, seconds(10)}, {2, seconds(20)}, {3, seconds(40)}, {4, seconds(80)},
      {5, seconds(160)}, {6, minutes(5)},  {7, minutes(5)},  {50, minutes(5)},
  };
  for (const Case& c : cases) {
    RetryBackoff backoff;
    for (int i = 0; i < c.failures_before; ++i) backoff.after_failure();
    EXPECT_EQ(backoff.after_failure(), c.wait) << c.failures_before << " failures before";
  }
}

TEST(RetryBackoff, StartsOverOnceThePageLoaded) {
  RetryBackoff backoff;
  for (int i = 0; i < 4; ++i) backoff.after_failure();
  backoff.reset();
  EXPECT_EQ(backoff.after_failure(), seconds(5));
  EXPECT_EQ(backoff.after_failure(), seconds(10));
}

}  // namespace
}  // namespace quib::platform
