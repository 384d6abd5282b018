#include "update/semver.h"

#include <gtest/gtest.h>

namespace quib {
namespace {

TEST(SemVer, ReadsValidVersions) {
  auto v = parse_semver("1.20.3-rc.1.x-y+build.007");
  ASSERT_TRUE(v) << v.error();
  EXPECT_EQ(v->major, 1u);
  EXPECT_EQ(v->minor, 20u);
  EXPECT_EQ(v->patch, 3u);
  EXPECT_EQ(v->pre, (std::vector<std::string>{"rc", "1", "x-y"}));
  EXPECT_EQ(v->build, (std::vector<std::string>{"build", "007"}));
}

TEST(SemVer, RefusesInvalidTexts) {
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "v1.2.3", "01.2.3", "1.02.3", "1.2.03",
                           "1.2.3-", "1.2.3+", "1.2.3-01", "1.2.3-a..b", "1.2.3-a_b", " 1.2.3",
                           "1.2.3 ", "1.2.x", "-1.2.3", "99999999999999999999.0.0"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parse_semver(text));
  }
}

// Each row: a < b.
TEST(SemVer, OrdersByPrecedenceThenBuild) {
  const std::pair<const char*, const char*> ascending[] = {
      {"0.1.0", "0.1.1"},
      {"0.1.9", "0.2.0"},
      {"0.9.0", "1.0.0"},
      {"1.0.0-alpha", "1.0.0"},
      {"1.0.0-alpha", "1.0.0-alpha.1"},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta"},
      {"1.0.0-alpha.beta", "1.0.0-beta"},
      {"1.0.0-beta.2", "1.0.0-beta.11"},
      {"1.0.0-beta.11", "1.0.0-rc.1"},
      {"1.0.0-rc.1", "1.0.0"},
      {"1.0.0", "1.0.0+1"},
      {"1.0.0+1", "1.0.0+2"},
      {"1.0.0+9", "1.0.0+10"},
      {"1.0.0+1", "1.0.0+a"},
      {"1.0.0-rc.1+zzz", "1.0.0"},
  };
  for (auto [low, high] : ascending) {
    SCOPED_TRACE(std::string(low) + " < " + high);
    auto a = parse_semver(low);
    auto b = parse_semver(high);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(compare_semver(*a, *b), std::strong_ordering::less);
    EXPECT_EQ(compare_semver(*b, *a), std::strong_ordering::greater);
  }
  EXPECT_EQ(compare_semver(*parse_semver("1.0.0-rc.1+b"), *parse_semver("1.0.0-rc.1+b")),
            std::strong_ordering::equal);
}

}  // namespace
}  // namespace quib
