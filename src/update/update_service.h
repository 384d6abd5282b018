// The self-update service as the program sees it: fetch the release
// document, download and verify a release, install it. The real one
// (service/release_service.h) runs on libcurl and libsodium; tests use fakes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/result.h"
#include "update/available_update.h"

namespace quib {

// Bytes received so far and the total the server announced, if it did.
using DownloadProgress =
    std::function<void(std::uint64_t received, std::optional<std::uint64_t> total)>;

// What a successful installation asks of the program.
struct Installed {
  // Run this executable in place of the current process (Linux). Absent
  // when the installer has already taken over (Windows: the process ends).
  std::optional<std::filesystem::path> restart_with;
};

class UpdateService {
 public:
  virtual ~UpdateService() = default;

  // The release on offer when it is newer than the running version; empty
  // for "no update". Errors are texts fit to show. Any thread; blocks.
  virtual Result<std::optional<AvailableUpdate>> check() = 0;

  // Downloads `update` into a folder of its own in `cache_dir`, verifies
  // it and installs exactly the verified bytes. One installation at a time:
  // a call while another runs fails at once. `progress` is called on the
  // calling thread after every received chunk. On failure nothing installed
  // has changed. Any thread; blocks.
  virtual Result<Installed> download_and_install(const AvailableUpdate& update,
                                                 const std::filesystem::path& cache_dir,
                                                 const DownloadProgress& progress) = 0;

  // The program is ending: the running transfers end within about a second
  // and later ones fail at once; an installation that completes anyway asks
  // for no restart. Any thread; returns at once.
  virtual void cancel() = 0;
};

}  // namespace quib
