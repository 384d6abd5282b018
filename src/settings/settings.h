// The user's persisted choices.
#pragma once

#include <optional>
#include <string>

#include "base/result.h"

namespace quib {

inline constexpr const char* kSupportedLocales[] = {"zh-TW", "ja", "ko", "en"};
inline constexpr double kMinOpacity = 0.4;
inline constexpr std::size_t kAlertPrefsMaxBytes = 8192;

struct Settings {
  std::optional<std::string> locale;  // absent: no language chosen yet (first run)
  bool always_on_top = true;
  double opacity = 1.0;
  bool click_through = false;
  bool notify = true;
  Json alert_prefs = nullptr;  // the panel's record, never interpreted here

  bool operator==(const Settings&) const = default;
};

bool is_supported_locale(std::string_view text);

// Brings every value into its valid range (locale, opacity, alertPrefs).
Settings sanitize_settings(Settings settings);

}  // namespace quib
