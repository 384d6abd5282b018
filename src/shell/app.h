// What every handler of the program reaches: the window shell and the
// shared state. Lives from setup step 4 until the process ends.
#pragma once

#include "platform/platform.h"
#include "shell/app_state.h"
#include "update/update_service.h"

namespace quib {

struct App {
  platform::Platform& shell;
  AppState& state;
  // The self-update service; absent in builds and tests without one.
  UpdateService* updater = nullptr;
};

}  // namespace quib
