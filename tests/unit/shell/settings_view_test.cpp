// The settings view: what the panel sees of the host's state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../settings/settings_test_support.h"
#include "platform/fake/fake_platform.h"
#include "settings/config.h"
#include "settings/settings_json.h"
#include "shell/app.h"
#include "shell/settings_view.h"

namespace quib {
namespace {

using testing_support::settings_with;

class SettingsViewTest : public ::testing::Test {
 protected:
  platform::FakePlatform shell_;
  AppState state_{"/nonexistent/settings.json", Settings{}};
  App app_{shell_, state_};
};

TEST_F(SettingsViewTest, FreshStateInKeyOrder) {
  const std::string expected =
      R"({"settings":{"locale":null,"alwaysOnTop":true,"opacity":1.0,"clickThrough":false,)"
      R"("notify":true,"alertPrefs":null},"clickThrough":false,"version":")" +
      std::string(config::kVersion) + R"(","platform":")" + std::string(config::kPlatformName) +
      R"(","shortcuts":[{"id":"toggle","keys":"Ctrl+Shift+M","ok":true},)"
      R"({"id":"clickThrough","keys":"Ctrl+Shift+L","ok":true}],"update":null,)"
      // Without an update service no copy updates itself.
      R"("selfUpdate":false,"autostart":false})";

  EXPECT_EQ(settings_view(app_).dump(), expected);
}

TEST_F(SettingsViewTest, ReportsLiveStateOfEachMember) {
  const Settings stored = settings_with([](Settings& s) {
    s.locale = "en";
    s.alert_prefs = Json{{"d", 9}};
  });
  state_.settings.set(stored);
  state_.click_through.set(true);  // the record's clickThrough stays false
  state_.shortcut_failures.set({"toggle: already held by another program"});
  state_.available_update.set(AvailableUpdate{"1.2.0"});

  const Json view = settings_view(app_);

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
    state_.shortcut_failures.set(c.failures);

    const Json shortcuts = settings_view(app_)["shortcuts"];

    EXPECT_EQ(shortcuts[0]["ok"], c.toggle_ok);
    EXPECT_EQ(shortcuts[1]["ok"], c.click_through_ok);
  }
}

TEST_F(SettingsViewTest, BroadcastSendsTheViewToEveryWindow) {
  state_.click_through.set(true);

  broadcast_settings(app_);

  ASSERT_EQ(shell_.events.size(), 1u);
  EXPECT_EQ(shell_.events[0].name, "companion://settings");
  EXPECT_EQ(shell_.events[0].payload, settings_view(app_));
}

}  // namespace
}  // namespace quib
