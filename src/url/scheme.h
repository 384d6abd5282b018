// Special schemes and their default ports (https://url.spec.whatwg.org/#special-scheme).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quib::url {

// "ftp", "file", "http", "https", "ws" or "wss" (lower case).
bool is_special_scheme(std::string_view scheme);

// The port a special scheme uses when none is given; none for "file" and
// non-special schemes.
std::optional<std::uint16_t> default_port(std::string_view scheme);

}  // namespace quib::url
