// The command surface: the ten commands the settings page may call, their
// arguments, the panel-only guard and where each body runs.
#pragma once

#include "platform/platform.h"
#include "shell/app.h"

namespace quib {

// The command handler installed into the platform. Main thread. Unknown names
// are declined; argument errors come before the guard; synchronous bodies
// run here, the three asynchronous ones on the task pool.
platform::Dispatch handle_command(App& app, platform::Invocation call);

// Succeeds only for the settings window.
Status panel_only(const std::string& window_label);

// The body of `open_external`: https URLs only, in the reader's normal form.
Result<Json> open_external(App& app, const std::string& url);

}  // namespace quib
