// The command line that starts a downloaded Windows installer in passive
// mode (it shows its progress and asks nothing): an .msi through
// `msiexec /i … /passive`, an .exe (NSIS) directly with its own switches.
// Kept apart from the process call so that the choice is tested on every
// system.
#pragma once

#include <filesystem>
#include <string>

#include "base/result.h"

namespace quib {

// The command line for `installer`, chosen by its extension (in any case).
// Fails for a file of another kind or without an extension, and for a path
// holding a double quote (no Windows path does, and it could not be quoted
// for msiexec). Pure.
Result<std::wstring> installer_command_line(const std::filesystem::path& installer);

}  // namespace quib
