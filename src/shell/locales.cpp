/*
 * Maps a locale name to its row of paths and text column by exact match over four rows. Any other
 * name, such as "en-US" or "zh", gets the English row.
 */
#include "shell/locales.h"

namespace quib {
namespace {

constexpr LocaleRow kLocales[] = {
    {"zh-TW", "/companion/", "/", 0},
    {"ja", "/ja/companion/", "/ja/", 1},
    {"ko", "/ko/companion/", "/ko/", 2},
    {"en", "/en/companion/", "/en/", 3},
};
constexpr const LocaleRow& kEnglish = kLocales[3];

}  // namespace

const LocaleRow& locale_row(std::string_view locale) {
  for (const auto& row : kLocales) {
    if (row.locale == locale) return row;
  }
  return kEnglish;
}

}  // namespace quib
