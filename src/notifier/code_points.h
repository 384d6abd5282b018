// Cutting UTF-8 text to a number of Unicode code points.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quib {

// The longest prefix of `text` holding at most `limit` code points. A valid
// UTF-8 sequence is never split; a byte that does not start a complete one
// counts as one code point of its own, so any input is safe.
std::string_view first_code_points(std::string_view text, std::size_t limit);

// Cuts `text` in place to its first `limit` code points.
void cut_to_code_points(std::string& text, std::size_t limit);

}  // namespace quib
