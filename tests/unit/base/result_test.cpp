/*
 * Checks QUIB_TRY and QUIB_TRY_ASSIGN: values pass through, the first error comes back unchanged,
 * and each wrapped expression is evaluated once. `calls` counts how often `number` runs.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <string>

namespace quib {
namespace {

Result<int> number(bool ok, int* calls) {
  ++*calls;
  if (!ok) return std::unexpected(std::string("no number"));
  return 7;
}

Status check(bool ok) {
  if (!ok) return std::unexpected(std::string("check failed"));
  return {};
}

// A declaration, an existing target, and a bare check, in one function.
Result<std::string> twice(bool first_ok, bool check_ok, bool second_ok, int* calls) {
  // Declaration form; a failure here returns before `check` runs.
  QUIB_TRY_ASSIGN(const int first, number(first_ok, calls));
  QUIB_TRY(check(check_ok));
  int second = 0;
  // Assigns to an existing variable rather than declaring one.
  QUIB_TRY_ASSIGN(second, number(second_ok, calls));
  return std::to_string(first + second);
}

TEST(Result, TryPassesValuesOnAndStopsAtTheFirstError) {
  struct Case {
    bool first_ok, check_ok, second_ok;
    Result<std::string> expected;
    int calls;
  };
  // In the third case, `check` fails after one `number` call. In the fourth, the second call fails
  // after two calls and returns its own error.
  const Case cases[] = {
      {true, true, true, std::string("14"), 2},
      {false, true, true, std::unexpected(std::string("no number")), 1},
      {true, false, true, std::unexpected(std::string("check failed")), 1},
      {true, true, false, std::unexpected(std::string("no number")), 2},
  };
  for (const auto& c : cases) {
    int calls = 0;
    EXPECT_EQ(twice(c.first_ok, c.check_ok, c.second_ok, &calls), c.expected);
    EXPECT_EQ(calls, c.calls) << "each expression is evaluated once";
  }
}

TEST(Result, TryWorksInAFunctionThatReturnsAStatus) {
  auto run = [](bool ok) -> Status {
    int calls = 0;
    // The error of a Result<int> passes unchanged into a Status return.
    QUIB_TRY_ASSIGN(int value, number(ok, &calls));
    if (value != 7) return std::unexpected(std::string("wrong value"));
    return {};
  };
  EXPECT_EQ(run(true), Status());
  EXPECT_EQ(run(false), Status(std::unexpected(std::string("no number"))));
}

}  // namespace
}  // namespace quib
