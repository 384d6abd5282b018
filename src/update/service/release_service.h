// The self-update service: the release document over HTTPS, the version
// order, the download into a folder of its own in the cache folder, the
// signature check and the installation, each piece behind its seam.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>

#include "update/service/http_client.h"
#include "update/service/installer.h"
#include "update/service/signature_verifier.h"
#include "update/update_service.h"

namespace quib {

struct ReleaseServiceConfig {
  std::string endpoint;         // https URL of the release document
  std::string current_version;  // the running version
  std::string target;           // "<os>-<arch>": "linux-x86_64"
  std::uint64_t max_download_bytes = 256ull * 1024 * 1024;
  // The release document is small: the whole check has this long.
  std::chrono::milliseconds document_deadline{std::chrono::seconds(30)};
  // A download slower than this on average over `download_slow_period` is
  // given up: at this rate a 70 MB release takes about 70 minutes.
  std::uint64_t download_min_bytes_per_second = 16 * 1024;
  std::chrono::seconds download_slow_period{60};
};

struct ReleaseServiceParts {
  std::unique_ptr<HttpClient> http;
  std::unique_ptr<SignatureVerifier> verifier;
  std::unique_ptr<Installer> installer;
};

class ReleaseService final : public UpdateService {
 public:
  ReleaseService(ReleaseServiceConfig config, ReleaseServiceParts parts);

  Result<std::optional<AvailableUpdate>> check() override;
  // One installation at a time: a call while another runs fails at once.
  Result<Installed> download_and_install(const AvailableUpdate& update,
                                         const std::filesystem::path& cache_dir,
                                         const DownloadProgress& progress) override;
  void cancel() override;

 private:
  Status download(const AvailableUpdate& update, const std::filesystem::path& path,
                  const DownloadProgress& progress);
  Result<FileDigest> verify(const AvailableUpdate& update, const std::string& file_name,
                            const std::filesystem::path& file);

  ReleaseServiceConfig config_;
  ReleaseServiceParts parts_;
  std::mutex installing_;
  std::stop_source stop_;
};

// This build's target name ("linux-x86_64", "linux-aarch64").
std::string current_target();

}  // namespace quib
