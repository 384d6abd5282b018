// Semantic versions ("1.4.0", "2.0.0-rc.1+build.7") and their order.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quib {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre;    // dot-separated identifiers after "-"
  std::vector<std::string> build;  // dot-separated identifiers after "+"
};

// Reads a version by the semver 2.0.0 grammar: no leading "v", no leading
// zeros in numbers, no empty identifiers. The error names what is wrong.
Result<SemVer> parse_semver(std::string_view text);

// Major, minor and patch, then the pre-release by semver 2.0.0 precedence
// (a version without one ranks above any with one), then the build part
// (none ranks below any; identifiers compared like pre-release ones), so two
// different texts never compare equal.
std::strong_ordering compare_semver(const SemVer& a, const SemVer& b);

}  // namespace quib
