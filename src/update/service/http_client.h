// The HTTPS client seam of the updater: one GET, its body handed over in
// chunks. libcurl serves on Linux (curl_http_client.h); a Windows build may
// bring its own; tests use fakes.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

#include "base/result.h"

namespace quib {

struct HttpHead {
  long status = 0;
  std::optional<std::uint64_t> content_length;  // absent when the server sent none
};

// How long and how slow a transfer may be. Every transfer has one bound or
// the other: a small document a total deadline, a large download a minimum
// rate (its total time grows with its size).
struct HttpLimits {
  // A body longer than this ends the transfer with an error.
  std::uint64_t max_bytes = 0;
  // The whole transfer, connecting included; zero: none.
  std::chrono::milliseconds deadline{0};
  // Fewer bytes a second than this, on average over `slow_period`, ends the
  // transfer; zero: no minimum.
  std::uint64_t min_bytes_per_second = 0;
  std::chrono::seconds slow_period{30};
};

struct HttpHandlers {
  // Called once, with the final response (after redirects), before any body
  // chunk; an error ends the transfer and becomes its result.
  std::function<Status(const HttpHead&)> on_head;
  // Called for each received chunk; an error ends the transfer likewise.
  std::function<Status(std::span<const char>)> on_body;
  // A stop request ends the transfer within about a second, with
  // `kTransferCancelled`.
  std::stop_token stop;
};

// The failure text of a transfer ended by a stop request.
inline constexpr const char* kTransferCancelled = "update cancelled: the program is ending";

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // GETs an https URL. Redirects are followed only to https, a few at most.
  // Returns the final response's head, or a text saying what failed. Any
  // thread; blocks.
  virtual Result<HttpHead> get(const std::string& url, const HttpLimits& limits,
                               const HttpHandlers& handlers) = 0;
};

}  // namespace quib
