// Whether this copy of the program installs its updates itself, or leaves
// new versions to the user (a system-wide install the user cannot write).
#pragma once

#include "shell/app.h"

namespace quib {

// On Windows the installer asks for the rights it needs, so any copy with
// an update service updates itself. Elsewhere the release replaces the
// running executable in place, so this user must be able to write it and
// its folder. Asked afresh each time (two permission checks). Any thread.
bool updates_itself(const App& app);

}  // namespace quib
