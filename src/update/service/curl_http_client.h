// HttpClient on libcurl: https only (redirects too, at most 3), a connect
// time-out, each request's deadline, minimum rate and size cap, stop
// requests, and optionally one extra trusted certificate (demo and test
// builds).
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "update/service/http_client.h"
#include "update/service/memory_file.h"

namespace quib {

struct CurlOptions {
  std::string user_agent;
  // PEM certificate(s) trusted instead of the system's store; empty: the
  // system's store.
  std::string trusted_certificate_pem;
  std::chrono::seconds connect_timeout{15};
};

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(CurlOptions options);
  Result<HttpHead> get(const std::string& url, const HttpLimits& limits,
                       const HttpHandlers& handlers) override;

 private:
  CurlOptions options_;
  // The trusted certificate as a file (libcurl on GnuTLS reads no other
  // form), or why it could not be made: then every transfer fails.
  std::optional<Result<MemoryFile>> trusted_file_;
};

}  // namespace quib
