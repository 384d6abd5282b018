// Where a URL may be shown: pure decisions over a parsed URL.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "url/url.h"

namespace quib {

// The https origin of the fan site, as host and port.
struct SiteOrigin {
  std::string host;
  std::optional<std::uint16_t> port;  // absent: the scheme's default

  static std::optional<SiteOrigin> parse(std::string_view origin);
};

enum class CompanionNavigation { LoadHere, OpenInBrowser, Refuse };

// The companion window shows only the companion page itself (any locale,
// https, any query) and the site's "/cdn-cgi/" service pages; other web and
// mail links go to the browser; everything else is refused.
CompanionNavigation companion_navigation(const url::Url& target, const SiteOrigin& site);

// A new-window request is always refused; web and mail URLs go to the browser.
bool companion_new_window_opens_browser(const url::Url& target);

// The settings window shows only the program's own page and "about:" pages.
bool settings_navigation_allowed(const url::Url& target);

// The eight companion page paths, compared exactly.
bool is_companion_path(std::string_view path);

}  // namespace quib
