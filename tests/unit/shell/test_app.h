// A program state over the fake platform, for tests of the shell's logic.
#pragma once

#include <memory>

#include "platform/fake/fake_platform.h"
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

}  // namespace quib::testing
