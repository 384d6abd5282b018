/*
 * Checks base_dir, which picks a configuration folder from a variable and a home folder. An
 * absolute variable wins. Otherwise the result is the home folder joined with the given subfolder.
 * When neither gives an absolute path, the error is "no home folder". Each row of kBaseDirCases
 * runs as its own named test.
 */
#include "platform/gtk/paths.h"

#include <gtest/gtest.h>

namespace quib::platform::gtk {
namespace {

struct BaseDirCase {
  const char* name;
  std::optional<std::string_view> xdg;
  std::optional<std::string_view> home;
  const char* expected;  // nullptr: an error
};

class BaseDir : public testing::TestWithParam<BaseDirCase> {};

TEST_P(BaseDir, FollowsTheBaseDirectoryRules) {
  auto dir = base_dir(GetParam().xdg, GetParam().home, ".config");
  if (GetParam().expected == nullptr) {
    ASSERT_FALSE(dir);
    EXPECT_EQ(dir.error(), "no home folder");
    return;
  }
  ASSERT_TRUE(dir) << dir.error();
  EXPECT_EQ(*dir, std::filesystem::path(GetParam().expected));
}

// RelativeVariableIgnored: "relative/config" is not absolute, so the result falls back to
// "/home/u" + ".config" = "/home/u/.config". A relative home fails just as a missing one does.
const BaseDirCase kBaseDirCases[] = {
    {"VariableWins", "/xdg/config", "/home/u", "/xdg/config"},
    {"NoVariable", std::nullopt, "/home/u", "/home/u/.config"},
    {"RelativeVariableIgnored", "relative/config", "/home/u", "/home/u/.config"},
    {"NoHome", std::nullopt, std::nullopt, nullptr},
    {"RelativeHome", std::nullopt, "home/u", nullptr},
    {"VariableWithoutHome", "/xdg/config", std::nullopt, "/xdg/config"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BaseDir, testing::ValuesIn(kBaseDirCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quib::platform::gtk
