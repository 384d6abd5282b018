/*
 * Parses semantic version text and orders versions. parse_semver peels off the build part at the
 * first '+', then the pre-release at the first '-' of what remains, then splits the core into
 * three numbers. compare_semver walks the core numbers, then the pre-release and build identifier
 * lists, using one identifier comparison for both.
 */
#include "update/semver.h"

#include <algorithm>
#include <charconv>

namespace quib {
namespace {

bool is_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

Result<std::uint64_t> read_number(std::string_view text, std::string_view what) {
  if (!is_digits(text)) return std::unexpected(std::string(what) + " is not a number");
  // Only "0" itself may start with a zero, so "01" fails.
  if (text.size() > 1 && text.front() == '0') {
    return std::unexpected(std::string(what) + " has a leading zero");
  }
  std::uint64_t value = 0;
  // is_digits has already rejected signs and other characters, so a from_chars failure here can
  // only be overflow past 2^64-1.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::unexpected(std::string(what) + " is too large");
  }
  return value;
}

// Keeps empty parts: "1..2" gives "1", "", "2", and an empty text gives one empty part, which
// every caller rejects.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

Result<std::vector<std::string>> read_identifiers(std::string_view text, bool numbers_strict,
                                                  std::string_view what) {
  std::vector<std::string> identifiers;
  for (auto part : split(text, '.')) {
    if (part.empty() || !std::all_of(part.begin(), part.end(), is_identifier_char)) {
      return std::unexpected("invalid " + std::string(what) + " identifier");
    }
    // Build identifiers may keep leading zeros, as in "001", but numeric pre-release ones may not;
    // "0a" is alphanumeric and allowed in both.
    if (numbers_strict && is_digits(part) && part.size() > 1 && part.front() == '0') {
      return std::unexpected(std::string(what) + " number has a leading zero");
    }
    identifiers.emplace_back(part);
  }
  return identifiers;
}

// Numeric identifiers compare as numbers and rank below alphanumeric ones,
// which compare as ASCII text; a longer list wins when one is a prefix.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  const bool a_number = is_digits(a);
  const bool b_number = is_digits(b);
  if (a_number && b_number) {
    // Without leading zeros the longer digit run is the larger number.
    if (auto order = a.size() <=> b.size(); order != 0) return order;
    // At equal lengths, text order matches numeric order, so "19" < "20"; "100" beats "99" by
    // length above.
    return a.compare(b) <=> 0;
  }
  if (a_number != b_number)
    return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

std::strong_ordering compare_identifiers(const std::vector<std::string>& a,
                                         const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (auto order = compare_identifier(a[i], b[i]); order != 0) return order;
  }
  return a.size() <=> b.size();
}

}  // namespace

Result<SemVer> parse_semver(std::string_view text) {
  const auto fail = [&](const std::string& why) -> Result<SemVer> {
    return std::unexpected("invalid version \"" + std::string(text) + "\": " + why);
  };
  std::string_view rest = text;
  SemVer version;

  // Splitting at '+' first means a '-' inside the build, as in "1.0.0+x-y", stays in the build
  // part.
  if (auto plus = rest.find('+'); plus != std::string_view::npos) {
    auto build = read_identifiers(rest.substr(plus + 1), false, "build");
    if (!build) return fail(build.error());
    version.build = std::move(*build);
    rest = rest.substr(0, plus);
  }
  // The first '-' starts the pre-release, so later dashes belong to its identifiers: "2.0.0-rc-1"
  // has the pre-release "rc-1".
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    auto pre = read_identifiers(rest.substr(dash + 1), true, "pre-release");
    if (!pre) return fail(pre.error());
    version.pre = std::move(*pre);
    rest = rest.substr(0, dash);
  }
  auto core = split(rest, '.');
  if (core.size() != 3) return fail("expected major.minor.patch");
  auto major = read_number(core[0], "major");
  auto minor = read_number(core[1], "minor");
  auto patch = read_number(core[2], "patch");
  // All three numbers are read before any is checked, and the first failing one, in major, minor,
  // patch order, names the error.
  for (const auto* part : {&major, &minor, &patch}) {
    if (!*part) return fail(part->error());
  }
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::strong_ordering compare_semver(const SemVer& a, const SemVer& b) {
  if (auto order = a.major <=> b.major; order != 0) return order;
  if (auto order = a.minor <=> b.minor; order != 0) return order;
  if (auto order = a.patch <=> b.patch; order != 0) return order;
  // For example 1.0.0 ranks above 1.0.0-rc.1, even though its identifier list is shorter.
  if (a.pre.empty() != b.pre.empty()) {
    return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  if (auto order = compare_identifiers(a.pre, b.pre); order != 0) return order;
  // Build identifiers break the remaining ties, so "1.0.0+a" and "1.0.0+b" differ, and a version
  // with no build ranks below one with any.
  return compare_identifiers(a.build, b.build);
}

}  // namespace quib
