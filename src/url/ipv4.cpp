#include <algorithm>
#include <vector>

#include "url/code_points.h"
#include "url/ip_address.h"

namespace quib::url {
namespace {

// Values past this are out of range for every use below; holding them here
// keeps a long run of digits from overflowing.
constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;

int digit_value(char c, int radix) {
  if (radix == 16) return is_ascii_hex_digit(c) ? hex_value(c) : -1;
  if (!is_ascii_digit(c)) return -1;
  const int value = c - '0';
  return value < radix ? value : -1;
}

// https://url.spec.whatwg.org/#ipv4-number-parser
std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
  // 1. An empty part is not a number.
  if (input.empty()) return std::nullopt;
  // 2-4. "0x"/"0X" means hex, a leading "0" octal.
  int radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  // 5. "0x" alone is zero.
  if (input.empty()) return 0;
  // 6-8.
  std::uint64_t value = 0;
  for (char c : input) {
    const int digit = digit_value(c, radix);
    if (digit < 0) return std::nullopt;
    value = std::min(value * radix + digit, kSaturated);
  }
  return value;
}

std::vector<std::string_view> split_on_dots(std::string_view input) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = input.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(input.substr(start));
      return parts;
    }
    parts.push_back(input.substr(start, dot - start));
    start = dot + 1;
  }
}

}  // namespace

// https://url.spec.whatwg.org/#ends-in-a-number-checker
bool ends_in_a_number(std::string_view domain) {
  // 1-2. One trailing dot is ignored, but "." alone has no number.
  if (domain.ends_with('.')) {
    if (domain.size() == 1) return false;
    domain.remove_suffix(1);
  }
  // 3. The last label.
  const std::size_t dot = domain.rfind('.');
  const std::string_view last = dot == std::string_view::npos ? domain : domain.substr(dot + 1);
  // 4. Decimal digits only.
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_ascii_digit)) return true;
  // 5. Any other IPv4 number ("0x1f", "0x").
  return parse_ipv4_number(last).has_value();
}

// https://url.spec.whatwg.org/#concept-ipv4-parser
std::optional<std::uint32_t> parse_ipv4(std::string_view input) {
  // 1-2. Split on dots; one trailing dot is allowed.
  std::vector<std::string_view> parts = split_on_dots(input);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  // 3. At most four parts.
  if (parts.size() > 4) return std::nullopt;
  // 4-5. Each part is a number.
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  // 7. All but the last part are single bytes.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // 8. The last part fills the remaining bytes.
  const std::uint64_t last = numbers.back();
  if (last >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return std::nullopt;
  // 9-13.
  std::uint64_t address = last;
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    address += numbers[i] << (8 * (3 - i));
  }
  return static_cast<std::uint32_t>(address);
}

// https://url.spec.whatwg.org/#concept-ipv4-serializer
std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift != 0) out += '.';
  }
  return out;
}

}  // namespace quib::url
