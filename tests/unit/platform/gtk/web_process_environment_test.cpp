/*
 * Checks ScopedEnvironment. For its lifetime it sets each listed variable that was unset, and it
 * leaves a variable the user already set alone. On destruction it removes only what it set. The
 * test unsets its variables first and clears the user's variable at the end.
 */
#include "platform/gtk/web_process_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace quib::platform::gtk {
namespace {

// A null from getenv becomes nullopt, so an unset variable differs from an empty one.
std::optional<std::string> value_of(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

TEST(ScopedEnvironment, SetsWhatIsUnsetForItsLifeAndLeavesTheUsersOwn) {
  unsetenv("QUIB_TEST_ENGINE_A");
  unsetenv("QUIB_TEST_ENGINE_B");
  setenv("QUIB_TEST_ENGINE_USER", "true", 1);
  {
    ScopedEnvironment scope({{"QUIB_TEST_ENGINE_A", "false"},
                             {"QUIB_TEST_ENGINE_USER", "false"},
                             {"QUIB_TEST_ENGINE_B", "1"}});
    EXPECT_EQ(value_of("QUIB_TEST_ENGINE_A"), "false");
    EXPECT_EQ(value_of("QUIB_TEST_ENGINE_B"), "1");
    EXPECT_EQ(value_of("QUIB_TEST_ENGINE_USER"), "true");
  }
  EXPECT_EQ(value_of("QUIB_TEST_ENGINE_A"), std::nullopt);
  EXPECT_EQ(value_of("QUIB_TEST_ENGINE_B"), std::nullopt);
  EXPECT_EQ(value_of("QUIB_TEST_ENGINE_USER"), "true");
  unsetenv("QUIB_TEST_ENGINE_USER");
}

}  // namespace
}  // namespace quib::platform::gtk
