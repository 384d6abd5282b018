// The installation seam of the updater: puts a verified release in place.
// Linux replaces the executable (linux_installer.h); Windows starts the
// release's installer in passive mode (windows_installer.cpp).
#pragma once

#include <filesystem>
#include <string>

#include "base/result.h"
#include "update/service/signature_verifier.h"
#include "update/update_service.h"

namespace quib {

class Installer {
 public:
  virtual ~Installer() = default;
  // Whether an installation of a release file of this name could succeed
  // at all, asked before anything is downloaded (an executable in a folder
  // the user cannot write, an installer of a kind that cannot be started).
  virtual Status ready(const std::filesystem::path& release_file) = 0;
  // Installs the verified file, whose signature was checked over bytes
  // with the digest `verified_digest`: what is put in place must be exactly
  // those bytes. On failure what was installed is unchanged.
  virtual Result<Installed> install(const std::filesystem::path& verified,
                                    const FileDigest& verified_digest) = 0;
};

}  // namespace quib
