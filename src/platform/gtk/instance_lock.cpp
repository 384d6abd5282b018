/*
 * Takes an exclusive, non-blocking flock on a file and holds it while the object lives. It tells a
 * lock held by another process apart from other failures.
 */
#include "platform/gtk/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace quib::platform::gtk {

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) close(fd_);
}

Result<InstanceLock::Outcome> InstanceLock::acquire(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return std::unexpected(error.message());
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int cause = errno;
    close(fd);
    // Only EWOULDBLOCK means another holder; any other errno becomes an error result.
    if (cause == EWOULDBLOCK) return Outcome::HeldElsewhere;
    return std::unexpected(std::string(std::strerror(cause)));
  }
  // A later successful acquire closes the earlier descriptor, so the object holds at most one
  // lock.
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
  return Outcome::Held;
}

}  // namespace quib::platform::gtk
