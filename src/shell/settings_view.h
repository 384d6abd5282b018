// The settings view: the read-only picture of the host's state that the
// panel works from, and its broadcast.
#pragma once

#include "base/result.h"
#include "shell/app.h"

namespace quib {

// Takes each lock of the state once, only for its copy. Any thread.
Json settings_view(App& app);

// Emits "companion://settings" with the settings view to every window.
void broadcast_settings(App& app);

}  // namespace quib
