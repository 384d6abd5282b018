/*
 * Turns the host text of a URL into its serialized form. Bracketed text goes to the IPv6 parser
 * for every scheme, and non-special schemes only get the forbidden-character check and C0
 * percent-encoding. Special schemes are percent-decoded, made ASCII, and read as IPv4 when their
 * last label is a number.
 */
#include "url/host.h"

#include <algorithm>

#include "url/code_points.h"
#include "url/errors.h"
#include "url/idna.h"
#include "url/ip_address.h"
#include "url/percent_encoding.h"
#include "url/utf8.h"

namespace quib::url {
namespace {

// https://url.spec.whatwg.org/#forbidden-host-code-point
bool is_forbidden_host_code_point(char c) {
  switch (c) {
    case '\0':
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// https://url.spec.whatwg.org/#forbidden-domain-code-point
bool is_forbidden_domain_code_point(char c) {
  // The range test adds every C0 control that the host list leaves out, and 0x7F is DEL.
  const auto b = static_cast<unsigned char>(c);
  return is_forbidden_host_code_point(c) || b <= 0x1F || c == '%' || b == 0x7F;
}

bool has_label_starting_with_xn(std::string_view domain) {
  std::size_t start = 0;
  // The loop runs while start is at most the size so that the last label is read too, even when it
  // is empty; when no dot is left, find's npos is clamped to the size.
  while (start <= domain.size()) {
    const std::size_t dot = std::min(domain.find('.', start), domain.size());
    const std::string_view label = domain.substr(start, dot - start);
    if (label.size() >= 4 && to_ascii_lower(label[0]) == 'x' && to_ascii_lower(label[1]) == 'n' &&
        label[2] == '-' && label[3] == '-') {
      return true;
    }
    start = dot + 1;
  }
  return false;
}

std::string to_ascii_lower_copy(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), to_ascii_lower);
  return out;
}

// https://url.spec.whatwg.org/#concept-opaque-host-parser
std::expected<std::string, std::string_view> parse_opaque_host(std::string_view input) {
  // 1. Only the characters that would end or confuse the authority are refused.
  if (std::any_of(input.begin(), input.end(), is_forbidden_host_code_point)) {
    return std::unexpected(errors::kInvalidHost);
  }
  // 3.
  std::string out;
  append_percent_encoded(out, input, EncodeSet::kC0Control);
  return out;
}

}  // namespace

std::expected<std::string, std::string_view> domain_to_ascii(std::string_view domain) {
  // 1. An ASCII domain without punycode labels needs no Unicode processing.
  std::string result;
  // An ASCII "xn--" label still has to go through UTS #46 so that its punycode gets checked, so
  // only other ASCII domains are merely lower-cased.
  if (is_ascii(domain) && !has_label_starting_with_xn(domain)) {
    result = to_ascii_lower_copy(domain);
  } else {
    auto converted = uts46_to_ascii(domain);
    // 2.
    if (!converted) return std::unexpected(errors::kInvalidHost);
    result = std::move(*converted);
  }
  // 3-4.
  if (result.empty() || std::any_of(result.begin(), result.end(), is_forbidden_domain_code_point)) {
    return std::unexpected(errors::kInvalidHost);
  }
  return result;
}

// https://url.spec.whatwg.org/#concept-host-parser
std::expected<std::string, std::string_view> parse_host(std::string_view input, HostRules rules) {
  // 1. "[...]" is an IPv6 address for every scheme.
  if (input.starts_with('[')) {
    if (!input.ends_with(']') || input.size() < 2) return std::unexpected(errors::kInvalidIpv6);
    // The text between the brackets is re-serialized, so "[0:0::1]" becomes "[::1]".
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::unexpected(errors::kInvalidIpv6);
    return "[" + serialize_ipv6(*address) + "]";
  }
  // 2.
  if (rules == HostRules::kOpaque) return parse_opaque_host(input);
  // 4. Percent-encoded bytes count as what they encode ("%41" is "a").
  const std::string domain = to_well_formed_utf8(percent_decode(input));
  // 5-7.
  auto ascii_domain = domain_to_ascii(domain);
  // The invalid-host error is passed on unchanged.
  if (!ascii_domain) return ascii_domain;
  // 8. A domain whose last label is a number must be an IPv4 address.
  if (ends_in_a_number(*ascii_domain)) {
    const auto address = parse_ipv4(*ascii_domain);
    if (!address) return std::unexpected(errors::kInvalidIpv4);
    return serialize_ipv4(*address);
  }
  // 9.
  return ascii_domain;
}

}  // namespace quib::url
