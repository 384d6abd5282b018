// Installing the stored update: download, verification and installation
// through the update service, progress events to the page, then a restart.
#pragma once

#include "shell/app.h"

namespace quib {

// The body of `install_update`: downloads, verifies and installs the stored
// update, then restarts. Returns only on failure, or on success where the
// installer ends the process itself. Network lane.
Result<Json> install_update(App& app);

}  // namespace quib
