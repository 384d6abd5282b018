/*
 * Tests the window helpers: the companion page address per locale, the opacity script, and the
 * companion and settings windows as the fake platform records them, together with their handlers
 * for load failures, close requests, navigation, new windows, downloads and page loads. Handlers
 * are taken from a created window's options and called directly, so each test acts as the web
 * engine would. shell.opened_urls records what reached the browser, and shell.calls records what
 * the code asked of the windows. The toggle and show tests set the fake window's visible and
 * minimized flags, or make their queries fail, and check the state the helpers leave.
 */
#include "shell/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>

#include "../support/test_app.h"
#include "settings/config.h"

namespace quib {
namespace {

using testing::TestApp;

// zh-TW gets the unprefixed path, while ja, ko and en get their own; any other tag, an uppercase
// "JA" included, falls back to en.
TEST(CompanionUrl, PathPerLocale) {
  const std::pair<const char*, const char*> cases[] = {
      {"zh-TW", "/companion/"}, {"ja", "/ja/companion/"}, {"ko", "/ko/companion/"},
      {"en", "/en/companion/"}, {"fr", "/en/companion/"}, {"JA", "/en/companion/"}};
  for (auto [locale, path] : cases) {
    SCOPED_TRACE(locale);
    EXPECT_EQ(companion_url(locale), std::string(config::kSiteOrigin) + path + "?app=desktop");
  }
}

// Two decimals, unless the value rounds to 1.00: 0.995 counts as full and gives an empty value,
// while 0.994 gives 0.99.
TEST(OpacityScript, EmptyFromAlmostOneElseTwoDecimals) {
  const std::string prefix = "document.documentElement&&(document.documentElement.style.opacity='";
  const std::pair<double, const char*> cases[] = {{1.0, ""},     {0.995, ""},    {0.994, "0.99"},
                                                  {0.4, "0.40"}, {0.85, "0.85"}, {0.5, "0.50"}};
  for (auto [opacity, value] : cases) {
    SCOPED_TRACE(opacity);
    EXPECT_EQ(opacity_script(opacity), prefix + value + "')");
  }
}

// GTK sets the user's locale at start; a comma-decimal one must not reach
// the script (the page would read "0,40" as no opacity at all).
TEST(OpacityScript, SameUnderACommaDecimalLocale) {
  // Saved so the process locale can be restored; the restore runs before the assertion, so a
  // failing check cannot leave the locale changed.
  std::string before = std::setlocale(LC_ALL, nullptr);
  // The POSIX name, then Windows' names for the same locale.
  const char* const names[] = {"de_DE.UTF-8", "de-DE", "German_Germany.1252"};
  // Tries each name until one is accepted, since platforms name the same locale differently.
  if (std::ranges::none_of(
          names, [](const char* name) { return std::setlocale(LC_ALL, name) != nullptr; })) {
    GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/install-deps.sh generates it)";
  }
  std::string script = opacity_script(0.4);
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_NE(script.find("opacity='0.40'"), std::string::npos) << script;
}

struct Windows : ::testing::Test {
  TestApp t;
  platform::FakePlatform& shell = t.shell;

