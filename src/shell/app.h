// What every handler of the program reaches: the window shell and the
// shared state. Lives from setup step 4 until the process ends.
#pragma once

#include "platform/platform.h"
#include "shell/app_state.h"

namespace quib {

struct App {
  platform::Platform& shell;
  AppState& state;
};

}  // namespace quib
