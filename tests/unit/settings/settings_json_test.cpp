// Reading a settings record from JSON values, and bringing records into range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "settings/settings.h"
#include "settings/settings_json.h"
#include "settings_test_support.h"

namespace quib {
namespace {

using testing_support::settings_with;

// Each failure names the key and the type it wanted. A top level that is not an object gives a
// message with no key.
TEST(SettingsFromJson, WrongTypeNamesTheKey) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"opacity": "0.5"})", "opacity: expected a number"},
      {R"({"opacity": null})", "opacity: expected a number"},
      {R"({"notify": null})", "notify: expected true or false"},
      {R"({"alwaysOnTop": 1})", "alwaysOnTop: expected true or false"},
      {R"({"clickThrough": "true"})", "clickThrough: expected true or false"},
      {R"({"locale": ["en"]})", "locale: expected a string or null"},
      {R"([])", "expected an object"},
      {R"(null)", "expected an object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Json::parse builds the value directly, so these checks reach settings_from_json without any
    // file-level rules.
    const auto read = settings_from_json(Json::parse(c.json));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), c.error);
  }
}

// The command argument is read as sent; sanitizing is the caller's step.
TEST(SettingsFromJson, KeepsValuesAsSent) {
  // Every value here is one that loading would change: an unsupported locale, an out-of-range
  // opacity, clickThrough true and an array alertPrefs. All of them come back unchanged.
  const auto read = settings_from_json(
      Json::parse(R"({"locale": "fr", "opacity": 7, "clickThrough": true, "alertPrefs": [1]})"));

  ASSERT_TRUE(read);
  EXPECT_EQ(*read, settings_with([](Settings& s) {
    s.locale = "fr";
    s.opacity = 7;
    s.click_through = true;
    s.alert_prefs = Json::array({1});
  }));
}

TEST(ParseSettingsText, ErrorSaysWhy) {
  // The repeated key sits inside alertPrefs, and the message quotes its name.
  const auto repeated = parse_settings_text(R"({"alertPrefs": {"q": 1, "q": 2}})");
  ASSERT_FALSE(repeated);
  EXPECT_EQ(repeated.error(), R"(repeated key "q")");

  // Deep nesting would exhaust the stack when the value is copied or written.
  const std::string deep =
      R"({"alertPrefs": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // 100000 nested arrays inside alertPrefs are refused with a message about the depth.
  const auto nested = parse_settings_text(deep);
  ASSERT_FALSE(nested);
  EXPECT_EQ(nested.error(), "nested too deeply");
  // Six levels of nesting, counting the outer object, are accepted. The limit therefore lies
  // between six and 100001.
  EXPECT_TRUE(parse_settings_text(R"({"alertPrefs": {"a": [[{"b": [1]}]]}})"));

  const auto trailing = parse_settings_text("{} x");
  ASSERT_FALSE(trailing);
  // Only this phrase is checked; the rest of the message is left open.
  EXPECT_NE(trailing.error().find("parse error"), std::string::npos) << trailing.error();
}

// Values that no file can hold but a record built in memory can.
TEST(SanitizeSettings, NonFiniteOpacityBecomesOne) {
  // All three non-finite values give 1.0. Note that -infinity does not take the 0.4 that a
  // negative opacity read from a file gets.
  for (double opacity :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(opacity);
    EXPECT_EQ(sanitize_settings(settings_with([&](Settings& s) { s.opacity = opacity; })).opacity,
              1.0);
  }
}

TEST(SanitizeSettings, AlertPrefsThatCannotBeWrittenBecomeNull) {
  const Settings invalid_utf8 = settings_with([](Settings& s) { s.alert_prefs = {{"n", "\xff"}}; });

  // The whole value becomes null, not only the key holding the invalid byte.
  EXPECT_EQ(sanitize_settings(invalid_utf8).alert_prefs, nullptr);
}

}  // namespace
}  // namespace quib
