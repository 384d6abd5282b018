// The program's own page: which URLs name which embedded asset.
#pragma once

#include <string>
#include <string_view>

#include "platform/backend_config.h"

namespace quib::platform::gtk {

struct PageAsset {
  std::string_view path;       // "/index.html"
  std::string_view mime_type;  // sent as the response's content type
};

// Where the compiled-in resource bundle keeps the page assets and the
// bridge glue.
inline constexpr std::string_view kPageResourcePrefix = "/app/quib/companion/page";
inline constexpr std::string_view kGlueResourcePath = "/app/quib/companion/bridge/glue.js";

// The asset that `uri` names: the page's scheme, its host with no port and
// no user, and exactly one of the asset paths (query and fragment are
// ignored). nullptr for anything else. Pure.
const PageAsset* find_page_asset(const PageOrigin& origin, std::string_view uri);

// The asset at `path` ("/icon.png"); nullptr for any other path. Pure.
const PageAsset* page_asset_at(std::string_view path);

// The page's origin followed by `asset`: "quib://localhost/index.html".
std::string page_url(const PageOrigin& origin, std::string_view asset);

std::string resource_path(const PageAsset& asset);

}  // namespace quib::platform::gtk
