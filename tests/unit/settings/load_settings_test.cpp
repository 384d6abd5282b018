// Loading the settings file: every kind of content maps to one record, and
// loading never changes what is on disk.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/strict_json.h"
#include "settings/settings_file.h"
#include "settings_test_support.h"

namespace quib {
namespace {

using testing_support::read_bytes;
using testing_support::settings_with;
using testing_support::TempFolder;
using testing_support::write_bytes;

// One parameterized load case. The name becomes the gtest name through the instantiation below,
// and the failure output through PrintTo. The expected record is compared whole, so every field of
// the loaded record must match, not just the ones the content mentions.
struct LoadCase {
  std::string name;
  std::optional<std::string> content;  // no file at all when absent
  Settings expected;

  friend void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }
};

// Default-constructed record. Every rejected file must load as exactly this, as must every file
// whose only keys fall back.
const Settings kDefaults;
// Rejected files carry this so that a partial read would show.
const char kNotifyOff[] = R"("notify": false)";

// Puts kNotifyOff between two fragments, so with_notify_off("{", "}") gives {"notify": false}. A
// rejected case built this way would load with notify false if any part of its object were kept.
std::string with_notify_off(const std::string& before, const std::string& after) {
  return before + kNotifyOff + after;
}

// {"alertPrefs":{"a":"<text>"}}, whose alertPrefs compact form is
// {"a":"<text>"}: 8 bytes more than the text.
std::string alert_prefs_file(const std::string& text) {
  // With 8184 x characters, the compact alertPrefs is 8192 bytes and the case loads. With 8185 it
  // is 8193 bytes and the load gives the defaults, so the cases below pin the limit at 8192 bytes.
  return R"({"alertPrefs": {"a": ")" + text + R"("}})";
}

// Record that alert_prefs_file(text) must load as when accepted: the defaults, with alert_prefs
// holding the object {"a": text}.
Settings alert_prefs_record(const std::string& text) {
  return settings_with([&](Settings& s) { s.alert_prefs = Json{{"a", text}}; });
}

// Concatenates piece times times. When times is zero or less the loop does not run and the result
// is empty.
std::string repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Each case states the full record expected. In the read files, out-of-range values are handled
// per key. A locale must match a supported code exactly, so "fr" and "EN" give the default.
// Opacity below range (0.1, -3) becomes 0.4, while above range (7) gives the default. clickThrough
// true is never restored, and a non-object alertPrefs gives null. Rejected files put notify false
// next to the fault, so each expected kDefaults shows nothing of them was kept.
const std::vector<LoadCase> kCases = {
    // Files that are read.
    {"NoFile", std::nullopt, kDefaults},
    {"EmptyObject", "{}", kDefaults},
    {"EveryKey",
     R"({"locale": "ko", "alwaysOnTop": false, "opacity": 0.75, "clickThrough": false,
         "notify": false, "alertPrefs": {"l": [15, 5]}})",
     settings_with([](Settings& s) {
       // clickThrough is false both in the file and in the defaults, so nothing sets it here. A
       // true value would not load anyway, as ClickThroughReset shows.
       s.locale = "ko";
       s.always_on_top = false;
       s.opacity = 0.75;
       s.notify = false;
       s.alert_prefs = Json{{"l", {15, 5}}};
     })},
    {"WhitespaceAround", " \r\n\t{" + std::string(kNotifyOff) + "} \n",
     settings_with([](Settings& s) { s.notify = false; })},
    {"ByteOrderMark", "\xEF\xBB\xBF{" + std::string(kNotifyOff) + "}",
     settings_with([](Settings& s) { s.notify = false; })},
    {"UnknownKeysIgnored", with_notify_off(R"({"theme": "dark", )", R"(, "x": {"y": [1, {}]}})"),
     settings_with([](Settings& s) { s.notify = false; })},
    {"LocaleNull", with_notify_off(R"({"locale": null, )", "}"),
     settings_with([](Settings& s) { s.notify = false; })},
    {"LocaleSupported", R"({"locale": "zh-TW"})",
     settings_with([](Settings& s) { s.locale = "zh-TW"; })},
    {"LocaleUnsupported", R"({"locale": "fr"})", kDefaults},
    {"LocaleWrongCase", R"({"locale": "EN"})", kDefaults},
    {"OpacityBelowRange", R"({"opacity": 0.1})",
     settings_with([](Settings& s) { s.opacity = 0.4; })},
    {"OpacityAboveRange", R"({"opacity": 7})", kDefaults},
    {"OpacityIntegerOne", R"({"opacity": 1})", kDefaults},
    {"OpacityNegative", R"({"opacity": -3})", settings_with([](Settings& s) { s.opacity = 0.4; })},
    {"OpacityExponent", R"({"opacity": 5E-1})",
     settings_with([](Settings& s) { s.opacity = 0.5; })},
    {"ClickThroughReset", R"({"clickThrough": true})", kDefaults},
    {"AlertPrefsArray", R"({"alertPrefs": [1, 2]})", kDefaults},
    {"AlertPrefsString", R"({"alertPrefs": "{}"})", kDefaults},
    {"AlertPrefsNumber", R"({"alertPrefs": 3})", kDefaults},
    {"AlertPrefsBoolean", R"({"alertPrefs": true})", kDefaults},
    {"AlertPrefsAtLimit", alert_prefs_file(repeat("x", 8184)),
     alert_prefs_record(repeat("x", 8184))},
    {"AlertPrefsOverLimit", alert_prefs_file(repeat("x", 8185)), kDefaults},
    // 4093 characters in 8185 bytes: the limit counts bytes.
    {"AlertPrefsOverLimitInBytes", alert_prefs_file(repeat("\u00e9", 4092) + "x"), kDefaults},

    // Files that are ignored as a whole.
    {"EmptyFile", "", kDefaults},
    {"WhitespaceOnly", " \n", kDefaults},
    {"NotJson", "notify = false", kDefaults},
    {"Truncated", with_notify_off("{", ""), kDefaults},
    {"TextAfterObject", with_notify_off("{", "} x"), kDefaults},
    {"SecondObject", with_notify_off("{", "}{}"), kDefaults},
    {"TrailingComma", with_notify_off("{", ",}"), kDefaults},
    {"Comment", with_notify_off("// saved\n{", "}"), kDefaults},
    {"NullForBoolean", with_notify_off(R"({"alwaysOnTop": null, )", "}"), kDefaults},
    {"StringForBoolean", with_notify_off(R"({"alwaysOnTop": "false", )", "}"), kDefaults},
    {"NumberForBoolean", with_notify_off(R"({"clickThrough": 0, )", "}"), kDefaults},
    {"StringForOpacity", with_notify_off(R"({"opacity": "0.5", )", "}"), kDefaults},
    {"NullForOpacity", with_notify_off(R"({"opacity": null, )", "}"), kDefaults},
    {"OpacityBeyondDoubleRange", with_notify_off(R"({"opacity": 1e999, )", "}"), kDefaults},
    {"NumberForLocale", with_notify_off(R"({"locale": 1, )", "}"), kDefaults},
    {"RepeatedKey", with_notify_off("{", R"(, "notify": false})"), kDefaults},
    {"RepeatedKeyEscaped", with_notify_off("{", R"(, "not\u0069fy": false})"), kDefaults},
    {"RepeatedKeyInAlertPrefs", with_notify_off("{", R"(, "alertPrefs": {"q": {"s": 1, "s": 2}}})"),
     kDefaults},
    {"ArrayAtTopLevel", with_notify_off("[{", "}]"), kDefaults},
    {"StringAtTopLevel", R"("settings")", kDefaults},
    {"NullAtTopLevel", "null", kDefaults},
    {"InvalidUtf8", with_notify_off("{\"locale\": \"\xff\", ", "}"), kDefaults},
};

class LoadSettingsTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadSettingsTest, GivesRecordAndLeavesFileAsItWas) {
  const LoadCase& c = GetParam();
  TempFolder folder;
  const auto path = folder.path() / "settings.json";
  // With no content nothing is written, so for NoFile the path does not exist and the load starts
  // from a missing file.
  if (c.content) write_bytes(path, *c.content);

  EXPECT_EQ(load_settings(path), c.expected);

  // read_bytes gives nullopt for a missing file, so for NoFile this also checks that loading did
  // not create the file. For every other case the bytes must be identical.
  EXPECT_EQ(read_bytes(path), c.content);
  // A settings.json.tmp beside the file would show that loading wrote something through a
  // temporary file.
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "settings.json.tmp"));
}

// Cases are named by LoadCase::name. The names in kCases must therefore stay unique and made of
// letters, digits and underscores, as gtest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(Files, LoadSettingsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// Things other than a settings file in its place: start-up neither waits
// for them nor reads without end, and leaves them as they are.
struct OddFileCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> make;
  Settings expected;
  // Compared with symlink_status, which does not follow links. A link must therefore still be a
  // link after loading, not a file put in its place.
  std::filesystem::file_type type_after;
  // Why the case cannot be made on Windows; null where it can.
  const char* posix_only = nullptr;

  friend void PrintTo(const OddFileCase& c, std::ostream* out) { *out << c.name; }
};

