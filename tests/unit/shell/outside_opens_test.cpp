#include "shell/outside_opens.h"

#include <gtest/gtest.h>

namespace quib {
namespace {

using Clock = OutsideOpenGate::Clock;
using std::chrono::seconds;

platform::NavigationRequest clicked(std::uint64_t gesture) {
  return {"https://x.example/", true, gesture};
}

TEST(OutsideOpenGate, LetsThroughOneOpenPerGesture) {
  OutsideOpenGate gate;
  const auto now = Clock::time_point{} + seconds(100);
  EXPECT_TRUE(gate.admit(clicked(1), now));
  EXPECT_FALSE(gate.admit(clicked(1), now));
  EXPECT_FALSE(gate.admit(clicked(1), now + seconds(30)));
  EXPECT_TRUE(gate.admit(clicked(3), now + seconds(30)));
  // An older gesture's request arriving late opens nothing.
  EXPECT_FALSE(gate.admit(clicked(2), now + seconds(30)));
}

TEST(OutsideOpenGate, NeedsTheUserAndAGesture) {
  OutsideOpenGate gate;
  const auto now = Clock::time_point{} + seconds(100);
  EXPECT_FALSE(gate.admit({"https://x.example/", false, 1}, now));
  // The engine's word alone (a script run from the program, not a click).
  EXPECT_FALSE(gate.admit({"https://x.example/", true, 0}, now));
  // The refused requests used up nothing.
  EXPECT_TRUE(gate.admit(clicked(1), now));
}

TEST(OutsideOpenGate, CapsTheOpensOfAnyMinute) {
  OutsideOpenGate gate;
  const auto start = Clock::time_point{} + seconds(100);
  std::uint64_t gesture = 0;
  for (std::size_t i = 0; i < kOutsideOpensPerMinute; ++i) {
    EXPECT_TRUE(gate.admit(clicked(++gesture), start + seconds(i)));
  }
  EXPECT_FALSE(gate.admit(clicked(++gesture), start + seconds(20)));
  EXPECT_FALSE(gate.admit(clicked(++gesture), start + seconds(59)));
  // A minute after the first open, one more may go.
  EXPECT_TRUE(gate.admit(clicked(++gesture), start + seconds(60)));
  EXPECT_FALSE(gate.admit(clicked(++gesture), start + seconds(60)));
  EXPECT_TRUE(gate.admit(clicked(++gesture), start + seconds(61)));
}

}  // namespace
}  // namespace quib
