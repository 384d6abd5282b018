#include <string>

#include "url/scheme.h"
#include "url/url.h"

namespace quib::url {

// https://url.spec.whatwg.org/#concept-url-serializer
std::string Url::href() const {
  // 1.
  std::string out = scheme + ":";
  // 2. The authority.
  if (host) {
    out += "//";
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out += "@";
    }
    out += *host;
    if (port) out += ":" + std::to_string(*port);
  }
  // 3. Without a host, a path starting with an empty segment would read back
  // as an authority ("web+x://p"); "/." keeps it a path.
  if (!host && path.starts_with("//")) out += "/.";
  // 4-6. An opaque path never starts with "/", so the path text serves both kinds.
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

bool Url::is_special() const { return is_special_scheme(scheme); }

}  // namespace quib::url
