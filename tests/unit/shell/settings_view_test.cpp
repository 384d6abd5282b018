// The settings view: what the panel sees of the host's state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../settings/settings_test_support.h"
#include "../support/test_app.h"
#include "settings/config.h"
#include "settings/settings_json.h"
#include "shell/settings_view.h"

namespace quib {
namespace {

using testing_support::settings_with;

// Each test gets a fresh TestApp, so state set in one test never reaches the next.
class SettingsViewTest : public ::testing::Test {
 protected:
  testing::TestApp t_;
};

TEST_F(SettingsViewTest, FreshStateInKeyOrder) {
  // The exact text fixes the dump's key order: the stored settings first, then the live
  // clickThrough, version, platform, both shortcuts in registration order with their default keys,
  // update, selfUpdate and autostart.
  const std::string expected =
      R"({"settings":{"locale":null,"alwaysOnTop":true,"opacity":1.0,"clickThrough":false,)"
      R"("notify":true,"alertPrefs":null},"clickThrough":false,"version":")" +
      std::string(config::kVersion) + R"(","platform":")" + std::string(config::kPlatformName) +
      R"(","shortcuts":[{"id":"toggle","keys":"Ctrl+Shift+M","ok":true},)"
      R"({"id":"clickThrough","keys":"Ctrl+Shift+L","ok":true}],"update":null,)"
      // Without an update service no copy updates itself.
      R"("selfUpdate":false,"autostart":false})";

  EXPECT_EQ(settings_view(t_.app).dump(), expected);
}

TEST_F(SettingsViewTest, ReportsLiveStateOfEachMember) {
  const Settings stored = settings_with([](Settings& s) {
    s.locale = "en";
    s.alert_prefs = Json{{"d", 9}};
  });
  // Stored and live state are set separately. The view's settings member is the stored record as
  // settings_to_json renders it, while the top-level clickThrough reads the live flag.
  t_.state.settings.set(stored);
  t_.state.click_through.set(true);  // the record's clickThrough stays false
  t_.state.shortcut_failures.set({"toggle: already held by another program"});
  // The view reports an available update as its version string alone.
  t_.state.available_update.set(AvailableUpdate{"1.2.0"});

  const Json view = settings_view(t_.app);

  EXPECT_EQ(view["settings"], settings_to_json(stored));
  EXPECT_EQ(view["clickThrough"], true);
  EXPECT_EQ(view["shortcuts"][0]["ok"], false);
  EXPECT_EQ(view["shortcuts"][1]["ok"], true);
  EXPECT_EQ(view["update"], "1.2.0");
}

TEST_F(SettingsViewTest, ShortcutFailsOnlyForItsIdAndColon) {
  struct Case {
    std::vector<std::string> failures;
    bool toggle_ok;
    bool click_through_ok;
  };
  // A failure counts for a shortcut only when its text starts with that exact id followed by a
  // colon. A missing colon, a longer id, another case or a leading space leaves the shortcut ok,
  // while "toggle:" with nothing after it still fails.
  const Case cases[] = {
      {{}, true, true},
      {{"clickThrough: taken"}, true, false},
      {{"toggle: taken", "clickThrough: taken"}, false, false},
      {{"toggle:"}, false, true},
      {{"toggle"}, true, true},
      {{"toggleX: taken"}, true, true},
      {{"Toggle: taken"}, true, true},
      {{" toggle: taken"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.failures));
    t_.state.shortcut_failures.set(c.failures);

    const Json shortcuts = settings_view(t_.app)["shortcuts"];

    EXPECT_EQ(shortcuts[0]["ok"], c.toggle_ok);
    EXPECT_EQ(shortcuts[1]["ok"], c.click_through_ok);
  }
}

TEST_F(SettingsViewTest, BroadcastSendsTheViewToEveryWindow) {
  t_.state.click_through.set(true);

  broadcast_settings(t_.app);

  // broadcast_settings emits a single event meant for all windows, not one per window, and its
  // payload equals a freshly built settings_view.
  ASSERT_EQ(t_.shell.events.size(), 1u);
  EXPECT_EQ(t_.shell.events[0].name, "companion://settings");
  EXPECT_EQ(t_.shell.events[0].payload, settings_view(t_.app));
}

}  // namespace
}  // namespace quib