// Every entry gives the defaults except the link to a regular file, whose target is read.
const OddFileCase kOddFiles[] = {
    {"Folder", [](const auto& path) { std::filesystem::create_directory(path); }, kDefaults,
     std::filesystem::file_type::directory},
    // Opening a FIFO for reading would wait for a writer for ever.
    {"Fifo",
     []([[maybe_unused]] const auto& path) {
#ifndef _WIN32
       // Makes a FIFO that only the owner can read and write. On Windows the body is empty, and
       // the test skips before calling it.
       ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
#endif
     },
     kDefaults, std::filesystem::file_type::fifo, "Windows has no FIFOs in folders"},
    // A device that never ends.
    {"LinkToDevZero", [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); },
     kDefaults, std::filesystem::file_type::symlink, "Windows has no /dev/zero"},
    {"LargerThanTheCap",
     [](const auto& path) {
       // A valid object followed by kJsonMaxBytes spaces. Even a read cut off at the cap would
       // find {"notify": false}, so the expected defaults show that an oversized file is refused
       // whole.
       write_bytes(path, "{" + std::string(kNotifyOff) + "}" + std::string(kJsonMaxBytes, ' '));
     },
     kDefaults, std::filesystem::file_type::regular},
    // Someone who keeps the file elsewhere and links it in.
    {"LinkToRegularFile",
     [](const auto& path) {
       write_bytes(path.parent_path() / "kept.json", "{" + std::string(kNotifyOff) + "}");
       // The relative target resolves against the link's folder, giving kept.json beside it. The
       // expected notify false shows that loading follows the link.
       std::filesystem::create_symlink("kept.json", path);
     },
     settings_with([](Settings& s) { s.notify = false; }), std::filesystem::file_type::symlink,
     "links need a privilege on Windows"},
};

class LoadOddFileTest : public ::testing::TestWithParam<OddFileCase> {};

TEST_P(LoadOddFileTest, GivesRecordWithoutWaitingAndLeavesItInPlace) {
#ifdef _WIN32
  // Only Windows skips, and only for the cases whose posix_only gives a reason.
  if (GetParam().posix_only != nullptr) GTEST_SKIP() << GetParam().posix_only;
#endif
  TempFolder folder;
  const auto path = folder.path() / "settings.json";
  GetParam().make(path);

  // Returning at all is part of the check: a load that waited on the FIFO, or read /dev/zero until
  // its end, would hang here.
  EXPECT_EQ(load_settings(path), GetParam().expected);

  EXPECT_EQ(std::filesystem::symlink_status(path).type(), GetParam().type_after);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "settings.json.tmp"));
}

// Wrapped in std::string because name is a plain C string here.
INSTANTIATE_TEST_SUITE_P(Files, LoadOddFileTest, ::testing::ValuesIn(kOddFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quib
