// A program state over the fake platform, wired as setup wires it: the
// fixture of every test of the logic that acts through App.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/fake/fake_platform.h"
#include "shell/app.h"
#include "temp_folder.h"

namespace quib::testing {

struct TestApp {
  // A save of the settings writes settings_file, through the file operations
  // in use; by default settings.json in a folder of this fixture's own, so
  // that tests running at once never share a file.
  explicit TestApp(Settings settings = {}, std::filesystem::path settings_file = {})
      : state(settings_file.empty() ? folder.path() / "settings.json" : std::move(settings_file),
              std::move(settings)) {}

  TempFolder folder;
  platform::FakePlatform shell;
  AppState state;
  App app{shell, state};

  // The titles of the notifications shown so far, oldest first.
  std::vector<std::string> shown_titles() const {
    std::lock_guard lock(shell.mutex);
    std::vector<std::string> titles;
    for (const auto& notification : shell.notifications) titles.push_back(notification.title);
    return titles;
  }
};

}  // namespace quib::testing
