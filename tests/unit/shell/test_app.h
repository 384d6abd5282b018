// A program state over the fake platform, for tests of the shell's logic.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "settings/file_ops.h"
#include "shell/app.h"

namespace quib::testing {

struct TestApp {
  explicit TestApp(Settings settings = {})
      : state(std::make_unique<AppState>("/tmp/quib-test/settings.json", std::move(settings))),
        app{shell, *state} {}

  platform::FakePlatform shell;
  std::unique_ptr<AppState> state;
  App app;
};

// Where the program's executable stands and whether this user may replace
// it, as the tests say; in use while it lives.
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
