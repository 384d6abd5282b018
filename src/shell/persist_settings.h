// Saving the live settings record from the running program.
#pragma once

#include <string>
#include <string_view>

#include "shell/app.h"

namespace quib {

// Saves the live record, one save at a time. A failure changes nothing
// else; its cause goes to the error stream as `save_failure_line` and is
// returned as `save_failure_text`, for a caller that can tell the user.
Status persist_settings(App& app);

// "settings not saved: <cause>", the cause on one line: what the settings
// page gets from a change that could not be kept.
std::string save_failure_text(std::string_view cause);
// The same and a line feed.
std::string save_failure_line(std::string_view cause);

}  // namespace quib
