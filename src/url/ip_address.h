// IPv4 and IPv6 address parsing and serializing
// (https://url.spec.whatwg.org/#concept-ipv4-parser and following).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quib::url {

using Ipv6Address = std::array<std::uint16_t, 8>;

// Whether a domain's last label (ignoring one trailing dot) is a number, so the
// host must be read as an IPv4 address: "1.2.3.4", "foo.0x1f", "a.09".
bool ends_in_a_number(std::string_view domain);

// Accepts every form browsers do: "127.0.0.1", "0x7f.1", "017700000001", "2130706433".
std::optional<std::uint32_t> parse_ipv4(std::string_view input);
std::string serialize_ipv4(std::uint32_t address);

// `input` is the text between the brackets.
std::optional<Ipv6Address> parse_ipv6(std::string_view input);
// Lower-case hex pieces, with the first longest run of two or more zero pieces
// written as "::". No brackets.
std::string serialize_ipv6(const Ipv6Address& address);

}  // namespace quib::url