  // Creates both windows, then clears the call record so later checks see only the calls a test
  // causes.
  void open_both() {
    ASSERT_TRUE(open_settings_window(t.app, false));
    ASSERT_TRUE(open_companion_window(t.app, "ja"));
    shell.calls.clear();
  }
};

// The page shown when the companion page cannot load speaks the host's
// locale and names the site and the cause.
TEST_F(Windows, LoadFailurePageTexts) {
  // The handler reads the locale each time it runs: after the switch to en below, the same handler
  // answers in English.
  t.state.settings.with([](Settings& s) { s.locale = "ja"; });
  ASSERT_TRUE(open_companion_window(t.app, "ja"));
  auto& handler = shell.window("companion")->options.on_load_failed;
  ASSERT_TRUE(handler);
  std::string site(config::kSiteOrigin);
  // The expected messages name the site by host, without the scheme.
  site.erase(0, std::string("https://").size());
  auto texts = handler(platform::LoadFailure::HostNotFound);
  EXPECT_EQ(texts.lang, "ja");
  EXPECT_EQ(texts.title, "コンパニオンページを読み込めません");
  EXPECT_EQ(texts.message, site + " が見つかりませんでした。");
  EXPECT_EQ(texts.retry, "再試行");
  t.state.settings.with([](Settings& s) { s.locale = "en"; });
  EXPECT_EQ(handler(platform::LoadFailure::Offline).message,
            "This computer is not connected to the network.");
  EXPECT_EQ(handler(platform::LoadFailure::Unreachable).message, site + " did not answer.");
  EXPECT_EQ(handler(platform::LoadFailure::Tls).lang, "en");
}

// Created with visible false, then shown and focused; always_on_top follows the setting, which is
// off here.
TEST_F(Windows, CompanionIsBuiltHiddenThenShownAndFocused) {
  t.state.settings.with([](Settings& s) { s.always_on_top = false; });
  ASSERT_TRUE(open_companion_window(t.app, "ja"));
  auto* w = shell.window("companion");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->options.visible);
  EXPECT_TRUE(w->visible);
  EXPECT_TRUE(w->focused);
  EXPECT_FALSE(w->always_on_top);
  EXPECT_TRUE(w->options.transparent);
  EXPECT_TRUE(w->options.keep_state);
  EXPECT_FALSE(w->options.bridge);
  EXPECT_EQ(w->options.inner_size.width, 380);
  EXPECT_EQ(w->options.min_inner_size.height, 400);
  EXPECT_EQ(w->url, companion_url("ja"));
}

TEST_F(Windows, SettingsWindowHasTheBridgeAndNoKeptState) {
  ASSERT_TRUE(open_settings_window(t.app, true));
  auto* w = shell.window("panel");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->visible);
  EXPECT_TRUE(w->options.bridge);
  EXPECT_FALSE(w->options.keep_state);
  EXPECT_EQ(w->options.content, platform::Content::EmbeddedPage);
  EXPECT_EQ(w->options.inner_size.width, 440);
}

// The shell's creation error is passed up unchanged.
TEST_F(Windows, FailedCreationReturnsTheShellsError) {
  shell.fail_create_window.insert("companion");
  auto opened = open_companion_window(t.app, "en");
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "cannot create window companion");
}

// Both windows survive a close request and are only hidden.
TEST_F(Windows, CloseRequestHidesInsteadOfClosing) {
  open_both();
  for (const char* label : {"companion", "panel"}) {
    SCOPED_TRACE(label);
    EXPECT_EQ(shell.window(label)->options.on_close_requested(), platform::CloseDecision::Keep);
    EXPECT_FALSE(shell.window(label)->visible);
  }
}

// Each call gets a new click number, so the one-open-per-gesture gate does not hide later opens.
// Only the companion page on the site loads; another site page is refused and sent to the browser;
// a javascript: address or unparsable text is refused with nothing opened.
TEST_F(Windows, NavigationHandlerOpensTheBrowserForOtherPages) {
  open_both();
  auto& on_navigation = shell.window("companion")->options.on_navigation;
  std::uint64_t clicks = 0;
  auto navigate = [&](const std::string& url) { return on_navigation({url, true, ++clicks}); };
  std::string site(config::kSiteOrigin);
  EXPECT_EQ(navigate(site + "/ko/companion"), platform::NavigationDecision::Load);
  EXPECT_EQ(navigate(site + "/news/"), platform::NavigationDecision::Refuse);
  EXPECT_EQ(navigate("javascript:alert(1)"), platform::NavigationDecision::Refuse);
  EXPECT_EQ(navigate("not a url"), platform::NavigationDecision::Refuse);
  EXPECT_EQ(shell.opened_urls, std::vector<std::string>{site + "/news/"});
}

