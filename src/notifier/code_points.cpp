#include "notifier/code_points.h"

namespace quib {
namespace {

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Bytes of the sequence announced by a lead byte; 1 for a byte that cannot
// lead one (ASCII, a stray continuation byte, an invalid byte).
std::size_t announced_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// Bytes of the code point at the front of the non-empty `text`.
std::size_t front_length(std::string_view text) {
  const std::size_t length = announced_length(static_cast<unsigned char>(text.front()));
  if (length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (!is_continuation(text[i])) return 1;
  }
  return length;
}

}  // namespace

std::string_view first_code_points(std::string_view text, std::size_t limit) {
  // A code point takes at least one byte.
  if (text.size() <= limit) return text;
  std::size_t end = 0;
  for (std::size_t count = 0; count < limit && end < text.size(); ++count) {
    end += front_length(text.substr(end));
  }
  return text.substr(0, end);
}

void cut_to_code_points(std::string& text, std::size_t limit) {
  text.resize(first_code_points(text, limit).size());
}

}  // namespace quib
