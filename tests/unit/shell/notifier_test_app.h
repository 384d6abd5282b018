// The notifier's running parts under test: the shared state and a
// recording platform, wired as setup wires them, with the note builders.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "../notifier/note_builders.h"
#include "platform/fake/fake_platform.h"
#include "shell/app.h"

namespace quib::testing {

struct NotifierApp {
  platform::FakePlatform shell;
  AppState state{"/tmp/quib-notifier-test/settings.json", Settings{}};
  App app{shell, state};

  std::vector<std::string> shown_titles() const {
    std::lock_guard lock(shell.mutex);
    std::vector<std::string> titles;
    for (const auto& notification : shell.notifications) titles.push_back(notification.title);
    return titles;
  }
};

}  // namespace quib::testing
