/*
 * Routes the settings page's command calls. A static table maps each command name to where its
 * body runs and to a prepare step that reads the call's arguments into a ready-to-run body.
 * handle_command looks up the name, prepares the body, applies the panel-only guard, then either
 * runs the body at once on the main thread or hands it and the reply to a task lane. Every path
 * that returns Handled either replies or gives the reply to the spawned task; a Declined call gets
 * no reply.
 */
#include "shell/commands.h"

#include <functional>
#include <string_view>

#include "notifier/note_reader.h"
#include "settings/settings_json.h"
#include "shell/apply_settings.h"
#include "shell/autostart.h"
#include "shell/host_locale.h"
#include "shell/install_update.h"
#include "shell/notifier.h"
#include "shell/settings_view.h"
#include "shell/update_check.h"
#include "shell/windows.h"
#include "url/url.h"

namespace quib {
namespace {

// A body with its arguments already read.
using Body = std::function<Result<Json>()>;

// The arguments of one call, read by name; every error names the command
// and the argument.
class Arguments {
 public:
  // Keeps only a view of the command name and a reference to the call's arguments, so an Arguments
  // must not outlive the call. That is why every prepare step copies what it needs into its body.
  Arguments(std::string_view command, const Json& args) : command_(command), args_(args) {}

  // One named argument; a missing one is an error like a mistyped one.
  Result<const Json*> value(std::string_view name) const {
    auto found = args_.find(name);
    if (found == args_.end()) return std::unexpected(error(name, "missing"));
    // The pointer points into the call's arguments and is valid only while they live.
    return &*found;
  }

  Result<std::string> text(std::string_view name) const {
    QUIB_TRY_ASSIGN(const Json* found, value(name));
    if (!found->is_string()) return std::unexpected(error(name, "expected a string"));
    return found->get<std::string>();
  }

  Result<bool> boolean(std::string_view name) const {
    QUIB_TRY_ASSIGN(const Json* found, value(name));
    // A value of the wrong type is refused, not converted. For example, "on": 1 for set_autostart
    // gives `expected a boolean`.
    if (!found->is_boolean()) return std::unexpected(error(name, "expected a boolean"));
    return found->get<bool>();
  }

  // The argument as `reader` reads it; the reader's error names the part.
  template <class Reader>
  auto read(std::string_view name, Reader reader) const -> decltype(reader(Json())) {
    QUIB_TRY_ASSIGN(const Json* found, value(name));
    auto parsed = reader(*found);
    // The reader's own error text becomes the message. A bad settings object reads as invalid
    // argument `settings` of command `set_settings`, followed by the reader's text.
    if (!parsed) return std::unexpected(error(name, parsed.error()));
    return parsed;
  }

 private:
  // For example, error("url", "missing") while reading open_external gives: invalid argument `url`
  // of command `open_external`: missing.
  std::string error(std::string_view argument, std::string_view message) const {
    return "invalid argument `" + std::string(argument) + "` of command `" + std::string(command_) +
           "`: " + std::string(message);
  }

