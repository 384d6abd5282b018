// The host parser (https://url.spec.whatwg.org/#host-parsing).
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace quib::url {

enum class HostRules {
  kSpecial,  // special schemes: a domain (made ASCII) or an IP address
  kOpaque,   // other schemes: kept as written, percent-encoded
};

// Parses `input` (as written in the URL, still percent-encoded) and returns the
// host in serialized form: "example.com", "xn--bcher-kva.example",
// "192.168.0.1", "[::1]". The error is one of the texts in url/errors.h.
std::expected<std::string, std::string_view> parse_host(std::string_view input, HostRules rules);

// https://url.spec.whatwg.org/#concept-domain-to-ascii with beStrict false.
std::expected<std::string, std::string_view> domain_to_ascii(std::string_view domain);

}  // namespace quib::url
