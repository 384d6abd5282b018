#include "update/service/release_service.h"

#include <fstream>

#include "settings/config.h"
#include "update/release_document.h"
#include "update/semver.h"
#include "update/service/minisign_verifier.h"

namespace quib {
namespace {

std::string status_failure(long status) {
  return "update server answered HTTP " + std::to_string(status);
}

constexpr std::size_t kDownloadChunkBytes = 16 * 1024;

bool is_success(long status) { return status >= 200 && status <= 299; }

// The download's file in the cache folder; removed again unless kept.
class DownloadFile {
 public:
  explicit DownloadFile(std::filesystem::path path) : path_(std::move(path)) {}
  DownloadFile(const DownloadFile&) = delete;
  ~DownloadFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

ReleaseService::ReleaseService(ReleaseServiceConfig config, ReleaseServiceParts parts)
    : config_(std::move(config)), parts_(std::move(parts)) {}

Result<std::optional<AvailableUpdate>> ReleaseService::check() {
  QUIB_TRY_ASSIGN(const SemVer running, parse_semver(config_.current_version));

  std::string body;
  HttpHandlers handlers;
  handlers.on_body = [&body](std::span<const char> chunk) -> Status {
    body.append(chunk.data(), chunk.size());
    return {};
  };
  QUIB_TRY_ASSIGN(const HttpHead head,
                  parts_.http->get(config_.endpoint, kMaxReleaseDocumentBytes, handlers));
  if (head.status == 204) return std::optional<AvailableUpdate>();
  if (!is_success(head.status)) return std::unexpected(status_failure(head.status));

  QUIB_TRY_ASSIGN(AvailableUpdate release, read_release_document(body, config_.target));
  QUIB_TRY_ASSIGN(const SemVer offered, parse_semver(release.version));
  if (compare_semver(offered, running) <= 0) return std::optional<AvailableUpdate>();
  return std::optional<AvailableUpdate>(std::move(release));
}

Result<Installed> ReleaseService::download_and_install(const AvailableUpdate& update,
                                                       const std::filesystem::path& cache_dir,
                                                       const DownloadProgress& progress) {
  QUIB_TRY(parts_.installer->ready());
  std::error_code error;
  std::filesystem::create_directories(cache_dir, error);
  if (error) return std::unexpected("cannot create " + cache_dir.string() + ": " + error.message());
  // One fixed name, removed whatever happens: nothing piles up in the cache.
  DownloadFile file(cache_dir / "release.download");
  QUIB_TRY(download(update, file.path(), progress));
  QUIB_TRY(verify(update, file.path()));
  return parts_.installer->install(file.path());
}

Status ReleaseService::download(const AvailableUpdate& update, const std::filesystem::path& path,
                                const DownloadProgress& progress) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return std::unexpected("cannot write " + path.string());

  std::optional<std::uint64_t> total;
  std::uint64_t received = 0;
  const std::uint64_t cap = config_.max_download_bytes;
  HttpHandlers handlers;
  handlers.on_head = [&](const HttpHead& head) -> Status {
    if (!is_success(head.status)) return std::unexpected(status_failure(head.status));
    if (head.content_length && *head.content_length > cap) {
      return std::unexpected(std::string("release download too large"));
    }
    total = head.content_length;
    return {};
  };
  // The body is taken in chunks of one fixed size, however the network
  // cuts it, so progress steps do not depend on the connection.
  std::string pending;
  auto take = [&](std::string_view chunk) -> Status {
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (!out) return std::unexpected("cannot write " + path.string());
    received += chunk.size();
    if (progress) progress(received, total);
    return {};
  };
  handlers.on_body = [&](std::span<const char> chunk) -> Status {
    pending.append(chunk.data(), chunk.size());
    std::size_t at = 0;
    for (; pending.size() - at >= kDownloadChunkBytes; at += kDownloadChunkBytes) {
      if (auto taken = take(std::string_view(pending).substr(at, kDownloadChunkBytes)); !taken) {
        return taken;
      }
    }
    pending.erase(0, at);
    return {};
  };
  QUIB_TRY_ASSIGN(const HttpHead head, parts_.http->get(update.url, cap, handlers));
  if (!is_success(head.status)) return std::unexpected(status_failure(head.status));
  if (!pending.empty()) {
    if (auto taken = take(pending); !taken) return taken;
  }
  out.close();
  if (!out) return std::unexpected("cannot write " + path.string());
  if (total && received != *total) {
    return std::unexpected("download incomplete: " + std::to_string(received) + " of " +
                           std::to_string(*total) + " bytes");
  }
  return {};
}

Status ReleaseService::verify(const AvailableUpdate& update, const std::filesystem::path& file) {
  QUIB_TRY_ASSIGN(const std::string trusted, parts_.verifier->verify(file, update.signature));
  // Our releases name their version in the signed comment: a signature of
  // another (older) release must not pass for this one.
  if (auto signed_as = signed_version(trusted); signed_as && *signed_as != update.version) {
    return std::unexpected("signed version " + *signed_as + " does not match release version " +
                           update.version);
  }
  return {};
}

std::string current_target() {
#if defined(__x86_64__)
  constexpr const char* arch = "x86_64";
#elif defined(__aarch64__)
  constexpr const char* arch = "aarch64";
#elif defined(__i386__)
  constexpr const char* arch = "i686";
#else
  constexpr const char* arch = "unknown";
#endif
  return std::string(config::kPlatformName) + "-" + arch;
}

}  // namespace quib
