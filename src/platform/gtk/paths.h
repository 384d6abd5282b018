// The program's per-user folders, by the XDG base directory rules:
// https://specifications.freedesktop.org/basedir-spec/latest/
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace quib::platform::gtk {

// One base folder: `xdg_value` (the variable's value) when it is an absolute
// path, else `home` joined with `home_relative`. Fails when neither gives an
// absolute path. Pure.
Result<std::filesystem::path> base_dir(std::optional<std::string_view> xdg_value,
                                       std::optional<std::string_view> home,
                                       std::string_view home_relative);

// The base folders of the running user joined with `application_id`.
// Any thread.
Result<std::filesystem::path> user_config_dir(std::string_view application_id);
Result<std::filesystem::path> user_data_dir(std::string_view application_id);
Result<std::filesystem::path> user_cache_dir(std::string_view application_id);
// "$XDG_CONFIG_HOME/autostart/<application_id>.desktop", the entry the
// desktop starts at login (the XDG autostart rules).
Result<std::filesystem::path> user_autostart_entry(std::string_view application_id);

}  // namespace quib::platform::gtk
