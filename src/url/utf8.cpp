#include "url/utf8.h"

#include <algorithm>

namespace quib::url {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// How many continuation bytes follow `lead`, and the range the first of them
// must fall in (which rules out overlong forms, surrogates and values above
// U+10FFFF). Zero needed bytes with `valid` false marks a byte that cannot
// start a sequence.
struct LeadByte {
  bool valid;
  int continuation_bytes;
  unsigned char lower;
  unsigned char upper;
};

LeadByte classify_lead(unsigned char lead) {
  if (lead < 0x80) return {true, 0, 0x80, 0xBF};
  if (lead >= 0xC2 && lead <= 0xDF) return {true, 1, 0x80, 0xBF};
  if (lead == 0xE0) return {true, 2, 0xA0, 0xBF};
  if (lead == 0xED) return {true, 2, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {true, 2, 0x80, 0xBF};
  if (lead == 0xF0) return {true, 3, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {true, 3, 0x80, 0xBF};
  if (lead == 0xF4) return {true, 3, 0x80, 0x8F};
  return {false, 0, 0, 0};
}

// Length of the well-formed sequence at `start`, or 0 with `consumed` set to
// the bytes that make up the ill-formed part (at least one).
std::size_t sequence_length(std::string_view bytes, std::size_t start, std::size_t& consumed) {
  const LeadByte lead = classify_lead(static_cast<unsigned char>(bytes[start]));
  consumed = 1;
  if (!lead.valid) return 0;
  unsigned char lower = lead.lower;
  unsigned char upper = lead.upper;
  for (int i = 1; i <= lead.continuation_bytes; ++i) {
    if (start + i >= bytes.size()) return 0;
    const auto b = static_cast<unsigned char>(bytes[start + i]);
    if (b < lower || b > upper) return 0;
    lower = 0x80;
    upper = 0xBF;
    consumed = i + 1;
  }
  return consumed;
}

}  // namespace

std::string to_well_formed_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t consumed = 0;
    const std::size_t length = sequence_length(bytes, i, consumed);
    if (length > 0) {
      out.append(bytes.substr(i, length));
    } else {
      out.append(kReplacement);
    }
    i += consumed;
  }
  return out;
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace quib::url
