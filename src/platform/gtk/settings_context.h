// The settings page's web context: a plain page hidden most of the time,
// whose web process is kept small. Its scripts run no slower without
// JavaScriptCore's JIT, which saves the JIT's code and data; and its memory
// is checked against a low limit, so what a shown window made it map (fonts,
// images) is released once the window is hidden again.
#pragma once

#include <webkit2/webkit2.h>

#include <vector>

#include "platform/gtk/glib_ptr.h"
#include "platform/gtk/render_mode.h"

namespace quib::platform::gtk {

// What the settings page's web process finds in its environment at start.
std::vector<EngineVariable> settings_process_variables();

// A new context for the settings page, keeping its data in `data`. Its
// web processes start with `settings_process_variables()` when loaded
// through `load_with_process_environment`.
GObjectPtr<WebKitWebContext> new_settings_context(WebKitWebsiteDataManager* data);

}  // namespace quib::platform::gtk
