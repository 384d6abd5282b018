// Saving the live settings record from the running program.
#pragma once

#include <string>
#include <string_view>

#include "shell/app.h"

namespace quib {

// Saves the live record, one save at a time. A failure changes nothing
// else; its cause goes to the error stream as `save_failure_line`.
void persist_settings(App& app);

// "settings not saved: <cause>" and a line feed, the cause on one line.
std::string save_failure_line(std::string_view cause);

}  // namespace quib
