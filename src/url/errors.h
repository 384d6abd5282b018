// The reader's error texts. They reach the page when a command is given a
// text that is not an absolute URL, so they stay short lower-case phrases.
#pragma once

#include <string_view>

namespace quib::url::errors {

inline constexpr std::string_view kInvalidUrl = "invalid URL";
inline constexpr std::string_view kRelativeWithoutBase = "relative URL without a base";
inline constexpr std::string_view kInvalidHost = "invalid host";
inline constexpr std::string_view kInvalidPort = "invalid port";
inline constexpr std::string_view kInvalidIpv4 = "invalid IPv4 address";
inline constexpr std::string_view kInvalidIpv6 = "invalid IPv6 address";

}  // namespace quib::url::errors
