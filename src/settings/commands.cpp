/*
 * A fixed table of named commands turns a bridge invocation into a reply. handle_command finds the
 * entry by name and lets its prepare step read and check the arguments into a Body closure. It
 * then checks the calling window, and runs the body either at once or on the shell's task pool
 * together with the reply. Unknown names are declined, so other handlers may take them. Every body
 * captures App by reference, so the App must outlive any task spawned here.
 */
#include "settings/commands.h"

#include <functional>
#include <string_view>

#include "notifier/notifier.h"
#include "settings/apply_settings.h"
#include "settings/settings_store.h"
#include "shell/shell_texts.h"
#include "shell/windows.h"
#include "update/update_check.h"
#include "url/url.h"

namespace quib {
namespace {

using platform::Json;
using platform::Result;

// A body with its arguments already read.
using Body = std::function<Result<Json>()>;
// Reads the arguments and returns the body, or the bridge's argument error.
using Prepare = std::function<std::expected<Body, std::string>(App&, const Json& args)>;

// MainThread bodies run inside handle_command and reply before it returns; TaskPool bodies are
// handed to app.shell.spawn_task and reply from there.
enum class RunsOn { MainThread, TaskPool };

struct Command {
  std::string_view name;
  RunsOn runs_on;
  Prepare prepare;
};

// For example, ("hint_locale", "locale", "missing") gives "invalid argument `locale` of command
// `hint_locale`: missing".
std::string argument_error(std::string_view command, std::string_view argument,
                           std::string_view message) {
  return "invalid argument `" + std::string(argument) + "` of command `" + std::string(command) +
         "`: " + std::string(message);
}

// Looks up one named argument; a missing one is an error like a mistyped one.
std::expected<const Json*, std::string> argument(const Json& args, std::string_view command,
                                                 std::string_view name) {
  auto found = args.find(name);
  if (found == args.end()) return std::unexpected(argument_error(command, name, "missing"));
  // The pointer points into args, so it is read inside prepare before args can go away.
  return &*found;
}

std::expected<std::string, std::string> string_argument(const Json& args, std::string_view command,
                                                        std::string_view name) {
  auto value = argument(args, command, name);
  if (!value) return std::unexpected(value.error());
  // A number, null or object under the name fails here rather than being converted.
  if (!(*value)->is_string()) {
    return std::unexpected(argument_error(command, name, "expected a string"));
  }
  return (*value)->get<std::string>();
}

Result<Json> null_result() { return Json(nullptr); }

// The table is built once, on the first call; arguments not named by an entry are ignored, and
// handle_command keeps the last entry whose name matches.
const std::vector<Command>& commands() {
  static const std::vector<Command> kCommands = {
      {"get_settings", RunsOn::MainThread,
       [](App& app, const Json&) -> std::expected<Body, std::string> {
         return Body([&app] { return Result<Json>(settings_view(app)); });
       }},
      {"set_settings", RunsOn::TaskPool,
       [](App& app, const Json& args) -> std::expected<Body, std::string> {
         auto value = argument(args, "set_settings", "settings");
         if (!value) return std::unexpected(value.error());
         // A settings value that cannot be read is reported as an error of the argument
         // "settings", with the reader's own text as the message.
         auto settings = settings_from_json(**value);
         if (!settings) {
           return std::unexpected(argument_error("set_settings", "settings", settings.error()));
         }
         // The settings are copied into the closure, so the body still works after args is gone,
         // when it runs later on the task pool.
         return Body([&app, s = *settings]() -> Result<Json> { return apply_settings(app, s); });
       }},
      {"hint_locale", RunsOn::MainThread,
       [](App& app, const Json& args) -> std::expected<Body, std::string> {
         auto locale = string_argument(args, "hint_locale", "locale");
         if (!locale) return std::unexpected(locale.error());
         return Body([&app, l = *locale] {
           set_locale_hint(app, l);
           return null_result();
         });
       }},
      {"open_external", RunsOn::MainThread,
       [](App& app, const Json& args) -> std::expected<Body, std::string> {
         auto url = string_argument(args, "open_external", "url");
         if (!url) return std::unexpected(url.error());
         return Body([&app, u = *url] { return open_external(app, u); });
       }},
      {"show_companion_window", RunsOn::MainThread,
       [](App& app, const Json&) -> std::expected<Body, std::string> {
         return Body([&app] {
           show_companion(app);
           return null_result();
         });
       }},
      {"schedule_notes", RunsOn::MainThread,
       [](App& app, const Json& args) -> std::expected<Body, std::string> {
         auto value = argument(args, "schedule_notes", "notes");
         if (!value) return std::unexpected(value.error());
         auto notes = read_notes(**value);
         if (!notes)
           return std::unexpected(argument_error("schedule_notes", "notes", notes.error()));
         // The body is mutable so that the notes can be moved into schedule_notes; handle_command
         // runs each body once.
         return Body([&app, n = std::move(*notes)]() mutable {
           return Result<Json>(Json(schedule_notes(app, std::move(n))));
         });
       }},
      {"test_notification", RunsOn::MainThread,
       [](App& app, const Json& args) -> std::expected<Body, std::string> {
         auto title = string_argument(args, "test_notification", "title");
         if (!title) return std::unexpected(title.error());
         auto body = string_argument(args, "test_notification", "body");
         if (!body) return std::unexpected(body.error());
         return Body([&app, t = *title, b = *body] {
           test_notification(app, t, b);
           return null_result();
         });
       }},
      {"check_update", RunsOn::TaskPool,
       [](App& app, const Json&) -> std::expected<Body, std::string> {
         return Body([&app] { return check_update(app); });
       }},
      {"install_update", RunsOn::TaskPool,
       [](App& app, const Json&) -> std::expected<Body, std::string> {
         return Body([&app] { return install_update(app); });
       }},
  };
  return kCommands;
}

}  // namespace

// Only the window labelled kPanelLabel passes; any other label, the empty one included, gets "not
// allowed".
std::expected<void, std::string> panel_only(const std::string& window_label) {
  if (window_label == kPanelLabel) return {};
  return std::unexpected(std::string("not allowed"));
}

Result<Json> open_external(App& app, const std::string& text) {
  auto url = url::parse(text);
  if (!url) return std::unexpected(url.error());
  if (url->scheme != "https") return std::unexpected(std::string("https only"));
  // The parsed href is opened, not the text as given.
  if (auto opened = app.shell.open_url(url->href()); !opened) {
    return std::unexpected(opened.error());
  }
  return null_result();
}

platform::Dispatch handle_command(App& app, platform::Invocation call) {
  const Command* command = nullptr;
  for (const auto& known : commands()) {
    if (known.name == call.command) command = &known;
  }
  if (!command) return platform::Dispatch::Declined;

  // Arguments are checked before the window, so a bad call from another window gets the argument
  // error rather than "not allowed".
  auto body = command->prepare(app, call.args);
  if (!body) {
    call.reply(std::unexpected(body.error()));
    return platform::Dispatch::Handled;
  }
  if (auto allowed = panel_only(call.window_label); !allowed) {
    call.reply(std::unexpected(allowed.error()));
    return platform::Dispatch::Handled;
  }
  if (command->runs_on == RunsOn::MainThread) {
    call.reply((*body)());
  } else {
    // The reply is moved into the task, so call.reply must not be used after this; Handled is
    // returned before the task replies.
    app.shell.spawn_task([run = std::move(*body), reply = std::move(call.reply)] { reply(run()); });
  }
  return platform::Dispatch::Handled;
}

}  // namespace quib
