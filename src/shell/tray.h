// The tray icon "main" and its menu, labelled in the host's locale.
#pragma once

#include <string>

#include "platform/platform.h"
#include "shell/app.h"

namespace quib {

// Main thread. Builds the icon and menu and stores the handles; on failure
// nothing is stored and the error is the platform's.
Status build_tray(App& app);

// Any thread. Re-labels every item in the effective locale; does nothing
// without a tray.
void refresh_tray_texts(App& app);

// Any thread. Sets the check mark of "top" or "click"; nothing without a tray.
void set_tray_check(App& app, const std::string& item_id, bool on);

// The tray's handlers (main thread).
void on_tray_menu(App& app, const std::string& item_id);
void on_tray_click(App& app, platform::TrayClick click);

}  // namespace quib
