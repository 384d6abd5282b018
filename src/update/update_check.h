// Update checks: started periodically by the notifier thread, from the tray
// and by the panel's `check_update`.
#pragma once

#include "shell/app.h"

namespace quib {

enum class UpdateCheckMode { Periodic, FromTray, FromPanel };

// Starts one check as a task on the shell's task pool and returns at once.
void spawn_update_check(App& app, UpdateCheckMode mode);

}  // namespace quib