// Navigations the user did not start (second field false) never reach the browser; the companion
// page and the site's cdn-cgi path still load in the window.
TEST_F(Windows, LoadsThePageStartsByItselfNeverOpenTheBrowser) {
  open_both();
  auto& on_navigation = shell.window("companion")->options.on_navigation;
  std::string site(config::kSiteOrigin);
  // An embedded frame or a script redirect: refused, and nothing opens.
  EXPECT_EQ(on_navigation({"https://video.example/embed/1", false}),
            platform::NavigationDecision::Refuse);
  EXPECT_EQ(on_navigation({site + "/news/", false}), platform::NavigationDecision::Refuse);
  EXPECT_EQ(on_navigation({site + "/en/companion/", false}), platform::NavigationDecision::Load);
  EXPECT_EQ(on_navigation({site + "/cdn-cgi/challenge", false}),
            platform::NavigationDecision::Load);
  EXPECT_TRUE(shell.opened_urls.empty());
}

// The settings window loads only its own embedded page and refuses anything else, even a
// user-started navigation, without opening the browser.
TEST_F(Windows, SettingsWindowLoadsOnlyItsOwnPage) {
  open_both();
  auto& on_navigation = shell.window("panel")->options.on_navigation;
  EXPECT_EQ(on_navigation({"quib://localhost/index.html", false}),
            platform::NavigationDecision::Load);
  EXPECT_EQ(on_navigation({"https://127.0.0.1:8743/", true}), platform::NavigationDecision::Refuse);
  EXPECT_TRUE(shell.opened_urls.empty());
}

// Only web and mail addresses leave the window: the https address opens with its space
// percent-encoded, and tel: is dropped.
TEST_F(Windows, NewWindowRequestsOpenWebAndMailOnly) {
  open_both();
  auto& new_window = shell.window("companion")->options.on_new_window;
  new_window({"https://example.org/a b", true, 1});
  new_window({"tel:+1", true, 2});
  new_window({"mailto:a@example.org", true, 3});
  EXPECT_EQ(shell.opened_urls,
            (std::vector<std::string>{"https://example.org/a%20b", "mailto:a@example.org"}));
}

// Only a user-started download of a site address opens; the data: download and the script-started
// downloads are dropped.
TEST_F(Windows, DownloadsTheUserClickedGoToTheBrowser) {
  open_both();
  auto& on_download = shell.window("companion")->options.on_download;
  std::string site(config::kSiteOrigin);
  on_download({site + "/cdn-cgi/report.pdf", true, 1});
  on_download({"data:application/octet-stream,x", true, 2});
  // Started by a page script: refused, nothing opens.
  on_download({site + "/cdn-cgi/other.zip", false, 3});
  on_download({"https://example.org/tool.exe", false, 4});
  EXPECT_EQ(shell.opened_urls, std::vector<std::string>{site + "/cdn-cgi/report.pdf"});
}

// One click that calls window.open fifty times, or hands out fifty link
// clicks, opens the browser once; so does a request the engine counts as
// the user's with no click or key press behind it. Every way out of the page
// shares the gate.
TEST_F(Windows, OneGestureOpensTheBrowserOnce) {
  // Click number 0 stands for a request with no gesture behind it and opens nothing. The fifty
  // requests numbered 1 share one opening, and the navigation and download with number 1 find that
  // gesture already used.
  open_both();
  auto& options = shell.window("companion")->options;
  std::string site(config::kSiteOrigin);
  options.on_new_window({"https://example.org/no-gesture", true, 0});
  for (int i = 0; i < 50; ++i) options.on_new_window({"https://example.org/popup", true, 1});
  options.on_navigation({site + "/news/", true, 1});
  options.on_download({site + "/cdn-cgi/report.pdf", true, 1});
  EXPECT_EQ(shell.opened_urls, std::vector<std::string>{"https://example.org/popup"});

  // Number 2 is a new gesture: its navigation opens, and the window request that follows with the
  // same number does not.
  options.on_navigation({site + "/news/", true, 2});
  options.on_new_window({"https://example.org/popup", true, 2});
  EXPECT_EQ(shell.opened_urls,
            (std::vector<std::string>{"https://example.org/popup", site + "/news/"}));
}

