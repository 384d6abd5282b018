// Builds without an IDNA library (url/idna.h) refuse every host that needs
// one. Tests skip the cases that hold such a host there.
#pragma once

#include <string_view>

#include "url/idna.h"

namespace quib::url::testing_support {

inline constexpr const char* kNoIdna = "this build has no IDNA library";

// The first hex digit of a byte outside ASCII ("%C3").
inline bool is_high_hex_digit(char c) { return std::string_view("89ABCDEFabcdef").contains(c); }

inline bool is_punycode_prefix(std::string_view text) {
  return text.size() == 4 && (text[0] | 0x20) == 'x' && (text[1] | 0x20) == 'n' &&
         text.substr(2) == "--";
}

// Whether the host of `input`, a URL with an authority, needs IDNA: bytes
// outside ASCII, raw or percent-encoded, or a punycode label.
inline bool host_needs_idna(std::string_view input) {
  const auto start = input.find("//");
  if (start == std::string_view::npos) return false;
  std::string_view authority = input.substr(start + 2);
  authority = authority.substr(0, authority.find_first_of("/?#\\"));
  authority = authority.substr(authority.rfind('@') + 1);
  for (std::size_t i = 0; i < authority.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(authority[i]);
    const bool label_start = i == 0 || authority[i - 1] == '.';
    if (c >= 0x80) return true;
    if (c == '%' && i + 1 < authority.size() && is_high_hex_digit(authority[i + 1])) return true;
    if (label_start && is_punycode_prefix(authority.substr(i, 4))) return true;
  }
  return false;
}

// The case cannot run in this build.
inline bool needs_missing_idna(std::string_view input) {
  return !idna_available() && host_needs_idna(input);
}

}  // namespace quib::url::testing_support
