// Reading, checking and writing the settings file, and the settings view.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"
#include "settings/settings.h"
#include "shell/app.h"

namespace quib {

// Reads a settings record from a parsed JSON value by the file's rules:
// every key optional (defaults), unknown keys ignored, `locale` a string or
// null, `alertPrefs` anything, `opacity` any number, the booleans only
// true/false. The error names the offending key. Does not sanitize.
Result<Settings> settings_from_json(const Json& value);

// Reads the settings file's text: one JSON object, no repeated key, nothing
// but whitespace after it, then `settings_from_json`.
Result<Settings> parse_settings_text(std::string_view text);

// Brings every value into its valid range (locale, opacity, alertPrefs).
Settings sanitize_settings(Settings settings);

// The file's text: six keys in order, two-space indent, no final newline.
std::string settings_file_text(const Settings& settings);

// Never fails: a missing, unreadable or invalid file gives the defaults.
// Writes nothing; `clickThrough` always comes back false.
Settings load_settings(const std::filesystem::path& path);

// Writes through "settings.json.tmp", flushed to disk, then a rename.
Status save_settings(const std::filesystem::path& path, const Settings& settings);

// Saves the live record, one save at a time. A failure changes nothing
// else; its cause goes to the error stream as `save_failure_line`.
void persist_settings(App& app);

// "settings not saved: <cause>" and a line feed, the cause on one line.
std::string save_failure_line(std::string_view cause);

// The read-only picture of the host's state that the panel works from.
Json settings_view(App& app);

// Emits "companion://settings" with the settings view to every window.
void broadcast_settings(App& app);

// Settings as JSON, keys in file order.
Json settings_to_json(const Settings& settings);

}  // namespace quib
