// The two global shortcuts and click-through mode of the companion window.
#pragma once

#include <string>

#include "platform/platform.h"
#include "shell/app.h"

namespace quib {

// Main thread. Registers Ctrl+Shift+M ("toggle") and Ctrl+Shift+L
// ("clickThrough"); once the desktop has answered, failures are recorded in
// `shortcut_failures` and the keys it says it bound in `shortcut_triggers`.
// An answer that comes after the call (a desktop portal) is broadcast.
void register_shortcuts(App& app);

// The single handler of the global shortcut service (main thread).
void on_shortcut(App& app, const std::string& id, platform::KeyState state);

// Any thread. Switches click-through everywhere it shows: the live flag,
// the record, the window, the tray check, the notice (when turned on) and
// the settings view broadcast.
void set_click_through(App& app, bool on);

}  // namespace quib
