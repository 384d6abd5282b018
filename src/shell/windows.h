// The two windows: the companion window ("companion") with the site's
// companion page, and the settings window ("panel") with the program's own
// page. Both are built once and hidden instead of closed.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"
#include "shell/app.h"
#include "shell/window_pages.h"

namespace quib {

// Main thread. Build a window; the error is the platform's.
Status open_settings_window(App& app, bool visible);
Status open_companion_window(App& app, const std::string& locale);

// Any thread. Each does nothing when the companion window does not exist
// and ignores the window's failures.
void navigate_companion(App& app, std::string_view locale);
void set_companion_on_top(App& app, bool on);
void apply_opacity(App& app, std::string_view label, double opacity);

// Main thread.
void reveal_window(App& app, std::string_view label);
void show_companion(App& app);
void toggle_companion(App& app);
void show_settings_window(App& app);

// Hands the URL to the desktop's default handler; failures are dropped.
void open_in_browser(App& app, const std::string& url);

}  // namespace quib
