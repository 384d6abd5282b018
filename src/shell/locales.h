// The four locales of the program and everything the host derives from
// one: the companion page, the site's home page, the column of the shell
// texts. Any other text reads as English.
#pragma once

#include <cstddef>
#include <string_view>

namespace quib {

struct LocaleRow {
  std::string_view locale;          // "zh-TW", "ja", "ko", "en"
  std::string_view companion_path;  // "/ja/companion/"
  std::string_view home_path;       // "/ja/"
  std::size_t text_column;          // column of the shell texts
};

// The row of exactly `locale`, else the English row.
const LocaleRow& locale_row(std::string_view locale);

}  // namespace quib
