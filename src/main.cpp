/*
 * Entry point for the companion program. It first lets the command line answer requests that need
 * no window. Otherwise it builds the GTK platform from the fixed configuration and runs the
 * companion with a release update service.
 */
#include "platform/gtk/gtk_platform.h"
#include "settings/config.h"
#include "shell/command_line.h"
#include "shell/startup.h"
#include "update/service/make_release_service.h"

namespace {

// What the backend is told of the program's configuration.
quib::platform::BackendConfig backend_config() {
  namespace config = quib::config;
  return {.page = {std::string(config::kPageScheme), std::string(config::kPageHost)},
          .site_origin = std::string(config::kSiteOrigin),
          .trusted_certificate_pem = std::string(config::kTrustedCertificatePem)};
}

}  // namespace

int main(int argc, char** argv) {
  // A value here means the command line was fully handled, and that value becomes the exit status.
  if (auto status = quib::answer_command_line(argc, argv)) return *status;
  auto shell = quib::platform::make_gtk_platform(backend_config());
  quib::StartOptions options;
  options.updater = quib::make_release_service();
  return quib::run_companion(*shell, std::move(options));
}
