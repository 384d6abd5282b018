#include "update/service/curl_http_client.h"

#include <curl/curl.h>
#include <libssh2.h>

#include <memory>
#include <mutex>

namespace quib {
namespace {

constexpr long kMaxRedirects = 3;

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

std::string too_large(std::uint64_t max_bytes) {
  return "response larger than " + std::to_string(max_bytes) + " bytes";
}

// One transfer's state, reached from libcurl's write callback.
struct Transfer {
  CURL* handle = nullptr;
  const HttpHandlers* handlers = nullptr;
  std::uint64_t max_bytes = 0;
  std::uint64_t received = 0;
  std::optional<HttpHead> head;
  std::string error;  // why the program ended the transfer

  HttpHead read_head() const {
    HttpHead value;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &value.status);
    curl_off_t length = -1;
    if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length >= 0) {
      value.content_length = static_cast<std::uint64_t>(length);
    }
    return value;
  }

  bool deliver_head() {
    if (head) return true;
    head = read_head();
    if (!handlers->on_head) return true;
    if (auto accepted = handlers->on_head(*head); !accepted) {
      error = accepted.error();
      return false;
    }
    return true;
  }

  bool deliver(std::span<const char> chunk) {
    if (!deliver_head()) return false;
    received += chunk.size();
    if (received > max_bytes) {
      error = too_large(max_bytes);
      return false;
    }
    if (!handlers->on_body) return true;
    if (auto taken = handlers->on_body(chunk); !taken) {
      error = taken.error();
      return false;
    }
    return true;
  }
};

std::size_t on_write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // Returning fewer bytes than given makes libcurl stop with a write error.
  return transfer->deliver(std::span<const char>(data, bytes)) ? bytes : 0;
}

// libcurl calls this often while data flows and about once a second while
// none does (connecting, a stalled server): a stop request ends the
// transfer there.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<Transfer*>(user);
  if (!transfer->handlers->stop.stop_requested()) return 0;
  transfer->error = kTransferCancelled;
  return 1;
}

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    // libcurl's global set-up sets up libssh2, which sets up all of
    // OpenSSL's ciphers, digests and engines for SSH: about 1.5 MiB kept
    // for the program's life, for a protocol the updater never speaks
    // (https only; TLS is GnuTLS's). libssh2 counts its set-ups and only
    // the first sets up the crypto library, so one made first without it
    // leaves libcurl's with nothing to do.
    libssh2_init(LIBSSH2_INIT_NO_CRYPTO);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

}  // namespace

CurlHttpClient::CurlHttpClient(CurlOptions options) : options_(std::move(options)) {
  init_curl_once();
  if (!options_.trusted_certificate_pem.empty()) {
    trusted_file_.emplace(
        MemoryFile::create("trusted-certificate", options_.trusted_certificate_pem));
  }
}

Result<HttpHead> CurlHttpClient::get(const std::string& url, const HttpLimits& limits,
                                     const HttpHandlers& handlers) {
  if (handlers.stop.stop_requested()) return std::unexpected(std::string(kTransferCancelled));
  if (trusted_file_ && !*trusted_file_) return std::unexpected(trusted_file_->error());
  const std::uint64_t max_bytes = limits.max_bytes;
  CurlHandle handle(curl_easy_init());
  if (!handle) return std::unexpected(std::string("cannot start an HTTP transfer"));
  CURL* curl = handle.get();
  char message[CURL_ERROR_SIZE] = {};
  Transfer transfer{curl, &handlers, max_bytes, 0, std::nullopt, {}};

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT,
                   static_cast<long>(options_.connect_timeout.count()));
  if (limits.deadline.count() > 0) {
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.deadline.count()));
  }
  if (limits.min_bytes_per_second > 0) {
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limits.min_bytes_per_second));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.slow_period.count()));
  }
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_bytes));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, options_.user_agent.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  if (trusted_file_) {
    // Instead of the system's store, not beside it.
    curl_easy_setopt(curl, CURLOPT_CAINFO, (*trusted_file_)->path().c_str());
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
  }

  CURLcode code = curl_easy_perform(curl);
  if (!transfer.error.empty()) return std::unexpected(transfer.error);
  if (code == CURLE_FILESIZE_EXCEEDED) {
    // The announced length alone was over the cap: nothing was read.
    return std::unexpected(too_large(max_bytes));
  }
  if (code != CURLE_OK) {
    return std::unexpected(message[0] != '\0' ? std::string(message)
                                              : std::string(curl_easy_strerror(code)));
  }
  // A response without a body never reached the write callback.
  if (!transfer.deliver_head()) return std::unexpected(transfer.error);
  return *transfer.head;
}

}  // namespace quib
