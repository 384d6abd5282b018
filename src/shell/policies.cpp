/*
 * Decides where URLs may load. The companion window sorts each target into load here, open in
 * browser or refuse, using scheme checks, an exact host and port match against the site's https
 * origin, and an exact list of companion paths. The settings window accepts only its own page's
 * scheme and host, plus about pages.
 */
#include "shell/policies.h"

#include <array>

#include "settings/config.h"

namespace quib {
namespace {

bool is_site_host(const url::Url& target, const SiteOrigin& site) {
  return target.host == site.host && target.port == site.port;
}

}  // namespace

std::optional<SiteOrigin> SiteOrigin::parse(std::string_view origin) {
  auto parsed = url::parse(origin);
  if (!parsed || parsed->scheme != "https" || !parsed->host) return std::nullopt;
  return SiteOrigin{*parsed->host, parsed->port};
}

bool is_companion_path(std::string_view path) {
  static constexpr std::array<std::string_view, 8> kPaths = {
      "/companion",    "/companion/",    "/ja/companion", "/ja/companion/",
      "/ko/companion", "/ko/companion/", "/en/companion", "/en/companion/"};
  for (auto known : kPaths) {
    if (path == known) return true;
  }
  return false;
}

CompanionNavigation companion_navigation(const url::Url& target, const SiteOrigin& site) {
  const auto& scheme = target.scheme;
  // Only exact paths match. A same-site https URL such as /ja/companion/x or /fr/companion falls
  // through and opens in the browser.
  if (scheme == "https" && is_site_host(target, site) && is_companion_path(target.path)) {
    return CompanionNavigation::LoadHere;
  }
  // These schemes load in place whatever their host or content.
  if (scheme == "about" || scheme == "data" || scheme == "blob") {
    return CompanionNavigation::LoadHere;
  }
  if (scheme == "http" || scheme == "https") {
    // Service pages load here over http as well as https, but only on the site's host and port.
    if (is_site_host(target, site) && target.path.starts_with("/cdn-cgi/")) {
      return CompanionNavigation::LoadHere;
    }
    return CompanionNavigation::OpenInBrowser;
  }
  if (scheme == "mailto") return CompanionNavigation::OpenInBrowser;
  return CompanionNavigation::Refuse;
}

bool companion_new_window_opens_browser(const url::Url& target) {
  return target.scheme == "http" || target.scheme == "https" || target.scheme == "mailto";
}

bool settings_navigation_allowed(const url::Url& target) {
  if (target.scheme == "about") return true;
  return target.scheme == config::kPageScheme && target.host == config::kPageHost;
}

}  // namespace quib
