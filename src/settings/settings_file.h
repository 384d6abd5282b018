// The settings file: read once at start, rewritten whole on every change.
#pragma once

#include <filesystem>

#include "base/result.h"
#include "settings/settings.h"

namespace quib {

// Never fails: a missing, unreadable or invalid file gives the defaults.
// Writes nothing; `clickThrough` always comes back false.
Settings load_settings(const std::filesystem::path& path);

// Writes through "settings.json.tmp", flushed to disk, then a rename.
Status save_settings(const std::filesystem::path& path, const Settings& settings);

}  // namespace quib
