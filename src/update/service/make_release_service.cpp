/*
 * Builds the update service from the compiled-in settings. It finds the running executable and
 * fills the service config with the endpoint, version and target. It sets up the HTTP client with
 * a user agent and a pinned certificate, a minisign verifier holding the public key, and an
 * installer aimed at that executable.
 */
#include "update/service/make_release_service.h"

#include "settings/config.h"
#include "settings/file_ops.h"
#include "update/service/curl_http_client.h"
#include "update/service/linux_installer.h"
#include "update/service/minisign_verifier.h"
#include "update/service/release_service.h"

namespace quib {

std::unique_ptr<UpdateService> make_release_service() {
  auto executable = file_ops().running_executable();
  // With no known path to the running executable there is nothing to replace, so no service is
  // made and the caller gets null.
  if (!executable) return nullptr;

  ReleaseServiceConfig config;
  config.endpoint = config::update_endpoint();
  config.current_version = std::string(config::kVersion);
  config.target = current_target();

  CurlOptions http;
  http.user_agent = std::string(config::kPackageName) + "/" + std::string(config::kVersion);
  http.trusted_certificate_pem = std::string(config::kTrustedCertificatePem);

  ReleaseServiceParts parts;
  parts.http = std::make_unique<CurlHttpClient>(std::move(http));
  parts.verifier = std::make_unique<MinisignVerifier>(std::string(config::kUpdatePublicKey));
  parts.installer = std::make_unique<LinuxInstaller>(*executable);
  return std::make_unique<ReleaseService>(std::move(config), std::move(parts));
}

}  // namespace quib
