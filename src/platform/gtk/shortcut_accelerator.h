// The accelerator text of a global shortcut, as keybinder reads it.
#pragma once

#include <string>

#include "platform/platform.h"

namespace quib::platform::gtk {

// "<Control><Shift>M" for Ctrl+Shift+M. Letters and digits only: anything
// else fails with "unsupported shortcut key". Pure.
Result<std::string> shortcut_accelerator(const Shortcut& shortcut);

}  // namespace quib::platform::gtk
