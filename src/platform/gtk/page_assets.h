// The program's own page: which URLs name which embedded asset.
#pragma once

#include <string>
#include <string_view>

namespace quib::platform::gtk {

struct PageAsset {
  std::string_view path;       // "/index.html"
  std::string_view mime_type;  // sent as the response's content type
};

// Where the compiled-in resource bundle keeps the page assets and the
// bridge glue.
inline constexpr std::string_view kPageResourcePrefix = "/app/quib/companion/page";
inline constexpr std::string_view kGlueResourcePath = "/app/quib/companion/bridge/glue.js";

// The asset that `uri` names: the page scheme, the page host with no port
// and no user, and exactly one of the asset paths (query and fragment are
// ignored). nullptr for anything else. Pure.
const PageAsset* find_page_asset(std::string_view uri);

// "quib://localhost/" followed by `asset`, e.g. "index.html".
std::string page_url(std::string_view asset);

std::string resource_path(const PageAsset& asset);

}  // namespace quib::platform::gtk
