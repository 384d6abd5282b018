// The host's own texts (tray labels, notices) in the four locales, and the
// choice of the locale the host speaks.
#pragma once

#include <string>
#include <string_view>

#include "shell/app.h"

namespace quib {

// The saved locale, else the panel's hint, else "en". Takes the settings
// lock, then the hint's lock, one after the other.
std::string effective_locale(App& app);

// The table entry of `key` in the column of `locale`; "" for unknown keys.
std::string shell_text(std::string_view locale, std::string_view key);

// `shell_text` with every `placeholder` replaced by `value`, left to right,
// without looking into the inserted value again.
std::string shell_text_with(std::string_view locale, std::string_view key,
                            std::string_view placeholder, std::string_view value);

// Stores the panel's guess when it is exactly one of the four locales, then
// re-labels the tray; anything else is ignored.
void set_locale_hint(App& app, const std::string& locale);

}  // namespace quib
