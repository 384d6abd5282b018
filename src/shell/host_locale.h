// The locale the host speaks: the saved one, else the panel's guess.
#pragma once

#include <string>

#include "shell/app.h"

namespace quib {

// The saved locale, else the panel's hint, else "en". Takes the settings
// lock, then the hint's lock, one after the other.
std::string effective_locale(App& app);

// Stores the panel's guess when it is exactly one of the four locales, then
// re-labels the tray; anything else is ignored.
void set_locale_hint(App& app, const std::string& locale);

}  // namespace quib