  std::string_view command_;
  const Json& args_;
};

// Reads the arguments and returns the body, or the bridge's argument error.
using Prepare = std::function<Result<Body>(App&, const Arguments&)>;

// Where a command's body runs: the main thread, or a lane of the task
// pool (those that wait on the network never hold up the others).
enum class RunsOn { MainThread, TaskPool, NetworkLane };

// The name views a literal in the static table, so it lives as long as the program and can back an
// Arguments' command name.
struct Command {
  std::string_view name;
  RunsOn runs_on;
  Prepare prepare;
};

// The reply of bodies that have no value to return: JSON null.
Result<Json> null_result() { return Json(nullptr); }

// Built once, on the first call; handle_command matches names against it by exact comparison.
const std::vector<Command>& commands() {
  static const std::vector<Command> kCommands = {
      {"get_settings", RunsOn::MainThread,
       [](App& app, const Arguments&) -> Result<Body> {
         return Body([&app] { return Result<Json>(settings_view(app)); });
       }},
      {"set_settings", RunsOn::TaskPool,
       [](App& app, const Arguments& args) -> Result<Body> {
         QUIB_TRY_ASSIGN(Settings settings, args.read("settings", settings_from_json));
         // The settings are captured by value because this body runs on the task pool, possibly
         // after handle_command has returned and the call's arguments are gone.
         return Body([&app, settings] { return apply_settings(app, settings); });
       }},
      {"hint_locale", RunsOn::MainThread,
       [](App& app, const Arguments& args) -> Result<Body> {
         QUIB_TRY_ASSIGN(std::string locale, args.text("locale"));
         return Body([&app, locale] {
           set_locale_hint(app, locale);
           return null_result();
         });
       }},
      {"open_external", RunsOn::MainThread,
       [](App& app, const Arguments& args) -> Result<Body> {
         QUIB_TRY_ASSIGN(std::string url, args.text("url"));
         return Body([&app, url] { return open_external(app, url); });
       }},
      {"show_companion_window", RunsOn::MainThread,
       [](App& app, const Arguments&) -> Result<Body> {
         return Body([&app] {
           show_companion(app);
           return null_result();
         });
       }},
      {"schedule_notes", RunsOn::MainThread,
       [](App& app, const Arguments& args) -> Result<Body> {
         QUIB_TRY_ASSIGN(std::vector<Note> notes, args.read("notes", read_notes));
         // The lambda is mutable so the notes move into schedule_notes instead of being copied;
         // the reply carries the count it returns.
         return Body([&app, notes = std::move(notes)]() mutable {
           return Result<Json>(Json(schedule_notes(app, std::move(notes))));
         });
       }},
      {"test_notification", RunsOn::MainThread,
       [](App& app, const Arguments& args) -> Result<Body> {
         QUIB_TRY_ASSIGN(std::string title, args.text("title"));
         QUIB_TRY_ASSIGN(std::string body, args.text("body"));
         return Body([&app, title, body] {
           test_notification(app, title, body);
           return null_result();
         });
       }},
      {"check_update", RunsOn::NetworkLane,
       [](App& app, const Arguments&) -> Result<Body> {
         return Body([&app] { return check_update(app); });
       }},
      {"install_update", RunsOn::NetworkLane,
       [](App& app, const Arguments&) -> Result<Body> {
         return Body([&app] { return install_update(app); });
       }},
      {"set_autostart", RunsOn::TaskPool,
       [](App& app, const Arguments& args) -> Result<Body> {
         QUIB_TRY_ASSIGN(bool on, args.boolean("on"));
         return Body([&app, on] { return set_start_at_login(app, on); });
       }},
  };
  return kCommands;
}

}  // namespace

// Exact comparison with the panel's label; any other label gets "not allowed".
Status panel_only(const std::string& window_label) {
  if (window_label == kPanelLabel) return {};
  return std::unexpected(std::string("not allowed"));
}

Result<Json> open_external(App& app, const std::string& text) {
  QUIB_TRY_ASSIGN(url::Url url, url::parse(text));
  // The scheme must be exactly https, so http and mailto URLs get "https only". What opens is the
  // parsed URL's href, not the raw text.
  if (url.scheme != "https") return std::unexpected(std::string("https only"));
  QUIB_TRY(app.platform.open_url(url.href()));
  return null_result();
}

platform::Dispatch handle_command(App& app, platform::Invocation call) {
  const Command* command = nullptr;
  for (const auto& known : commands()) {
    // There is no break, so a later match would replace an earlier one; the table's names are
    // distinct, so at most one matches.
    if (known.name == call.command) command = &known;
  }
  if (!command) return platform::Dispatch::Declined;

  // Arguments are read before the guard runs, so a malformed call gets its argument error
  // whichever window sent it.
  auto body = command->prepare(app, Arguments(command->name, call.args));
  if (!body) {
    call.reply(std::unexpected(body.error()));
    return platform::Dispatch::Handled;
  }
  if (auto allowed = panel_only(call.window_label); !allowed) {
    call.reply(std::unexpected(allowed.error()));
    return platform::Dispatch::Handled;
  }
  if (command->runs_on == RunsOn::MainThread) {
    // Main-thread bodies run inline, and the reply is sent before this returns.
    call.reply((*body)());
  } else {
    const auto lane = command->runs_on == RunsOn::NetworkLane ? platform::TaskLane::Network
                                                              : platform::TaskLane::Commands;
    // The body and the reply move into the task. Bodies hold &app, so App must outlive every
    // queued task.
    app.platform.spawn_task(
        [run = std::move(*body), reply = std::move(call.reply)] { reply(run()); }, lane);
  }
  return platform::Dispatch::Handled;
}

}  // namespace quib
