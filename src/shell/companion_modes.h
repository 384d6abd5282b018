// The companion window's two modes, always on top and click-through: each
// setter switches its mode everywhere it shows.
#pragma once

#include "shell/app.h"

namespace quib {

// Any thread. The window (when it exists) and the tray check; the record is
// the caller's, stored before: a settings change running beside this one may
// have stored a newer record since.
void set_always_on_top(App& app, bool on);

// Any thread. The live flag, the window, the tray check, the notice (when
// turned on) and the settings view broadcast; the record is the caller's, as
// for always on top.
void set_click_through(App& app, bool on);

}  // namespace quib
