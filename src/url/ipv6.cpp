#include "url/code_points.h"
#include "url/ip_address.h"

namespace quib::url {
namespace {

// Reads the dotted IPv4 tail of an IPv6 address ("::ffff:1.2.3.4") into
// pieces `piece_index` and `piece_index + 1`. Steps 6.5.4 to 6.5.6 of the parser.
bool parse_embedded_ipv4(std::string_view input, std::size_t pointer, Ipv6Address& address,
                         std::size_t piece_index) {
  int numbers_seen = 0;
  while (pointer < input.size()) {
    // 6.5.5.2. Parts after the first are preceded by a dot; at most four parts.
    if (numbers_seen > 0) {
      if (input[pointer] != '.' || numbers_seen >= 4) return false;
      ++pointer;
    }
    // 6.5.5.3-4. A decimal byte without leading zeros.
    if (pointer >= input.size() || !is_ascii_digit(input[pointer])) return false;
    int ipv4_piece = -1;
    while (pointer < input.size() && is_ascii_digit(input[pointer])) {
      const int number = input[pointer] - '0';
      if (ipv4_piece == -1) {
        ipv4_piece = number;
      } else if (ipv4_piece == 0) {
        return false;
      } else {
        ipv4_piece = ipv4_piece * 10 + number;
      }
      if (ipv4_piece > 255) return false;
      ++pointer;
    }
    // 6.5.5.5-7.
    address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
    ++numbers_seen;
    if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
  }
  // 6.5.6.
  return numbers_seen == 4;
}

}  // namespace

// https://url.spec.whatwg.org/#concept-ipv6-parser
std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
  // 1-4.
  Ipv6Address address{};
  std::size_t piece_index = 0;
  std::optional<std::size_t> compress;
  std::size_t pointer = 0;
  auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
  const auto at_end = [&] { return pointer >= input.size(); };

  // 5. A leading "::".
  if (at(pointer) == ':') {
    if (at(pointer + 1) != ':') return std::nullopt;
    pointer += 2;
    ++piece_index;
    compress = piece_index;
  }
  // 6.
  while (!at_end()) {
    // 6.1. Too many pieces.
    if (piece_index == 8) return std::nullopt;
    // 6.2. A "::" in the middle; only one is allowed.
    if (input[pointer] == ':') {
      if (compress) return std::nullopt;
      ++pointer;
      ++piece_index;
      compress = piece_index;
      continue;
    }
    // 6.3-4. Up to four hex digits.
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && !at_end() && is_ascii_hex_digit(input[pointer])) {
      value = value * 0x10 + hex_value(input[pointer]);
      ++pointer;
      ++length;
    }
    // 6.5. An embedded IPv4 address ends the input.
    if (at(pointer) == '.') {
      if (length == 0) return std::nullopt;
      pointer -= length;
      if (piece_index > 6) return std::nullopt;
      if (!parse_embedded_ipv4(input, pointer, address, piece_index)) return std::nullopt;
      piece_index += 2;
      break;
    }
    // 6.6-7. A piece is followed by ":" and another piece, or ends the input.
    if (at(pointer) == ':') {
      ++pointer;
      if (at_end()) return std::nullopt;
    } else if (!at_end()) {
      return std::nullopt;
    }
    // 6.8-9.
    address[piece_index] = static_cast<std::uint16_t>(value);
    ++piece_index;
  }
  // 7. Move the pieces after "::" to the end.
  if (compress) {
    std::size_t swaps = piece_index - *compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[*compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    // 8. Without "::" all eight pieces must be there.
    return std::nullopt;
  }
  return address;
}

// https://url.spec.whatwg.org/#concept-ipv6-serializer
std::string serialize_ipv6(const Ipv6Address& address) {
  // 2. The first longest run of zero pieces, if longer than one.
  std::optional<std::size_t> compress;
  std::size_t best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < 8 && address[end] == 0) ++end;
    if (end - i > best_length) {
      best_length = end - i;
      compress = i;
    }
    i = end;
  }
  // 3-4.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  bool ignore_zero = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    if (compress == i) {
      out += i == 0 ? "::" : ":";
      ignore_zero = true;
      continue;
    }
    bool leading = true;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const int digit = (address[i] >> shift) & 0xF;
      if (leading && digit == 0 && shift != 0) continue;
      leading = false;
      out += kHex[digit];
    }
    if (i != 7) out += ':';
  }
  return out;
}

}  // namespace quib::url
