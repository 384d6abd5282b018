// One settings change from the panel: store, save, and bring the windows,
// tray, click-through and note queue into line.
#pragma once

#include <string>

#include "base/result.h"
#include "settings/settings.h"
#include "shell/app.h"

namespace quib {

// Task pool (never the main thread: it waits for the main thread when it
// has to build the companion window). Returns the settings view, or the
// error text of a companion window that could not be built, or of a save
// that failed (`save_failure_text`; the change is live all the same).
Result<Json> apply_settings(App& app, Settings candidate);

}  // namespace quib
