// Byte-level character classes used by the URL reader. The reader works on
// UTF-8 bytes: every delimiter it looks for is ASCII, and every non-ASCII byte
// belongs to every percent-encode set, so byte-wise processing gives the same
// result as the standard's code-point-wise one.
#pragma once

namespace quib::url {

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

constexpr bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

constexpr bool is_ascii_alphanumeric(char c) { return is_ascii_alpha(c) || is_ascii_digit(c); }

constexpr bool is_ascii_hex_digit(char c) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

constexpr char to_ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

constexpr int hex_value(char c) {
  if (is_ascii_digit(c)) return c - '0';
  return to_ascii_lower(c) - 'a' + 10;
}

// C0 control (U+0000..U+001F) or U+0020 SPACE.
constexpr bool is_c0_control_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// U+0009 TAB, U+000A LF or U+000D CR.
constexpr bool is_ascii_tab_or_newline(char c) { return c == '\t' || c == '\n' || c == '\r'; }

}  // namespace quib::url
