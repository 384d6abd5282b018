#include "settings/settings.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace quib {
namespace {

// Kept only as an object whose compact text fits the limit. A value that
// cannot be written as JSON text at all (invalid UTF-8) does not fit either.
bool alert_prefs_fit(const Json& prefs) {
  if (!prefs.is_object()) return false;
  try {
    return prefs.dump().size() <= kAlertPrefsMaxBytes;
  } catch (const Json::exception&) {
    return false;
  }
}

}  // namespace

bool is_supported_locale(std::string_view text) {
  return std::ranges::any_of(kSupportedLocales,
                             [text](std::string_view locale) { return locale == text; });
}

Settings sanitize_settings(Settings settings) {
  if (settings.locale && !is_supported_locale(*settings.locale)) settings.locale.reset();
  if (!std::isfinite(settings.opacity)) settings.opacity = 1.0;
  settings.opacity = std::min(std::max(settings.opacity, kMinOpacity), 1.0);
  if (!alert_prefs_fit(settings.alert_prefs)) settings.alert_prefs = nullptr;
  return settings;
}

}  // namespace quib
