/*
 * Converts between the settings record and JSON. settings_from_json checks the type of each known
 * key and fills a default record, failing at the first wrong type. parse_settings_text puts the
 * strict parser in front of it. settings_to_json and settings_file_text go the other way. Reading
 * never sanitizes, so load_settings passes its result through sanitize_settings.
 */
#include "settings/settings_json.h"

#include <string>
#include <utility>

#include "base/strict_json.h"

namespace quib {
namespace {

// Pairs a JSON key with a pointer to a bool member, so one loop reads every boolean key.
struct FlagKey {
  const char* key;
  bool Settings::*member;
};

constexpr FlagKey kFlagKeys[] = {
    {"alwaysOnTop", &Settings::always_on_top},
    {"clickThrough", &Settings::click_through},
    {"notify", &Settings::notify},
};

// For example, wrong_type("opacity", "a number") gives "opacity: expected a number".
std::unexpected<std::string> wrong_type(std::string_view key, std::string_view expected) {
  return std::unexpected(std::string(key) + ": expected " + std::string(expected));
}

}  // namespace

Result<Settings> settings_from_json(const Json& value) {
  if (!value.is_object()) return std::unexpected(std::string("expected an object"));
  Settings settings;

  // An absent or null locale keeps the record's default; any other non-string fails.
  if (const auto locale = value.find("locale"); locale != value.end()) {
    if (locale->is_string()) {
      settings.locale = locale->get<std::string>();
    } else if (!locale->is_null()) {
      return wrong_type("locale", "a string or null");
    }
  }
  // When several flags are wrong, the table order decides which one is reported.
  for (const auto& [key, member] : kFlagKeys) {
    const auto flag = value.find(key);
    if (flag == value.end()) continue;
    // Numbers such as 0 or 1 are rejected, not taken as booleans.
    if (!flag->is_boolean()) return wrong_type(key, "true or false");
    settings.*member = flag->get<bool>();
  }
  // Integers pass too and become doubles; the range is left to sanitize_settings.
  if (const auto opacity = value.find("opacity"); opacity != value.end()) {
    if (!opacity->is_number()) return wrong_type("opacity", "a number");
    settings.opacity = opacity->get<double>();
  }
  // Any JSON value, null included, is copied unchecked.
  if (const auto prefs = value.find("alertPrefs"); prefs != value.end()) {
    settings.alert_prefs = *prefs;
  }
  return settings;
}

Result<Settings> parse_settings_text(std::string_view text) {
  QUIB_TRY_ASSIGN(const Json value, parse_strict_json(text));
  return settings_from_json(value);
}

Json settings_to_json(const Settings& settings) {
  Json json = Json::object();
  // A missing locale is written as null, which settings_from_json reads back as no locale.
  json["locale"] = settings.locale ? Json(*settings.locale) : Json(nullptr);
  json["alwaysOnTop"] = settings.always_on_top;
  json["opacity"] = settings.opacity;  // a floating-point number: one is written "1.0"
  json["clickThrough"] = settings.click_through;
  json["notify"] = settings.notify;
  json["alertPrefs"] = settings.alert_prefs;
  return json;
}

std::string settings_file_text(const Settings& settings) {
  // The library writes numbers in their shortest form that reads back to the
  // same value and leaves UTF-8 unescaped. Replacing invalid UTF-8 instead of
  // throwing keeps this total; sanitized records never hold any.
  return settings_to_json(settings).dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace quib
