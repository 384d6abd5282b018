/*
 * Creates anonymous in-memory files with memfd_create, fills them with text, and names them by
 * their /proc/self/fd path. The owner closes the descriptor, and a move leaves the source at -1,
 * so only one destructor closes it.
 */
#include "update/service/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace quib {

MemoryFile::MemoryFile(int fd) : fd_(fd), path_("/proc/self/fd/" + std::to_string(fd)) {}

MemoryFile::MemoryFile(MemoryFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

MemoryFile::~MemoryFile() {
  if (fd_ >= 0) ::close(fd_);
}

Result<MemoryFile> MemoryFile::create(std::string_view name, std::string_view contents) {
  const std::string label(name);
  int fd = memfd_create(label.c_str(), MFD_CLOEXEC);
  if (fd < 0) return std::unexpected("cannot create " + label + ": " + std::strerror(errno));
  MemoryFile file(fd);
  while (!contents.empty()) {
    ssize_t written = ::write(fd, contents.data(), contents.size());
    // A write that a signal interrupts is retried. A short write only advances the view, and the
    // loop writes the rest.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return std::unexpected("cannot write " + label + ": " + std::strerror(errno));
    contents.remove_prefix(static_cast<std::size_t>(written));
  }
  return file;
}

}  // namespace quib
