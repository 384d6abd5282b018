/*
 * Builds the companion page's address and the script that sets its opacity as pure strings.
 */
#include "shell/window_pages.h"

#include <charconv>

#include "settings/config.h"
#include "shell/locales.h"

namespace quib {

std::string companion_url(std::string_view locale) {
  std::string url(config::kSiteOrigin);
  url += locale_row(locale).companion_path;
  url += "?app=desktop";
  return url;
}

std::string opacity_script(double opacity) {
  std::string value;
  // Below 0.995 the value gets two fixed decimals (0.4 gives "0.40"); otherwise the empty value
  // clears the page's opacity style.
  if (!(opacity >= 0.995)) {
    // Not printf: GTK has set the user's locale, which may write "0,40".
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, opacity, std::chars_format::fixed, 2);
    value.assign(text, written.ptr);
  }
  return "document.documentElement&&(document.documentElement.style.opacity='" + value + "')";
}

}  // namespace quib
