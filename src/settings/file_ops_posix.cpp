// The file operations on POSIX system calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "settings/file_ops.h"

namespace quib {
namespace {

// Owns one open file descriptor.
class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now so that a late write error (reported by close) is seen.
  int close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

// The failure text with the system's words for the current errno.
std::string failure(std::string_view what, const std::filesystem::path& path) {
  return file_failure(what, path, std::system_category().message(errno));
}

}  // namespace

Result<std::string> FileOps::read_file(const std::filesystem::path& path, std::size_t max_bytes) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer for ever.
  UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.valid()) return std::unexpected(failure("open", path));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return std::unexpected(failure("read", path));
  if (!S_ISREG(status.st_mode)) {
    return std::unexpected(file_failure("read", path, "not a regular file"));
  }
  std::string bytes;
  char buffer[16384];
  while (true) {
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    if (count == 0) return bytes;
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(failure("read", path));
    }
    // Checked while reading: the file may grow after the size was taken.
    if (bytes.size() + static_cast<std::size_t>(count) > max_bytes) {
      return std::unexpected(
          file_failure("read", path, "larger than " + std::to_string(max_bytes) + " bytes"));
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

Status FileOps::write_file_synced(const std::filesystem::path& path, std::string_view bytes) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  UniqueFd file(::open(path.c_str(), kFlags, 0666));
  // Something is in the way: a file left by a save that failed, or a link
  // that would make this write land elsewhere. Unlinking removes the link
  // itself; if another one appears meanwhile, the second open fails too.
  if (!file.valid() && errno == EEXIST) {
    if (::unlink(path.c_str()) != 0) return std::unexpected(failure("remove", path));
    file.reset(::open(path.c_str(), kFlags, 0666));
  }
  if (!file.valid()) return std::unexpected(failure("create", path));
  while (!bytes.empty()) {
    const ssize_t count = ::write(file.get(), bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(failure("write", path));
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  if (::fsync(file.get()) != 0) return std::unexpected(failure("flush", path));
  if (file.close() != 0) return std::unexpected(failure("close", path));
  return {};
}

Status FileOps::rename_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(failure("rename", from));
  return {};
}

Status FileOps::sync_folder(const std::filesystem::path& folder) {
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return std::unexpected(failure("open folder", folder));
  if (::fsync(dir.get()) != 0) return std::unexpected(failure("flush folder", folder));
  return {};
}

Result<std::filesystem::path> FileOps::running_executable() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected(file_failure("read", "/proc/self/exe", error.message()));
  // Replaced while running (an update, a package upgrade): the system marks
  // the old file; the program under that name now is the one to name.
  constexpr std::string_view kDeleted = " (deleted)";
  const std::string text = path.string();
  if (text.ends_with(kDeleted)) {
    std::filesystem::path current = text.substr(0, text.size() - kDeleted.size());
    if (std::filesystem::exists(current, error)) return current;
  }
  return path;
}

bool FileOps::may_replace(const std::filesystem::path& file) {
  // The effective ids and capabilities, as a write would be checked: root
  // without the right to override file modes is refused like anyone else,
  // and so is everyone on a read-only mount.
  const auto writable = [](const std::filesystem::path& path) {
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
  };
  if (file.empty() || !file.has_parent_path()) return false;
  return writable(file) && writable(file.parent_path());
}

}  // namespace quib
