/*
 * Replaces the program's executable on Linux with a verified download. install copies the download
 * into a hidden temporary file beside the executable, hashing the bytes as it writes them, and
 * refuses the copy unless that digest equals the verified one. It then gives the copy the old
 * file's permission bits, syncs it and renames it over the executable. TemporaryFile owns the copy
 * and removes it on every early return.
 */
#include "update/service/linux_installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "update/service/blake2b.h"

namespace quib {
namespace {

std::string system_error(const std::string& what) { return what + ": " + std::strerror(errno); }

// Owns a temporary file until it is renamed into place; removes it otherwise.
class TemporaryFile {
 public:
  static Result<TemporaryFile> beside(const std::filesystem::path& target) {
    // For example /opt/app/prog gives /opt/app/.prog.update-XXXXXX, and mkostemp replaces the six
    // X's with a unique suffix. Staying in the same folder keeps the final rename on one file
    // system.
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".update-XXXXXX")).string();
    // mkostemp writes the chosen name into its buffer, so it needs a mutable, NUL-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
      return std::unexpected(system_error("cannot write beside " + target.string()));
    }
    return TemporaryFile(fd, name.data());
  }
  TemporaryFile(TemporaryFile&& other) noexcept
      : fd_(std::exchange(other.fd_, -1)), path_(std::exchange(other.path_, {})) {}
  TemporaryFile(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }

  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }

  Status close_file() {
    // fd_ is cleared before close, so the destructor never closes it again, even when close fails.
    int fd = std::exchange(fd_, -1);
    if (close(fd) != 0) return std::unexpected(system_error("cannot write " + path_.string()));
    return {};
  }
  // The file is in place now: nothing left to remove.
  void keep() { path_.clear(); }

 private:
  TemporaryFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::filesystem::path path_;
};

// Copies `source` into `target` and returns the digest of the bytes written.
Result<FileDigest> copy_into(int source, int target, const std::string& name) {
  std::vector<char> buffer(64 * 1024);
  Blake2b written;
  while (true) {
    ssize_t got = read(source, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::unexpected(system_error("cannot read the download"));
    if (got == 0) return written.digest();
    written.update(std::span<const char>(buffer.data(), static_cast<std::size_t>(got)));
    // write may accept fewer bytes than asked, so the loop continues from the offset until the
    // whole chunk is written.
    for (ssize_t done = 0; done < got;) {
      ssize_t put = write(target, buffer.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return std::unexpected(system_error("cannot write " + name));
      done += put;
    }
  }
}

void sync_folder(const std::filesystem::path& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failures to open or sync the folder are ignored, because the rename has already happened.
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

LinuxInstaller::LinuxInstaller(std::filesystem::path executable)
    : executable_(std::move(executable)) {}

Status LinuxInstaller::ready(const std::filesystem::path&) { return writable(); }

Status LinuxInstaller::writable() const {
  // access checks write permission on the folder, which is what creating the temporary file and
  // renaming over the executable both need.
  if (access(executable_.parent_path().c_str(), W_OK) != 0) {
    return std::unexpected("cannot update " + executable_.string() +
                           ": its folder is not writable (installed by the system?)");
  }
  return {};
}

Result<Installed> LinuxInstaller::install(const std::filesystem::path& verified,
                                          const FileDigest& verified_digest) {
  struct stat current {};
  // stat comes first, both to fail early when the executable is missing and to take its mode for
  // the copy.
  if (stat(executable_.c_str(), &current) != 0) {
    return std::unexpected(system_error("cannot read " + executable_.string()));
  }
  QUIB_TRY(writable());

  int source = open(verified.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return std::unexpected(system_error("cannot read the download"));
  auto temporary = TemporaryFile::beside(executable_);
  if (!temporary) {
    close(source);
    return std::unexpected(temporary.error());
  }
  auto copied = copy_into(source, temporary->fd(), temporary->path().string());
  close(source);
  if (!copied) return std::unexpected(copied.error());
  // The download may have changed since its signature was checked (it is
  // read twice); only the bytes that were verified are put in place.
  if (*copied != verified_digest) {
    return std::unexpected(std::string("the download changed after its signature was checked"));
  }
  // Permission bits (07777, e.g. 0755) are set before the rename, so the new executable is
  // runnable the moment it appears, and fsync makes its bytes durable before the name points at
  // them.
  if (fchmod(temporary->fd(), current.st_mode & 07777) != 0 || fsync(temporary->fd()) != 0) {
    return std::unexpected(system_error("cannot write " + temporary->path().string()));
  }
  QUIB_TRY(temporary->close_file());
  if (rename(temporary->path().c_str(), executable_.c_str()) != 0) {
    return std::unexpected(system_error("cannot replace " + executable_.string()));
  }
  // After the rename, the temporary path names the executable itself, so keep stops the destructor
  // from unlinking it; the descriptor is already closed.
  temporary->keep();
  sync_folder(executable_.parent_path());
  return Installed{executable_};
}

}  // namespace quib
