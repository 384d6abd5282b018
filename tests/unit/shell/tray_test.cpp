/*
 * Tests the tray once the panel, companion and tray are built for an English locale: the menu's
 * items and order, and that global shortcuts and menu items run the same actions. It also checks
 * which page the site item opens for each locale, and that the top item changes the window, the
 * check, the stored settings and sends one broadcast.
 */
#include "shell/tray.h"

#include <gtest/gtest.h>

#include "../support/test_app.h"
#include "settings/config.h"
#include "shell/shortcuts.h"
#include "shell/windows.h"

namespace quib {
namespace {

using platform::TrayItemKind;
using testing::TestApp;

struct Tray : ::testing::Test {
  TestApp t;
  platform::FakePlatform& shell = t.shell;

  // Both windows must exist before build_tray, and calls is cleared so each test sees only what it
  // causes.
  void SetUp() override {
    t.state.settings.with([](Settings& s) { s.locale = "en"; });
    ASSERT_TRUE(open_settings_window(t.app, false));
    ASSERT_TRUE(open_companion_window(t.app, "en"));
    ASSERT_TRUE(build_tray(t.app));
    shell.calls.clear();
  }
};

TEST_F(Tray, MenuInTableOrderWithSeparatorsAndChecks) {
  struct Entry {
    std::string id;
    TrayItemKind kind;
    std::string label;
    bool checked;
  };
  const std::vector<Entry> expected = {
      {"show", TrayItemKind::Plain, "Show / hide window", false},
      {"", TrayItemKind::Separator, "", false},
      {"top", TrayItemKind::Check, "Always on top", true},
      {"click", TrayItemKind::Check, "Click-through", false},
      {"", TrayItemKind::Separator, "", false},
      {"settings", TrayItemKind::Plain, "Settings…", false},
      {"site", TrayItemKind::Plain, "Open website", false},
      {"update", TrayItemKind::Plain, "Check for updates", false},
      {"", TrayItemKind::Separator, "", false},
      {"quit", TrayItemKind::Plain, "Quit", false},
  };
  ASSERT_EQ(shell.tray->items.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& item = shell.tray->items[i];
    EXPECT_EQ(item.id, expected[i].id);
    EXPECT_EQ(item.kind, expected[i].kind);
    EXPECT_EQ(item.label, expected[i].label);
    EXPECT_EQ(item.checked, expected[i].checked);
  }
  EXPECT_EQ(shell.tray->tooltip, config::kProductName);
  // item_ids lists only the actionable items, in menu order, leaving out the separators.
  EXPECT_EQ(
      t.state.tray_handles.get()->item_ids,
      (std::vector<std::string>{"show", "top", "click", "settings", "site", "update", "quit"}));
}

// A shortcut and its menu item do the same.
TEST_F(Tray, ShortcutsRunTheActionsOfTheirItems) {
  on_shortcut(t.app, "toggle", platform::KeyState::Pressed);
  EXPECT_FALSE(shell.window("companion")->visible);
  shell.tray->on_menu("show");
  EXPECT_TRUE(shell.window("companion")->visible);

  on_shortcut(t.app, "clickThrough", platform::KeyState::Released);
  EXPECT_FALSE(t.state.click_through.get()) << "a release switched click-through";
  on_shortcut(t.app, "clickThrough", platform::KeyState::Pressed);
  // The live flag, the stored record and the tray check all follow each switch, whether it comes
  // from the shortcut or from the menu.
  EXPECT_TRUE(t.state.click_through.get());
  EXPECT_TRUE(t.state.settings.get().click_through) << "the record follows the shortcut";
  EXPECT_TRUE(shell.tray_checks["click"]);
  shell.tray->on_menu("click");
  EXPECT_FALSE(t.state.click_through.get());
  EXPECT_FALSE(shell.tray_checks["click"]);

  // toggle is bound to M and clickThrough to L, the letters of the Ctrl+Shift defaults the
  // settings view reports.
  ASSERT_EQ(global_shortcuts().size(), 2u);
  EXPECT_EQ(global_shortcuts()[0].id, "toggle");
  EXPECT_EQ(global_shortcuts()[0].key, 'M');
  EXPECT_EQ(global_shortcuts()[1].id, "clickThrough");
  EXPECT_EQ(global_shortcuts()[1].key, 'L');
}

TEST_F(Tray, SiteOpensTheHomePageOfTheLocale) {
  // zh-TW opens the site root; each other locale opens a path named after it.
  const std::pair<const char*, const char*> cases[] = {
      {"zh-TW", "/"}, {"ja", "/ja/"}, {"ko", "/ko/"}, {"en", "/en/"}};
  for (auto [locale, path] : cases) {
    t.state.settings.with([locale](Settings& s) { s.locale = locale; });
    shell.opened_urls.clear();
    shell.tray->on_menu("site");
    EXPECT_EQ(shell.opened_urls, std::vector<std::string>{std::string(config::kSiteOrigin) + path});
  }
}

// Always-on-top starts true, so one click turns it off everywhere and sends exactly one settings
// event carrying the new value.
TEST_F(Tray, TopFlipsTheWindowTheCheckTheFileAndBroadcastsOnce) {
  shell.tray->on_menu("top");
  EXPECT_FALSE(t.state.settings.get().always_on_top);
  EXPECT_FALSE(shell.window("companion")->always_on_top);
  EXPECT_FALSE(shell.tray_checks["top"]);
  ASSERT_EQ(shell.events.size(), 1u);
  EXPECT_EQ(shell.events[0].name, "companion://settings");
  EXPECT_EQ(shell.events[0].payload["settings"]["alwaysOnTop"], false);
}

}  // namespace
}  // namespace quib
