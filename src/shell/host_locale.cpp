/*
 * Picks the host's locale in this order: the saved setting, then the panel's hint, then "en". A
 * hint is stored only when it is a supported locale, and storing it relabels the tray.
 */
#include "shell/host_locale.h"

#include "settings/settings.h"
#include "shell/tray.h"

namespace quib {

std::string effective_locale(App& app) {
  if (auto locale = app.state.settings.with([](const Settings& s) { return s.locale; })) {
    return *locale;
  }
  if (auto hint = app.state.locale_hint.get()) return *hint;
  return "en";
}

void set_locale_hint(App& app, const std::string& locale) {
  if (!is_supported_locale(locale)) return;
  app.state.locale_hint.set(locale);
  refresh_tray_texts(app);
}

}  // namespace quib
