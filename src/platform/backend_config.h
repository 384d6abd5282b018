// What the program tells its backend when it builds it: where the program's
// own page is served, and which certificate the site may present besides
// those of the system's authorities.
#pragma once

#include <string>

namespace quib::platform {

// The scheme and host under which the backend serves the program's own page.
struct PageOrigin {
  std::string scheme;  // "quib"
  std::string host;    // "localhost"
};

struct BackendConfig {
  PageOrigin page;
  std::string site_origin;  // "https://host[:port]"
  // PEM text trusted for the site's host (demo and test builds); empty: the
  // system's authorities alone.
  std::string trusted_certificate_pem;
};

}  // namespace quib::platform
