// The self-update service: the release document over HTTPS, the version
// order, the download into the cache folder, the signature check and the
// installation, each piece behind its seam.
#pragma once

#include <cstdint>
#include <memory>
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
  Result<Installed> download_and_install(const AvailableUpdate& update,
                                         const std::filesystem::path& cache_dir,
                                         const DownloadProgress& progress) override;

 private:
  Status download(const AvailableUpdate& update, const std::filesystem::path& path,
                  const DownloadProgress& progress);
  Status verify(const AvailableUpdate& update, const std::filesystem::path& file);

  ReleaseServiceConfig config_;
  ReleaseServiceParts parts_;
};

// This build's target name ("linux-x86_64", "linux-aarch64").
std::string current_target();

}  // namespace quib
