// After an update: at the first start of a newer version, one notice that
// says which version now runs. The version that ran last is remembered in
// the cache folder ("last-version"), apart from the settings file, so any
// way the program was updated (its own installer, a package) is told.
#pragma once

#include <optional>
#include <string_view>

#include "shell/app.h"

namespace quib {

// Whether `running` is announced after `previous` ran last: only a version
// greater than a readable previous one. No previous version (a first start,
// an emptied cache) and a downgrade say nothing. Pure.
bool is_update_since(std::optional<std::string_view> previous, std::string_view running);

// Remembers `running` and, when it is an update since the version that ran
// last, shows the notice in the host's language. Nothing is shown unless
// the new version could be remembered, so the notice comes once. Failures
// are ignored. Any thread.
void announce_update(App& app, std::string_view running);

}  // namespace quib
