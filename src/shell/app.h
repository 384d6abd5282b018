// What every handler of the program reaches: the platform (windows, tray,
// notifications, tasks) and the shared state. Lives from setup step 4 until
// the process ends.
#pragma once

#include "platform/platform.h"
#include "shell/app_state.h"
#include "update/update_service.h"

namespace quib {

struct App {
  platform::Platform& platform;
  AppState& state;
  // The self-update service; absent in builds and tests without one.
  UpdateService* updater = nullptr;
};

}  // namespace quib
