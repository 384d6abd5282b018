// HttpClient on libcurl: https only (redirects too, at most 3), connect and
// low-speed time-outs, a size cap, and optionally one extra trusted
// certificate (demo and test builds).
#pragma once

#include <chrono>
#include <string>

#include "update/service/http_client.h"

namespace quib {

struct CurlOptions {
  std::string user_agent;
  // PEM certificate(s) trusted instead of the system's store; empty: the
  // system's store.
  std::string trusted_certificate_pem;
  std::chrono::seconds connect_timeout{20};
  // A transfer slower than 64 bytes a second for this long is given up.
  std::chrono::seconds low_speed_time{30};
};

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(CurlOptions options);
  Result<HttpHead> get(const std::string& url, std::uint64_t max_bytes,
                       const HttpHandlers& handlers) override;

 private:
  CurlOptions options_;
};

}  // namespace quib
