// Where the program's executable stands and whether this user may replace
// it, as a test says: the file operations in use while it lives.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "settings/file_ops.h"

namespace quib::testing {

class FakeProgramFile final : public FileOps {
 public:
  explicit FakeProgramFile(bool writable) : writable(writable) {}

  bool writable;
  // None: the executable cannot be found.
  std::optional<std::filesystem::path> executable = "/opt/quib/quib-companion";
  std::vector<std::filesystem::path> asked;  // the paths may_replace was asked about

  Result<std::filesystem::path> running_executable() override {
    if (!executable) return std::unexpected(std::string("read /proc/self/exe: gone"));
    return *executable;
  }
  bool may_replace(const std::filesystem::path& file) override {
    asked.push_back(file);
    return writable;
  }

 private:
  ScopedFileOps in_use_{*this};
};

}  // namespace quib::testing
