// The HTTPS client seam of the updater: one GET, its body handed over in
// chunks. libcurl serves on Linux (curl_http_client.h); a Windows build may
// bring its own; tests use fakes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "base/result.h"

namespace quib {

struct HttpHead {
  long status = 0;
  std::optional<std::uint64_t> content_length;  // absent when the server sent none
};

struct HttpHandlers {
  // Called once, with the final response (after redirects), before any body
  // chunk; an error ends the transfer and becomes its result.
  std::function<Status(const HttpHead&)> on_head;
  // Called for each received chunk; an error ends the transfer likewise.
  std::function<Status(std::span<const char>)> on_body;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // GETs an https URL. Redirects are followed only to https, a few at most.
  // A body longer than `max_bytes` ends the transfer with an error. Returns
  // the final response's head, or a text saying what failed.
  virtual Result<HttpHead> get(const std::string& url, std::uint64_t max_bytes,
                               const HttpHandlers& handlers) = 0;
};

}  // namespace quib
