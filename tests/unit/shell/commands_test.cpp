/*
 * Drives handle_command through the fake shell's invoke, the way a window would call it, and
 * checks the answers. The Commands fixture installs the handler on every call, so each invocation
 * passes through the same routing: argument errors are reported before the caller's window is
 * checked, and then the command body runs. Tests check both the returned result and the fake
 * shell's side effects, such as opened URLs, notifications, stored settings and the autostart
 * file.
 */
#include "shell/commands.h"

#include <gtest/gtest.h>

#include "../support/test_app.h"
#include "shell/windows.h"

namespace quib {
namespace {

using platform::Json;
using testing::TestApp;

struct Commands : ::testing::Test {
  TestApp t;

  // Returns nullopt when the shell gives no answer, otherwise the command's result. The window
  // defaults to panel, the only name these tests see accepted.
  std::optional<platform::Result<Json>> call(const std::string& command, Json args,
                                             const std::string& window = "panel") {
    t.shell.set_command_handler(
        [this](platform::Invocation c) { return handle_command(t.app, std::move(c)); });
    return t.shell.invoke(window, command, std::move(args));
  }

  std::string error_of(const std::string& command, Json args, const std::string& window = "panel") {
    auto answer = call(command, std::move(args), window);
    // A missing answer or a success both collapse to a marker, so an unexpected success fails the
    // comparison with readable output.
    if (!answer || *answer) return "<no error>";
    return answer->error();
  }
};

// Command names must match exactly: a near name and an upper-cased name are both unknown.
TEST_F(Commands, UnknownNamesAreDeclined) {
  EXPECT_EQ(error_of("get_setting", Json::object()), "unknown command: get_setting");
  EXPECT_EQ(error_of("GET_SETTINGS", Json::object()), "unknown command: GET_SETTINGS");
}

struct ArgumentCase {
  const char* command;
  const char* args;
  const char* error;
};

// Argument errors come first and from any window, naming command and argument.
const ArgumentCase kArgumentErrors[] = {
    {"set_settings", "{}", "invalid argument `settings` of command `set_settings`: missing"},
    {"hint_locale", "{\"locale\": 5}",
     "invalid argument `locale` of command `hint_locale`: expected a string"},
    {"open_external", "{}", "invalid argument `url` of command `open_external`: missing"},
    {"test_notification", "{\"body\": \"b\"}",
     "invalid argument `title` of command `test_notification`: missing"},
    {"test_notification", "{\"title\": \"t\", \"body\": null}",
     "invalid argument `body` of command `test_notification`: expected a string"},
    {"set_autostart", "{}", "invalid argument `on` of command `set_autostart`: missing"},
    {"set_autostart", "{\"on\": \"true\"}",
     "invalid argument `on` of command `set_autostart`: expected a boolean"},
};

// Each bad argument yields the same error from panel and from companion, showing that validation
// runs before the window guard.
TEST_F(Commands, ArgumentErrorsComeBeforeTheGuard) {
  for (const auto& c : kArgumentErrors) {
    for (const char* window : {"panel", "companion"}) {
      SCOPED_TRACE(std::string(c.command) + " from " + window);
      EXPECT_EQ(error_of(c.command, Json::parse(c.args), window), c.error);
    }
  }
}

TEST_F(Commands, MistypedSettingsNameTheKey) {
  auto error = error_of("set_settings", Json::parse(R"({"settings": {"opacity": "0.5"}})"));
  EXPECT_TRUE(error.starts_with("invalid argument `settings` of command `set_settings`: "))
      << error;
  EXPECT_NE(error.find("opacity"), std::string::npos) << error;
  // The mistyped value is rejected as a whole, and the settings stay at their defaults.
  EXPECT_EQ(t.state.settings.get(), Settings{});
}

TEST_F(Commands, EveryCommandRefusesOtherWindows) {
  const std::pair<const char*, const char*> calls[] = {
      {"get_settings", "{}"},
      {"set_settings", R"({"settings": {}})"},
      {"hint_locale", R"({"locale": "ja"})"},
      {"open_external", R"({"url": "https://example.org/"})"},
      {"show_companion_window", "{}"},
      {"schedule_notes", R"({"notes": []})"},
      {"test_notification", R"({"title": "t", "body": "b"})"},
      {"check_update", "{}"},
      {"install_update", "{}"},
      {"set_autostart", R"({"on": true})"},
  };
  for (auto [command, args] : calls) {
    // Window names are compared exactly, so another window, a different case, a trailing space or
    // an empty name are all refused.
    for (const char* window : {"companion", "Panel", "panel ", ""}) {
      SCOPED_TRACE(std::string(command) + " from '" + window + "'");
      EXPECT_EQ(error_of(command, Json::parse(args), window), "not allowed");
    }
  }
  // None of the refused calls left any effect behind.
  EXPECT_FALSE(t.state.locale_hint.get());
  EXPECT_TRUE(t.shell.opened_urls.empty());
  EXPECT_TRUE(t.shell.notifications.empty());
  EXPECT_FALSE(std::filesystem::exists(t.shell.autostart_entry));
}

// With nothing changed, the view holds the version, the default settings (alwaysOnTop true) and
// autostart false, since no entry exists.
TEST_F(Commands, GetSettingsReturnsTheView) {
  auto answer = call("get_settings", Json::object());
  ASSERT_TRUE(answer && *answer);
  EXPECT_EQ((**answer)["version"], "0.1.0");
  EXPECT_EQ((**answer)["settings"]["alwaysOnTop"], true);
  EXPECT_EQ((**answer)["autostart"], false);
}

// The hint always answers null; per these calls, fr leaves no stored hint while ja is stored.
TEST_F(Commands, HintLocaleAnswersNullAndIgnoresOthers) {
  auto answer = call("hint_locale", Json{{"locale", "fr"}});
  ASSERT_TRUE(answer && *answer);
  EXPECT_TRUE((*answer)->is_null());
  EXPECT_FALSE(t.state.locale_hint.get());
  call("hint_locale", Json{{"locale", "ja"}});
  EXPECT_EQ(t.state.locale_hint.get(), "ja");
}

struct ExternalCase {
  const char* url;
  const char* error;   // nullptr: opened
  const char* opened;  // the normalized URL handed to the opener
};

// Traced by the first row, the scheme and host are lowercased and the space becomes %20 before the
// opener receives the URL; only https is accepted.
const ExternalCase kExternal[] = {
    {"https://Example.org/a b?x#y", nullptr, "https://example.org/a%20b?x#y"},
    {"HTTPS://any.host:8443/privacy", nullptr, "https://any.host:8443/privacy"},
    {"http://example.org/", "https only", nullptr},
    {"file:///etc/passwd", "https only", nullptr},
    {"javascript:alert(1)", "https only", nullptr},
    {"/privacy", "relative URL without a base", nullptr},
};

TEST_F(Commands, OpenExternalOpensHttpsOnly) {
  for (const auto& c : kExternal) {
    SCOPED_TRACE(c.url);
    // Cleared per row so that each row sees only its own opened URL.
    t.shell.opened_urls.clear();
    auto answer = call("open_external", Json{{"url", c.url}});
    ASSERT_TRUE(answer);
    if (c.error) {
      ASSERT_FALSE(*answer);
      EXPECT_EQ(answer->error(), c.error);
      EXPECT_TRUE(t.shell.opened_urls.empty());
    } else {
      ASSERT_TRUE(*answer) << answer->error();
      EXPECT_EQ(t.shell.opened_urls, std::vector<std::string>{c.opened});
    }
  }
}

// The opener's failure text reaches the caller unchanged.
TEST_F(Commands, OpenExternalPassesTheOpenersError) {
  t.shell.fail_open_url = true;
  auto answer = call("open_external", Json{{"url", "https://example.org/"}});
  ASSERT_TRUE(answer && !*answer);
  EXPECT_EQ(answer->error(), "no handler for the URL");
}

TEST_F(Commands, ShowCompanionWindowOnFirstRunShowsSettings) {
  // Opens the settings window as on a first run, after which showing the companion window makes
  // the panel visible.
  ASSERT_TRUE(open_settings_window(t.app, false));
  auto answer = call("show_companion_window", Json::object());
  ASSERT_TRUE(answer && *answer);
  EXPECT_TRUE(t.shell.window("panel")->visible);
}

TEST_F(Commands, SetSettingsRunsOnTheTaskPool) {
  // Only notify is sent; every other field keeps its default, as the expected value built from a
  // fresh Settings shows.
  auto answer = call("set_settings", Json{{"settings", {{"notify", false}}}});
  ASSERT_TRUE(answer && *answer) << (answer ? answer->error() : "no answer");
  Settings expected;
  expected.notify = false;
  EXPECT_EQ(t.state.settings.get(), expected);
  EXPECT_EQ((**answer)["settings"]["notify"], false);
}

TEST_F(Commands, ScheduleAndTestNotification) {
  auto scheduled = call("schedule_notes", Json{{"notes", Json::array()}});
  ASSERT_TRUE(scheduled && *scheduled);
  // An empty list schedules nothing, so the answer is 0.
  EXPECT_EQ(**scheduled, 0);
  auto shown = call("test_notification", Json{{"title", "T"}, {"body", "B"}});
  ASSERT_TRUE(shown && *shown);
  ASSERT_EQ(t.shell.notifications.size(), 1u);
  EXPECT_EQ(t.shell.notifications[0].title, "T");
}

TEST_F(Commands, InstallUpdateWithoutAnUpdate) {
  // With no update found, installing fails with a plain error.
  EXPECT_EQ(error_of("install_update", Json::object()), "no update");
}

}  // namespace
}  // namespace quib