// The opacity script runs both when loading starts and when it finishes, with the opacity read at
// that moment (0.4, set after the window opened).
TEST_F(Windows, PageLoadAppliesTheCurrentOpacity) {
  open_both();
  t.state.settings.with([](Settings& s) { s.opacity = 0.4; });
  shell.window("companion")->options.on_page_load(platform::PageLoad::Started);
  shell.window("companion")->options.on_page_load(platform::PageLoad::Finished);
  auto& scripts = shell.window("companion")->scripts;
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0], opacity_script(0.4));
  EXPECT_EQ(scripts[1], opacity_script(0.4));
}

struct ToggleCase {
  const char* name;
  bool visible;
  bool minimized;
  bool fail_visible;
  bool fail_minimized;
  bool shown_after;
};

class ToggleCompanion : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(ToggleCompanion, HidesAVisibleWindowAndRevealsTheRest) {
  const auto& c = GetParam();
  TestApp t;
  ASSERT_TRUE(open_companion_window(t.app, "en"));
  auto* w = t.shell.window("companion");
  // The flags are set on the fake window directly; the fail flags make the matching query return
  // an error instead.
  w->visible = c.visible;
  w->minimized = c.minimized;
  w->focused = false;
  t.shell.fail_visible_query = c.fail_visible;
  t.shell.fail_minimized_query = c.fail_minimized;
  toggle_companion(t.app);
  EXPECT_EQ(w->visible, c.shown_after);
  if (c.shown_after) {
    EXPECT_FALSE(w->minimized);
    EXPECT_TRUE(w->focused);
  }
}

// Visible and not minimized hides the window, and hidden or minimized reveals it. An unknown
// visibility counts as not visible and reveals; an unknown minimized state on a visible window
// counts as not minimized and hides.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToggleCompanion,
    ::testing::Values(ToggleCase{"Visible", true, false, false, false, false},
                      ToggleCase{"Hidden", false, false, false, false, true},
                      ToggleCase{"Minimized", true, true, false, false, true},
                      ToggleCase{"VisibilityUnknown", true, false, true, false, true},
                      ToggleCase{"MinimizedUnknown", true, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With no companion window yet, toggling reveals and focuses the settings window instead.
TEST(ToggleCompanionFirstRun, ShowsTheSettingsWindow) {
  TestApp t;
  ASSERT_TRUE(open_settings_window(t.app, false));
  toggle_companion(t.app);
  EXPECT_TRUE(t.shell.window("panel")->visible);
  EXPECT_TRUE(t.shell.window("panel")->focused);
}

TEST(ShowCompanion, RevealsTheCompanionOrElseTheSettingsWindow) {
  TestApp t;
  ASSERT_TRUE(open_settings_window(t.app, false));
  show_companion(t.app);
  EXPECT_TRUE(t.shell.window("panel")->visible);

  ASSERT_TRUE(open_companion_window(t.app, "en"));
  t.shell.window("panel")->visible = false;
  t.shell.window("companion")->visible = false;
  t.shell.window("companion")->minimized = true;
  show_companion(t.app);
  EXPECT_TRUE(t.shell.window("companion")->visible);
  EXPECT_FALSE(t.shell.window("companion")->minimized);
  EXPECT_FALSE(t.shell.window("panel")->visible);
  // The first three calls come from opening the window; show, unminimize and focus after them come
  // from show_companion.
  EXPECT_EQ(
      t.shell.calls_on("companion"),
      (std::vector<std::string>{"create companion", "show companion", "focus companion",
                                "show companion", "unminimize companion", "focus companion"}));
}

// Without a companion window these helpers make no shell call at all.
TEST(WindowCallsWithoutCompanion, DoNothing) {
  TestApp t;
  navigate_companion(t.app, "ja");
  set_companion_on_top(t.app, true);
  EXPECT_TRUE(t.shell.calls.empty());
}

}  // namespace
}  // namespace quib
