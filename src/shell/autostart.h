// Starting the program when the user logs in. Kept as the desktop's own
// autostart entry (the XDG autostart rules), not in the settings file: the
// program starts at login exactly while that entry exists and is not
// turned off, whoever wrote it. Off unless the user turns it on.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"
#include "shell/app.h"

namespace quib {

// The Exec value that runs `executable` with no arguments: the path as one
// quoted argument, escaped for a desktop entry's string value. Fails for a
// path no desktop entry can hold (not UTF-8, a control character) or that
// desktops do not start (a percent sign). Pure.
Result<std::string> desktop_exec(const std::filesystem::path& executable);

// The whole autostart entry that starts `executable`. Pure.
Result<std::string> autostart_entry_text(const std::filesystem::path& executable);

// Whether an entry's text lets the desktop start it: neither `Hidden=true`
// nor `X-GNOME-Autostart-enabled=false` in its main group. Pure.
bool entry_starts_at_login(std::string_view text);

// Whether the program starts at login now. Anything unreadable counts as
// off. Any thread.
bool starts_at_login(App& app);

// Writes the entry for the running executable (on), replacing any that
// stands there, or removes it (off); then the settings view. A failure is
// the file operation's text and leaves the entry as it was. Any thread;
// one change at a time.
Result<Json> set_start_at_login(App& app, bool on);

}  // namespace quib
