// Text held in an anonymous in-memory file that libraries wanting a file
// name can open: libcurl's GnuTLS backend reads extra trusted
// certificates only from a file. Nothing touches the disk, and the file
// goes when its owner does.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace quib {

class MemoryFile {
 public:
  static Result<MemoryFile> create(std::string_view name, std::string_view contents);

  MemoryFile(MemoryFile&& other) noexcept;
  MemoryFile& operator=(MemoryFile&&) = delete;
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile();

  // A name this process can open the file by (/proc/self/fd/<n>).
  const std::string& path() const { return path_; }

 private:
  explicit MemoryFile(int fd);
  int fd_ = -1;
  std::string path_;
};

}  // namespace quib
