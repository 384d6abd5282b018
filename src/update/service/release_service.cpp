/*
 * Runs the update flow. check fetches the release document under a deadline and a size cap. It
 * treats HTTP 204, or a version no newer than the running one, as no update, and otherwise returns
 * the offered release. download_and_install runs one call at a time: it asks the installer whether
 * it can take the file, makes a private download folder, streams the file there, verifies it and
 * hands the file with its digest to the installer. cancel triggers a shared stop source that both
 * HTTP transfers watch, and that is checked again before and after installing.
 */
#include "update/service/release_service.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <utility>

#include "settings/config.h"
#include "update/release_document.h"
#include "update/release_file.h"
#include "update/semver.h"
#include "update/signed_release.h"

namespace quib {
namespace {

std::string status_failure(long status) {
  return "update server answered HTTP " + std::to_string(status);
}

constexpr std::size_t kDownloadChunkBytes = 16 * 1024;

bool is_success(long status) { return status >= 200 && status <= 299; }

// A folder of the cache folder made for one download and removed with
// what it holds. Making a folder fails when its name exists, so no other
// download, of this process or another, ever writes into it.
class DownloadFolder {
 public:
  static Result<DownloadFolder> create(const std::filesystem::path& cache_dir) {
    std::error_code error;
    // create_directories also succeeds when the cache folder already exists.
    std::filesystem::create_directories(cache_dir, error);
    if (error)
      return std::unexpected("cannot create " + cache_dir.string() + ": " + error.message());
    std::random_device random;
    // Each attempt draws a random 32-bit name formatted as eight hex digits after "download-".
    // After 16 names that all exist, creation gives up.
    for (int attempt = 0; attempt < 16; ++attempt) {
      char name[32];
      std::snprintf(name, sizeof name, "download-%08x", static_cast<unsigned>(random()));
      auto path = cache_dir / name;
      // create_directory returns false with no error when the name exists, so the loop tries
      // another name. A real error stops at once.
      if (std::filesystem::create_directory(path, error)) {
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, error);
        return DownloadFolder(std::move(path));
      }
      if (error) return std::unexpected("cannot create " + path.string() + ": " + error.message());
    }
    return std::unexpected("cannot create a download folder in " + cache_dir.string());
  }
  // The moved-from object gets an empty path, so its destructor removes nothing and the folder is
  // deleted only once.
  DownloadFolder(DownloadFolder&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  DownloadFolder(const DownloadFolder&) = delete;
  ~DownloadFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    // Removal errors are ignored, since a destructor has no way to report them.
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  explicit DownloadFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace

ReleaseService::ReleaseService(ReleaseServiceConfig config, ReleaseServiceParts parts)
    : config_(std::move(config)), parts_(std::move(parts)) {}

Result<std::optional<AvailableUpdate>> ReleaseService::check() {
  // The running version is parsed first, so a malformed compiled version fails before any network
  // use.
  QUIB_TRY_ASSIGN(const SemVer running, parse_semver(config_.current_version));

  std::string body;
  HttpHandlers handlers;
  // The body is collected whole. The HTTP limits cap it at kMaxReleaseDocumentBytes, and the
  // deadline bounds the whole check.
  handlers.on_body = [&body](std::span<const char> chunk) -> Status {
    body.append(chunk.data(), chunk.size());
    return {};
  };
  handlers.stop = stop_.get_token();
  const HttpLimits limits{.max_bytes = kMaxReleaseDocumentBytes,
                          .deadline = config_.document_deadline};
  QUIB_TRY_ASSIGN(const HttpHead head, parts_.http->get(config_.endpoint, limits, handlers));
  // 204 means the server offers no release, which is a normal answer of no update rather than a
  // failure.
  if (head.status == 204) return std::optional<AvailableUpdate>();
  if (!is_success(head.status)) return std::unexpected(status_failure(head.status));

  QUIB_TRY_ASSIGN(AvailableUpdate release, read_release_document(body, config_.target));
  QUIB_TRY_ASSIGN(const SemVer offered, parse_semver(release.version));
  // An offered version equal to or older than the running one is not an update: 1.2.0 offered
  // while 1.2.0 runs gives none.
  if (compare_semver(offered, running) <= 0) return std::optional<AvailableUpdate>();
  return std::optional<AvailableUpdate>(std::move(release));
}

Result<Installed> ReleaseService::download_and_install(const AvailableUpdate& update,
                                                       const std::filesystem::path& cache_dir,
                                                       const DownloadProgress& progress) {
  // A second installation would race the first one's download and rename.
  std::unique_lock installing(installing_, std::try_to_lock);
  if (!installing.owns_lock()) {
    return std::unexpected(std::string("an update is already being installed"));
  }
  QUIB_TRY_ASSIGN(const std::string file_name, release_file_name(update.url));
  // The file keeps its own name: its extension says how to start it.
  const std::string local_name = local_file_name(file_name);
  // The installer is asked before anything is downloaded, so a file it would refuse costs no
  // transfer.
  QUIB_TRY(parts_.installer->ready(local_name));
  // The folder lives until this function returns, on success or on any failure. Its destructor
  // then removes the folder and the downloaded file.
  QUIB_TRY_ASSIGN(const DownloadFolder folder, DownloadFolder::create(cache_dir));
  const std::filesystem::path file = folder.path() / local_name;
  QUIB_TRY(download(update, file, progress));
  QUIB_TRY_ASSIGN(const FileDigest digest, verify(update, file_name, file));
  // A cancel that arrives during download or verification stops here, before anything is replaced.
  if (stop_.stop_requested()) return std::unexpected(std::string(kTransferCancelled));
  QUIB_TRY_ASSIGN(Installed installed, parts_.installer->install(file, digest));
  // Installed while the program was asked to end: it ends, and the new
  // version runs from the next start.
  if (stop_.stop_requested()) installed.restart_with.reset();
  return installed;
}

void ReleaseService::cancel() { stop_.request_stop(); }

Status ReleaseService::download(const AvailableUpdate& update, const std::filesystem::path& path,
                                const DownloadProgress& progress) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return std::unexpected("cannot write " + path.string());

  std::optional<std::uint64_t> total;
  std::uint64_t received = 0;
  const std::uint64_t cap = config_.max_download_bytes;
  HttpHandlers handlers;
  // A non-success status, or an announced length over the cap, is refused before any body byte is
  // written.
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
  handlers.stop = stop_.get_token();
  handlers.on_body = [&](std::span<const char> chunk) -> Status {
    pending.append(chunk.data(), chunk.size());
    std::size_t at = 0;
    // Only whole chunks are taken. With 40000 bytes pending, two 16384-byte chunks go out and 7232
    // bytes wait for the next call.
    for (; pending.size() - at >= kDownloadChunkBytes; at += kDownloadChunkBytes) {
      if (auto taken = take(std::string_view(pending).substr(at, kDownloadChunkBytes)); !taken) {
        return taken;
      }
    }
    // The taken bytes are erased once, after the loop, rather than once per chunk.
    pending.erase(0, at);
    return {};
  };
  const HttpLimits limits{.max_bytes = cap,
                          .min_bytes_per_second = config_.download_min_bytes_per_second,
                          .slow_period = config_.download_slow_period};
  QUIB_TRY_ASSIGN(const HttpHead head, parts_.http->get(update.url, limits, handlers));
  // The final status is checked again after the transfer, whatever the handlers saw.
  if (!is_success(head.status)) return std::unexpected(status_failure(head.status));
  // The remainder, shorter than a chunk, is written as the last progress step.
  if (!pending.empty()) {
    if (auto taken = take(pending); !taken) return taken;
  }
  // Closing flushes the stream, so a write error can show only after close.
  out.close();
  if (!out) return std::unexpected("cannot write " + path.string());
  // When a length was announced, any other received size fails. Without one, any size up to the
  // cap is accepted.
  if (total && received != *total) {
    return std::unexpected("download incomplete: " + std::to_string(received) + " of " +
                           std::to_string(*total) + " bytes");
  }
  return {};
}

Result<FileDigest> ReleaseService::verify(const AvailableUpdate& update,
                                          const std::string& file_name,
                                          const std::filesystem::path& file) {
  QUIB_TRY_ASSIGN(const VerifiedFile verified, parts_.verifier->verify(file, update.signature));
  // The signature binds the bytes to one release of one file for one
  // system: another release's file, or an older signed build offered as a
  // newer version, must not pass.
  QUIB_TRY(check_trusted_comment(verified.trusted_comment,
                                 SignedRelease{update.version, file_name, config_.target}));
  return verified.digest;
}

// The target is the configured platform name, a dash and the architecture the compiler builds for.
// An x86-64 build ends in "-x86_64", and an unknown architecture ends in "-unknown".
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
