/*
 * Decides byte by byte whether a percent-encode set covers it, writes covered bytes as "%" plus
 * two upper-case hex digits, and turns each valid "%XX" back into its byte. Every set first covers
 * controls below 0x20, DEL and all non-ASCII bytes; after that, the query, path and userinfo
 * helpers each extend the one before, and the component set extends userinfo.
 */
#include "url/percent_encoding.h"

#include "url/code_points.h"

namespace quib::url {
namespace {

bool is_in_query_set(char c) { return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>'; }

bool is_in_path_set(char c) {
  return is_in_query_set(c) || c == '?' || c == '`' || c == '{' || c == '}';
}

bool is_in_userinfo_set(char c) {
  return is_in_path_set(c) || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
         (c >= '[' && c <= '^') || c == '|';
}

}  // namespace

bool is_in_encode_set(char byte, EncodeSet set) {
  const auto b = static_cast<unsigned char>(byte);
  if (b < 0x20 || b > 0x7E) return true;
  switch (set) {
    case EncodeSet::kC0Control:
      return false;
    case EncodeSet::kFragment:
      return byte == ' ' || byte == '"' || byte == '<' || byte == '>' || byte == '`';
    case EncodeSet::kQuery:
      return is_in_query_set(byte);
    case EncodeSet::kSpecialQuery:
      return is_in_query_set(byte) || byte == '\'';
    case EncodeSet::kPath:
      return is_in_path_set(byte);
    case EncodeSet::kUserinfo:
      return is_in_userinfo_set(byte);
    case EncodeSet::kComponent:
      // The range '$'..'&' covers $ % and &.
      return is_in_userinfo_set(byte) || (byte >= '$' && byte <= '&') || byte == '+' || byte == ',';
  }
  // Only reached for a value outside the enumerators; such a byte is encoded.
  return true;
}

void append_percent_encoded(std::string& out, char byte, EncodeSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (!is_in_encode_set(byte, set)) {
    out += byte;
    return;
  }
  const auto b = static_cast<unsigned char>(byte);
  out += '%';
  // For byte 0xE9: 0xE9 >> 4 is 14, giving 'E', and 0xE9 & 0x0F is 9, giving "%E9".
  out += kHex[b >> 4];
  out += kHex[b & 0x0F];
}

void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set) {
  for (char byte : bytes) append_percent_encoded(out, byte, set);
}

std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    // Index i + 2 must exist, so a "%" or "%4" at the end is copied as plain text.
    if (input[i] == '%' && i + 2 < input.size() && is_ascii_hex_digit(input[i + 1]) &&
        is_ascii_hex_digit(input[i + 2])) {
      out += static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2]));
      // Moves past both hex digits; the loop's ++i then moves past the '%'.
      i += 2;
    } else {
      out += input[i];
    }
  }
  return out;
}

}  // namespace quib::url
