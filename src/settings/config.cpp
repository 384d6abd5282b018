/*
 * Builds texts from the build-time constants: the update manifest address under the site origin,
 * and the page's content policy.
 */
#include "settings/config.h"

namespace quib::config {

std::string update_endpoint() {
  return std::string(kSiteOrigin) + "/dl/" + std::string(kPackageName) + "/updater/latest.json";
}

std::string content_policy(std::string_view bridge_origin) {
  std::string policy =
      "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
      "img-src 'self' data:; connect-src 'self' ipc:";
  if (!bridge_origin.empty()) {
    policy += ' ';
    policy += bridge_origin;
  }
  // The site origin is always appended to connect-src, with or without a bridge origin.
  policy += ' ';
  policy += kSiteOrigin;
  return policy;
}

}  // namespace quib::config
