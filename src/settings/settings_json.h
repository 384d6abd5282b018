// The settings record as JSON: reading by the file's type rules and writing
// in the file's layout.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "settings/settings.h"

namespace quib {

// Reads a settings record from a parsed JSON value by the file's rules:
// every key optional (defaults), unknown keys ignored, `locale` a string or
// null, `alertPrefs` anything, `opacity` any number, the booleans only
// true/false. The error names the offending key. Does not sanitize.
Result<Settings> settings_from_json(const Json& value);

// Reads the settings file's text: one JSON object, no repeated key, nothing
// but whitespace after it, then `settings_from_json`.
Result<Settings> parse_settings_text(std::string_view text);

// Settings as JSON, keys in file order.
Json settings_to_json(const Settings& settings);

// The file's text: six keys in order, two-space indent, no final newline.
std::string settings_file_text(const Settings& settings);

}  // namespace quib
