// Checking for updates: the three check modes, the stored update and the
// notices; cancelling the running transfers at Quit.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"
#include "shell/app.h"

namespace quib {

enum class UpdateCheckMode { Periodic, FromTray, FromPanel };

// The found version, no update (empty), or the service's failure text.
using UpdateCheckResult = Result<std::optional<std::string>>;

// One check, reported as `mode` says; blocks on the network. Network lane.
UpdateCheckResult run_update_check(App& app, UpdateCheckMode mode);

// Starts one check as a task in the task pool's network lane and returns at
// once.
void spawn_update_check(App& app, UpdateCheckMode mode);

// The body of `check_update`: the version text or null. Network lane.
Result<Json> check_update(App& app);

// The program is ending: running checks and downloads end now (within about
// a second), so Quit never waits on a server. Any thread.
void cancel_update_transfers(App& app);

}  // namespace quib
