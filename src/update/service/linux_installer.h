// Linux: the release is the program's executable itself. It replaces the
// running one atomically (a temporary file beside it, written, checked
// against the verified digest, flushed, given the old file's mode, renamed
// over it), and the program restarts into it. An executable in a folder the user cannot write
// (installed by the system's package manager) is left alone.
#pragma once

#include <filesystem>

#include "update/service/installer.h"

namespace quib {

class LinuxInstaller final : public Installer {
 public:
  explicit LinuxInstaller(std::filesystem::path executable);
  Status ready(const std::filesystem::path& release_file) override;
  Result<Installed> install(const std::filesystem::path& verified,
                            const FileDigest& verified_digest) override;

 private:
  Status writable() const;

  std::filesystem::path executable_;
};

}  // namespace quib
