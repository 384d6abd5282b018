// The host's own texts (tray labels, notices) in the four locales.
#pragma once

#include <string>
#include <string_view>

namespace quib {

// The table entry of `key` in the column of `locale`; "" for unknown keys.
std::string shell_text(std::string_view locale, std::string_view key);

// `shell_text` with every `placeholder` replaced by `value`, left to right,
// without looking into the inserted value again.
std::string shell_text_with(std::string_view locale, std::string_view key,
                            std::string_view placeholder, std::string_view value);

}  // namespace quib
