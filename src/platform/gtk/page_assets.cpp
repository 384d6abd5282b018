/*
 * Maps URLs and paths to the fixed table of page assets and builds the page's URLs and resource
 * paths. find_page_asset checks the scheme, host, port and userinfo, then hands the path to
 * page_asset_at. page_url and resource_path build strings from the same origin and table.
 */
#include "platform/gtk/page_assets.h"

#include <array>

#include "platform/gtk/glib_ptr.h"

namespace quib::platform::gtk {
namespace {

// The only paths that resolve. Each path starts with "/" because page_asset_at compares it with a
// URI path as is.
constexpr std::array<PageAsset, 4> kAssets = {{
    {"/index.html", "text/html; charset=utf-8"},
    {"/panel.js", "text/javascript"},
    {"/panel.css", "text/css"},
    {"/icon.png", "image/png"},
}};

}  // namespace

const PageAsset* find_page_asset(const PageOrigin& origin, std::string_view uri) {
  // Percent escapes stay as they are: only the exact asset paths match.
  GUriPtr parsed(g_uri_parse(std::string(uri).c_str(), G_URI_FLAGS_ENCODED, nullptr));
  // An unparsable URI names no asset.
  if (!parsed) return nullptr;
  const char* scheme = g_uri_get_scheme(parsed.get());
  const char* host = g_uri_get_host(parsed.get());
  // The scheme is compared ignoring ASCII case, while the host below is compared exactly.
  // g_ascii_strcasecmp returns nonzero on a mismatch.
  if (scheme == nullptr || g_ascii_strcasecmp(scheme, origin.scheme.c_str())) {
    return nullptr;
  }
  if (host == nullptr || host != origin.host) return nullptr;
  // A port of -1 means the URI gave none. Any explicit port or any userinfo rejects the URI even
  // when host and path match.
  if (g_uri_get_port(parsed.get()) != -1 || g_uri_get_userinfo(parsed.get()) != nullptr) {
    return nullptr;
  }
  return page_asset_at(g_uri_get_path(parsed.get()));
}

const PageAsset* page_asset_at(std::string_view path) {
  for (const auto& asset : kAssets) {
    if (asset.path == path) return &asset;
  }
  return nullptr;
}

std::string page_url(const PageOrigin& origin, std::string_view asset) {
  while (asset.starts_with('/')) asset.remove_prefix(1);
  return origin.scheme + "://" + origin.host + "/" + std::string(asset);
}

std::string resource_path(const PageAsset& asset) {
  // Example: "/index.html" gives "/app/quib/companion/page/index.html".
  return std::string(kPageResourcePrefix) + std::string(asset.path);
}

}  // namespace quib::platform::gtk
