/*
 * Checks registration_pause_ms: 1000 ms before attempt 1, doubling each time, capped at 30 000 ms
 * (attempt 6 would be 32 000).
 */
#include "platform/gtk/tray_registration.h"

#include <gtest/gtest.h>

namespace quib::platform::gtk {
namespace {

TEST(RegistrationPause, DoublesFromTheGraceUpToTheLongestPause) {
  EXPECT_EQ(registration_pause_ms(1), 1000u);
  EXPECT_EQ(registration_pause_ms(2), 2000u);
  EXPECT_EQ(registration_pause_ms(3), 4000u);
  EXPECT_EQ(registration_pause_ms(6), 30'000u);
  EXPECT_EQ(registration_pause_ms(60), 30'000u);
}

}  // namespace
}  // namespace quib::platform::gtk
